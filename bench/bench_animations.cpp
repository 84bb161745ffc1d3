// The animated tiles: one tick of a "Futuristic" level waiting for its first tap, every
// cell above the ground an animated tile (stars, masked obstacles, long-jump blocks,
// hazards, speed signs). Levels of 200 and 2,000 columns: the work follows the window of
// cells that can be on screen, not the level's length.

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
#include "engine/Scene.h"
#include "game/GameScene.h"
#include "progress/GameState.h"
#include "support/LevelData.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHeight = 10;
constexpr std::uint32_t kAnimated[] = {2, 3, 4, 9, 15, 16, 21, 37, 45, 65, 67, 69, 71, 81, 86};

struct Setup {
    fs::path dir = fs::temp_directory_path() / ("rv_bench_anim_" + std::to_string(::getpid()));

    Setup() {
        fs::create_directories(dir);
        ::setenv("ROLLVEX_DATA_DIR", (dir / "save").c_str(), 1);
        eng::FileUtils& files = eng::FileUtils::getInstance();
        files.setResourceRoot((fs::path(__FILE__).parent_path().parent_path() / "assets").string());
        for (const char* p : {"Graphics/SD", "Sound", "Music"}) files.addSearchPath(p);
        GameState& gs = GameState::getInstance();
        gs.playMusic = false;
        gs.playSound = false;
        gs.themeName = "Futuristic";
    }
    ~Setup() {
        eng::Director::getInstance()->reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Ground in rows 8 and 9, the ball start in row 7, animated tiles everywhere else.
    std::string level(int width) const {
        std::vector<std::uint8_t> raw;
        std::size_t next = 0;
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < width; ++c) {
                std::uint32_t g = 91;
                if (r == 7 && c == 1)
                    g = 1;
                else if (r < 8)
                    g = kAnimated[next++ % std::size(kAnimated)];
                for (int s = 0; s < 32; s += 8) raw.push_back(static_cast<std::uint8_t>(g >> s));
            }
        const std::string file = (dir / ("animated" + std::to_string(width) + ".tmx")).string();
        std::ofstream(file) << "<map width=\"" << width << "\" height=\"" << kHeight
                            << "\" tilewidth=\"32\" tileheight=\"32\">"
                               "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" "
                               "tileheight=\"32\"><image source=\"x.png\"/></tileset>"
                               "<layer name=\"Level\" width=\""
                            << width << "\" height=\"" << kHeight
                            << "\"><data encoding=\"base64\" compression=\"zlib\">"
                            << support::base64(support::zlibCompress(raw))
                            << "</data></layer></map>";
        return file;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_AnimatedWindowTick(benchmark::State& state) {
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    GameScene* layer = GameScene::createForLevel(setup().level(static_cast<int>(state.range(0))));
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    d->runWithScene(scene);
    d->tick(40);  // "Ready" has arrived: the level waits, its tiles animate
    for (auto _ : state) d->tick();
    state.counters["waiting"] = layer->getPlayState().state == GameScene::kWaiting ? 1 : 0;
    d->reset();
}
BENCHMARK(BM_AnimatedWindowTick)->Arg(200)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
