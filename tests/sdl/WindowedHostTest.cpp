#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "SdlTestSupport.h"
#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/sdl/SdlHost.h"
#include "support/RecordingAudioEngine.h"

namespace {

// Remembers every touch phase it is handed.
class TouchLog : public eng::Layer {
  public:
    static TouchLog* create() { return eng::createAutoreleased<TouchLog>(); }
    void onTouchesBegan(const std::vector<eng::Touch*>&, eng::Event*) override {
        phases.push_back('B');
    }
    void onTouchesEnded(const std::vector<eng::Touch*>&, eng::Event*) override {
        phases.push_back('E');
    }
    void onTouchesCancelled(const std::vector<eng::Touch*>&, eng::Event*) override {
        phases.push_back('C');
    }
    void onKeyReleased(int keyCode) override { keysReleased.push_back(keyCode); }
    std::string phases;
    std::vector<int> keysReleased;
};

// At 0.2 s the window is made smaller and loses the player, who comes back a moment later.
class AwayAndBack : public eng::Application {
  public:
    explicit AwayAndBack(eng::SdlHost& host) : host_(host) {}
    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = eng::Scene::create();
        log = TouchLog::create();
        log->setTouchEnabled(true);
        scene->addChild(log);
        log->scheduleOnce(
            [this](float) {
                SDL_SetWindowSize(host_.getWindow(), 800, 600);
                push(SDL_WINDOWEVENT_FOCUS_LOST);
            },
            0.2f, "away");
        eng::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        hooks.push_back("background@" +
                        std::to_string(eng::Director::getInstance()->getTickCount()));
        eng::Application::applicationDidEnterBackground();
        // Back a few frames later, from SDL's timer thread, as a player would come back.
        SDL_AddTimer(
            50,
            [](Uint32, void* self) -> Uint32 {
                static_cast<AwayAndBack*>(self)->push(SDL_WINDOWEVENT_FOCUS_GAINED);
                return 0;
            },
            this);
    }
    void applicationWillEnterForeground() override {
        hooks.push_back("foreground@" +
                        std::to_string(eng::Director::getInstance()->getTickCount()));
        eng::Application::applicationWillEnterForeground();
    }

    std::vector<std::string> hooks;
    TouchLog* log = nullptr;  // kept by the scene

    void push(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(host_.getWindow());
        SDL_PushEvent(&e);
    }

  private:
    eng::SdlHost& host_;
};

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void pushWindowEvent(SDL_Window* window, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&e);
}

// Escape and Space are held when the player switches to another window. SDL lets go of
// every held key just before it says the focus is gone: the game must not take those for
// the player letting go (no back key; the held centre touch is cancelled, not ended).
class HeldKeysWhileLeaving : public eng::Application {
  public:
    explicit HeldKeysWhileLeaving(eng::SdlHost& host) : host_(host) {}
    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = eng::Scene::create();
        log = TouchLog::create();
        log->setTouchEnabled(true);
        log->setKeyboardEnabled(true);
        scene->addChild(log);
        log->scheduleOnce(
            [](float) {
                pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
                pushKey(SDL_KEYDOWN, SDLK_SPACE);
            },
            0.05f, "hold");
        log->scheduleOnce(
            [this](float) {
                pushKey(SDL_KEYUP, SDLK_ESCAPE);
                pushKey(SDL_KEYUP, SDLK_SPACE);
                pushWindowEvent(host_.getWindow(), SDL_WINDOWEVENT_FOCUS_LOST);
                pushWindowEvent(host_.getWindow(), SDL_WINDOWEVENT_FOCUS_GAINED);
            },
            0.1f, "leave");
        eng::Director::getInstance()->runWithScene(scene);
        return true;
    }
    TouchLog* log = nullptr;  // kept by the scene

  private:
    eng::SdlHost& host_;
};

TEST(WindowedHost, KeysLetGoOfAsTheFocusGoesAreNotPresses) {
    support::OffscreenDrivers drivers;
    eng::HostOptions options;
    options.frames = 20;
    eng::SdlHost host(options);
    ASSERT_TRUE(host.open()) << host.getError();
    HeldKeysWhileLeaving app(host);
    ASSERT_EQ(host.run(app), 0) << host.getError();
    EXPECT_EQ(app.log->phases, "BC");
    EXPECT_TRUE(app.log->keysReleased.empty()) << app.log->keysReleased.front();
}

// Reading the frame back costs a copy of the whole window: a windowed run makes it only for
// a screenshot.
TEST(WindowedHost, ReadsTheFrameBackOnlyForAScreenshot) {
    support::OffscreenDrivers drivers;
    TempDir dir;
    for (const bool shot : {false, true}) {
        SCOPED_TRACE(shot ? "with a screenshot" : "without");
        eng::HostOptions options;
        options.frames = 3;
        if (shot) options.screenshotFile = dir.path() + "/shot.png";
        eng::SdlHost host(options);
        ASSERT_TRUE(host.open()) << host.getError();
        DemoApp app;
        ASSERT_EQ(host.run(app), 0) << host.getError();
        EXPECT_EQ(host.getLastFrame().empty(), !shot);
        EXPECT_GT(host.getLastGeometryCalls(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/shot.png"));
}

TEST(WindowedHost, ResizeKeepsTheDesignAndLosingThePlayerPausesTheGameAndItsSound) {
    // A real window on SDL's off-screen video driver: no display is needed, the window,
    // its events and the frame loop are the ones a desktop gets.
    support::OffscreenDrivers drivers;
    TempDir dir;
    eng::HostOptions options;
    options.frames = 30;
    options.width = 1136;
    options.height = 640;
    // A finger goes down and stays down until the player leaves.
    options.inputFile = dir.write("hold.txt", "0.05 down 300 300\n");
    // The last frame is read back for the screenshot.
    options.screenshotFile = dir.path() + "/shot.png";
    {
        eng::SdlHost host(options);
        ASSERT_TRUE(host.open()) << host.getError();
        ASSERT_NE(host.getWindow(), nullptr);
        EXPECT_STREQ(SDL_GetWindowTitle(host.getWindow()), "Rollvex 3");
        auto recording = std::make_unique<eng::RecordingAudioEngine>();
        eng::RecordingAudioEngine* audio = recording.get();
        eng::Audio::install(std::move(recording));
        AwayAndBack app(host);
        ASSERT_EQ(host.run(app), 0) << host.getError();

        EXPECT_EQ(host.getTicksRun(), 30);
        std::string all;
        for (auto& h : app.hooks) all += h + " ";
        ASSERT_EQ(app.hooks.size(), 2u) << all;
        EXPECT_EQ(app.hooks[0].rfind("background@", 0), 0u);
        // No tick ran while away.
        EXPECT_EQ(app.hooks[0].substr(11), app.hooks[1].substr(11));
        EXPECT_EQ(app.hooks[1].rfind("foreground@", 0), 0u);
        EXPECT_FALSE(host.isInBackground()) << all;
        EXPECT_EQ(audio->count(eng::RecordingAudioEngine::Op::PauseAll), 1u);
        EXPECT_EQ(audio->count(eng::RecordingAudioEngine::Op::ResumeAll), 1u);
        // The held finger was let go of when the player left.
        EXPECT_EQ(app.log->phases, "BC");

        // The frame follows the window; the design area stays and is scaled to fit.
        eng::Director& director = *eng::Director::getInstance();
        EXPECT_EQ(director.getFrameSize(), eng::Size(800, 600));
        EXPECT_EQ(director.getWinSize(), eng::Size(480, 320));
        EXPECT_NEAR(director.getViewScale(), 800.f / 480.f, 1e-4);
        EXPECT_EQ(host.getLastFrame().width, 800);
        EXPECT_EQ(host.getLastFrame().height, 600);
        EXPECT_TRUE(std::filesystem::exists(options.screenshotFile));
    }
}

}  // namespace
