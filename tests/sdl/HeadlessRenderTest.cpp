#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <string>

#include "SdlTestSupport.h"
#include "engine/Application.h"
#include "engine/ClippingRectangleNode.h"
#include "engine/Director.h"
#include "engine/ImageCodec.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/sdl/SdlHost.h"
#include "engine/sdl/SdlRenderBackend.h"

namespace {

using eng::Color3B;
using eng::Color4B;
using eng::Sprite;
using eng::Vec2;

// Runs the scene that `build` fills in.
class SceneApp : public eng::Application {
  public:
    explicit SceneApp(std::function<void(eng::Scene*)> build) : build_(std::move(build)) {}
    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = eng::Scene::create();
        build_(scene);
        eng::Director::getInstance()->runWithScene(scene);
        return true;
    }

  private:
    std::function<void(eng::Scene*)> build_;
};

eng::Image solidImage(int w, int h, std::function<Color4B(int x, int y)> at) {
    eng::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = at(x, y);
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return img;
}

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0}, kBackground{0, 0, 128};

// 16 x 16: red, green / blue, white quadrants (top row first).
eng::Texture2D* quadrants() {
    return eng::Texture2D::createWithImage(solidImage(16, 16, [](int x, int y) {
        if (y < 8) return x < 8 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255);
        return x < 8 ? Color4B(0, 0, 255, 255) : Color4B(255, 255, 255, 255);
    }));
}

eng::Texture2D* white() {
    return eng::Texture2D::createWithImage(
        solidImage(8, 8, [](int, int) { return Color4B(255, 255, 255, 255); }));
}

// Two texels, black and white, side by side.
eng::Texture2D* blackWhite() {
    return eng::Texture2D::createWithImage(solidImage(2, 1, [](int x, int) {
        return x == 0 ? Color4B(0, 0, 0, 255) : Color4B(255, 255, 255, 255);
    }));
}

// A font of two 16-pixel glyphs: 'A' solid, 'B' solid in its left half only.
std::string writeFont(const TempDir& dir) {
    eng::Image page = solidImage(32, 16, [](int x, int) {
        return x < 24 ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 0);
    });
    std::vector<std::uint8_t> png = eng::encodePng(page);
    dir.write("Two.png", std::string(png.begin(), png.end()));
    return dir.write(
        "Two.fnt",
        "info face=\"Two\" size=16\n"
        "common lineHeight=16 base=16 scaleW=32 scaleH=16 pages=1\n"
        "page id=0 file=\"Two.png\"\n"
        "char id=65 x=0 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=20 page=0\n"
        "char id=66 x=16 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=20 page=0\n");
}

Sprite* spriteAt(eng::Node* parent, eng::Texture2D* texture, float x, float y) {
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(x, y);
    parent->addChild(s);
    return s;
}

// The frame is 1136 x 640, so the 480 x 320 design area is shown at scale 2 with 88-pixel
// borders left and right. Design point to frame pixel:
int px(float x) {
    return 88 + static_cast<int>(x * 2);
}
int py(float y) {
    return 640 - static_cast<int>(y * 2);
}

TEST(HeadlessRender, KnownSceneLandsOnTheRightPixelsInOneCallPerCommand) {
    TempDir dir;
    const std::string font = writeFont(dir);
    SceneApp app([&](eng::Scene* scene) {
        scene->addChild(eng::LayerColor::create(Color4B(0, 0, 128, 255)));
        spriteAt(scene, quadrants(), 40, 280);
        spriteAt(scene, quadrants(), 80, 280)->setFlippedX(true);
        spriteAt(scene, quadrants(), 120, 280)->setFlippedY(true);
        spriteAt(scene, quadrants(), 160, 280)->setRotation(90);
        // One opaque texture drawn opaque first, then faded: the fade must still blend.
        eng::Texture2D* paper = white();
        Sprite* tinted = spriteAt(scene, paper, 240, 280);
        tinted->setScale(2);
        tinted->setColor(Color3B(255, 128, 0));
        Sprite* faded = spriteAt(scene, paper, 200, 280);
        faded->setScale(2);
        faded->setOpacity(128);

        eng::SpriteBatchNode* batch = eng::SpriteBatchNode::createWithTexture(quadrants());
        spriteAt(batch, batch->getTexture(), 40, 200);
        spriteAt(batch, batch->getTexture(), 80, 200)->setRotation(180);
        spriteAt(batch, batch->getTexture(), 120, 200)->setFlippedX(true);
        scene->addChild(batch);

        eng::Label* label = eng::Label::createWithBMFont(font, "AB");
        label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        label->setPosition(200, 200);
        label->setColor(Color3B(255, 255, 0));
        scene->addChild(label);

        eng::ClippingRectangleNode* clip =
            eng::ClippingRectangleNode::create(eng::Rect(300, 180, 40, 40));
        Sprite* big = spriteAt(clip, white(), 320, 200);
        big->setScale(10);
        big->setColor(Color3B(255, 0, 0));
        scene->addChild(clip);
        // Nothing shows through an empty clip, and no call is made for it.
        eng::ClippingRectangleNode* shut =
            eng::ClippingRectangleNode::create(eng::Rect(10, 10, 0, 0));
        spriteAt(shut, white(), 12, 12)->setScale(4);
        scene->addChild(shut);

        eng::Texture2D* crisp = blackWhite();
        crisp->setAliasTexParameters();
        Sprite* sharp = spriteAt(scene, crisp, 400, 280);
        sharp->setScale(20, 10);
        Sprite* smooth = spriteAt(scene, blackWhite(), 400, 250);
        smooth->setScale(20, 10);
    });

    eng::HostOptions options;
    options.headless = true;
    options.frames = 1;
    options.width = 1136;
    options.height = 640;
    options.assetsDir = dir.path();
    eng::SdlHost host(options);
    ASSERT_TRUE(host.open()) << host.getError();
    ASSERT_EQ(host.run(app), 0) << host.getError();
    const eng::Image& frame = host.getLastFrame();
    ASSERT_EQ(frame.width, 1136);
    ASSERT_EQ(frame.height, 640);

    struct Probe {
        const char* what;
        float x, y;  // design units
        Rgb expect;
    };
    const Probe probes[] = {
        {"left border", -20, 160, kBlack},
        {"right border", 500, 160, kBlack},
        {"colour layer", 6, 10, kBackground},
        {"plain: top left", 36, 284, kRed},
        {"plain: top right", 44, 284, kGreen},
        {"plain: bottom left", 36, 276, kBlue},
        {"plain: bottom right", 44, 276, kWhite},
        {"flipped x: top left", 76, 284, kGreen},
        {"flipped x: bottom right", 84, 276, kBlue},
        {"flipped y: top left", 116, 284, kBlue},
        {"flipped y: bottom left", 116, 276, kRed},
        {"rotated 90 clockwise: top left", 156, 284, kBlue},
        {"rotated 90 clockwise: top right", 164, 284, kRed},
        {"rotated 90 clockwise: bottom right", 164, 276, kGreen},
        {"just outside a sprite", 40, 290, kBackground},
        {"half faded white over the layer", 200, 280, {128, 128, 191}},
        {"tinted white", 240, 280, {255, 128, 0}},
        {"batch: plain", 36, 204, kRed},
        {"batch: rotated 180", 76, 204, kWhite},
        {"batch: flipped", 116, 204, kGreen},
        {"label: A", 204, 204, {255, 255, 0}},
        {"label: between the glyphs", 209, 204, kBackground},
        {"label: B, inked half", 212, 204, {255, 255, 0}},
        {"label: B, blank half", 217, 204, kBackground},
        {"clip: inside", 320, 200, kRed},
        {"clip: near its corner", 302, 218, kRed},
        {"clip: sprite cut off", 350, 200, kBackground},
        {"clip: below it", 320, 170, kBackground},
        {"empty clip shows nothing", 12, 12, kBackground},
        {"nearest sampling: left of the texel edge", 399, 280, kBlack},
        {"nearest sampling: right of it", 401, 280, kWhite},
    };
    for (const Probe& p : probes) {
        Rgb got = pixelAt(frame, px(p.x), py(p.y));
        EXPECT_TRUE(near(got, p.expect))
            << p.what << ": got " << describe(got) << ", want " << describe(p.expect);
    }
    // Linear sampling blends the two texels where nearest does not.
    Rgb blended = pixelAt(frame, px(399), py(250));
    EXPECT_GT(blended.r, 30) << describe(blended);
    EXPECT_LT(blended.r, 225) << describe(blended);

    // One SDL_RenderGeometry per Triangles command, the shut clip's one excepted: layer, 4
    // sprites, faded, tinted, batch, label, clipped sprite, 2 sampling sprites.
    eng::Renderer commands;
    eng::Director::getInstance()->drawScene(commands);
    EXPECT_EQ(commands.countTriangleCommands(), 13u);
    EXPECT_EQ(host.getLastGeometryCalls(), 12);
}

TEST(HeadlessRender, BackendDropsItsTextureWhenTheEngineTextureGoes) {
    support::SoftwareTarget target(64, 32);
    SDL_Renderer* sdl = target.renderer;
    ASSERT_NE(sdl, nullptr);
    {
        eng::SdlRenderBackend backend(sdl);
        eng::RefPtr<eng::Texture2D> a(quadrants());
        eng::RefPtr<eng::Texture2D> b(white());
        eng::AutoreleasePool::getInstance().clear();
        eng::Renderer commands;
        const eng::Color4B opaque(255, 255, 255, 255);
        float x = 0;
        for (eng::Texture2D* t : {a.get(), b.get(), a.get()}) {
            commands.beginTriangles(t);
            commands.addQuad({{x, 0}, opaque, {0, 1}}, {{x + 8, 0}, opaque, {1, 1}},
                             {{x, 8}, opaque, {0, 0}}, {{x + 8, 8}, opaque, {1, 0}});
            commands.endTriangles();
            x += 16;
        }
        backend.render(commands, {eng::Rect(0, 0, 64, 32), 1.f});
        EXPECT_EQ(backend.getGeometryCalls(), 3);
        EXPECT_EQ(backend.getCachedTextureCount(), 2u);
        // The view is 32 pixels high and the quads sit on its bottom edge; the texture's top
        // row is at the top of each quad.
        eng::Image shot = backend.readPixels();
        EXPECT_TRUE(near(pixelAt(shot, 1, 25), kRed)) << describe(pixelAt(shot, 1, 25));
        EXPECT_TRUE(near(pixelAt(shot, 7, 30), kWhite));
        EXPECT_TRUE(near(pixelAt(shot, 20, 28), kWhite));
        EXPECT_TRUE(near(pixelAt(shot, 20, 20), kBlack));
        commands.clear();
        a = nullptr;
        EXPECT_EQ(backend.getCachedTextureCount(), 1u);
    }
    // With the backend gone, textures die without reaching it.
    eng::RefPtr<eng::Texture2D> late(white());
    eng::AutoreleasePool::getInstance().clear();
    late = nullptr;
}

// The engine mirrors sprites by their corners and turns them by their transform; the
// software renderer must still show every texel where it belongs (its own handling of such
// quads samples a texel off or drops the turn), in drawing order within one batch, and leave
// a see-through target clear around them.
TEST(HeadlessRender, SoftwareRendererDrawsMirroredAndTurnedSpritesTexelForTexel) {
    support::SoftwareTarget target(96, 16);
    SDL_Renderer* sdl = target.renderer;
    ASSERT_NE(sdl, nullptr);
    {
        eng::SdlRenderBackend backend(sdl);
        backend.setClearColor(Color4B(0, 0, 0, 0));
        // Every texel of the 8 x 8 picture has its own colour.
        eng::RefPtr<eng::Texture2D> texture(eng::Texture2D::createWithImage(solidImage(
            8, 8, [](int x, int y) { return Color4B(16 + x * 32, 16 + y * 32, 90, 255); })));
        texture->setAliasTexParameters();
        struct Case {
            float x;  // centre; every sprite spans y 0 .. 8
            bool flipX;
            float rotation;
            int (*texelX)(int lx, int ly);  // which texel shows at (lx, ly), y down
            int (*texelY)(int lx, int ly);
        };
        // Later sprites overlap earlier ones: a plain one over a turned one and back.
        const Case cases[] = {
            {4, false, 0, [](int lx, int) { return lx; }, [](int, int ly) { return ly; }},
            {12, true, 0, [](int lx, int) { return 7 - lx; }, [](int, int ly) { return ly; }},
            {20, false, 90, [](int, int ly) { return ly; }, [](int lx, int) { return 7 - lx; }},
            {28, true, 90, [](int, int ly) { return 7 - ly; }, [](int lx, int) { return 7 - lx; }},
            {34, false, 0, [](int lx, int) { return lx; }, [](int, int ly) { return ly; }},
            {40, false, 270, [](int, int ly) { return 7 - ly; }, [](int lx, int) { return lx; }},
        };
        eng::RefPtr<eng::SpriteBatchNode> batch(
            eng::SpriteBatchNode::createWithTexture(texture.get()));
        for (const Case& c : cases) {
            Sprite* s = spriteAt(batch.get(), texture.get(), c.x, 4);
            s->setFlippedX(c.flipX);
            s->setRotation(c.rotation);
        }
        eng::AutoreleasePool::getInstance().clear();
        eng::Renderer commands;
        batch->visit(commands, eng::AffineTransform(), 255);
        backend.render(commands, {eng::Rect(0, 0, 96, 16), 2.f});
        const eng::Image shot = backend.readPixels(eng::SdlRenderBackend::Alpha::Kept);
        ASSERT_EQ(shot.width, 96);

        int wrong = 0;
        for (int py = 0; py < 16; ++py) {
            for (int px = 0; px < 96; ++px) {
                Color4B want(0, 0, 0, 0);
                for (const Case& c : cases) {
                    const int lx = px / 2 - static_cast<int>(c.x - 4), ly = py / 2;
                    if (lx < 0 || lx >= 8) continue;
                    want = Color4B(16 + c.texelX(lx, ly) * 32, 16 + c.texelY(lx, ly) * 32, 90, 255);
                }
                const std::uint8_t* got = &shot.rgba[(static_cast<std::size_t>(py) * 96 + px) * 4];
                if (got[0] != want.r || got[1] != want.g || got[2] != want.b || got[3] != want.a) {
                    if (++wrong <= 5)
                        ADD_FAILURE() << "pixel " << px << "," << py << ": got " << int(got[0])
                                      << "," << int(got[1]) << "," << int(got[2]) << ","
                                      << int(got[3]) << ", want " << int(want.r) << ","
                                      << int(want.g) << "," << int(want.b) << "," << int(want.a);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// At a scale that puts shared edges between pixel centres, neighbours must still meet: no
// row or column left out between them, and a clip the size of a picture cuts nothing off
// it. Tiles and bands of colour sit edge to edge all over the game.
TEST(HeadlessRender, NeighbouringPicturesMeetWithoutSeamsAtAnyScale) {
    constexpr int kSide = 240;
    support::SoftwareTarget target(kSide, kSide);
    SDL_Renderer* sdl = target.renderer;
    ASSERT_NE(sdl, nullptr);
    {
        eng::SdlRenderBackend backend(sdl);
        eng::RefPtr<eng::Texture2D> paper(white());
        eng::AutoreleasePool::getInstance().clear();
        const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255);
        auto quad = [](eng::Renderer& r, eng::Texture2D* t, float x0, float y0, float x1, float y1,
                       Color4B c) {
            r.beginTriangles(t);
            r.addQuad({{x0, y0}, c, {0, 1}}, {{x1, y0}, c, {1, 1}}, {{x0, y1}, c, {0, 0}},
                      {{x1, y1}, c, {1, 0}});
            r.endTriangles();
        };
        auto isRed = [](Rgb c) { return near(c, kRed); };
        auto redOrGreen = [](Rgb c) { return near(c, kRed) || near(c, kGreen); };
        for (float scale : {2.25f, 5.f / 3.f, 1.35f}) {
            SCOPED_TRACE("scale " + std::to_string(scale));
            // Design units to target pixels (y down from the bottom edge of the view).
            auto X = [scale](float x) { return x * scale; };
            auto Y = [scale](float y) { return kSide - y * scale; };
            eng::Renderer commands;
            // A column of solid bands and a row of textured tiles, alternately red and
            // green, each 10 units long, starting 0.35 units in.
            for (int k = 0; k < 4; ++k) {
                const float a = 0.35f + 10.f * k, b = a + 10.f;
                quad(commands, nullptr, 1, a, 5, b, k % 2 ? green : red);
                quad(commands, paper.get(), a, 20, b, 24, k % 2 ? green : red);
            }
            // The same tile twice, exactly 36 pixels apart, the second inside a clip of
            // exactly its size.
            const float shift = 36.f / scale;
            const eng::Rect tile(50.35f, 30.35f, 7.3f, 7.3f);
            quad(commands, paper.get(), tile.getMinX(), tile.getMinY(), tile.getMaxX(),
                 tile.getMaxY(), red);
            const eng::Rect copy(tile.getMinX() + shift, tile.getMinY(), 7.3f, 7.3f);
            commands.pushClip(copy);
            quad(commands, paper.get(), copy.getMinX(), copy.getMinY(), copy.getMaxX(),
                 copy.getMaxY(), red);
            commands.popClip();
            backend.render(commands, {eng::Rect(0, 0, kSide, kSide), scale});
            eng::Image shot = backend.readPixels();

            const int bandX = static_cast<int>(X(3));
            for (int y = static_cast<int>(Y(40.35f)) + 1; y < static_cast<int>(Y(0.35f)); ++y)
                EXPECT_TRUE(redOrGreen(pixelAt(shot, bandX, y)))
                    << "band row " << y << ": " << describe(pixelAt(shot, bandX, y));
            const int tileY = static_cast<int>(Y(22));
            for (int x = static_cast<int>(X(0.35f)) + 1; x < static_cast<int>(X(40.35f)); ++x)
                EXPECT_TRUE(redOrGreen(pixelAt(shot, x, tileY)))
                    << "tile column " << x << ": " << describe(pixelAt(shot, x, tileY));
            int covered = 0;
            for (int y = 0; y < kSide; ++y)
                for (int x = static_cast<int>(X(tile.getMinX())) - 2;
                     x < static_cast<int>(X(tile.getMaxX())) + 2; ++x) {
                    covered += isRed(pixelAt(shot, x, y));
                    ASSERT_EQ(isRed(pixelAt(shot, x, y)), isRed(pixelAt(shot, x + 36, y)))
                        << "clipped copy differs at (" << x + 36 << ", " << y << ")";
                }
            EXPECT_GT(covered, 0);
        }
    }
}

// Large upright pictures on the software renderer: each pixel shows a texel of the
// picture's own part of its sheet, the one nearest the pixel's centre, at any scale, with
// nothing of the sheet's gutter around it (SDL's own truncation of texture coordinates took
// a row of it for a part that starts at a texel the float cannot hold exactly); the same
// pixels when the picture reaches past the target's edge; and blended by its opacity.
TEST(HeadlessRender, LargeUprightPicturesShowTheirOwnTexelsAtAnyScale) {
    constexpr int kSheetW = 300, kSheetH = 872, kLeft = 4, kTop = 4, kW = 200, kH = 180;
    // The picture's texels tell where they are; the gutter is magenta. 4 / 872 is a float
    // a hair under the picture's top row.
    auto texelColor = [](int x, int y) {
        return Color4B(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 255);
    };
    eng::RefPtr<eng::Texture2D> sheet(
        eng::Texture2D::createWithImage(solidImage(kSheetW, kSheetH, [&](int x, int y) {
            const bool inside = x >= kLeft && x < kLeft + kW && y >= kTop && y < kTop + kH;
            // Some of the sheet is see-through, so the sheet as a whole needs blending.
            if (x > 250) return Color4B(0, 0, 0, 0);
            return inside ? texelColor(x - kLeft, y - kTop) : Color4B(255, 0, 255, 255);
        })));
    sheet->setAliasTexParameters();
    struct Case {
        const char* what;
        float scale;   // target pixels per design unit
        float shiftX;  // design units the picture lies left of the target's edge
        std::uint8_t opacity;
    };
    const Case cases[] = {
        {"1:1", 1.f, 0, 255},
        {"720p", 1.125f, 0, 255},
        {"1080p", 1.6875f, 0, 255},
        {"past the left edge", 1.125f, 40, 255},
        {"half see-through", 1.125f, 0, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int side = static_cast<int>(std::ceil(kW * 1.6875f)) + 8;
        support::SoftwareTarget target(side, side);
        ASSERT_NE(target.renderer, nullptr);
        eng::SdlRenderBackend backend(target.renderer);
        backend.setClearColor(Color4B(0, 0, 128, 255));
        eng::RefPtr<eng::Node> root(eng::Node::create());
        Sprite* s = Sprite::createWithTexture(sheet.get(), eng::Rect(kLeft, kTop, kW, kH));
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(-c.shiftX, 0);
        s->setOpacity(c.opacity);
        root->addChild(s);
        eng::AutoreleasePool::getInstance().clear();
        eng::Renderer commands;
        root->visit(commands, eng::AffineTransform(), 255);
        const float top = side - kH * c.scale;  // target rows from the top
        backend.render(
            commands,
            {eng::Rect(0, 0, static_cast<float>(side), static_cast<float>(side)), c.scale});
        const eng::Image shot = backend.readPixels();
        // A pixel belongs to the picture that holds its centre.
        auto edge = [](float v) { return static_cast<int>(std::ceil(v - 0.5f)); };
        const int x0 = edge(-c.shiftX * c.scale);
        const int dw = edge((kW - c.shiftX) * c.scale) - x0;
        const int y0 = edge(top);
        const int dh = side - y0;
        int wrong = 0;
        for (int py = y0; py < side; ++py)
            for (int px = std::max(0, x0); px < x0 + dw && px < side; ++px) {
                const Rgb got = pixelAt(shot, px, py);
                // The texel under the pixel's centre; a neighbour where the centre lies
                // within a hair of a texel edge.
                const float u = (px - x0 + 0.5f) * kW / dw, v = (py - y0 + 0.5f) * kH / dh;
                bool ok = false;
                for (int du = -1; du <= 1 && !ok; ++du)
                    for (int dv = -1; dv <= 1 && !ok; ++dv) {
                        const int tu = static_cast<int>(u + du * 0.02f);
                        const int tv = static_cast<int>(v + dv * 0.02f);
                        if (tu < 0 || tv < 0 || tu >= kW || tv >= kH) continue;
                        const Color4B t = texelColor(tu, tv);
                        auto mix = [&](int texel, int bg) {
                            return (texel * c.opacity + bg * (255 - c.opacity)) / 255;
                        };
                        ok = std::abs(got.r - mix(t.r, 0)) <= 2 &&
                             std::abs(got.g - mix(t.g, 0)) <= 2 &&
                             std::abs(got.b - mix(t.b, 128)) <= 2;
                    }
                if (!ok && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << px << "," << py << ": got " << int(got.r) << ","
                                  << int(got.g) << "," << int(got.b) << " for texel near " << u
                                  << "," << v;
            }
        EXPECT_EQ(wrong, 0);
        // Nothing beyond the picture: the clear colour to its right and above it.
        if (x0 + dw < side) {
            EXPECT_TRUE(near(pixelAt(shot, x0 + dw, side - 1), kBackground, 0));
        }
        if (y0 > 0) {
            EXPECT_TRUE(near(pixelAt(shot, std::max(0, x0) + 1, y0 - 1), kBackground, 0));
        }
    }
}

}  // namespace
