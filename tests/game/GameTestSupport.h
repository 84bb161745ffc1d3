#pragma once
// Shared by the game tests: small levels written as text grids and turned into TMX files,
// and a headless game scene over the shipped content, driven through the director's ticks
// and touches.
//
// Grid legend (one character per cell, top row first):
//   .  empty            #  ground (plain solid tile 91)   B  ball start (1)
//   *  yellow star (2)  o  blue star (3)                  M  masked obstacle (4)
//   J  long-jump block (15)  =  block (18)                ^  hazard (21)
//   <  turn-left sign (61)   >  turn-right sign (63)
//   +  speed-up sign (65)    -  speed-down sign (69)
//   g  gravity switch (89)   v  gravity switch drawn upside down (89, flipped vertically)
// A test may add characters of its own.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "game/GameScene.h"
#include "host/MainThread.h"
#include "map/QTMXLayer.h"
#include "map/QTMXMap.h"
#include "progress/GameState.h"
#include "support/EngineSandbox.h"
#include "support/Hooks.h"
#include "support/LevelData.h"
#include "support/RecordingAudioEngine.h"
#include "support/RecordingHost.h"

namespace gtest_game {

namespace fs = std::filesystem;

inline std::map<char, std::uint32_t> defaultLegend() {
    return {{'.', 0},  {'#', 91}, {'B', 1},  {'*', 2},  {'o', 3},
            {'M', 4},  {'J', 15}, {'=', 18}, {'^', 21}, {'<', 61},
            {'>', 63}, {'+', 65}, {'-', 69}, {'g', 89}, {'v', 89u | QTMXLayer::kFlippedVertically}};
}

using support::levelData;

struct LevelText {
    std::vector<std::string> rows;
    int startDirection = -1;         // -1: no property
    std::string startDirectionText;  // the property's text as is, when not empty
    std::map<char, std::uint32_t> extra;
    int tileSize = 32;
    std::string layerName = "Level";
};

// A TMX level (32 x 32 cells, one tile set on the Cartoon sheet) holding the grid.
inline std::string tmxFromGrid(const LevelText& level) {
    std::map<char, std::uint32_t> legend = defaultLegend();
    for (const auto& [c, g] : level.extra) legend[c] = g;
    const int h = static_cast<int>(level.rows.size());
    int w = 0;
    for (const std::string& r : level.rows) w = std::max(w, static_cast<int>(r.size()));
    std::vector<std::uint32_t> gids;
    for (const std::string& r : level.rows)
        for (int c = 0; c < w; ++c) {
            const char ch = c < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(c)] : '.';
            auto it = legend.find(ch);
            if (it == legend.end()) ADD_FAILURE() << "no tile for '" << ch << "'";
            gids.push_back(it == legend.end() ? 0u : it->second);
        }
    const std::string ts = std::to_string(level.tileSize);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map width=\"" +
                      std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" tilewidth=\"" +
                      ts + "\" tileheight=\"" + ts + "\">\n";
    const std::string direction = !level.startDirectionText.empty() ? level.startDirectionText
                                  : level.startDirection >= 0 ? std::to_string(level.startDirection)
                                                              : "";
    if (!direction.empty())
        out += " <properties>\n  <property name=\"StartDirection\" value=\"" + direction +
               "\"/>\n </properties>\n";
    out +=
        " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">\n"
        "  <image source=\"CartoonSpriteSheet.png\"/>\n </tileset>\n";
    out += " <layer name=\"" + level.layerName + "\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) +
           "\">\n  <data encoding=\"base64\" compression=\"zlib\">\n   " + levelData(gids) +
           "\n  </data>\n </layer>\n</map>\n";
    return out;
}

// A headless game scene on the shipped content, with a recording host and a private
// settings folder.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameStateTesting::reset();
        host::setBackend(&host_);
        host::bindMainThread();
        setWindowWidth(480.f);
        eng::FileUtils& files = eng::FileUtils::getInstance();
        files.setResourceRoot(ROLLVEX_ASSETS);
        // A test's own files come first, so it can stand in for a shipped one.
        files.addSearchPath(dir_.string());
        for (const char* p : {"Graphics/SD", "Sound", "Music"}) files.addSearchPath(p);
        eng::Random::getInstance().seed(7);
        auto audio = std::make_unique<eng::RecordingAudioEngine>();
        audio_ = audio.get();
        eng::Audio::install(std::move(audio));
    }
    void TearDown() override {
        layer_ = nullptr;
        // The scenes go while the host and the main thread are still theirs.
        sandbox_.resetEngine();
        GameScene::setMenuSceneMaker(nullptr);
        audio_ = nullptr;
        host::drainMainThread();
        host::unbindMainThread();
        host::setBackend(nullptr);
        GameStateTesting::reset();
    }

    static void setWindowWidth(float width) {
        eng::Director* d = eng::Director::getInstance();
        d->setFrameSize(width, 320.f);
        d->setDesignResolutionSize(width, 320.f);
    }

    std::string writeFile(const std::string& name, const std::string& text) const {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string writeLevel(const LevelText& level, const std::string& name = "level.tmx") const {
        return writeFile(name, tmxFromGrid(level));
    }

    // Builds the scene for the level and runs it; the scene is in the get-ready state.
    GameScene* load(const LevelText& level) { return loadFile(writeLevel(level)); }
    GameScene* loadFile(const std::string& path) {
        GameScene* layer = GameScene::createForLevel(path);
        EXPECT_NE(layer, nullptr);
        layer_ = eng::RefPtr<GameScene>(layer);
        layer->setEventObserver([this](const PlayEvent& e) { events_.push_back(e); });
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(layer);
        eng::Director::getInstance()->runWithScene(scene);
        return layer;
    }
    // Waits for "Ready", taps, and waits until the ball plays.
    void startPlay() {
        tick(31);
        ASSERT_EQ(scene()->getPlayState().state, GameScene::kWaiting);
        tap();
        for (int i = 0; i < 30 && scene()->getPlayState().state != GameScene::kPlaying; ++i) tick();
        ASSERT_EQ(scene()->getPlayState().state, GameScene::kPlaying);
        events_.clear();
    }

    static void tick(int n = 1) { eng::Director::getInstance()->tick(n); }
    // Touches in window pixels (y down), far from the pause icon.
    static void press(float x = 400.f, float y = 250.f) {
        eng::Director::getInstance()->handleTouches(eng::TouchPhase::Began, {{1, eng::Vec2(x, y)}});
    }
    static void release(float x = 400.f, float y = 250.f) {
        eng::Director::getInstance()->handleTouches(eng::TouchPhase::Ended, {{1, eng::Vec2(x, y)}});
    }
    // A tap held for one tick (the game looks at the held finger once a tick).
    static void tap(float x = 400.f, float y = 250.f) {
        press(x, y);
        tick();
        release(x, y);
    }

    GameScene* scene() const { return layer_.get(); }
    const GameScene::PlayState& play() const { return layer_->getPlayState(); }

    // Puts the ball somewhere, with the rest of the play state as it is.
    void place(float x, float y, int airState = GameScene::kRolling, float jumpAngle = 0.f,
               float jumpHeight = 0.f) {
        GameScene::Snapshot s = layer_->captureSnapshot();
        s.play.ballPosition = eng::Vec2(x, y);
        s.play.airState = airState;
        s.play.jumpAngle = jumpAngle;
        s.play.jumpHeight = jumpHeight;
        layer_->restoreSnapshot(s);
    }
    // The speed a tick moves the ball at speed factor 1.
    float stepX() const { return layer_->getBaseSpeed() / 60.f; }

    std::vector<PlayEvent> eventsOf(PlayEvent::Kind kind) const {
        std::vector<PlayEvent> out;
        for (const PlayEvent& e : events_)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    int count(PlayEvent::Kind kind) const { return static_cast<int>(eventsOf(kind).size()); }

    support::EngineSandbox sandbox_{"save"};  // first: it outlives everything below
    const fs::path dir_{sandbox_.path()};
    host::RecordingHost host_;
    eng::RecordingAudioEngine* audio_ = nullptr;
    eng::RefPtr<GameScene> layer_;
    std::vector<PlayEvent> events_;
};

}  // namespace gtest_game
