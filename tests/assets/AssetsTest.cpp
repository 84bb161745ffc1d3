// Every asset the game asks for by name exists for every theme and both resolutions, and
// each one is what its reader and the game's rules expect.

#include <gtest/gtest.h>
#include <mpg123.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/BMFont.h"
#include "engine/Codecs.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodec.h"
#include "engine/Label.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

const std::string kAssets = ROLLVEX_ASSETS;
const std::vector<std::string> kThemes = {"Cartoon", "Futuristic", "Doodle", "Retro"};
struct Resolution {
    const char* folder;
    int scale;
};
// SD must stay first: tests take kResolutions[0] as SD and [1] as HD, and the font test notes the
// SD line height before it meets the HD one.
const Resolution kResolutions[] = {{"Graphics/SD", 1}, {"Graphics/HD", 2}};

const std::vector<std::string> kSounds = {
    "BallJump.wav",      "YellowStarCollect.wav", "BlueStarCollect.wav", "BallSpeedUp.wav",
    "BallSpeedDown.wav", "DirectionSign.wav",     "BallCollide.wav",     "BallLongJump.wav",
    "GravityChange.wav", "FireBall.wav",          "DustBall.wav",        "MenuClick.wav"};
const std::vector<std::string> kMusic = {"Cartoon.mp3", "Futuristic.mp3", "Doodle.mp3", "Retro.mp3",
                                         "Menu.mp3"};
const std::vector<std::string> kEndings = {"Ending1.txt", "Ending2.txt", "EndingMarathon1.txt",
                                           "EndingOriginals1.txt", "EndingOriginals2.txt"};

// Search paths as the game sets them at launch, with the assets root behind them.
void useResolution(const Resolution& r) {
    auto& fu = eng::FileUtils::getInstance();
    fu.setSearchPaths({kAssets + "/" + r.folder, kAssets + "/Music", kAssets + "/Sound",
                       kAssets + "/Levels", kAssets});
    // The scale has to change together with the paths. Both are global and last until the next
    // call, so each test that asks for bare file names calls this first.
    eng::TextureCache::getInstance().setContentScale(float(r.scale));
}

eng::Image loadPng(const std::string& name) {
    return eng::decodePng(eng::FileUtils::getInstance().getDataFromFile(name));
}

// In points. Cartoon's 8 rows of 16 tiles end at gid 128, enough for its highest required gid,
// 120; the other themes need gids up to 177 or 207 and so the taller sheet.
int sheetHeight(const std::string& theme) {
    return theme == "Cartoon" ? 256 : 512;
}

// 2x2 block rule the generator states: solid when the four alphas add up to 512 or more.
std::string maskOf(const eng::Image& sd) {
    std::string m;
    for (int y = 0; y < sd.height / 2; ++y)
        for (int x = 0; x < sd.width / 2; ++x) {
            // Four alphas of 128 just reach 512, while two opaque pixels beside two clear ones
            // give 510 and leave the cell empty.
            int sum = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    sum += sd.rgba[((2 * y + dy) * sd.width + 2 * x + dx) * 4 + 3];
            m.push_back(sum >= 512 ? '1' : '0');
        }
    return m;
}

// The gids each theme's sheet must draw: the kinds, and the frames and second-backdrop art
// that level start and the block animations switch cells to.
std::vector<int> requiredGids(const std::string& theme) {
    std::vector<int> g;
    auto range = [&](int a, int b) {
        for (int i = a; i <= b; ++i) g.push_back(i);
    };
    range(1, 120);
    if (theme == "Futuristic") {
        range(121, 148);
        range(151, 162);
        range(166, 177);
    }
    if (theme == "Doodle" || theme == "Retro") {
        range(121, 153);
        range(181, 192);
        range(196, 207);
    }
    if (theme == "Retro") range(155, 156);
    return g;
}

std::string maskCell(const std::string& mask, int gid, int i, int j) {
    // A tile covers 16 by 16 mask cells and a mask row holds 256. Gid 20 starts at X = 48, Y = 16,
    // so its cell (2, 3) is at 50 + 19 * 256 = 4914. The gid must be at least 1 and within the
    // sheet.
    const int X = ((gid - 1) % 16) * 16, Y = ((gid - 1) / 16) * 16;
    return std::string(1, mask[std::size_t(X + i + (Y + j) * 256)]);
}

std::string readMask(const std::string& theme) {
    return eng::FileUtils::getInstance().getStringFromFile(theme + "Collision.cdt");
}

TEST(Manifest, EveryNameTheGameAsksForIsFoundThroughTheSearchPaths) {
    for (const Resolution& r : kResolutions) {
        useResolution(r);
        std::vector<std::string> names = kSounds;
        names.insert(names.end(), kMusic.begin(), kMusic.end());
        names.insert(names.end(), kEndings.begin(), kEndings.end());
        names.push_back("Credits.txt");
        for (const auto& t : kThemes)
            for (const char* suffix : {"SpriteSheet.png", "Collision.cdt", "Foreground.plist",
                                       "Foreground.png", "GameFont.fnt", "MenuFont.fnt"})
                names.push_back(t + suffix);
        for (const auto& n : names) {
            const std::string full = eng::FileUtils::getInstance().fullPathForFilename(n);
            EXPECT_TRUE(eng::FileUtils::getInstance().isFileExist(n)) << r.folder << ": " << n;
            // Resolution-bound files must come from the resolution's own folder.
            if (n.find(".png") != std::string::npos || n.find(".fnt") != std::string::npos ||
                n.find(".plist") != std::string::npos) {
                // A file found in some other folder passes the check above but fails here. Sounds,
                // texts and masks are exempt, since both resolutions may share them.
                EXPECT_NE(full.find(r.folder), std::string::npos) << full;
            }
        }
    }
}

TEST(TileSheets, HaveTheTileLayoutInPointsAndDrawEveryGidTheGameUses) {
    for (const Resolution& r : kResolutions) {
        useResolution(r);
        for (const auto& t : kThemes) {
            const eng::Image img = loadPng(t + "SpriteSheet.png");
            ASSERT_EQ(img.width, 512 * r.scale) << t;
            ASSERT_EQ(img.height, sheetHeight(t) * r.scale) << t;
            // The tile layer's rule: tiles per row = trunc(width in points / tile width).
            const int perRow = int((img.width / r.scale) / 32);
            ASSERT_EQ(perRow, 16);
            const int cell = 32 * r.scale;
            for (int gid : requiredGids(t)) {
                // Gids count from 1, so gid 17 gives x0 = 0 and y0 = one cell: the first tile of
                // the second row.
                const int x0 = ((gid - 1) % perRow) * cell, y0 = ((gid - 1) / perRow) * cell;
                int opaque = 0;
                for (int y = y0; y < y0 + cell; ++y)
                    for (int x = x0; x < x0 + cell; ++x)
                        opaque += img.rgba[std::size_t(y * img.width + x) * 4 + 3] > 128;
                // At least 21 of 1024 pixels at SD, or 82 of 4096 at HD, must be opaque, so a few
                // stray pixels do not pass for art.
                EXPECT_GT(opaque, cell * cell / 50) << t << " " << r.folder << " gid " << gid;
            }
        }
    }
}

TEST(CollisionMasks, CoverTheSheetRowByRowAndFollowTheSdAlpha) {
    useResolution(kResolutions[0]);
    for (const auto& t : kThemes) {
        const std::string mask = readMask(t);
        // One character per 2 by 2 points: 256 * 128 = 32768 for Cartoon and 65536 for the rest. A
        // line break would shift every cell that maskCell reads after it.
        ASSERT_EQ(mask.size(), std::size_t(256) * (sheetHeight(t) / 2)) << t;
        EXPECT_EQ(mask.find_first_not_of("01"), std::string::npos) << t;
        EXPECT_EQ(mask, maskOf(loadPng(t + "SpriteSheet.png"))) << t;
        // HD devices find the same mask, and the HD art has the same shapes.
        useResolution(kResolutions[1]);
        EXPECT_EQ(readMask(t), mask) << t;
        const eng::Image hd = loadPng(t + "SpriteSheet.png");
        std::size_t agree = 0;
        // At HD the same mask cell covers 4 by 4 pixels. The limit grows with the pixel count, 16
        // * 128 = 2048, so the rule is still a mean alpha of 128.
        for (int y = 0; y < hd.height / 4; ++y)
            for (int x = 0; x < hd.width / 4; ++x) {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx)
                        sum += hd.rgba[std::size_t((4 * y + dy) * hd.width + 4 * x + dx) * 4 + 3];
                agree += (sum >= 2048) == (mask[std::size_t(y * 256 + x)] == '1');
            }
        // Cells on an edge may round the other way at HD. Under 1.5% may differ, which is at most
        // 491 of Cartoon's 32768.
        EXPECT_GT(double(agree) / double(mask.size()), 0.985) << t;
        // The next theme's mask and SD sheet are read at the top of the loop and need the SD paths
        // again.
        useResolution(kResolutions[0]);
    }
}

TEST(CollisionMasks, BallIsADiscOfTheCellAndObstaclesFaceTheirWay) {
    useResolution(kResolutions[0]);
    // (gid, mask cell inside the tile, expected): the solid part of a spike is its point's
    // side, the empty part the opposite corners.
    struct Probe {
        // i counts cells to the right and j counts down from the tile's top, both from 0 to 15.
        // The first probe, {4, 8, 14}, is thus low in the middle of gid 4, where an upward spike
        // is solid.
        int gid, i, j;
        const char* want;
    };
    const Probe probes[] = {
        {4, 8, 14, "1"},  {4, 1, 2, "0"},   {4, 14, 2, "0"},   // spike up
        {5, 8, 1, "1"},   {5, 1, 13, "0"},  {5, 14, 13, "0"},  // spike down
        {6, 14, 8, "1"},  {6, 2, 1, "0"},   {6, 2, 14, "0"},   // spike left
        {7, 1, 8, "1"},   {7, 13, 1, "0"},  {7, 13, 14, "0"},  // spike right
        {8, 2, 15, "1"},  {8, 8, 3, "0"},   {9, 2, 0, "1"},   {9, 8, 12, "0"}, {10, 8, 8, "1"},
        {10, 0, 0, "0"},  {11, 8, 15, "1"}, {11, 8, 2, "0"},  {12, 8, 0, "1"}, {12, 8, 13, "0"},
        {13, 4, 14, "1"}, {13, 8, 14, "0"}, {14, 8, 8, "1"},  {14, 0, 0, "0"},
    };
    for (const auto& t : kThemes) {
        const std::string mask = readMask(t);
        int mismatches = 0;
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i) {
                // Measures from the centre of the cell to the tile's middle at (8, 8). Corner cell
                // (0, 0) is about 10.6 away and expected empty; cell (8, 8) is about 0.7 away and
                // expected solid.
                const bool inDisc = std::hypot(i + 0.5 - 8, j + 0.5 - 8) <= 8;
                mismatches += (maskCell(mask, 1, i, j) == "1") != inDisc;
            }
        EXPECT_LE(mismatches, 24) << t << ": tile 1 is not a disc of the cell";
        for (const Probe& p : probes)
            EXPECT_EQ(maskCell(mask, p.gid, p.i, p.j), p.want)
                << t << " gid " << p.gid << " cell " << p.i << "," << p.j;
    }
}

TEST(CollisionMasks, FuturisticObstacleFramesKeepTheirKindsShape) {
    // The game tests frames 127-148 against the mask of their kind 4-14, so each frame must
    // show the shape it collides with.
    useResolution(kResolutions[0]);
    const std::string mask = readMask("Futuristic");
    for (int frame = 127; frame <= 148; ++frame) {
        // Two runs of eleven frames map to the same kinds: 127 to 137 give 4 to 14, and 138 to 148
        // give 4 to 14 again. Frames 130 and 141 both stand for kind 7.
        const int kind = frame <= 137 ? frame - 123 : frame - 134;
        int differ = 0;
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i)
                differ += maskCell(mask, frame, i, j) != maskCell(mask, kind, i, j);
        EXPECT_LE(differ, 6) << "frame " << frame << " vs kind " << kind;
    }
}

TEST(ForegroundSheets, LoadThroughTheSpriteFrameCacheWithEveryFrameInPoints) {
    // The flag marks frames that must be exactly one 32-point cell; the others need only a width
    // above 0 and a place inside the texture.
    std::vector<std::pair<std::string, bool>> frames = {{"ReadyLogo.png", false},
                                                        {"CompletedLogo.png", false},
                                                        {"TokenIcon.png", false},
                                                        {"StarIcon.png", false},
                                                        {"PauseIcon.png", false}};
    for (int n = 1; n <= 9; ++n) {
        frames.emplace_back("Ball_" + std::to_string(n) + "_Back.png", true);
        frames.emplace_back("Ball_" + std::to_string(n) + "_Front.png", true);
    }
    for (int n = 1; n <= 6; ++n) frames.emplace_back("Dust" + std::to_string(n) + ".png", false);
    for (int n = 1; n <= 7; ++n) frames.emplace_back("Flame" + std::to_string(n) + ".png", false);
    for (const Resolution& r : kResolutions) {
        useResolution(r);
        for (const auto& t : kThemes) {
            auto& cache = eng::SpriteFrameCache::getInstance();
            cache.addSpriteFramesWithFile(t + "Foreground.plist");
            for (const auto& [name, oneCell] : frames) {
                const eng::SpriteFrame* f = cache.getSpriteFrameByName(name);
                ASSERT_NE(f, nullptr) << t << " " << r.folder << " " << name;
                const eng::Size tex = f->getTexture()->getContentSize();
                const eng::Rect& rc = f->getRect();
                EXPECT_GT(rc.size.width, 0) << name;
                EXPECT_LE(rc.getMaxX(), tex.width) << name;
                EXPECT_LE(rc.origin.y + rc.size.height, tex.height) << name;
                if (oneCell) {
                    EXPECT_EQ(rc.size.width, 32.f) << t << " " << name;
                    EXPECT_EQ(rc.size.height, 32.f) << t << " " << name;
                }
            }
            // All themes use the same frame names, so frames left from one theme could answer the
            // next theme's lookups and hide a missing one.
            cache.removeSpriteFrames();
        }
        // Sheets loaded at one scale must not be carried over to the other, so the textures go
        // before useResolution changes the scale.
        eng::TextureCache::getInstance().removeAllTextures();
        eng::AutoreleasePool::getInstance().clear();
    }
}

TEST(Fonts, ParseWithTheirPagesAndCarryEveryCharacterTheTextsUse) {
    std::set<std::uint32_t> required;
    for (std::uint32_t c = 0x20; c < 0x7F; ++c) required.insert(c);
    // Adds the printable part of Latin-1 to the 95 ASCII characters. The soft hyphen, 0xAD, is
    // skipped as it normally shows nothing, which leaves 189 characters in all.
    for (std::uint32_t c = 0xA1; c <= 0xFF; ++c)
        if (c != 0xAD) required.insert(c);
    for (const auto& t : kThemes)
        for (const char* kind : {"GameFont.fnt", "MenuFont.fnt"}) {
            int sdLine = 0;
            for (const Resolution& r : kResolutions) {
                useResolution(r);
                eng::RefPtr<eng::BMFontConfiguration> font(
                    eng::BMFontConfiguration::create(t + kind));
                ASSERT_TRUE(font) << t << kind << " " << r.folder;
                const eng::BMFontData& d = font->getData();
                const eng::Image page = eng::decodePng(
                    eng::FileUtils::getInstance().getDataFromFile(font->getAtlasPath()));
                // Glyph positions refer to a page of the size the font file states; with a picture
                // of another size, letters would be cut from the wrong places.
                ASSERT_EQ(page.width, d.scaleW) << t << kind;
                ASSERT_EQ(page.height, d.scaleH) << t << kind;
                for (std::uint32_t c : required)
                    EXPECT_NE(d.findGlyph(c), nullptr) << t << kind << " lacks U+" << std::hex << c;
                for (const auto& [id, g] : d.glyphs) {
                    EXPECT_LE(g.x + g.width, d.scaleW) << t << kind << " glyph " << id;
                    EXPECT_LE(g.y + g.height, d.scaleH) << t << kind << " glyph " << id;
                }
                // HD may miss twice the SD height by up to 3 pixels: 20 at SD allows 37 to 43 at
                // HD.
                if (r.scale == 1)
                    sdLine = d.lineHeight;
                else
                    EXPECT_NEAR(d.lineHeight, 2 * sdLine, 3) << t << kind;
                font.reset();
                eng::AutoreleasePool::getInstance().clear();
            }
        }
}

TEST(Fonts, HudCountersFitBetweenTheIconsTheSceneLaysOutBesideThem) {
    // The game scene places its HUD by the icons' sizes: the score runs right from x = 5
    // towards the pause icon at 4.75 sixteenths of the narrowest (480-point) window, and the
    // star count runs right from the star icon towards the token icon 75 points further on.
    // A pack's score reaches six digits and its star total four.
    const float W = 480.f;
    for (const Resolution& r : kResolutions) {
        useResolution(r);
        for (const auto& t : kThemes) {
            auto& cache = eng::SpriteFrameCache::getInstance();
            cache.addSpriteFramesWithFile(t + "Foreground.plist");
            const eng::SpriteFrame* star = cache.getSpriteFrameByName("StarIcon.png");
            const eng::SpriteFrame* token = cache.getSpriteFrameByName("TokenIcon.png");
            const eng::SpriteFrame* pause = cache.getSpriteFrameByName("PauseIcon.png");
            ASSERT_TRUE(star && token && pause) << t;
            // starX is the star icon's centre, with its left edge at 5. If both icons were 32
            // points wide, starX would be 21 and tokenX 96; the star would end at 37 and the token
            // begin at 80, leaving 43 points for the count.
            const float starX = star->getRect().size.width * 0.5f + 5.f;
            const float tokenX = starX + 75.f;
            const float pauseX = W * 4.75f / 16.f;
            auto width = [&](const char* text) {
                return eng::Label::createWithBMFont(t + "GameFont.fnt", text)
                    ->getContentSize()
                    .width;
            };
            EXPECT_LE(5.f + width("Score 999999"), pauseX - pause->getRect().size.width * 0.5f)
                << t << " " << r.folder << ": the score runs under the pause icon";
            EXPECT_LE(starX + star->getRect().size.width * 0.5f + width(" 9999"),
                      tokenX - token->getRect().size.width * 0.5f)
                << t << " " << r.folder << ": the star count runs under the token icon";
            cache.removeSpriteFrames();
        }
        eng::TextureCache::getInstance().removeAllTextures();
        eng::AutoreleasePool::getInstance().clear();
    }
}

// HUD text reads over any backdrop when its letters carry an outline (or shadow) that
// stands 4.5 : 1 from their fill: whatever lies behind, the outline cuts the fill out of it.
// The glyphs' opaque pixels hold both tones; the darkest and lightest tenth are compared.
TEST(Fonts, HudLettersCarryAnOutlineThatStandsFromTheirFill) {
    // Relative luminance of an sRGB colour: each channel is made linear and then weighted, so
    // black gives 0 and white 1. Alpha is not used.
    auto luminance = [](const std::uint8_t* p) {
        auto lin = [](double c) {
            c /= 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
    };
    for (const Resolution& r : kResolutions) {
        useResolution(r);
        for (const auto& t : kThemes) {
            eng::RefPtr<eng::BMFontConfiguration> font(
                eng::BMFontConfiguration::create(t + "GameFont.fnt"));
            ASSERT_TRUE(font) << t;
            const eng::Image page =
                eng::decodePng(eng::FileUtils::getInstance().getDataFromFile(font->getAtlasPath()));
            std::vector<double> tones;
            // Half-clear pixels at a letter's edge would blur the comparison, so only alpha 240
            // and above counts.
            for (std::size_t i = 0; i + 3 < page.rgba.size(); i += 4)
                if (page.rgba[i + 3] >= 240) tones.push_back(luminance(&page.rgba[i]));
            ASSERT_GT(tones.size(), 100u) << t;
            std::sort(tones.begin(), tones.end());
            // Taking the 10% and 90% marks instead of the extremes keeps a few odd pixels from
            // deciding. With 1000 tones these are the sorted entries 100 and 900.
            const double dark = tones[tones.size() / 10], light = tones[tones.size() * 9 / 10];
            // This is the WCAG contrast ratio: mid grey 128 on black has luminance 0.216 and gives
            // 0.266 / 0.05, about 5.3. Outline and fill must each cover roughly a tenth of the
            // opaque pixels, or both marks land on the same tone.
            EXPECT_GE((light + 0.05) / (dark + 0.05), 4.5) << t << " " << r.folder;
            font.reset();
            eng::AutoreleasePool::getInstance().clear();
        }
    }
}

TEST(Texts, EndingsAndCreditsAreNonEmptyAndPrintable) {
    useResolution(kResolutions[0]);
    std::vector<std::string> files = kEndings;
    files.push_back("Credits.txt");
    for (const auto& f : files) {
        const std::string text = eng::FileUtils::getInstance().getStringFromFile(f);
        EXPECT_GT(text.size(), 40u) << f;
        // The unsigned type matters: as a signed char, a byte such as 0xE9 would be negative.
        // Tabs, carriage returns and non-ASCII bytes all fail.
        for (unsigned char c : text)
            EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << f << " has byte " << int(c);
    }
}

// The menu entry's and the window's icon: every hicolor size, square at its size, a tile
// with transparent corners (the rounded edge) and an opaque middle.
TEST(Icons, EveryDesktopSizeIsASquareTileOnTransparency) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(size);
        // Asks by path from the assets root, because this test sets no search paths of its own and
        // would otherwise depend on those an earlier test left.
        const eng::Image icon = eng::decodePng(eng::FileUtils::getInstance().getDataFromFile(
            kAssets + "/Icons/rollvex3-" + std::to_string(size) + ".png"));
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        auto alpha = [&](int x, int y) {
            return icon.rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
        };
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
        EXPECT_EQ(alpha(size / 2, size / 8), 255) << "the sky, near the top";
    }
}

// Little-endian fields of a RIFF header.
unsigned u16(const std::vector<std::uint8_t>& b, std::size_t o) {
    // The low byte comes first: 0x10 0x27 gives 0x2710 = 10000. The caller must make sure that o +
    // 1 is inside the buffer.
    return b[o] | (b[o + 1] << 8);
}
unsigned u32(const std::vector<std::uint8_t>& b, std::size_t o) {
    return u16(b, o) | (u16(b, o + 2) << 16);
}

TEST(Sounds, AreShortDistinctAudible16BitPcm) {
    useResolution(kResolutions[0]);
    std::set<std::uint64_t> seen;  // FNV-1a of each sound's samples
    for (const auto& n : kSounds) {
        const auto b = eng::FileUtils::getInstance().getDataFromFile(n);
        // The header fields are read at fixed offsets up to byte 43, so a shorter file has to end
        // the test before they are touched.
        ASSERT_GE(b.size(), 44u) << n;
        EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0) << n;
        EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0) << n;
        EXPECT_EQ(u16(b, 20), 1u) << n << ": not PCM";
        const unsigned channels = u16(b, 22), rate = u32(b, 24), bits = u16(b, 34);
        EXPECT_EQ(bits, 16u) << n;
        EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0) << n;
        const unsigned bytes = u32(b, 40);
        // The samples must fill the rest of the file. A further chunk after them would break this
        // equality, so the loops below may treat everything from byte 44 on as sound.
        ASSERT_EQ(bytes + 44, b.size()) << n;
        const double seconds = double(bytes) / (rate * channels * 2);
        EXPECT_GT(seconds, 0.03) << n;
        EXPECT_LT(seconds, 1.0) << n;
        int peak = 0;
        // The cast to int16_t restores the sign, so bytes FF FF are -1 and not 65535; widening to
        // int first lets abs take -32768.
        for (std::size_t i = 44; i + 1 < b.size(); i += 2)
            peak = std::max(peak, std::abs(int(std::int16_t(u16(b, i)))));
        EXPECT_GT(peak, 8000) << n << " is too quiet";
        std::uint64_t hash = 1469598103934665603ull;
        // The header is left out of the hash, so two files with the same samples under different
        // headers still count as duplicates.
        for (std::size_t i = 44; i < b.size(); ++i) hash = (hash ^ b[i]) * 1099511628211ull;
        EXPECT_TRUE(seen.insert(hash).second) << n << " duplicates another sound";
    }
}

TEST(Music, DecodesToMinutesOfAudibleStereoThatLoopsWithoutAGap) {
    useResolution(kResolutions[0]);
    ASSERT_EQ(mpg123_init(), MPG123_OK);
    for (const auto& n : kMusic) {
        const auto bytes = eng::FileUtils::getInstance().getDataFromFile(n);
        ASSERT_FALSE(bytes.empty()) << n;
        mpg123_handle* h = mpg123_new(nullptr, nullptr);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(mpg123_open_feed(h), MPG123_OK);
        std::vector<unsigned char> out(1 << 16);
        std::size_t got = 0, total = 0;
        long rate = 0;
        int channels = 0, enc = 0, peak = 0, headPeak = 0;
        // The first 20 ms (as 16-bit stereo at 44.1 kHz): a loop that restarts after the
        // encoder's silent lead-in is heard as a gap every time round.
        const std::size_t kHeadBytes = 4 * 882;
        // The whole file goes in with this first call; the later calls pass no input and just
        // drain the decoder, at most 64 KiB each time.
        int rc = mpg123_decode(h, bytes.data(), bytes.size(), out.data(), out.size(), &got);
        for (;;) {
            // mpg123 reports the format before it hands out the first samples, and it has to be
            // fetched then; rate stays 0 if that never happens.
            if (rc == MPG123_NEW_FORMAT) mpg123_getformat(h, &rate, &channels, &enc);
            for (std::size_t i = 0; i + 1 < got; i += 2) {
                const int v = std::abs(int(std::int16_t(out[i] | (out[i + 1] << 8))));
                peak = std::max(peak, v);
                // total is still the byte count before this block, so total + i is the sample's
                // place in the whole track.
                if (total + i < kHeadBytes) headPeak = std::max(headPeak, v);
            }
            total += got;
            // The check comes after the block is counted, so samples delivered with the final
            // status are not lost. NEED_MORE is the normal end, as all input was given at the
            // start.
            if (rc == MPG123_ERR || rc == MPG123_NEED_MORE) break;
            rc = mpg123_decode(h, nullptr, 0, out.data(), out.size(), &got);
        }
        EXPECT_NE(rc, MPG123_ERR) << n << ": " << mpg123_strerror(h);
        // Comes after mpg123_strerror, which needs the handle, and before the ASSERT on the rate,
        // which would return and leave the handle open.
        mpg123_delete(h);
        ASSERT_GT(rate, 0) << n;
        EXPECT_EQ(rate, 44100) << n;
        EXPECT_EQ(channels, 2) << n;
        // Two bytes per sample: 90 seconds of stereo at 44100 Hz are 15876000 bytes. Taking
        // channels as at least 1 avoids a division by zero, as a failed EXPECT on channels lets
        // the test run on.
        const double seconds = double(total) / (2.0 * rate * std::max(channels, 1));
        EXPECT_GE(seconds, 90) << n;
        EXPECT_LE(seconds, 180) << n;
        EXPECT_GT(peak, 8000) << n;
        EXPECT_GT(headPeak, 2000) << n << " starts with silence: its loop would stutter";
    }
    mpg123_exit();
}

// How the game reads a gid of a theme's sheet while playing: the kind it acts as.
int kindThePlayerMeets(const std::string& theme, int g) {
    // Each offset moves a run onto its kinds: 121 to 150 become 21 to 50, 151 to 153 become 18 to
    // 20, 181 to 192 become 61 to 72, and 196 to 207 become 76 to 87.
    if (theme == "Doodle" || theme == "Retro") {
        if (g >= 121 && g <= 150) return g - 100;
        if (g >= 151 && g <= 153) return g - 133;
        if ((g >= 181 && g <= 192) || (g >= 196 && g <= 207)) return g - 120;
        if (theme == "Retro" && (g == 155 || g == 156)) return g - 67;
    }
    if (theme == "Futuristic") {
        if (g >= 121 && g <= 123) return 2;
        if (g >= 124 && g <= 126) return 3;
        if (g >= 127 && g <= 137) return g - 123;
        if (g >= 138 && g <= 148) return g - 134;
        auto in = [g](std::initializer_list<int> set, int lo1, int hi1, int lo2, int hi2) {
            return std::find(set.begin(), set.end(), g) != set.end() || (g >= lo1 && g <= hi1) ||
                   (g >= lo2 && g <= hi2);
        };
        // Folds several gids into one representative: 81, 152 and 167 all become 65. effectOf then
        // calls both 65 and 67 faster, and both 69 and 71 slower.
        if (in({65, 66, 80, 81}, 151, 154, 166, 169)) return 65;
        if (in({67, 68, 82, 83}, 155, 158, 170, 173)) return 67;
        if (in({69, 70, 84, 85}, 159, 160, 174, 175)) return 69;
        if (in({71, 72, 86, 87}, 161, 162, 176, 177)) return 71;
    }
    // A gid with no rule above acts as itself, which holds for every Cartoon gid.
    return g;
}

// What a kind does, at the grain a player reads from its art. Obstacles keep their number
// (each has its own shape) and hazards their group of ten (each group animates on its own).
std::string effectOf(int k) {
    if (k >= 4 && k <= 14) return "obstacle " + std::to_string(k);
    if (k >= 21 && k <= 50) return "hazard " + std::to_string((k - 21) / 10);
    if (k == 51 || k == 52) return k == 51 ? "hidden left" : "hidden right";
    if (k >= 53 && k <= 56) return k <= 54 ? "hidden faster" : "hidden slower";
    // Two runs of twelve kinds, from 61 and from 76, share one layout in pairs: i = 0 is left, 1
    // right, 2 and 3 faster, 4 and 5 slower. Kind 82 has i = 3 and is faster. Kinds 73 to 75,
    // between the runs, are handled below.
    for (int base : {61, 76}) {
        if (k >= base && k < base + 12) {
            static const char* what[] = {"left", "right", "faster", "slower"};
            const int i = (k - base) / 2;
            return what[i < 2 ? i : i < 4 ? 2 : 3];
        }
    }
    if (k == 57) return "hidden gravity";
    if (k == 58 || k == 59 || k == 73 || k == 74) return "floating gravity";
    if (k == 60 || k == 75) return "collected";
    if (k == 1) return "ball";
    if (k == 2 || k == 3) return k == 2 ? "yellow star" : "blue star";
    if (k >= 15 && k <= 17) return "long jump";
    if (k >= 18 && k <= 20) return "block";
    if (k == 88) return "pass";
    if (k == 89) return "gravity";
    if (k == 90) return "solid gravity";
    // Kinds 1 to 90 all have a branch above, so this covers the numbers from 91 up.
    return "plain";
}

TEST(TileSheets, EveryFrameAndSecondBackdropTileShowsWhatTheGameDoesWithIt) {
    // The tilesets record which kind each tile's art was drawn as; the game translates the
    // frames and second-backdrop tiles back to kinds on its own. Both must agree, or a tile
    // would look like one thing and act as another.
    for (const auto& t : kThemes) {
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile((kAssets + "/Tiled/" + t + ".tsx").c_str()), tinyxml2::XML_SUCCESS)
            << t;
        // Keyed by gid, which is the tileset's tile id plus 1. A required gid for which no kind
        // was recorded is absent here and stops the test at the ASSERT below.
        std::map<int, int> drawnAs;
        for (auto* tile = doc.FirstChildElement("tileset")->FirstChildElement("tile"); tile;
             tile = tile->NextSiblingElement("tile"))
            for (auto* p = tile->FirstChildElement("properties")->FirstChildElement("property"); p;
                 p = p->NextSiblingElement("property"))
                if (std::string(p->Attribute("name")) == "kind")
                    drawnAs[tile->IntAttribute("id") + 1] = p->IntAttribute("value");
        for (int gid : requiredGids(t)) {
            ASSERT_TRUE(drawnAs.count(gid)) << t << " gid " << gid;
            // Effects are compared and not raw kinds, so art drawn as 66 agrees with a gid read as
            // 65: both are faster. Obstacles must still match by number.
            EXPECT_EQ(effectOf(drawnAs[gid]), effectOf(kindThePlayerMeets(t, gid)))
                << t << " gid " << gid << " is drawn as " << drawnAs[gid];
        }
    }
}

TEST(TiledFiles, TilesetsNameEveryDrawnTileAndTheTemplateIsAPlayableLevel) {
    for (const auto& t : kThemes) {
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile((kAssets + "/Tiled/" + t + ".tsx").c_str()), tinyxml2::XML_SUCCESS)
            << t;
        const tinyxml2::XMLElement* ts = doc.FirstChildElement("tileset");
        ASSERT_NE(ts, nullptr);
        EXPECT_EQ(ts->IntAttribute("columns"), 16);
        // Holds gids: tile ids in a tileset count from 0, so id 0 is stored as 1.
        std::set<int> named;
        for (auto* tile = ts->FirstChildElement("tile"); tile;
             tile = tile->NextSiblingElement("tile"))
            named.insert(tile->IntAttribute("id") + 1);
        for (int gid : requiredGids(t)) EXPECT_TRUE(named.count(gid)) << t << " gid " << gid;
    }
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile((kAssets + "/Tiled/LevelTemplate.tmx").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* map = doc.FirstChildElement("map");
    ASSERT_NE(map, nullptr);
    const auto* layer = map->FirstChildElement("layer");
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->Attribute("name"), "Level");
    const auto* data = layer->FirstChildElement("data");
    EXPECT_STREQ(data->Attribute("encoding"), "base64");
    EXPECT_STREQ(data->Attribute("compression"), "zlib");
    std::string text = data->GetText();
    // The text in the XML may carry line breaks and indentation that are not part of the base64
    // data, so they go before decoding.
    text.erase(
        std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }),
        text.end());
    const auto raw = eng::inflateBytes(eng::base64Decode(text));
    const int w = layer->IntAttribute("width"), h = layer->IntAttribute("height");
    // Each cell is a 4-byte gid, so a full layer has exactly this size, and the loop below stays
    // inside the buffer.
    ASSERT_EQ(raw.size(), std::size_t(w) * h * 4);
    int starts = 0;
    // Counts the cells whose low 16 bits are 1, the ball's gid, stored as bytes 01 00. The level
    // must place the ball exactly once: neither a template without a ball nor one with two passes.
    for (std::size_t i = 0; i < raw.size(); i += 4) starts += (raw[i] | raw[i + 1] << 8) == 1;
    EXPECT_EQ(starts, 1);
}

}  // namespace
