#pragma once
// The menu scene on the headless director with the shipped assets: a fresh save folder, a
// recording host (dialogs, banner, game service) and a recording sound engine per test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "host/HostBackend.h"
#include "host/MainThread.h"
#include "menu/MenuScene.h"
#include "progress/GameState.h"
#include "support/EngineSandbox.h"
#include "support/Hooks.h"
#include "support/RecordingAudioEngine.h"
#include "support/RecordingHost.h"

namespace menu_test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream bytes;  // read by the buffer, not a character at a time
    bytes << in.rdbuf();
    return bytes.str();
}

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("ROLLVEX_LEGACY_SAVE", (dir_ / "no-legacy.plist").c_str(), 1);
        GameStateTesting::reset();
        host::setBackend(&host_);
        auto audio = std::make_unique<eng::RecordingAudioEngine>();
        audio_ = audio.get();
        eng::Audio::install(std::move(audio));
        eng::Random::getInstance().seed(7);
        eng::FileUtils& files = eng::FileUtils::getInstance();
        files.setResourceRoot(ROLLVEX_ASSETS);
        files.setSearchPaths({"Graphics/SD", "Music", "Sound", "Levels"});
        setWidth(480);
    }
    void TearDown() override {
        // The scenes go while the recording host is still theirs.
        sandbox_.resetEngine();
        host::setBackend(nullptr);
        MenuScene::setNewsSource({});
        GameStateTesting::reset();
        ::unsetenv("ROLLVEX_LEGACY_SAVE");
    }

    void setWidth(float w) {
        // Kept so that start() can apply it again after resetting the director.
        width_ = w;
        eng::Director* d = eng::Director::getInstance();
        d->setDesignResolutionSize(w, 320);
        // The frame is as large as the design area, so one design unit is one pixel; touch()
        // relies on that when it only flips y.
        d->setFrameSize(w, 320);
    }
    static GameState& state() { return GameState::getInstance(); }

    // A new menu scene, running on a fresh director (a table row's earlier scene is gone).
    MenuScene* start() {
        eng::Director::getInstance()->reset();
        setWidth(width_);
        eng::Scene* scene = MenuScene::createScene();
        EXPECT_NE(scene, nullptr);
        eng::Director::getInstance()->runWithScene(scene);
        scene_ = scene;
        return menu();
    }
    // Returns null when nothing is running, the scene is empty, or its first child is not the
    // menu, so button() and tap() can be called at such moments too.
    MenuScene* menu() const {
        eng::Scene* running = eng::Director::getInstance()->getRunningScene();
        if (!running || running->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<MenuScene*>(running->getChildren().front());
    }
    // From the start to the main menu, its first second over.
    MenuScene* toMainMenu() {
        MenuScene* m = start();
        run(0.5f);
        // This tap at half a second cuts the intro short. The 2.65 s that follow are 159 ticks.
        touch(eng::Vec2(240, 160));
        run(1.f + 0.6f + 1.05f);
        return m;
    }

    static void run(float seconds) {
        // Sixty ticks make a second. Rounding keeps a product just below a whole number from
        // losing a tick.
        eng::Director::getInstance()->tick(static_cast<int>(std::lround(seconds * 60.f)));
        host::drainMainThread();
    }
    static void ticks(int n) {
        eng::Director::getInstance()->tick(n);
        host::drainMainThread();
    }
    // A touch that begins and ends at a design point.
    static void touch(const eng::Vec2& at) {
        eng::Director* d = eng::Director::getInstance();
        // Design y counts from the bottom and touch y from the top: in the 320 high window a
        // button at y 42 is touched at 278.
        const eng::Vec2 px(at.x, d->getWinSize().height - at.y);
        d->handleTouches(eng::TouchPhase::Began, {{1, px}});
        d->handleTouches(eng::TouchPhase::Ended, {{1, px}});
    }
    eng::Menu* button(const std::string& label) const {
        MenuScene* m = menu();
        return m ? m->findButton(label) : nullptr;
    }
    bool showing(const std::string& label) const { return button(label) != nullptr; }
    // Taps the button by its label where it is on screen now; false when it is not there.
    bool tap(const std::string& label) const {
        eng::Menu* b = button(label);
        if (!b) return false;
        // True means only that the button was there and was touched; whether the tap was accepted
        // is for the caller to check.
        touch(b->getPosition());
        return true;
    }
    eng::MenuItemToggle* toggle(const std::string& shownLabel) const {
        eng::Menu* b = button(shownLabel);
        if (!b || b->getChildrenCount() == 0) return nullptr;
        // A button that is not a toggle gives null here.
        return dynamic_cast<eng::MenuItemToggle*>(b->getChildren().front());
    }

    std::size_t clicks() const {
        std::size_t n = 0;
        for (const auto& c : audio_->calls())
            if (c.op == eng::RecordingAudioEngine::Op::PlayEffect && c.file == "MenuClick.wav") ++n;
        return n;
    }
    // The dialogs shown so far, by title.
    std::vector<std::string> dialogTitles() const {
        std::vector<std::string> titles;
        for (const auto& c : host_.calls())
            if (c.method == "show") titles.push_back(c.args.at(0));
        return titles;
    }
    std::size_t hostCalls(const std::string& method) const {
        std::size_t n = 0;
        for (const auto& c : host_.calls()) n += c.method == method;
        return n;
    }
    void answer(std::int32_t code) {
        host_.answerAlert(code);
        // Draining here means that whatever the answer posted to the main thread has run when this
        // returns.
        host::drainMainThread();
    }
    // The value a key has in the settings file on disk, as written ("208", "true").
    std::string saved(const std::string& key) const {
        const std::string text = readFile(dir_ / "settings.txt");
        // The space in front and the " = " behind match the key as a whole: CurrentLevel does not
        // find the line of CurrentLevel2.
        const std::string marker = " " + key + " = ";
        const std::size_t at = text.find(marker);
        if (at == std::string::npos) return {};
        const std::size_t from = at + marker.size();
        // If the last line has no newline, the length becomes huge and substr cuts it to the end
        // of the text.
        return text.substr(from, text.find('\n', from) - from);
    }

    support::EngineSandbox sandbox_;  // first: it outlives everything below
    const fs::path dir_{sandbox_.path()};
    host::RecordingHost host_;
    eng::RecordingAudioEngine* audio_ = nullptr;
    eng::Scene* scene_ = nullptr;
    float width_ = 480;
};

}  // namespace menu_test
