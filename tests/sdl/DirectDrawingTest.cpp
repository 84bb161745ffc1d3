// What the SDL backend draws itself into the software renderer's target surface: blended
// rectangle fills (the very pixels SDL's fill gives), see-through layers copied 1:1, and
// large turned pictures mapped texel by texel, nearest or bilinear.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>

#include <sched.h>

#include "SdlTestSupport.h"
#include "engine/ClippingRectangleNode.h"
#include "engine/LayerColor.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/sdl/SdlRenderBackend.h"

namespace {

using eng::Color4B;

eng::Image imageOf(int w, int h, const std::function<Color4B(int x, int y)>& at) {
    eng::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    std::uint8_t* p = img.rgba.data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 4) {
            const Color4B c = at(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return img;
}

// Draws what `build` adds under a root node into a fresh W x H target at scale 1, the
// backend drawing into the target surface itself or leaving every pixel to SDL.
constexpr int kW = 320, kH = 200;
eng::Image draw(bool direct, Color4B clear, const std::function<void(eng::Node*)>& build,
                int w = kW, int h = kH) {
    support::SoftwareTarget target(w, h);
    EXPECT_NE(target.renderer, nullptr);
    if (!target.renderer) return {};
    eng::SdlRenderBackend backend(target.renderer, direct ? target.surface : nullptr);
    backend.setClearColor(clear);
    eng::RefPtr<eng::Node> root(eng::Node::create());
    build(root.get());
    eng::AutoreleasePool::getInstance().clear();
    eng::Renderer commands;
    root->visit(commands, eng::AffineTransform(), 255);
    backend.render(commands, {eng::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 1.f});
    return backend.readPixels(eng::SdlRenderBackend::Alpha::Kept);
}

// Pixels whose channels differ by more than `tolerance`; the first few are reported.
int differences(const eng::Image& a, const eng::Image& b, int tolerance) {
    EXPECT_EQ(a.rgba.size(), b.rgba.size());
    int wrong = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        bool same = true;
        for (int c = 0; c < 4; ++c)
            same = same && std::abs(a.rgba[i + c] - b.rgba[i + c]) <= tolerance;
        if (!same && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << (i / 4) % kW << "," << (i / 4) / kW << ": "
                          << int(a.rgba[i]) << "," << int(a.rgba[i + 1]) << ","
                          << int(a.rgba[i + 2]) << "," << int(a.rgba[i + 3]) << " against "
                          << int(b.rgba[i]) << "," << int(b.rgba[i + 1]) << ","
                          << int(b.rgba[i + 2]) << "," << int(b.rgba[i + 3]);
    }
    return wrong;
}

// Every colour level under the fills, opaque: a picture drawn 1:1.
eng::Texture2D* backdrop() {
    return eng::Texture2D::createWithImage(imageOf(kW, kH, [](int x, int y) {
        return Color4B(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y + x / 2),
                       static_cast<std::uint8_t>(255 - y), 255);
    }));
}

void addBackdrop(eng::Node* root) {
    eng::Sprite* s = eng::Sprite::createWithTexture(backdrop());
    s->setAnchorPoint(eng::Vec2(0, 0));
    root->addChild(s);
}

TEST(DirectDrawing, BlendedFillsGiveSdlsOwnPixels) {
    struct Case {
        const char* what;
        Color4B clear;
        bool withBackdrop;
        bool clipped;
    };
    const Case cases[] = {
        {"over a picture", Color4B(0, 0, 0, 255), true, false},
        {"inside a clip", Color4B(0, 0, 0, 255), true, true},
        {"on a see-through target", Color4B(0, 0, 0, 0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto build = [&](eng::Node* root) {
            if (c.withBackdrop) addBackdrop(root);
            eng::Node* parent = root;
            if (c.clipped) {
                parent = eng::ClippingRectangleNode::create(eng::Rect(13, 7, 211, 150));
                root->addChild(parent);
            }
            // Full-screen dims and smaller layers overlapping them, odd sizes and edges.
            const Color4B fills[] = {Color4B(0, 0, 0, 121), Color4B(255, 255, 255, 1),
                                     Color4B(200, 30, 90, 254), Color4B(12, 250, 7, 112)};
            for (int k = 0; k < 4; ++k) {
                const float size = k == 0 ? static_cast<float>(kW) : 97.f + 31.f * k;
                eng::LayerColor* layer = eng::LayerColor::create(fills[k], size, size * 0.6f);
                layer->setPosition(k == 0 ? 0.f : 17.f * k + 0.4f, k == 0 ? 0.f : 9.f * k);
                parent->addChild(layer);
            }
        };
        EXPECT_EQ(differences(draw(true, c.clear, build), draw(false, c.clear, build), 0), 0);
    }
}

// A layer with every alpha (a band of clear rows, opaque ones and mixed ones) copied 1:1 at
// full and half opacity: blended as SDL blends, within its rounding.
TEST(DirectDrawing, SeeThroughLayersBlendAsSdlDoes) {
    for (std::uint8_t opacity : {std::uint8_t{255}, std::uint8_t{150}}) {
        SCOPED_TRACE(int(opacity));
        auto build = [&](eng::Node* root) {
            addBackdrop(root);
            eng::Sprite* layer = eng::Sprite::createWithTexture(
                eng::Texture2D::createWithImage(imageOf(280, 150, [](int x, int y) {
                    const auto a = static_cast<std::uint8_t>(y < 20 ? 0 : y < 50 ? 255 : x);
                    return Color4B(static_cast<std::uint8_t>(x * 3), 90,
                                   static_cast<std::uint8_t>(y), a);
                })));
            layer->setAnchorPoint(eng::Vec2(0, 0));
            layer->setPosition(-30, 70);  // past the left edge
            layer->setOpacity(opacity);
            root->addChild(layer);
        };
        const Color4B black(0, 0, 0, 255);
        EXPECT_EQ(differences(draw(true, black, build), draw(false, black, build), 2), 0);
    }
}

// A large turned picture sampled linearly shows the texels blended by where each pixel's
// centre falls (SDL's own mapping shows only whole texels), never its sheet's gutter; faded
// by its opacity over what lies below; and nothing outside the turned picture is touched.
TEST(DirectDrawing, ATurnedSmoothPictureIsSampledBilinearly) {
    constexpr int kTex = 4;
    constexpr float kScale = 70.f, kTurn = 30.f;
    auto texel = [](int x, int y) {
        return Color4B(static_cast<std::uint8_t>(20 + 70 * x),
                       static_cast<std::uint8_t>(20 + 70 * y), 200, 255);
    };
    for (std::uint8_t opacity : {std::uint8_t{255}, std::uint8_t{150}}) {
        SCOPED_TRACE(int(opacity));
        const eng::Image shot = draw(true, Color4B(0, 0, 40, 255), [&](eng::Node* root) {
            // The picture inside a magenta gutter a texel wide, as a frame of a sheet.
            eng::Sprite* s = eng::Sprite::createWithTexture(
                eng::Texture2D::createWithImage(
                    imageOf(kTex + 2, kTex + 2,
                            [&](int x, int y) {
                                const bool inside = x >= 1 && y >= 1 && x <= kTex && y <= kTex;
                                return inside ? texel(x - 1, y - 1) : Color4B(255, 0, 255, 255);
                            })),
                eng::Rect(1, 1, kTex, kTex));
            s->setPosition(kW / 2.f, kH / 2.f);
            s->setScale(kScale);
            s->setRotation(kTurn);
            s->setOpacity(opacity);
            root->addChild(s);
        });
        ASSERT_EQ(shot.width, kW);
        const float rad = kTurn * std::numbers::pi_v<float> / 180.f;
        int inside = 0, wrong = 0, between = 0;
        for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px) {
                // The pixel's centre turned back into the picture (texels, y down).
                const float dx = px + 0.5f - kW / 2.f, dy = (kH - py - 0.5f) - kH / 2.f;
                const float u = (dx * std::cos(rad) - dy * std::sin(rad)) / kScale + kTex / 2.f;
                const float v = kTex / 2.f - (dx * std::sin(rad) + dy * std::cos(rad)) / kScale;
                const Rgb got = pixelAt(shot, px, py);
                // Well off the edge: the clear colour; near it, either.
                if (u < -0.1f || v < -0.1f || u > kTex + 0.1f || v > kTex + 0.1f) {
                    wrong += !near(got, Rgb{0, 0, 40}, 0);
                    continue;
                }
                if (u < 0.1f || v < 0.1f || u > kTex - 0.1f || v > kTex - 0.1f) continue;
                ++inside;
                // Bilinear between texel centres, the edge texels held beyond them.
                const float fu = std::clamp(u - 0.5f, 0.f, kTex - 1.f);
                const float fv = std::clamp(v - 0.5f, 0.f, kTex - 1.f);
                auto fade = [&](float c, float below) {
                    return (c * opacity + below * (255 - opacity)) / 255.f;
                };
                const Rgb want{static_cast<int>(std::lround(fade(20 + 70 * fu, 0))),
                               static_cast<int>(std::lround(fade(20 + 70 * fv, 0))),
                               static_cast<int>(std::lround(fade(200, 40)))};
                if (!near(got, want, 3) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << px << "," << py << " (texel " << u << "," << v
                                  << "): " << describe(got) << ", want " << describe(want);
                // Between two texels' colours, not one of them.
                bool atTexel = false;
                for (int k = 0; k < kTex; ++k)
                    atTexel = atTexel || std::abs(got.r - fade(20 + 70 * k, 0)) <= 3;
                between += !atTexel;
            }
        EXPECT_GT(inside, 10000);
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(between, inside / 2);
    }
}

// A picture large enough that its rows are shared with the backend's helper thread: every
// row drawn once, by one thread, so the frame is the one a single core draws; the blended
// fill and see-through layer still give SDL's pixels. Each kind of direct drawing is here:
// a full-target dim, a see-through layer copied 1:1, turned pictures smooth and nearest.
TEST(DirectDrawing, LargePicturesSharedWithTheHelperAreDrawnAsOnOneCore) {
    constexpr int w = 1100, h = 700;
    // The two large pictures are made once and copied into each frame's textures.
    const eng::Image backPicture = imageOf(w, h, [](int x, int y) {
        return Color4B(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                       static_cast<std::uint8_t>(x ^ y), 255);
    });
    const eng::Image layerPicture = imageOf(w - 40, h - 30, [](int x, int y) {
        return Color4B(static_cast<std::uint8_t>(3 * x), 90, static_cast<std::uint8_t>(y),
                       static_cast<std::uint8_t>(y < 40 ? 0 : (x + y) % 256));
    });
    auto build = [&](bool turned) {
        return [&, turned](eng::Node* root) {
            eng::Sprite* back =
                eng::Sprite::createWithTexture(eng::Texture2D::createWithImage(backPicture));
            back->setAnchorPoint(eng::Vec2(0, 0));
            root->addChild(back);
            root->addChild(eng::LayerColor::create(Color4B(10, 0, 30, 97), w, h));
            eng::Sprite* layer =
                eng::Sprite::createWithTexture(eng::Texture2D::createWithImage(layerPicture));
            layer->setAnchorPoint(eng::Vec2(0, 0));
            layer->setPosition(17, 11);
            layer->setOpacity(200);
            root->addChild(layer);
            if (!turned) return;
            for (int k = 0; k < 2; ++k) {
                eng::Texture2D* t =
                    eng::Texture2D::createWithImage(imageOf(64, 48, [](int x, int y) {
                        return Color4B(static_cast<std::uint8_t>(4 * x),
                                       static_cast<std::uint8_t>(5 * y), 120,
                                       static_cast<std::uint8_t>(x < 3 ? 0 : 60 + 3 * y));
                    }));
                if (k == 1) t->setAliasTexParameters();
                eng::Sprite* s = eng::Sprite::createWithTexture(t);
                s->setPosition(w / 2.f + 80.f * k, h / 2.f);
                s->setScale(14.f - 3.f * k);
                s->setRotation(23.f + 40.f * k);
                s->setOpacity(static_cast<std::uint8_t>(255 - 90 * k));
                root->addChild(s);
            }
        };
    };
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "one core: the helper is never started";
    const Color4B black(0, 0, 0, 255);
    const eng::Image shared = draw(true, black, build(true), w, h);
    const eng::Image sharedFlat = draw(true, black, build(false), w, h);
    // The backend asks at its first large picture whether a second core is there.
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const eng::Image alone = draw(true, black, build(true), w, h);
    const eng::Image bySdl = draw(false, black, build(false), w, h);
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    ASSERT_EQ(shared.width, w);
    ASSERT_EQ(shared.height, h);
    EXPECT_TRUE(shared.rgba == alone.rgba);
    EXPECT_EQ(differences(sharedFlat, bySdl, 2), 0);
}

}  // namespace
