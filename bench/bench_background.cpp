// Backdrops: one frame of scrolling plus the per-frame updates of the busiest world (Retro
// 2: two parallax rows and fifty cars), the game scene's steady scroll in every world, and
// how many draw commands a backdrop costs (reported as counters: one per batch plus the
// Retro shade).

#include <benchmark/benchmark.h>

#include "background/BackgroundNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

#ifndef ROLLVEX_ASSETS_DIR
#define ROLLVEX_ASSETS_DIR "assets"
#endif

namespace {

BackgroundNode* setUp(Worlds world, int variant) {
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    d->setFrameSize(1136, 639);
    d->setDesignResolutionSize(568, 320);
    d->setContentScaleFactor(2);
    eng::FileUtils::getInstance().setSearchPaths(
        {std::string(ROLLVEX_ASSETS_DIR) + "/Graphics/HD/"});
    eng::Scene* scene = eng::Scene::create();
    d->runWithScene(scene);
    BackgroundNode* bg = BackgroundNode::create();
    scene->addChild(bg);
    bg->PrepareBackground(world, variant, 0);
    return bg;
}

// What one game frame asks of the backdrop: the scroll by the camera's movement and the
// traffic update.
void BM_Retro2Frame(benchmark::State& state) {
    BackgroundNode* bg = setUp(Retro, 2);
    const float dt = 1.f / 60;
    float dx = -5.f * 4.f * dt;  // the camera moving 4 points this frame
    int frame = 0;
    for (auto _ : state) {
        bg->UpdateBackground(dx);
        bg->UpdateFlyingCarPositions(dt);
        if (++frame % 600 == 0) dx = -dx;  // now and then the ball turns round
        benchmark::ClobberMemory();
    }
    state.counters["tiles"] =
        double(bg->getRows()[0]->getItems().size() + bg->getRows()[1]->getItems().size());
}
BENCHMARK(BM_Retro2Frame);

void BM_ScrollEveryWorld(benchmark::State& state) {
    const auto world = static_cast<Worlds>(state.range(0));
    const int variant = static_cast<int>(state.range(1));
    BackgroundNode* bg = setUp(world, variant);
    for (auto _ : state) {
        bg->UpdateBackground(-1.3f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScrollEveryWorld)->ArgsProduct({{0, 1, 2, 3}, {1, 2}});

// Visiting the backdrop into draw commands; the counters say how many commands it makes.
void BM_DrawCommands(benchmark::State& state) {
    const auto world = static_cast<Worlds>(state.range(0));
    const int variant = static_cast<int>(state.range(1));
    setUp(world, variant);
    eng::Renderer renderer;
    for (auto _ : state) {
        renderer.clear();
        eng::Director::getInstance()->drawScene(renderer);
        benchmark::DoNotOptimize(renderer.getCommands().data());
    }
    state.counters["commands"] = double(renderer.countTriangleCommands());
    state.counters["quads"] = double(renderer.getVertices().size() / 4);
}
BENCHMARK(BM_DrawCommands)->ArgsProduct({{0, 1, 2, 3}, {1, 2}});

}  // namespace

BENCHMARK_MAIN();
