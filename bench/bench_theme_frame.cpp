// Frames drawn by the SDL backend on the software renderer, present included, the way a
// headless run or a machine without a GPU draws them, at 1280 x 720 and 1920 x 1080 (HD
// pictures, design 568 x 320): every world's backdrop in both variants, scrolled a little
// each frame as in play; a whole level frame (Level20, backdrop, tiles, ball and HUD) in
// every theme and both backdrop variants; and the menu in every theme, during its intro and
// on its first screen; the ticks between frames left out of the time. Besides the mean,
// each reports its frames' median and 95th percentile (median_ms, p95_ms). The budget is
// 8 ms at 720p and 16 ms at 1080p on two cores.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "background/BackgroundNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "game/GameScene.h"
#include "menu/MenuScene.h"
#include "progress/GameState.h"
#include "support/SoftwareTarget.h"

#ifndef ROLLVEX_ASSETS_DIR
#define ROLLVEX_ASSETS_DIR "assets"
#endif

namespace {

const char* const kThemes[] = {"Cartoon", "Futuristic", "Doodle", "Retro"};

// Each frame's time, for the median and 95th percentile the mean hides.
class FrameTimes {
  public:
    void start() { begun_ = std::chrono::steady_clock::now(); }
    void stop() {
        times_.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun_)
                .count());
    }
    void report(benchmark::State& state) {
        if (times_.empty()) return;
        std::sort(times_.begin(), times_.end());
        auto at = [this](double q) {
            return times_[std::min(times_.size() - 1, static_cast<std::size_t>(q * times_.size()))];
        };
        state.counters["median_ms"] = at(0.5);
        state.counters["p95_ms"] = at(0.95);
    }

  private:
    std::chrono::steady_clock::time_point begun_;
    std::vector<double> times_;
};

void setUpDirector(int width, int height, unsigned seed = 1) {
    // The same decorations and backdrop choices every run.
    eng::Random::getInstance().seed(seed);
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    d->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    d->setDesignResolutionSize(568, 320);
    d->setContentScaleFactor(2);
}

// The game's saves go to a folder of the run's own, which the benchmark removes at its end.
std::filesystem::path useScratchSaves() {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("rv_bench_frame_" + std::to_string(::getpid()));
    ::setenv("ROLLVEX_DATA_DIR", data.c_str(), 1);
    return data;
}

// The shipped content, HD, as the game looks it up.
void findGameFiles() {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    files.setResourceRoot(ROLLVEX_ASSETS_DIR);
    files.setSearchPaths({});
    for (const char* p : {"Graphics/HD", "Sound", "Music", "Levels"}) files.addSearchPath(p);
}

void BM_BackdropFrame(benchmark::State& state) {
    const auto world = static_cast<Worlds>(state.range(0));
    const int variant = static_cast<int>(state.range(1));
    const int width = static_cast<int>(state.range(2));
    const int height = width * 9 / 16;
    support::SoftwareTarget target(width, height);
    {
        setUpDirector(width, height);
        eng::Director* d = eng::Director::getInstance();
        eng::FileUtils::getInstance().setSearchPaths(
            {std::string(ROLLVEX_ASSETS_DIR) + "/Graphics/HD/"});
        eng::Scene* scene = eng::Scene::create();
        d->runWithScene(scene);
        BackgroundNode* bg = BackgroundNode::create();
        scene->addChild(bg);
        bg->PrepareBackground(world, variant, 0);
        eng::SdlRenderBackend backend(target.renderer, target.surface);
        eng::Renderer commands;
        float dx = -1.3f;
        int frame = 0;
        FrameTimes times;
        for (auto _ : state) {
            times.start();
            bg->UpdateBackground(dx);
            if (++frame % 600 == 0) dx = -dx;
            commands.clear();
            d->drawScene(commands);
            backend.render(commands, eng::SdlRenderBackend::viewOf(*d));
            SDL_RenderPresent(target.renderer);
            benchmark::DoNotOptimize(target.surface->pixels);
            times.stop();
        }
        times.report(state);
        state.counters["draw_calls"] = backend.getGeometryCalls();
        commands.clear();
        d->reset();
    }
}
BENCHMARK(BM_BackdropFrame)
    ->ArgNames({"world", "variant", "width"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2}, {1280, 1920}})
    ->Unit(benchmark::kMillisecond);

// The level scene draws its backdrop variant at random: the first seed that gives the
// wanted one.
GameScene* startLevel(int width, int height, int variant) {
    GameScene* game = nullptr;
    for (unsigned seed = 1; seed < 64; ++seed) {
        setUpDirector(width, height, seed);
        findGameFiles();
        eng::Scene* scene = eng::Scene::create();
        game = GameScene::createForLevel(std::string(ROLLVEX_ASSETS_DIR) + "/Levels/Level20.tmx");
        if (!game) return nullptr;
        scene->addChild(game);
        eng::Director::getInstance()->runWithScene(scene);
        if (game->getPlayState().backgroundVariant == variant) break;
    }
    return game;
}

void BM_LevelFrame(benchmark::State& state) {
    const int variant = static_cast<int>(state.range(1));
    const int width = static_cast<int>(state.range(2));
    const int height = width * 9 / 16;
    namespace fs = std::filesystem;
    const fs::path data = useScratchSaves();
    support::SoftwareTarget target(width, height);
    {
        GameState& gs = GameState::getInstance();
        gs.playMusic = false;
        gs.themeName = kThemes[state.range(0)];
        GameScene* game = startLevel(width, height, variant);
        eng::Director* d = eng::Director::getInstance();
        if (!game || game->getPlayState().backgroundVariant != variant) {
            state.SkipWithError("no seed gives that backdrop variant");
            d->reset();
            return;
        }
        d->tick(31);
        // Under way: the ball running, the camera and backdrop moving; put back at that
        // point every second, before it can crash.
        d->handleTouches(eng::TouchPhase::Began, {{1, eng::Vec2(400, 250)}});
        d->handleTouches(eng::TouchPhase::Ended, {{1, eng::Vec2(400, 250)}});
        d->tick(20);
        const GameScene::Snapshot start = game->captureSnapshot();
        int frame = 0;
        eng::SdlRenderBackend backend(target.renderer, target.surface);
        eng::Renderer commands;
        FrameTimes times;
        for (auto _ : state) {
            state.PauseTiming();
            if (++frame % 60 == 0) game->restoreSnapshot(start);
            d->tick();
            state.ResumeTiming();
            times.start();
            commands.clear();
            d->drawScene(commands);
            backend.render(commands, eng::SdlRenderBackend::viewOf(*d));
            SDL_RenderPresent(target.renderer);
            benchmark::DoNotOptimize(target.surface->pixels);
            times.stop();
        }
        times.report(state);
        state.counters["draw_calls"] = backend.getGeometryCalls();
        state.counters["playing"] = game->getPlayState().state == GameScene::kPlaying ? 1 : 0;
        commands.clear();
        d->reset();
    }
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"theme", "variant", "width"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2}, {1280, 1920}})
    ->Unit(benchmark::kMillisecond);

// The menu in a theme: its intro two seconds in (the emblem turning, the curtain lifting), or
// its first screen, settled in, with its backdrop and buttons.
void BM_MenuFrame(benchmark::State& state) {
    const bool intro = state.range(1) == 0;
    const int width = static_cast<int>(state.range(2));
    const int height = width * 9 / 16;
    namespace fs = std::filesystem;
    const fs::path data = useScratchSaves();
    support::SoftwareTarget target(width, height);
    {
        setUpDirector(width, height);
        eng::Director* d = eng::Director::getInstance();
        findGameFiles();
        GameState& gs = GameState::getInstance();
        gs.playMusic = false;
        gs.themeName = kThemes[state.range(0)];
        d->runWithScene(MenuScene::createScene());
        // The intro ends by itself after nine and a half seconds.
        d->tick(intro ? 120 : 660);
        eng::SdlRenderBackend backend(target.renderer, target.surface);
        eng::Renderer commands;
        FrameTimes times;
        for (auto _ : state) {
            state.PauseTiming();
            d->tick();
            state.ResumeTiming();
            times.start();
            commands.clear();
            d->drawScene(commands);
            backend.render(commands, eng::SdlRenderBackend::viewOf(*d));
            SDL_RenderPresent(target.renderer);
            benchmark::DoNotOptimize(target.surface->pixels);
            times.stop();
        }
        times.report(state);
        state.counters["draw_calls"] = backend.getGeometryCalls();
        commands.clear();
        d->reset();
    }
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_MenuFrame)
    ->ArgNames({"theme", "intro0_screen1", "width"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {1280, 1920}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
