// A turned picture far larger than the target (a backdrop zoomed in) must show the right
// texel at every pixel through SDL's software renderer, whose own texture mapping overflows
// on triangles that large, and the pieces they are cut into must meet without a crack; and
// as well when the backend maps it into the target surface itself.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/Texture2D.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "support/SoftwareTarget.h"

namespace {

TEST(LargeTriangles, ATurnedPictureManyTimesTheTargetShowsTheRightTexelEverywhere) {
    constexpr int kW = 640, kH = 360, kTex = 256;
    const eng::Rect kFrame(10, 20, 200, 220);
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "into the surface" : "through SDL");
        support::SoftwareTarget target(kW, kH);
        ASSERT_NE(target.renderer, nullptr);
        eng::SdlRenderBackend backend(target.renderer, direct ? target.surface : nullptr);
        eng::Image img;
        img.width = img.height = kTex;
        for (int y = 0; y < kTex; ++y)
            for (int x = 0; x < kTex; ++x)
                img.rgba.insert(img.rgba.end(), {static_cast<std::uint8_t>(x),
                                                 static_cast<std::uint8_t>(y), 77, 255});
        eng::RefPtr<eng::Texture2D> texture(eng::Texture2D::createWithImage(std::move(img)));
        texture->setAliasTexParameters();
        eng::AutoreleasePool::getInstance().clear();
        for (float rotation : {0.f, 3.f, 17.f, 30.f, 45.f, 89.f, 123.f, 200.f, 271.f}) {
            for (float scale : {2.f, 5.5f, 7.3f, 12.f}) {
                eng::RefPtr<eng::SpriteBatchNode> batch(
                    eng::SpriteBatchNode::createWithTexture(texture.get()));
                // A frame of a sheet, as backdrops are.
                eng::Sprite* s = eng::Sprite::createWithTexture(texture.get(), kFrame);
                batch->addChild(s);
                s->setPosition(kW / 2.f, kH / 2.f);
                s->setScale(scale);
                s->setRotation(rotation);
                eng::AutoreleasePool::getInstance().clear();
                eng::Renderer commands;
                batch->visit(commands, eng::AffineTransform(), 255);
                backend.render(commands, {eng::Rect(0, 0, kW, kH), 1.f});
                const eng::Image shot = backend.readPixels();
                // The texel each pixel centre falls in, by turning the pixel back into the picture.
                const float rad = rotation * std::numbers::pi_v<float> / 180.f;
                // (Taken out of the loop over the pixels: at -O0 and under the sanitizers or the
                // emulator they were most of the test's time.)
                const float cosR = std::cos(rad), sinR = std::sin(rad);
                const float midU = kFrame.getMidX(), midV = kFrame.getMidY();
                const float minU = kFrame.getMinX() + 1, minV = kFrame.getMinY() + 1;
                const float maxU = kFrame.getMaxX() - 1, maxV = kFrame.getMaxY() - 1;
                int checked = 0, wrong = 0;
                // Every pixel: a crack between two pieces is a pixel or two wide.
                for (int py = 0; py < kH; ++py)
                    for (int px = 0; px < kW; ++px) {
                        const float dx = px + 0.5f - kW / 2.f, dy = (kH - py - 0.5f) - kH / 2.f;
                        // Clockwise on screen: undo it with a counter-clockwise turn.
                        const float lx = (dx * cosR - dy * sinR) / scale;
                        const float ly = (dx * sinR + dy * cosR) / scale;
                        const float u = midU + lx, v = midV - ly;
                        if (u < minU || v < minV || u > maxU || v > maxV) continue;
                        ++checked;
                        const std::uint8_t* got = &shot.rgba[(std::size_t(py) * kW + px) * 4];
                        // SDL's own mapping is good to a few texels; the overflow it makes on
                        // large triangles is off by a good part of the picture. Every texel has
                        // blue 77, so the black clear colour showing through is a crack.
                        if (got[2] < 70 || std::abs(got[0] - int(u)) > 3 ||
                            std::abs(got[1] - int(v)) > 3) {
                            if (++wrong <= 3)
                                ADD_FAILURE()
                                    << "rotation " << rotation << " scale " << scale << " pixel "
                                    << px << "," << py << ": texel " << int(got[0]) << ","
                                    << int(got[1]) << ", want " << int(u) << "," << int(v);
                        }
                    }
                EXPECT_GT(checked, 100);
                EXPECT_EQ(wrong, 0) << "rotation " << rotation << " scale " << scale;
            }
        }
    }
}

}  // namespace
