// A game frame's backdrop drawn by the SDL backend on the software renderer, present
// included, the way a headless run or a machine without a GPU draws it: every world in both
// backdrop variants at 1280 x 720 and 1920 x 1080 (HD pictures, design 568 x 320), the
// backdrop scrolled a little each frame as in play. The budget is 8 ms at 720p and 16 ms at
// 1080p on two cores.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "background/BackgroundNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "support/SoftwareTarget.h"

#ifndef ROLLVEX_ASSETS_DIR
#define ROLLVEX_ASSETS_DIR "assets"
#endif

namespace {

void BM_BackdropFrame(benchmark::State& state) {
    const auto world = static_cast<Worlds>(state.range(0));
    const int variant = static_cast<int>(state.range(1));
    const int width = static_cast<int>(state.range(2));
    const int height = width * 9 / 16;
    support::SoftwareTarget target(width, height);
    {
        eng::Director* d = eng::Director::getInstance();
        d->reset();
        d->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        d->setDesignResolutionSize(568, 320);
        d->setContentScaleFactor(2);
        eng::FileUtils::getInstance().setSearchPaths(
            {std::string(ROLLVEX_ASSETS_DIR) + "/Graphics/HD/"});
        eng::Scene* scene = eng::Scene::create();
        d->runWithScene(scene);
        BackgroundNode* bg = BackgroundNode::create();
        scene->addChild(bg);
        bg->PrepareBackground(world, variant, 0);
        eng::SdlRenderBackend backend(target.renderer);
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

}  // namespace

BENCHMARK_MAIN();
