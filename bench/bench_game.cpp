// The game scene: one tick of play on a 2,000-column level (motion, probes, effects, the
// layer's sprite window, the block-animation window), and a crash's level reload.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "game/GameScene.h"
#include "progress/GameState.h"
#include "support/LevelData.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 2000, kHeight = 10;

struct Setup {
    fs::path dir = fs::temp_directory_path() / ("rv_bench_game_" + std::to_string(::getpid()));
    std::string level;

    Setup() {
        fs::create_directories(dir);
        ::setenv("ROLLVEX_DATA_DIR", (dir / "save").c_str(), 1);
        // Ground in rows 8 and 9, stars and scenery above it, the ball starting in row 7.
        std::vector<std::uint8_t> raw;
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c) {
                std::uint32_t g = 0;
                if (r >= 8)
                    g = 91 + static_cast<std::uint32_t>(c % 8);
                else if (r == 7 && c == 1)
                    g = 1;
                else if (r == 5 && c % 5 == 0)
                    g = 2;
                else if (r == 2 && c % 9 == 0)
                    g = 100;
                for (int s = 0; s < 32; s += 8) raw.push_back(static_cast<std::uint8_t>(g >> s));
            }
        level = (dir / "long.tmx").string();
        std::ofstream(level) << "<map width=\"" << kWidth << "\" height=\"" << kHeight
                             << "\" tilewidth=\"32\" tileheight=\"32\">"
                                "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" "
                                "tileheight=\"32\"><image source=\"x.png\"/></tileset>"
                                "<layer name=\"Level\" width=\""
                             << kWidth << "\" height=\"" << kHeight
                             << "\"><data encoding=\"base64\" compression=\"zlib\">"
                             << support::base64(support::zlibCompress(raw))
                             << "</data></layer></map>";
        eng::FileUtils& files = eng::FileUtils::getInstance();
        files.setResourceRoot((fs::path(__FILE__).parent_path().parent_path() / "assets").string());
        for (const char* p : {"Graphics/SD", "Sound", "Music"}) files.addSearchPath(p);
        GameState::getInstance().playMusic = false;
    }
    ~Setup() {
        eng::Director::getInstance()->reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

GameScene* startLevel() {
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    GameScene* layer = GameScene::createForLevel(setup().level);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    d->runWithScene(scene);
    d->tick(31);
    d->handleTouches(eng::TouchPhase::Began, {{1, eng::Vec2(400, 250)}});
    d->handleTouches(eng::TouchPhase::Ended, {{1, eng::Vec2(400, 250)}});
    d->tick(20);
    return layer;
}

// The ball runs and jumps (a finger held down) from the middle of the level; every so
// often it is put back there, stars and all.
void BM_PlayTick(benchmark::State& state) {
    GameScene* scene = startLevel();
    GameScene::Snapshot start = scene->captureSnapshot();
    start.play.ballPosition.x = 1000 * 32.f;
    start.play.tapHeld = true;
    scene->restoreSnapshot(start);
    eng::Director* d = eng::Director::getInstance();
    d->tick();
    int n = 0;
    for (auto _ : state) {
        d->tick();
        if (++n == 3000) {
            n = 0;
            scene->restoreSnapshot(start);
        }
    }
    // Still playing at the end, somewhere past the middle.
    state.counters["playing"] = scene->getPlayState().state == GameScene::kPlaying ? 1 : 0;
    state.counters["column"] = scene->getPlayState().ballPosition.x / 32.f;
    d->reset();
}
BENCHMARK(BM_PlayTick);

// A crashed attempt starts again: the level file is read and set up anew.
void BM_CrashRetryReload(benchmark::State& state) {
    GameScene* scene = startLevel();
    for (auto _ : state) {
        scene->PrepareAndStartLevel(false);
        benchmark::ClobberMemory();
    }
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_CrashRetryReload)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
