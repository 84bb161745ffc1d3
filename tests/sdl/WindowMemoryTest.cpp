// The remembered desktop window: the file's one form, what a damaged file gives (nothing),
// and a real window that reopens at the size it was left at; --window and --fullscreen win.

#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <string>

#include "DemoScene.h"
#include "SdlTestSupport.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/sdl/HostOptions.h"
#include "engine/sdl/SdlHost.h"
#include "engine/sdl/WindowMemory.h"

namespace {

using eng::WindowPlacement;

TEST(WindowMemory, WhatIsWrittenReadsBackAndNothingElseDoes) {
    for (const WindowPlacement& p : {WindowPlacement{false, 1280, 720, false, 0, 0},
                                     WindowPlacement{true, 800, 600, true, -40, 12},
                                     WindowPlacement{false, 240, 160, true, 0, 0}}) {
        EXPECT_EQ(eng::parseWindowPlacement(eng::formatWindowPlacement(p)), p);
    }
    const std::string h = "# Rollvex 3 window\n";
    const std::string bad[] = {
        "",
        "fullscreen 0\nsize 800 600\n",                          // no header
        h + "fullscreen 0\n",                                    // no size
        h + "fullscreen 0\nsize 800 600",                        // cut short
        h + "fullscreen 2\nsize 800 600\n",                      // neither on nor off
        h + "fullscreen 0\nsize 800 600 7\n",                    // trailing number
        h + "fullscreen 0\nsize 800x600\n",                      // another form
        h + "fullscreen 0\nsize 100 600\n",                      // narrower than a window gets
        h + "fullscreen 0\nsize 800 99999\n",                    // taller than any display
        h + "fullscreen 0\nsize 800 600\nposition 0 9999999\n",  // far off every display
        h + "fullscreen 0\nsize 800 600\nposition 1 2\nmore\n",
        h + "fullscreen 0\nsize 99999999999 600\n",  // past int
    };
    for (const std::string& text : bad) EXPECT_FALSE(eng::parseWindowPlacement(text)) << text;
    EXPECT_FALSE(eng::loadWindowPlacement(""));
    EXPECT_FALSE(eng::loadWindowPlacement("/no/such/folder/window.txt"));
}

TEST(WindowMemory, OnlyTheWindowOptionsSayWhetherTheCommandLineChoseTheWindow) {
    const auto parse = [](std::vector<std::string> args) {
        return eng::parseCommandLine(args, nullptr, "").options;
    };
    EXPECT_FALSE(parse({}).windowGiven);
    EXPECT_TRUE(parse({"--window", "800x600"}).windowGiven);
    EXPECT_TRUE(parse({"--fullscreen"}).fullscreen);
}

// Resizes the window at 0.1 s.
class Resize : public eng::Application {
  public:
    explicit Resize(eng::SdlHost& host) : host_(host) {}
    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = eng::Scene::create();
        scene->scheduleOnce([this](float) { SDL_SetWindowSize(host_.getWindow(), 800, 600); }, 0.1f,
                            "resize");
        eng::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

  private:
    eng::SdlHost& host_;
};

class Idle : public eng::Application {
  public:
    bool applicationDidFinishLaunching() override {
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST(WindowMemory, AWindowReopensAsItWasLeftAndABadFileIsIgnored) {
    support::OffscreenDrivers drivers;
    TempDir dir;
    eng::HostOptions options;
    options.frames = 12;
    options.windowFile = dir.path() + "/window.txt";
    {
        eng::SdlHost host(options);
        ASSERT_TRUE(host.open()) << host.getError();
        Resize app(host);
        ASSERT_EQ(host.run(app), 0) << host.getError();
    }
    const auto stored = eng::loadWindowPlacement(options.windowFile);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->fullscreen);
    EXPECT_EQ(stored->width, 800);
    EXPECT_EQ(stored->height, 600);

    const auto openedSize = [&](const eng::HostOptions& o) {
        eng::SdlHost host(o);
        EXPECT_TRUE(host.open()) << host.getError();
        int w = 0, h = 0;
        SDL_GetWindowSize(host.getWindow(), &w, &h);
        Idle app;
        EXPECT_EQ(host.run(app), 0);
        return std::to_string(w) + "x" + std::to_string(h);
    };
    EXPECT_EQ(openedSize(options), "800x600");
    // A run that names its window neither reads nor writes the file (main leaves it out).
    eng::HostOptions given = options;
    given.windowFile.clear();
    EXPECT_EQ(openedSize(given), "1280x720");
    EXPECT_EQ(eng::loadWindowPlacement(options.windowFile), stored);

    std::ofstream(options.windowFile, std::ios::trunc) << "# Rollvex 3 window\nsize -5 -5\n";
    EXPECT_EQ(openedSize(options), "1280x720");
    // The run wrote the window it had, in the one form.
    EXPECT_TRUE(eng::loadWindowPlacement(options.windowFile));
}

}  // namespace

namespace {

// A window remembered on a display that is gone (unplugged, or a smaller one now) opens
// whole on the display there is: centred, and no larger than its usable area.
TEST(WindowMemory, AWindowLeftOffEveryDisplayOpensWholeOnOne) {
    support::OffscreenDrivers drivers;
    TempDir dir;
    eng::HostOptions options;
    options.frames = 1;
    options.windowFile = dir.path() + "/window.txt";
    struct Case {
        const char* why;
        WindowPlacement left;
    };
    const Case cases[] = {
        {"far off to the right", WindowPlacement{false, 800, 600, true, 60000, 60000}},
        {"above and left of everything", WindowPlacement{false, 800, 600, true, -60000, -900}},
        {"larger than the display", WindowPlacement{false, 16000, 9000, true, 0, 0}},
        {"larger, with no place", WindowPlacement{false, 16000, 9000, false, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(eng::saveWindowPlacement(options.windowFile, c.left));
        eng::SdlHost host(options);
        ASSERT_TRUE(host.open()) << host.getError();
        SDL_Window* window = host.getWindow();
        SDL_Rect usable;
        ASSERT_EQ(SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable), 0);
        SDL_Rect at;
        SDL_GetWindowPosition(window, &at.x, &at.y);
        SDL_GetWindowSize(window, &at.w, &at.h);
        EXPECT_LE(at.w, usable.w);
        EXPECT_LE(at.h, usable.h);
        EXPECT_GE(at.x, usable.x);
        EXPECT_GE(at.y, usable.y);
        EXPECT_LE(at.x + at.w, usable.x + usable.w);
        EXPECT_LE(at.y + at.h, usable.y + usable.h);
        Idle app;
        EXPECT_EQ(host.run(app), 0);
    }
}

}  // namespace
