/*
 * Loads sprite sheets from the test data into the shared frame cache and checks the frames that
 * come out, their texture, and what survives replacing, removing and failed loads. The frame
 * cache, texture cache, search paths and autorelease pool are process-wide, so the fixture empties
 * them before and after each test. Frames are told apart by the texture they point to or by their
 * own address. The last tests swap the warning sink for a recorder and check the text reported for
 * missing frames, pictures and fonts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodec.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

using eng::Rect;
using eng::Size;
using eng::SpriteFrameCache;
using eng::Vec2;

class SpriteFrameCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // The pool is drained last, so that objects the caches have just let go of are not kept alive
    // into the next test by a pending autorelease.
    static void reset() {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        eng::TextureCache::getInstance().removeAllTextures();
        eng::TextureCache::getInstance().setContentScale(1.f);
        eng::FileUtils::getInstance().setSearchPaths({});
        eng::AutoreleasePool::getInstance().clear();
    }
    // A 64 x 64 pixel sheet texture created under the given content scale.
    static eng::Texture2D* sheetTexture(float scale, const std::string& key = "sheet") {
        // The scale has to be set before the image is added, because a texture takes its size in
        // points from the scale in force at load.
        eng::TextureCache::getInstance().setContentScale(scale);
        return eng::TextureCache::getInstance().addImage(rtest::patternImage(64, 64), key);
    }
    support::TempDir dir_;
};

// One expected frame of one sheet, in pixels. The test divides by the content scale: at scale 2
// trimmed.png must have the rectangle {8, 1, 5, 6}, the offset {0.5, -1} and the original size {8,
// 10}.
struct FrameCase {
    const char* plist;
    const char* frame;
    Rect rectPx;
    bool rotated;
    Vec2 offsetPx;
    Size originalPx;
};

// The same frames written in each format; rectangles in the sheet's pixels.
const FrameCase kFrames[] = {
    {"sheet_format2.plist", "plain.png", {0, 0, 16, 16}, false, {0, 0}, {16, 16}},
    {"sheet_format2.plist", "trimmed.png", {16, 2, 10, 12}, false, {1, -2}, {16, 20}},
    {"sheet_format2.plist", "rotated.png", {30, 4, 20, 8}, true, {-1.5f, 0.5f}, {24, 10}},
    {"sheet_format3.plist", "plain.png", {0, 0, 16, 16}, false, {0, 0}, {16, 16}},
    {"sheet_format3.plist", "trimmed.png", {16, 2, 10, 12}, false, {1, -2}, {16, 20}},
    {"sheet_format3.plist", "trimmed_alias.png", {16, 2, 10, 12}, false, {1, -2}, {16, 20}},
    {"sheet_format3.plist", "rotated.png", {30, 4, 20, 8}, true, {-1.5f, 0.5f}, {24, 10}},
    {"sheet_format0.plist", "plain.png", {0, 0, 16, 16}, false, {0, 0}, {16, 16}},
    {"sheet_format0.plist", "trimmed.png", {16, 2, 10, 12}, false, {1, -2}, {16, 20}},
};

TEST_F(SpriteFrameCacheTest, EveryFormatGivesFramesInPointsOfTheTexturesScale) {
    auto& frames = SpriteFrameCache::getInstance();
    for (float scale : {1.f, 2.f}) {
        reset();
        eng::Texture2D* tex = sheetTexture(scale);
        for (const char* plist :
             {"sheet_format2.plist", "sheet_format3.plist", "sheet_format0.plist"}) {
            // The sheets share frame names, so without this a frame left by the previous format
            // could stand in for one that the current format failed to add.
            frames.removeSpriteFrames();
            frames.addSpriteFramesWithFile(rtest::dataFile(plist), tex);
            for (const FrameCase& c : kFrames) {
                // The table holds the rows of all three sheets; only those of the sheet just
                // loaded apply.
                if (std::string(c.plist) != plist) continue;
                std::string what =
                    std::string(plist) + " " + c.frame + " scale " + std::to_string(scale);
                eng::SpriteFrame* f = frames.getSpriteFrameByName(c.frame);
                ASSERT_NE(f, nullptr) << what;
                EXPECT_EQ(f->getTexture(), tex) << what;
                EXPECT_EQ(f->getRect(), Rect(c.rectPx.origin / scale, c.rectPx.size / scale))
                    << what;
                EXPECT_EQ(f->isRotated(), c.rotated) << what;
                EXPECT_EQ(f->getOffset(), c.offsetPx / scale) << what;
                EXPECT_EQ(f->getOriginalSize(), c.originalPx / scale) << what;
            }
        }
    }
    // This relies on format 0 being the last sheet in the loop and on the removal before it: a
    // rotated.png left from format 3 would make it fail.
    EXPECT_EQ(frames.getSpriteFrameByName("rotated.png"), nullptr);  // format 0 has none
    EXPECT_EQ(frames.getSpriteFrameByName("missing.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, FindsTheSheetTextureNextToThePlist) {
    // The sheet is copied under the name copyAs with a single picture beside it, so a successful
    // load shows which naming rule found the texture.
    struct Case {
        const char* plist;
        const char* copyAs;
        const char* png;  // the only image written next to it
        bool loads;
    };
    const Case cases[] = {
        {"sheet_format2.plist", "a.plist", "sheet.png", true},            // textureFileName
        {"sheet_format3.plist", "b.plist", "sheet3.png", true},           // realTextureFileName
        {"sheet_format2.plist", "fallback.plist", "fallback.png", true},  // plist name .png
        {"sheet_format0.plist", "c.plist", "c.png", true},                // no texture in metadata
        {"sheet_format2.plist", "lonely.plist", "other.png", false},      // no texture at all
    };
    auto& frames = SpriteFrameCache::getInstance();
    for (const Case& c : cases) {
        reset();
        // A folder of its own per case keeps the pictures of earlier cases out of reach;
        // lonely.plist would otherwise find sheet.png from the first case.
        support::TempDir dir;
        rtest::copyFile(rtest::dataFile(c.plist), dir.file(c.copyAs));
        support::writeFile(dir.file(c.png), eng::encodePng(rtest::patternImage(64, 64)));
        // Found through the search paths; the texture then comes from the same folder.
        eng::FileUtils::getInstance().setSearchPaths({dir.path()});
        frames.addSpriteFramesWithFile(c.copyAs);
        eng::SpriteFrame* f = frames.getSpriteFrameByName("trimmed.png");
        // Without a texture the sheet adds no frames and does not count as loaded, although its
        // plist can be read.
        EXPECT_EQ(f != nullptr, c.loads) << c.copyAs;
        EXPECT_EQ(frames.isSpriteFramesWithFileLoaded(c.copyAs), c.loads) << c.copyAs;
        if (f) {
            // The full path proves that the picture came from the plist's folder and under the
            // expected name.
            EXPECT_EQ(f->getTexture()->getPath(), dir.file(c.png)) << c.copyAs;
        }
    }

    // An explicit texture file wins over the metadata.
    reset();
    // This picture is 32 pixels wide where the other sheets here use 64, so the width alone tells
    // which file was used.
    support::writeFile(dir_.file("chosen.png"), eng::encodePng(rtest::patternImage(32, 32)));
    frames.addSpriteFramesWithFile(rtest::dataFile("sheet_format2.plist"), dir_.file("chosen.png"));
    ASSERT_NE(frames.getSpriteFrameByName("plain.png"), nullptr);
    EXPECT_EQ(frames.getSpriteFrameByName("plain.png")->getTexture()->getPixelsWide(), 32);
}

TEST_F(SpriteFrameCacheTest, ANewerSheetWinsAndRemovingASheetTakesOnlyItsOwnFrames) {
    auto& frames = SpriteFrameCache::getInstance();
    const std::string f2 = rtest::dataFile("sheet_format2.plist");
    const std::string f3 = rtest::dataFile("sheet_format3.plist");
    // Two textures with different keys: the texture of a frame then shows which sheet supplied it.
    eng::Texture2D* t2 = sheetTexture(1.f, "t2");
    eng::Texture2D* t3 = sheetTexture(1.f, "t3");

    frames.addSpriteFramesWithFile(f2, t2);
    frames.addSpriteFramesWithFile(f3, t3);  // same frame names: these replace sheet 2's
    EXPECT_EQ(frames.getSpriteFrameByName("plain.png")->getTexture(), t3);
    // All the names of sheet 2 now belong to sheet 3, so sheet 2 no longer counts as loaded, and
    // that is what lets the later call load it again.
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded(f2));

    frames.removeSpriteFramesFromFile(f2);  // nothing of sheet 2 is left to remove
    EXPECT_EQ(frames.getSpriteFrameByName("plain.png")->getTexture(), t3);

    frames.addSpriteFramesWithFile(f2, t2);  // back again: sheet 2 is reloaded
    EXPECT_EQ(frames.getSpriteFrameByName("plain.png")->getTexture(), t2);
    // Only sheet 3 has the alias, so reloading sheet 2 leaves it alone while plain.png changes
    // hands.
    EXPECT_EQ(frames.getSpriteFrameByName("trimmed_alias.png")->getTexture(), t3);

    // Ownership goes by the sheet that last supplied a name: sheet 3 also lists plain.png, but
    // sheet 2 has taken it back, so it stays.
    frames.removeSpriteFramesFromFile(f3);
    EXPECT_EQ(frames.getSpriteFrameByName("trimmed_alias.png"), nullptr);
    EXPECT_EQ(frames.getSpriteFrameByName("plain.png")->getTexture(), t2);

    // Loading a sheet that is fully loaded keeps its frames as they are.
    eng::SpriteFrame* before = frames.getSpriteFrameByName("rotated.png");
    // The other texture is passed on purpose: a reload would build new frames on t3, and the
    // unchanged address shows that none took place.
    frames.addSpriteFramesWithFile(f2, t3);
    EXPECT_EQ(frames.getSpriteFrameByName("rotated.png"), before);

    // A frame added by hand replaces the sheet's, and the sheet counts as damaged.
    eng::SpriteFrame* own = eng::SpriteFrame::create(t3, {1, 1, 2, 2});
    // From here plain.png no longer belongs to sheet 2, so removing that sheet takes rotated.png
    // and leaves this frame, which has to be removed by name.
    frames.addSpriteFrame(own, "plain.png");
    EXPECT_EQ(frames.getSpriteFrameByName("plain.png"), own);
    frames.removeSpriteFramesFromFile(f2);
    EXPECT_EQ(frames.getSpriteFrameByName("plain.png"), own);
    EXPECT_EQ(frames.getSpriteFrameByName("rotated.png"), nullptr);
    frames.removeSpriteFrameByName("plain.png");
    EXPECT_EQ(frames.getSpriteFrameByName("plain.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovingUnusedFramesKeepsThoseHeldElsewhere) {
    auto& frames = SpriteFrameCache::getInstance();
    const std::string f3 = rtest::dataFile("sheet_format3.plist");
    frames.addSpriteFramesWithFile(f3, sheetTexture(1.f));
    // A second owner besides the cache, which is what makes this frame count as used.
    eng::RefPtr<eng::SpriteFrame> kept(frames.getSpriteFrameByName("trimmed.png"));
    // A reference still waiting in the pool would count as a holder too, so the pool is drained
    // before unused frames are looked for.
    eng::AutoreleasePool::getInstance().clear();

    frames.removeUnusedSpriteFrames();
    EXPECT_EQ(frames.getSpriteFrameByName("plain.png"), nullptr);
    EXPECT_EQ(frames.getSpriteFrameByName("rotated.png"), nullptr);
    // Listed under two names, still held: both names stay.
    EXPECT_EQ(frames.getSpriteFrameByName("trimmed.png"), kept.get());
    EXPECT_EQ(frames.getSpriteFrameByName("trimmed_alias.png"), kept.get());
    // Losing some of its frames is enough for the sheet to stop counting as loaded, though two
    // names remain.
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded(f3));

    // With the outside owner gone only the cache holds the frame, and being listed under two names
    // must not count as use.
    kept = nullptr;
    frames.removeUnusedSpriteFrames();
    EXPECT_EQ(frames.getSpriteFrameByName("trimmed.png"), nullptr);
    EXPECT_EQ(frames.getSpriteFrameByName("trimmed_alias.png"), nullptr);

    frames.addSpriteFramesWithFile(f3, sheetTexture(1.f));  // a damaged sheet loads again
    EXPECT_NE(frames.getSpriteFrameByName("plain.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, BadSheetsAddNothingAndKeepWhatIsLoaded) {
    auto& frames = SpriteFrameCache::getInstance();
    eng::Texture2D* tex = sheetTexture(1.f);
    frames.addSpriteFramesWithFile(rtest::dataFile("sheet_format2.plist"), tex);
    eng::SpriteFrame* plain = frames.getSpriteFrameByName("plain.png");

    for (const char* bad : {"malformed_sheet.plist", "no_such_sheet.plist"}) {
        // Both ways of loading are tried, with a given texture and with the texture looked up from
        // the plist; neither may throw or mark the sheet as loaded.
        frames.addSpriteFramesWithFile(rtest::dataFile(bad), tex);
        frames.addSpriteFramesWithFile(rtest::dataFile(bad));
        EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded(rtest::dataFile(bad))) << bad;
    }
    // A null texture makes even a good sheet add nothing: plain.png keeps its address, and the
    // alias, which only this sheet has, does not appear.
    frames.addSpriteFramesWithFile(rtest::dataFile("sheet_format3.plist"), nullptr);
    EXPECT_EQ(frames.getSpriteFrameByName("plain.png"), plain);
    EXPECT_EQ(frames.getSpriteFrameByName("trimmed_alias.png"), nullptr);

    // Values that make no sense are read as far as they go; sizes never turn negative.
    frames.addSpriteFramesWithFile(rtest::dataFile("odd_values_sheet.plist"), tex);
    // Expected frames at scale 1, where pixels and points are equal. A negative origin is kept, as
    // in {3, -4}, while a width or height that cannot be used becomes 0.
    struct Case {
        const char* name;
        Rect rect;
        bool rotated;
    };
    const Case cases[] = {
        {"short.png", {5, 0, 0, 0}, true},
        {"negative.png", {3, -4, 0, 0}, false},
        {"huge.png", {0, 2, 3, 0}, false},
    };
    for (const Case& c : cases) {
        eng::SpriteFrame* f = frames.getSpriteFrameByName(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->getRect(), c.rect) << c.name;
        EXPECT_EQ(f->isRotated(), c.rotated) << c.name;
        // In these three entries the original size comes out equal to the size of the rectangle.
        EXPECT_EQ(f->getOriginalSize(), c.rect.size) << c.name;
    }
    // An entry that cannot be read as a frame is skipped without stopping the others in the same
    // sheet.
    EXPECT_EQ(frames.getSpriteFrameByName("notadict.png"), nullptr);
}

// Collects the developer warnings for the life of one test.
class CapturedWarnings {
  public:
    // Installing the sink returns the one it replaces, which is kept for the destructor. The
    // lambda holds this, so the object must stay where it is while installed. lines is declared
    // before previous_ and therefore exists before the sink can be called.
    CapturedWarnings()
        : previous_(eng::setWarnSink([this](const std::string& line) { lines.push_back(line); })) {}
    // Puts the earlier sink back before lines is destroyed, so no warning can reach a dead object.
    ~CapturedWarnings() { eng::setWarnSink(std::move(previous_)); }
    std::vector<std::string> lines;

  private:
    eng::WarnSink previous_;
};

// Creating a sprite from an unknown name gives a sprite without a texture, so the warning is the
// only hint at the cause.
TEST_F(SpriteFrameCacheTest, AMisspeltFrameSaysWhyItDrawsNothing) {
    SpriteFrameCache::getInstance().addSpriteFrame(
        eng::SpriteFrame::create(sheetTexture(1.f), Rect(0, 0, 8, 8)), "ball.png");
    CapturedWarnings warnings;
    eng::Sprite* found = eng::Sprite::createWithSpriteFrameName("ball.png");
    // Checked before the misspelt lookup, so the single line expected at the end can only come
    // from bal.png.
    EXPECT_TRUE(warnings.lines.empty());
    eng::Sprite* misspelt = eng::Sprite::createWithSpriteFrameName("bal.png");
    ASSERT_NE(misspelt, nullptr);  // still a sprite, an empty one
    EXPECT_EQ(misspelt->getTexture(), nullptr);
    EXPECT_NE(found->getTexture(), nullptr);
    EXPECT_EQ(warnings.lines, std::vector<std::string>{"missing sprite frame: bal.png"});
}

TEST_F(SpriteFrameCacheTest, MissingPicturesAndFontsAreWarnedOnce) {
    struct Case {
        const char* what;
        // The load is stored as a call, so that it runs only once the recorder of its case is in
        // place.
        std::function<void()> load;
        std::string expected;
    };
    const std::string picture = dir_.file("nothing.png");
    const std::string font = dir_.file("nothing.fnt");
    const Case cases[] = {
        {"picture", [&] { eng::Sprite::create(picture); }, "missing picture: " + picture},
        {"font", [&] { eng::Label::createWithBMFont(font, "hi"); }, "missing font: " + font},
    };
    for (const Case& c : cases) {
        CapturedWarnings warnings;
        c.load();
        // Comparing the whole list also catches a second warning for the same file.
        EXPECT_EQ(warnings.lines, std::vector<std::string>{c.expected}) << c.what;
    }
}

}  // namespace
