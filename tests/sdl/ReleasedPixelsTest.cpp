// A backend that releases the engine's RGBA copy once it has uploaded a texture
// (setReleasesUploadedPixels, as the desktop host runs) must draw every frame as one that
// keeps it: on the software renderer the large upright pictures it scales once and the
// quarter-turned ones it copies transposed are made after upload, from its own copy then.
// So must a texture uploaded a band at a time (as the host uploads pictures decoded ahead),
// whether its upload ends before its first draw or the draw comes first.

#include <gtest/gtest.h>

#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/Texture2D.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "support/SoftwareTarget.h"

namespace {

eng::Image gradient(int w, int h) {
    eng::Image img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.rgba.insert(img.rgba.end(),
                            {static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 5),
                             static_cast<std::uint8_t>(x ^ y),
                             static_cast<std::uint8_t>(x < w / 2 ? 255 : 40 + y)});
    return img;
}

TEST(ReleasedPixels, FramesAreTheSameAsWithTheEngineCopyKept) {
    constexpr int kW = 320, kH = 200;
    struct Case {
        const char* name;
        float scale, rotation;
        bool aliased;
    };
    // Upright and large (a scaled part, smooth and nearest), quarter-turned (the transposed
    // copy), and a small one drawn straight from the texture.
    const Case cases[] = {{"upright x2", 2.f, 0.f, false},
                          {"upright x1.5 nearest", 1.5f, 0.f, true},
                          {"quarter turn", 1.f, 90.f, true},
                          {"three quarters x2", 2.f, 270.f, false},
                          {"small", 0.25f, 0.f, false}};
    for (const Case& c : cases) {
        // Kept and uploaded whole; released after a whole upload; released after one in
        // bands of 7 rows; drawn after the first band.
        enum Mode { Kept, Whole, Bands, DrawnMidway, kModes };
        eng::Image shots[kModes];
        for (int mode = Kept; mode < kModes; ++mode) {
            const int release = mode == Kept ? 0 : 1;
            support::SoftwareTarget target(kW, kH);
            ASSERT_NE(target.renderer, nullptr);
            eng::SdlRenderBackend backend(target.renderer);
            backend.setReleasesUploadedPixels(release == 1);
            eng::RefPtr<eng::Texture2D> texture(eng::Texture2D::createWithImage(gradient(80, 48)));
            if (c.aliased) texture->setAliasTexParameters();
            eng::RefPtr<eng::SpriteBatchNode> batch(
                eng::SpriteBatchNode::createWithTexture(texture.get()));
            eng::Sprite* s = eng::Sprite::createWithTexture(texture.get(), eng::Rect(0, 0, 80, 48));
            batch->addChild(s);
            s->setPosition(kW / 2.f, kH / 2.f);
            s->setScale(c.scale);
            s->setRotation(c.rotation);
            eng::AutoreleasePool::getInstance().clear();
            // Uploaded ahead, then drawn twice: the second frame reuses what the first made.
            if (mode == Bands || mode == DrawnMidway) {
                int calls = 1;
                while (!backend.upload(texture.get(), 80 * 7) && mode == Bands) ++calls;
                EXPECT_EQ(calls, mode == Bands ? 7 : 1) << c.name;
                EXPECT_EQ(texture->hasPixels(), mode == DrawnMidway) << c.name;
            } else {
                EXPECT_TRUE(backend.upload(texture.get()));
            }
            EXPECT_EQ(texture->getPixelsWide(), 80) << c.name;
            for (int frame = 0; frame < 2; ++frame) {
                eng::Renderer commands;
                batch->visit(commands, eng::AffineTransform(), 255);
                backend.render(commands, {eng::Rect(0, 0, kW, kH), 1.f});
            }
            EXPECT_EQ(texture->hasPixels(), release == 0) << c.name;
            shots[mode] = backend.readPixels();
        }
        for (int mode = Whole; mode < kModes; ++mode)
            EXPECT_TRUE(shots[mode].rgba == shots[Kept].rgba) << c.name << ", mode " << mode;
        int lit = 0;
        for (std::size_t i = 0; i < shots[0].rgba.size(); i += 4)
            lit += shots[0].rgba[i] | shots[0].rgba[i + 1] | shots[0].rgba[i + 2] ? 1 : 0;
        EXPECT_GT(lit, 100) << c.name;  // something was drawn at all
    }
}

TEST(ReleasedPixels, ATextureAskedToKeepItsPixelsKeepsThem) {
    support::SoftwareTarget target(64, 64);
    ASSERT_NE(target.renderer, nullptr);
    eng::SdlRenderBackend backend(target.renderer);
    backend.setReleasesUploadedPixels(true);
    eng::RefPtr<eng::Texture2D> texture(eng::Texture2D::createWithImage(gradient(8, 8)));
    texture->keepPixels();
    backend.upload(texture.get());
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_TRUE(texture->getImage().rgba == gradient(8, 8).rgba);
    eng::AutoreleasePool::getInstance().clear();
}

}  // namespace
