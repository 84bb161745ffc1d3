/*
 * Runs a small application that shows the engine's drawing, actions, input, sound and alerts in
 * one scene without picture files. At launch DemoApp writes a bitmap font to a temporary folder,
 * hands its path to the scene, builds the scene and deletes the folder, in that order, because the
 * labels read the font while they are made. The sprites' pictures are computed pixel by pixel and
 * kept in the texture cache under fixed keys. Once init has built the nodes, repeating actions
 * keep them moving, while touches, the button and the Back key come in through handlers.
 */
#include "DemoScene.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string_view>

#include "app/AlertView.h"
#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/ClippingRectangleNode.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodec.h"
#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/TextureCache.h"
#include "host/HostEvents.h"

using namespace eng;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// One path shared by setFontFile and makeLabel. It starts out empty, so it has to be set before
// the first label is made; labels that exist already do not follow a later change.
std::string& fontFile() {
    static std::string file;
    return file;
}

// --- pictures made in code -----------------------------------------------------------------

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// Rounds to the nearest step, so 0.5 becomes 128. The clamp matters: the ball's lighting goes
// above 1, and without it the cast would wrap a bright value round to a dark one.
std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.f));
}

// A texture of w x h points drawn by `shade`, which gets the pixel centre in points (origin
// top-left) and returns straight-alpha RGBA in 0..1. Made at the content scale in force so
// it is as sharp on HD frames as on SD ones.
Texture2D* paint(const std::string& key, float w, float h,
                 const std::function<void(float x, float y, float rgba[4])>& shade) {
    TextureCache& cache = TextureCache::getInstance();
    // A hit returns the cached picture without looking at the size or the shader, so the key has
    // to stand for everything that changes the result.
    if (Texture2D* t = cache.getTextureForKey(key)) return t;
    const float s = cache.getContentScale();
    Image img;
    // At least one pixel each way, so that a tiny size or scale cannot round to an empty image.
    img.width = std::max(1, static_cast<int>(std::lround(w * s)));
    img.height = std::max(1, static_cast<int>(std::lround(h * s)));
    img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
    for (int py = 0; py < img.height; ++py) {
        for (int px = 0; px < img.width; ++px) {
            float c[4] = {0, 0, 0, 0};
            // Sampling at pixel centres and dividing by the scale keeps the shaders in points: at
            // scale 2 the first pixel is asked for at 0.25, at scale 1 at 0.5.
            shade((static_cast<float>(px) + 0.5f) / s, (static_cast<float>(py) + 0.5f) / s, c);
            // Rows follow one another from the top, four bytes a pixel. The cast comes before the
            // multiplication so that the index is not worked out in int.
            std::uint8_t* o = &img.rgba[(static_cast<std::size_t>(py) * img.width + px) * 4];
            for (int k = 0; k < 4; ++k) o[k] = byte(c[k]);
        }
    }
    return cache.addImage(std::move(img), key);
}

// Coverage of a disc edge at distance d from the centre, radius r (one point of softness).
float disc(float d, float r) {
    // For r = 15 the coverage is 1 up to d = 14.5, a half at 15 and 0 from 15.5 on.
    return clamp01(r - d + 0.5f);
}

Texture2D* ballTexture() {
    return paint("demo:ball", 32, 32, [](float x, float y, float c[4]) {
        const float dx = x - 16, dy = y - 16, d = std::sqrt(dx * dx + dy * dy);
        // Six segments, alternately orange and cream, lit from the top left.
        const float angle = std::atan2(dy, dx) + kPi;
        // The angle runs from 0 to a full turn, so the division gives 0 to 6, and even segments
        // are orange. A full turn exactly gives 6, which is even like 0, so the seam keeps its
        // colour.
        const bool orange = static_cast<int>(angle / (kPi / 3.f)) % 2 == 0;
        // Brightest at (11, 10) with 1.08, falling to 0.78 at 20 points from there. What exceeds 1
        // is cut off in byte().
        const float light = 0.78f + 0.3f * clamp01(1.f - std::hypot(x - 11, y - 10) / 20.f);
        c[0] = (orange ? 1.00f : 1.00f) * light;
        c[1] = (orange ? 0.52f : 0.93f) * light;
        c[2] = (orange ? 0.16f : 0.80f) * light;
        c[3] = disc(d, 15.f);
        if (d > 13.5f) c[0] *= 0.6f, c[1] *= 0.6f, c[2] *= 0.6f;  // a dark rim
    });
}

Texture2D* sparkleTexture() {
    return paint("demo:sparkle", 12, 12, [](float x, float y, float c[4]) {
        const float dx = std::fabs(x - 6) / 6, dy = std::fabs(y - 6) / 6;
        // The round core fades out at 1/1.8 of the half width, about 3.3 points from the centre.
        const float core = clamp01(1.f - std::sqrt(dx * dx + dy * dy) * 1.8f);
        // Each product is one arm: the factor with 7 makes it narrow, gone within a point of the
        // axis, and the other lets it fade towards the picture's edge. The first term is the
        // upright arm, the second the level one. They add up to 2 in the middle, hence the clamp
        // below.
        const float arms =
            clamp01(1.f - dx * 7) * clamp01(1.f - dy) + clamp01(1.f - dy * 7) * clamp01(1.f - dx);
        c[0] = 1.f, c[1] = 0.97f, c[2] = 0.85f;
        c[3] = clamp01(core + arms);
    });
}

Texture2D* moonTexture() {
    return paint("demo:moon", 40, 40, [](float x, float y, float c[4]) {
        const float d = std::hypot(x - 20, y - 20);
        const float bite = std::hypot(x - 29, y - 15);  // a crescent: a disc minus a disc
        c[0] = 1.f, c[1] = 0.95f, c[2] = 0.72f;
        // Multiplying by one minus the second disc's coverage gives the inner edge of the crescent
        // the same softness as the outer one.
        c[3] = disc(d, 18.f) * (1.f - disc(bite, 16.f));
    });
}

Texture2D* arrowTexture() {
    return paint("demo:arrow", 28, 18, [](float x, float y, float c[4]) {
        const bool shaft = x < 16 && std::fabs(y - 9) < 3.5f;
        // Half the head's height is 8.7 points at x = 14 and shrinks to 0 at the tip at x = 28.
        // Head and shaft overlap from 14 to 16, so no gap can open between them.
        const bool head = x >= 14 && std::fabs(y - 9) < (28 - x) * 0.62f;
        c[0] = 0.35f, c[1] = 0.9f, c[2] = 1.f;
        c[3] = (shaft || head) ? 1.f : 0.f;
        // The outline is the same above and below the middle, so this tint at the top is all that
        // shows an arrow was flipped vertically.
        if (y < 5) c[0] *= 0.8f;
    });
}

Texture2D* stripeTexture() {
    Texture2D* t = paint("demo:stripes", 32, 24, [](float x, float y, float c[4]) {
        // The diagonal pattern repeats every 16 points, and the picture is 32 wide, so copies set
        // side by side join without a seam.
        const bool pink = static_cast<int>(std::floor((x + y) / 8.f)) % 2 == 0;
        c[0] = pink ? 1.f : 0.98f, c[1] = pink ? 0.36f : 0.93f, c[2] = pink ? 0.62f : 0.96f;
        c[3] = 1.f;
    });
    t->setAliasTexParameters();  // crisp stripe edges when scaled
    return t;
}

Texture2D* buttonTexture(bool pressed) {
    // The two states need separate keys, or paint would return whichever was made first for both.
    return paint(pressed ? "demo:button-down" : "demo:button", 132, 38,
                 [pressed](float x, float y, float c[4]) {
                     // A rounded rectangle with a lighter top half and a dark border.
                     const float r = 12.f;
                     // qx and qy measure how far the pixel lies outside an inner box that is r
                     // smaller on every side. Along the straight edges one of them is 0; in the
                     // corners both count, which rounds them. At x = 130 on the middle line qx is
                     // 64 - 54 = 10, which falls in the border.
                     const float qx = std::max(std::fabs(x - 66) - (66 - r), 0.f);
                     const float qy = std::max(std::fabs(y - 19) - (19 - r), 0.f);
                     const float d = std::hypot(qx, qy);
                     const float top = y < 17 ? 1.12f : 1.f;
                     const float k = (pressed ? 0.7f : 1.f) * top;
                     c[0] = 0.28f * k, c[1] = 0.76f * k, c[2] = 0.45f * k;
                     // Replaces the shaded colour instead of darkening it, so the border looks the
                     // same in both states.
                     if (d > r - 2.5f) c[0] = 0.1f, c[1] = 0.32f, c[2] = 0.2f;
                     c[3] = disc(d, r);
                 });
}

Label* makeLabel(const std::string& text, float scale, const Color3B& color) {
    Label* label = Label::createWithBMFont(fontFile(), text, TextHAlignment::CENTER);
    // Without smoothing, the pixel font keeps hard edges at the larger scales used for the title
    // and the button.
    if (Texture2D* t = label->getTexture()) t->setAliasTexParameters();
    label->setScale(scale);
    label->setColor(color);
    return label;
}

// --- the pixel font -------------------------------------------------------------------------

struct Glyph {
    char ch;
    std::uint8_t rows[7];  // 5 bits each, leftmost pixel in bit 4
};

// A glyph's index decides its cell and nothing else: index 10 lands in row 1, column 2. The
// sheet's size follows from the table's length, so new glyphs need no other change.
constexpr Glyph kGlyphs[] = {
    {' ', {0, 0, 0, 0, 0, 0, 0}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'/', {0x01, 0x02, 0x02, 0x04, 0x08, 0x08, 0x10}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
};

// The shadow reaches one pixel past the glyph, so 6 x 8 of each cell are used and the last column
// and row stay empty, apart from the neighbour.
constexpr int kCellW = 7, kCellH = 9;  // glyph 5 x 7 with a one-pixel shadow and a gap
constexpr int kColumns = 8;

}  // namespace

bool writeDemoFont(const std::string& folder, int scale) {
    // Zero or a negative scale would give an empty image, so 1 is the least.
    scale = std::max(1, scale);
    const int count = static_cast<int>(std::size(kGlyphs));
    // Rounds up, so a last row that is only partly filled still gets its space: 49 glyphs in 8
    // columns make 7 rows.
    const int rows = (count + kColumns - 1) / kColumns;
    Image img;
    img.width = kColumns * kCellW * scale;
    img.height = rows * kCellH * scale;
    // Starts fully transparent; put() relies on that, since it compares against the alpha already
    // there.
    img.rgba.assign(static_cast<std::size_t>(img.width) * img.height * 4, 0);
    auto put = [&](int x, int y, std::uint8_t v, std::uint8_t a) {
        for (int sy = 0; sy < scale; ++sy)
            for (int sx = 0; sx < scale; ++sx) {
                std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y * scale + sy) * img.width +
                                             x * scale + sx) *
                                            4];
                // The higher alpha wins, so a glyph pixel at 255 replaces a shadow at 200 and a
                // shadow cannot cover a glyph, whichever is drawn first.
                if (p[3] >= a) continue;
                p[0] = p[1] = p[2] = v;
                p[3] = a;
            }
    };

    // The sizes are in pixels of the sheet and grow with the scale just as the picture does: a
    // line is 10 high at scale 1 and 20 at scale 2.
    std::string fnt = "info face=\"DemoPixel\" size=" + std::to_string(8 * scale) + "\n";
    fnt += "common lineHeight=" + std::to_string(10 * scale) +
           " base=" + std::to_string(7 * scale) + " scaleW=" + std::to_string(img.width) +
           " scaleH=" + std::to_string(img.height) + " pages=1\n";
    // This name has to match the picture written next to the text file below.
    fnt += "page id=0 file=\"DemoPixel.png\"\n";
    for (int i = 0; i < count; ++i) {
        const Glyph& g = kGlyphs[i];
        const int cx = (i % kColumns) * kCellW, cy = (i / kColumns) * kCellH;
        for (int r = 0; r < 7; ++r)
            for (int b = 0; b < 5; ++b)
                if (g.rows[r] & (0x10 >> b)) {
                    put(cx + b, cy + r, 255, 255);         // the glyph, white so it can be tinted
                    put(cx + b + 1, cy + r + 1, 40, 200);  // its shadow, down and right
                }
        auto charLine = [&](int id) {
            fnt += "char id=" + std::to_string(id) + " x=" + std::to_string(cx * scale) +
                   " y=" + std::to_string(cy * scale) + " width=" + std::to_string(6 * scale) +
                   " height=" + std::to_string(8 * scale) +
                   " xoffset=0 yoffset=0 xadvance=" + std::to_string(6 * scale) + " page=0\n";
        };
        charLine(static_cast<unsigned char>(g.ch));
        // Small letters get an entry of their own that points at the capital's cell, so mixed-case
        // text shows in capitals instead of losing letters.
        if (g.ch >= 'A' && g.ch <= 'Z') charLine(g.ch - 'A' + 'a');
    }

    std::vector<std::uint8_t> png = encodePng(img);
    std::ofstream image(folder + "/DemoPixel.png", std::ios::binary | std::ios::trunc);
    image.write(reinterpret_cast<const char*>(png.data()),
                static_cast<std::streamsize>(png.size()));
    std::ofstream text(folder + "/DemoPixel.fnt", std::ios::binary | std::ios::trunc);
    text << fnt;
    // Flushing here pushes the buffered bytes out, so a missing folder or a failed write turns up
    // in the result and not unnoticed in the destructors.
    return !png.empty() && image.flush() && text.flush();
}

// --- the scene ------------------------------------------------------------------------------

void DemoScene::setFontFile(const std::string& fntFile) {
    fontFile() = fntFile;
}

Scene* DemoScene::createScene() {
    Scene* scene = Scene::create();
    if (DemoScene* layer = DemoScene::create()) scene->addChild(layer);
    return scene;
}

DemoScene* DemoScene::create() {
    return createAutoreleased<DemoScene>();
}

Vec2 DemoScene::buttonPosition() {
    // The point is in window coordinates, which fits the button only because init puts its menu at
    // the origin.
    const Size win = Director::getInstance()->getWinSize();
    return {win.width * 0.5f, 38.f};
}

bool DemoScene::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;
    Random& random = Random::getInstance();

    // Sky and ground: colour layers, the sky in bands that lighten towards the horizon.
    addChild(LayerColor::create(Color4B(14, 18, 40, 255)), -10);
    const int bands = 10;
    for (int i = 0; i < bands; ++i) {
        const float t = static_cast<float>(i) / bands;
        LayerColor* band = LayerColor::create(Color4B(70, 64, 140, 255), W, 22);
        band->setPosition(0, 76 + i * 22.f);
        // Opacity falls with the square of the height: 150 for the lowest band, 37 for the sixth,
        // 1 for the last. The bands begin at 76, where the ground ends.
        band->setOpacity(static_cast<std::uint8_t>(150 * (1.f - t) * (1.f - t)));
        addChild(band, -9);
    }
    addChild(LayerColor::create(Color4B(34, 96, 78, 255), W, 76), -8);
    LayerColor* grass = LayerColor::create(Color4B(70, 170, 110, 255), W, 6);
    grass->setPosition(0, 70);
    addChild(grass, -7);

    // A sky of twinkling stars: one batch, one draw.
    SpriteBatchNode* sky = SpriteBatchNode::createWithTexture(sparkleTexture(), 48);
    for (int i = 0; i < 48; ++i) {
        // The stars take their texture from the batch, as a batch draws its children with one
        // texture.
        Sprite* star = Sprite::createWithTexture(sky->getTexture());
        star->setPosition(random.nextFloat(6.f, W - 6.f), random.nextFloat(130.f, H - 6.f));
        star->setScale(random.nextFloat(0.35f, 1.0f));
        star->setOpacity(static_cast<std::uint8_t>(random.nextInt(90, 255)));
        // Each star has its own period, so they drift out of step. The random opacity above shows
        // only during the first fade; after that each one swings between 40 and 255.
        const float period = random.nextFloat(0.6f, 2.2f);
        star->runAction(RepeatForever::create(
            Sequence::create(FadeTo::create(period, 40), FadeTo::create(period, 255))));
        sky->addChild(star);
    }
    addChild(sky, -5);

    // A crescent moon that slowly fades in and out.
    Sprite* moon = Sprite::createWithTexture(moonTexture());
    moon->setPosition(48, H - 58);
    moon->runAction(
        RepeatForever::create(Sequence::create(EaseSineOut::create(FadeTo::create(2.f, 70)),
                                               EaseSineOut::create(FadeTo::create(2.f, 255)))));
    addChild(moon, -4);

    // Titles.
    Label* title = makeLabel("Rollvex 3", 3.f, Color3B(255, 214, 90));
    title->setPosition(W * 0.5f, H - 30);
    addChild(title, 5);
    Label* subtitle = makeLabel("engine demo - tap to jump", 1.f, Color3B(180, 200, 255));
    subtitle->setPosition(W * 0.5f, H - 58);
    addChild(subtitle, 5);

    // Flipped sprites: the same arrow three ways.
    const float arrowY = 112.f;
    Sprite* right = Sprite::createWithTexture(arrowTexture());
    right->setPosition(26, arrowY);
    Sprite* left = Sprite::createWithTexture(arrowTexture());
    left->setFlippedX(true);
    left->setPosition(W - 26, arrowY);
    for (Sprite* a : {right, left}) {
        a->runAction(RepeatForever::create(
            Sequence::create(EaseSineOut::create(ScaleTo::create(0.6f, 1.2f)),
                             EaseSineOut::create(ScaleTo::create(0.6f, 1.f)))));
        addChild(a, 2);
    }

    // A clipped window with a strip scrolling behind it.
    const Rect window{W - 150.f, H - 118.f, 120.f, 36.f};
    // Three points larger than the window on each side and one layer lower, so only a border of it
    // shows round the strip.
    LayerColor* frame = LayerColor::create(Color4B(230, 230, 255, 255), window.size.width + 6,
                                           window.size.height + 6);
    frame->setPosition(window.origin.x - 3, window.origin.y - 3);
    addChild(frame, 1);
    ClippingRectangleNode* clip = ClippingRectangleNode::create(window);
    Node* strip = Node::create();
    // Six pieces of 32 x 1.5 = 48 points make 288, more than the 120 of the window plus the 48 the
    // strip moves, so its end never comes into view. Scaled, a piece is 36 high, as is the window.
    for (int i = 0; i < 6; ++i) {
        Sprite* piece = Sprite::createWithTexture(stripeTexture());
        piece->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        piece->setScale(1.5f);
        piece->setPosition(window.origin.x + i * 48.f, window.origin.y);
        strip->addChild(piece);
    }
    // A stripe repeats every 16 x 1.5 = 24 points, so after moving 48 the picture looks as it did
    // at the start and the jump back cannot be seen. Change the distance or the scale and it may
    // show.
    strip->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(1.2f, Vec2(-48.f, 0)),
                         CallFuncN::create([](Node* n) { n->setPosition(Vec2::ZERO); }))));
    clip->addChild(strip);
    Sprite* upside = Sprite::createWithTexture(arrowTexture());
    upside->setFlippedY(true);
    upside->setRotation(-90.f);
    upside->setPosition(window.getMidX(), window.getMidY());
    // Added to the clip and not to the strip, so it stays put while the stripes pass behind it.
    clip->addChild(upside, 1);
    addChild(clip, 2);
    Label* clipNote = makeLabel("clipped", 1.f, Color3B(200, 210, 240));
    clipNote->setPosition(window.getMidX(), window.getMinY() - 12);
    addChild(clipNote, 2);

    // The ball rolls to and fro on the grass; it spins as it goes and jumps on a tap.
    Node* roller = Node::create();
    // The drawn ball has a radius of 15, so at 91 its lower edge sits at 76, the top of the grass.
    roller->setPosition(70, 91);
    const float run = W - 140.f;
    roller->runAction(RepeatForever::create(
        Sequence::create(EaseSineOut::create(MoveBy::create(3.f, Vec2(run, 0))),
                         EaseSineOut::create(MoveBy::create(3.f, Vec2(-run, 0))))));
    Sprite* ball = Sprite::createWithTexture(ballTexture());
    ball->runAction(RepeatForever::create(
        Sequence::create(EaseSineOut::create(RotateBy::create(3.f, 360.f * run / (32.f * kPi))),
                         EaseSineOut::create(RotateBy::create(3.f, -360.f * run / (32.f * kPi))))));
    roller->addChild(ball);
    addChild(roller, 3);
    ball_ = ball;

    // The button.
    Sprite* normal = Sprite::createWithTexture(buttonTexture(false));
    Sprite* pressed = Sprite::createWithTexture(buttonTexture(true));
    button_ = MenuItemSprite::create(normal, pressed, menuHandler(this, &DemoScene::ButtonTapped));
    Label* caption = makeLabel("Tap me", 2.f, Color3B(255, 255, 255));
    caption->setPosition(button_->getContentSize().width * 0.5f,
                         button_->getContentSize().height * 0.5f + 1);
    // As a child of the button the caption grows and shrinks with it when ButtonTapped plays its
    // bounce.
    button_->addChild(caption, 10);
    button_->setPosition(buttonPosition());
    Menu* menu = Menu::create(button_);
    menu->setPosition(Vec2::ZERO);
    addChild(menu, 6);

    counter_ = makeLabel("taps: 0", 1.f, Color3B(220, 255, 220));
    counter_->setPosition(W * 0.5f + 110.f, 38.f);
    counter_->setAnchorPoint(Vec2(0.f, 0.5f));
    addChild(counter_, 6);

    setTouchEnabled(true);
    setKeyboardEnabled(true);

    // Music is optional: without the file the scene simply stays silent and init still succeeds.
    if (FileUtils::getInstance().isFileExist("Music/Menu.mp3")) {
        Audio::get().setBackgroundMusicVolume(0.8f);
        Audio::get().playBackgroundMusic("Music/Menu.mp3", true);
    }
    return true;
}

void DemoScene::jump() {
    // Tag 1 marks a hop under way. Taps during it are ignored, so hops cannot pile up and lift the
    // ball higher.
    if (!ball_ || ball_->getActionByTag(1)) return;
    // Slowing on the way up and speeding up on the way down looks like gravity. Both moves are 46
    // points, so the ball ends where it began.
    Action* hop = Sequence::create(EaseSineOut::create(MoveBy::create(0.28f, Vec2(0, 46.f))),
                                   EaseSineIn::create(MoveBy::create(0.28f, Vec2(0, -46.f))));
    hop->setTag(1);
    ball_->runAction(hop);
}

void DemoScene::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (!touches.empty()) jump();
}

void DemoScene::onEnter() {
    Layer::onEnter();
    // The handler captures this, so the listener must not outlive the scene; onExit removes it by
    // the id kept here.
    alertListener_ = EventDispatcher::getInstance().addCustomEventListener(
        host::kAlertViewNotification, [this](EventCustom* event) {
            // The event may answer someone else's alert, so it counts only while this scene has a
            // question open. Clearing the flag on either answer lets Back ask again after a No.
            if (!askingToLeave_) return;
            askingToLeave_ = false;
            // The payload is read as a 32-bit integer, so senders of this event have to pass a
            // pointer to one.
            if (*static_cast<std::int32_t*>(event->getUserData()) == host::kAlertPositive)
                Director::getInstance()->end();
        });
}

void DemoScene::onExit() {
    EventDispatcher::getInstance().removeEventListener(alertListener_);
    alertListener_ = 0;
    Layer::onExit();
}

void DemoScene::onKeyReleased(int keyCode) {
    // Further presses of Back are ignored until the open question is answered, so alerts do not
    // stack up.
    if (keyCode != kKeyBack || askingToLeave_) return;
    askingToLeave_ = true;
    AlertView* alert = AlertView::create();
    alert->setTitle("Leave the demo?");
    alert->setMessage("The game itself is on its way.");
    alert->setNegative("No");
    alert->setPositive("Yes");
    alert->show();
}

void DemoScene::ButtonTapped(Ref*) {
    ++taps_;
    counter_->setString("taps: " + std::to_string(taps_));
    // A quick second tap would otherwise start its bounce from a half-grown button; stopping and
    // resetting to 1 makes each bounce the same.
    button_->stopAllActions();
    button_->setScale(1.f);
    button_->runAction(
        Sequence::create(ScaleTo::create(0.08f, 1.12f), ScaleTo::create(0.12f, 1.f)));
    jump();
    // Sent last, when the count, the label and the hop are up to date. Listeners get a pointer to
    // the counter itself, which later taps go on changing.
    EventDispatcher::getInstance().dispatchCustomEvent(kDemoButtonEvent, &taps_);
}

// --- the application -------------------------------------------------------------------------

DemoApp::DemoApp() = default;

DemoApp::~DemoApp() = default;

bool DemoApp::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    // The font lives on disk only while the scene's labels read it: the folder goes as soon
    // as they have, so a program that is killed later leaves nothing in the temporary
    // folder.
    std::error_code ec;
    // With an error code instead of an exception, a missing temporary folder leaves an empty path
    // and the pattern becomes relative to the current folder.
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "rollvex3-demo-XXXXXX").string();
    // mkdtemp fills in the X's within the string, so the result points into pattern, which has to
    // stay alive and unchanged while folder is used. It is null on failure.
    const char* folder = ::mkdtemp(pattern.data());
    // The sheet is made at the rounded content scale, so its pixels fit the resolution in use.
    const int scale = static_cast<int>(std::lround(director->getContentScaleFactor()));
    if (folder) writeDemoFont(folder, scale);
    DemoScene::setFontFile(std::string(folder ? folder : ".") + "/DemoPixel.fnt");
    // createScene runs init, and with it every makeLabel call, before the folder is removed on the
    // next line. New labels therefore belong in init and not in a handler that runs later.
    director->runWithScene(DemoScene::createScene());
    if (folder) std::filesystem::remove_all(folder, ec);
    return true;
}
