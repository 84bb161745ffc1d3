// Visiting a scene of 2,000 sprites spread over 10 batch nodes into draw commands, as a
// frame of the game does (tile layers and backdrop batches). Target: at most 0.5 ms.

#include <benchmark/benchmark.h>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/Texture2D.h"

namespace {

void BM_VisitBatchedSprites(benchmark::State& state) {
    const int batches = 10;
    // Integer division: an argument of 2000 gives 200 sprites per batch, and a remainder that ten
    // cannot share is dropped.
    const int perBatch = static_cast<int>(state.range(0)) / batches;
    eng::Image image;
    image.width = 256;
    image.height = 256;
    image.rgba.assign(256 * 256 * 4, 255);
    eng::RefPtr<eng::Texture2D> texture(eng::Texture2D::createWithImage(std::move(image)));
    eng::RefPtr<eng::Node> root(eng::Node::create());
    for (int b = 0; b < batches; ++b) {
        eng::SpriteBatchNode* batch = eng::SpriteBatchNode::createWithTexture(texture, 29);
        batch->setPosition(-3.f * b, 0.f);
        for (int i = 0; i < perBatch; ++i) {
            // The picture serves as an 8 by 8 grid of 32-pixel cells: sprite 9 takes column 1, row
            // 1, and sprite 64 wraps back to the first cell.
            eng::Sprite* s = eng::Sprite::createWithTexture(
                texture, eng::Rect(32.f * (i % 8), 32.f * (i / 8 % 8), 32, 32));
            s->setPosition(16.f + 32.f * (i % 40), 16.f + 32.f * (i / 40));
            if (i % 7 == 0) s->setRotation(90.f);
            if (i % 5 == 0) s->setFlippedX(true);
            batch->addChild(s, i % 3);
        }
        root->addChild(batch);
    }
    // Releases what creation left in the pool before timing starts; root and texture live on
    // through their RefPtr, the batches and sprites through their parents.
    eng::AutoreleasePool::getInstance().clear();

    eng::Renderer renderer;
    for (auto _ : state) {
        // Without this, vertices and commands would pile up from one iteration to the next, and
        // the counters below would no longer describe one frame.
        renderer.clear();
        root->visit(renderer, eng::AffineTransform::IDENTITY, 255);
        benchmark::DoNotOptimize(renderer.getVertices().data());
    }
    state.counters["commands"] = static_cast<double>(renderer.getCommands().size());
    // Each sprite is counted as a quad of four vertices, so this shows how many sprites the last
    // visit really emitted.
    state.counters["sprites"] = static_cast<double>(renderer.getVertices().size() / 4);
}
BENCHMARK(BM_VisitBatchedSprites)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
