// Frames drawn by the SDL backend on the software renderer, present included, the way a
// headless run or a machine without a GPU draws them, at 1280 x 720 and 1920 x 1080 (HD
// pictures, design 568 x 320): every world's backdrop in both variants, scrolled a little
// each frame as in play; and a whole level frame (Level20, backdrop, tiles, ball and HUD)
// in every theme and the menu, the ticks between frames left out of the time. The budget is 8 ms at
// 720p and 16 ms at 1080p on two cores.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

void setUpDirector(int width, int height) {
    // The same decorations and backdrop choices every run.
    eng::Random::getInstance().seed(1);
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
        for (auto _ : state) {
            bg->UpdateBackground(dx);
            if (++frame % 600 == 0) dx = -dx;
            commands.clear();
            d->drawScene(commands);
            backend.render(commands, eng::SdlRenderBackend::viewOf(*d));
            SDL_RenderPresent(target.renderer);
            benchmark::DoNotOptimize(target.surface->pixels);
        }
        state.counters["draw_calls"] = backend.getGeometryCalls();
        commands.clear();
        d->reset();
    }
}
BENCHMARK(BM_BackdropFrame)
    ->ArgNames({"world", "variant", "width"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2}, {1280, 1920}})
    ->Unit(benchmark::kMillisecond);

void BM_LevelFrame(benchmark::State& state) {
    static const char* const kThemes[] = {"Cartoon", "Futuristic", "Doodle", "Retro"};
    const int width = static_cast<int>(state.range(1));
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
        eng::Scene* scene = eng::Scene::create();
        GameScene* game =
            GameScene::createForLevel(std::string(ROLLVEX_ASSETS_DIR) + "/Levels/Level20.tmx");
        scene->addChild(game);
        d->runWithScene(scene);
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
        for (auto _ : state) {
            state.PauseTiming();
            if (++frame % 60 == 0) game->restoreSnapshot(start);
            d->tick();
            state.ResumeTiming();
            commands.clear();
            d->drawScene(commands);
            backend.render(commands, eng::SdlRenderBackend::viewOf(*d));
            SDL_RenderPresent(target.renderer);
            benchmark::DoNotOptimize(target.surface->pixels);
        }
        state.counters["draw_calls"] = backend.getGeometryCalls();
        state.counters["playing"] = game->getPlayState().state == GameScene::kPlaying ? 1 : 0;
        commands.clear();
        d->reset();
    }
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"theme", "width"})
    ->ArgsProduct({{0, 1, 2, 3}, {1280, 1920}})
    ->Unit(benchmark::kMillisecond);

// The menu's first screen, settled in, with its backdrop and buttons.
void BM_MenuFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = width * 9 / 16;
    namespace fs = std::filesystem;
    const fs::path data = useScratchSaves();
    support::SoftwareTarget target(width, height);
    {
        setUpDirector(width, height);
        eng::Director* d = eng::Director::getInstance();
        findGameFiles();
        GameState::getInstance().playMusic = false;
        d->runWithScene(MenuScene::createScene());
        d->tick(120);
        eng::SdlRenderBackend backend(target.renderer, target.surface);
        eng::Renderer commands;
        for (auto _ : state) {
            state.PauseTiming();
            d->tick();
            state.ResumeTiming();
            commands.clear();
            d->drawScene(commands);
            backend.render(commands, eng::SdlRenderBackend::viewOf(*d));
            SDL_RenderPresent(target.renderer);
            benchmark::DoNotOptimize(target.surface->pixels);
        }
        state.counters["draw_calls"] = backend.getGeometryCalls();
        commands.clear();
        d->reset();
    }
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_MenuFrame)->ArgNames({"width"})->Arg(1280)->Arg(1920)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
