// Software rendering of a full frame by the SDL backend into an off-screen surface: 600
// sprites of 24 x 24 points with transparent corners in 6 batches (a level's tile layers),
// one sprite per batch turned (the ball, a spinning star). At 568 x 320 the textures are SD
// and drawn 1:1; at 1136 x 640 they are HD (content scale 2), again 1:1. The "OverLayer"
// variants add a full-window opaque colour layer underneath, to show what one costs.
// "ZoomedTurnedPicture" is a spinning backdrop disc zoomed in: one turned HD picture many
// times the target, which the backend cuts into small pieces for SDL's texture mapping.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "support/SoftwareTarget.h"

namespace {

eng::Texture2D* tileTexture(int pixels, float scale, int variant) {
    eng::Image img;
    img.width = img.height = pixels;
    img.rgba.resize(static_cast<std::size_t>(pixels) * pixels * 4);
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x) {
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * pixels + x) * 4];
            const bool edge = x < pixels / 12 || y < pixels / 12;
            p[0] = static_cast<std::uint8_t>(60 + 30 * variant + (edge ? 60 : 0));
            p[1] = static_cast<std::uint8_t>(200 - 20 * variant);
            p[2] = static_cast<std::uint8_t>(90 + x);
            // Round corners: transparent outside a circle-ish shape, like most sprites.
            const int dx = 2 * x - pixels, dy = 2 * y - pixels;
            p[3] = dx * dx + dy * dy < pixels * pixels * 13 / 10 ? 255 : 0;
        }
    return eng::Texture2D::createWithImage(std::move(img), scale);
}

void renderFrame(benchmark::State& state, int width, int height, float scale, bool layer) {
    support::SoftwareTarget target(width, height);
    SDL_Surface* surface = target.surface;
    SDL_Renderer* sdl = target.renderer;
    {
        eng::SdlRenderBackend backend(sdl);
        eng::Random random(12345);
        eng::RefPtr<eng::Node> root(eng::Node::create());
        if (layer) root->addChild(eng::LayerColor::create(eng::Color4B(30, 40, 80, 255), 568, 320));
        for (int b = 0; b < 6; ++b) {
            eng::SpriteBatchNode* batch = eng::SpriteBatchNode::createWithTexture(
                tileTexture(static_cast<int>(24 * scale), scale, b), 100);
            for (int i = 0; i < 100; ++i) {
                eng::Sprite* s = eng::Sprite::createWithTexture(batch->getTexture());
                s->setPosition(random.nextFloat(12.f, 556.f), random.nextFloat(12.f, 308.f));
                if (i == 50) s->setRotation(random.nextFloat(0.f, 360.f));
                batch->addChild(s);
            }
            root->addChild(batch);
        }
        eng::AutoreleasePool::getInstance().clear();
        eng::Renderer commands;
        const eng::SdlRenderBackend::View view{
            eng::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)),
            static_cast<float>(width) / 568.f};
        for (auto _ : state) {
            commands.clear();
            root->visit(commands, eng::AffineTransform::IDENTITY, 255);
            backend.render(commands, view);
            benchmark::DoNotOptimize(surface->pixels);
        }
        state.counters["geometry_calls"] = backend.getGeometryCalls();
        commands.clear();
    }
}

void BM_SoftwareFrame568x320(benchmark::State& state) {
    renderFrame(state, 568, 320, 1.f, false);
}
void BM_SoftwareFrame1136x640(benchmark::State& state) {
    renderFrame(state, 1136, 640, 2.f, false);
}
void BM_SoftwareFrameOverLayer568x320(benchmark::State& state) {
    renderFrame(state, 568, 320, 1.f, true);
}
void BM_SoftwareFrameOverLayer1136x640(benchmark::State& state) {
    renderFrame(state, 1136, 640, 2.f, true);
}

void BM_SoftwareZoomedTurnedPicture1136x640(benchmark::State& state) {
    support::SoftwareTarget target(1136, 640);
    {
        eng::SdlRenderBackend backend(target.renderer);
        eng::RefPtr<eng::SpriteBatchNode> batch(
            eng::SpriteBatchNode::createWithTexture(tileTexture(664, 2.f, 1)));
        eng::Sprite* s = eng::Sprite::createWithTexture(batch->getTexture());
        s->setPosition(284.f, 160.f);
        s->setScale(5.5f);
        s->setRotation(30.f);
        s->setOpacity(150);
        batch->addChild(s);
        eng::AutoreleasePool::getInstance().clear();
        eng::Renderer commands;
        const eng::SdlRenderBackend::View view{eng::Rect(0, 0, 1136.f, 640.f), 2.f};
        for (auto _ : state) {
            commands.clear();
            batch->visit(commands, eng::AffineTransform::IDENTITY, 255);
            backend.render(commands, view);
            benchmark::DoNotOptimize(target.surface->pixels);
        }
        commands.clear();
    }
}

#define FRAME_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
FRAME_BENCHMARK(BM_SoftwareFrame568x320);
FRAME_BENCHMARK(BM_SoftwareFrame1136x640);
FRAME_BENCHMARK(BM_SoftwareFrameOverLayer568x320);
FRAME_BENCHMARK(BM_SoftwareFrameOverLayer1136x640);
FRAME_BENCHMARK(BM_SoftwareZoomedTurnedPicture1136x640);

}  // namespace

BENCHMARK_MAIN();
