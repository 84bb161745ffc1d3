// Building the worlds: which sheet is held, what the batch holds and how it is drawn, the
// large-screen and narrow-screen rules, and what happens with bad input.

#include <cstdio>
#include <string>

#include "BackdropTestSupport.h"
#include "engine/ImageCodec.h"
#include "engine/LayerColor.h"
#include "engine/Renderer.h"
#include "support/TempDir.h"

namespace bgtest {
namespace {

// Adds nothing to the fixture but a suite name of its own. SetUp has already made a 480 point wide
// SD screen with a running scene, and tests that need another call setScreen again.
class BackgroundNodeTest : public BackdropTest {};

// One row for each world and variant. Doodle has a sheet per variant, while the other worlds draw
// both variants from one. Keep the order: a later test takes kWorlds[4] as Doodle's first variant.
const struct WorldCase {
    Worlds world;
    int variant;
    const char* sheet;
    const char* image;
} kWorlds[] = {
    {Cartoon, 1, "CartoonBackground.plist", "CartoonBackground.png"},
    {Cartoon, 2, "CartoonBackground.plist", "CartoonBackground.png"},
    {Futuristic, 1, "FuturisticBackground.plist", "FuturisticBackground.png"},
    {Futuristic, 2, "FuturisticBackground.plist", "FuturisticBackground.png"},
    {Doodle, 1, "DoodleBackground_1.plist", "DoodleBackground_1.png"},
    {Doodle, 2, "DoodleBackground_2.plist", "DoodleBackground_2.png"},
    {Retro, 1, "RetroBackground.plist", "RetroBackground.png"},
    {Retro, 2, "RetroBackground.plist", "RetroBackground.png"},
};

// Every sprite of the batch draws from the batch's own texture, and only this world's
// sheet has frames in the cache.
void expectOneSheet(BackgroundNode* bg, const WorldCase& c) {
    const std::string what = std::string(c.sheet) + " variant " + std::to_string(c.variant);
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    // A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_NE(bg->getBatch(), nullptr) << what;
    eng::Texture2D* texture = bg->getBatch()->getTexture();
    EXPECT_NE(texture->getPath().find(c.image), std::string::npos) << what;
    // Nearest sampling everywhere but the Futuristic disc, which is shown magnified.
    EXPECT_EQ(texture->isAliased(), !(c.world == Futuristic && c.variant == 2)) << what;
    // Without this an empty batch would pass, as the loop below would have nothing to check.
    EXPECT_GT(bg->getBatch()->getChildrenCount(), 0u) << what;
    for (eng::Node* n : bg->getBatch()->getChildren()) {
        auto* s = dynamic_cast<eng::Sprite*>(n);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getTexture(), texture) << what << ": a sprite of another sheet";
    }
    // Rows are compared by sheet name, not by position, because variants share sheets: with Retro
    // shown both Retro rows must report loaded, with Doodle 1 just its own row.
    for (const WorldCase& other : kWorlds)
        EXPECT_EQ(frames.isSpriteFramesWithFileLoaded(other.sheet),
                  std::string(other.sheet) == c.sheet)
            << what << " with " << other.sheet;
}

TEST_F(BackgroundNodeTest, CreationSetsTheFieldsAndTheContainerIsTheOnlyChild) {
    BackgroundNode* bg = makeBackdrop();
    // This is the state before PrepareBackground has run: -1 means no world yet, and there is no
    // batch until one is built.
    EXPECT_EQ(bg->getCurrentWorld(), -1);
    EXPECT_EQ(bg->GetBackgroundNo(), 1);
    EXPECT_EQ(bg->getTilesPerRow(), 4);
    EXPECT_EQ(bg->getScreenRect(), eng::Rect(0, 0, 480, 320));
    ASSERT_EQ(bg->getChildrenCount(), 1u);
    EXPECT_EQ(bg->getChildren()[0], bg->getContainer());
    EXPECT_EQ(bg->getContainer()->getContentSize(), eng::Size(480, 320));
    EXPECT_EQ(bg->getBatch(), nullptr);
}

TEST_F(BackgroundNodeTest, EachWorldDrawsFromItsOwnSheetInOneBatchCommandPlusTheRetroShade) {
    for (const WorldCase& c : kWorlds) {
        // setScreen resets the director and empties both caches, so no case can pass on a sheet
        // left by the one before.
        setScreen(568.f, 1.f);
        BackgroundNode* bg = prepared(c.world, c.variant);
        EXPECT_EQ(bg->getCurrentWorld(), c.world);
        EXPECT_EQ(bg->GetBackgroundNo(), c.variant);
        expectOneSheet(bg, c);
        const bool retro = c.world == Retro;
        // The batch is the container's first child. Retro adds a black, partly transparent layer
        // after it, and its z order of 1 keeps it drawn over the tiles.
        ASSERT_EQ(bg->getContainer()->getChildrenCount(), retro ? 2u : 1u);
        if (retro) {
            auto* shade = dynamic_cast<eng::LayerColor*>(bg->getContainer()->getChildren()[1]);
            ASSERT_NE(shade, nullptr);
            EXPECT_EQ(shade->getLocalZOrder(), 1);
            EXPECT_EQ(shade->getOpacity(), 112);
            EXPECT_EQ(shade->getColor(), eng::Color3B::BLACK);
        }
        eng::Renderer r;
        eng::Director::getInstance()->drawScene(r);
        // Sprites that share one texture go out as a single command, so the count is 1, or 2 with
        // the Retro shade. A sprite from another sheet would break the batch and raise it.
        EXPECT_EQ(r.countTriangleCommands(), retro ? 2u : 1u) << c.sheet << " " << c.variant;
        // Command 0 is the batch, so this checks that the texture's sampling setting reaches the
        // renderer.
        EXPECT_EQ(r.getCommands()[0].nearest, !(c.world == Futuristic && c.variant == 2));
    }
}

TEST_F(BackgroundNodeTest, OnlyOneBackdropSheetIsHeldAcrossWorldsNodesAndSceneChanges) {
    // One node through every world and back, as a game scene does at each level.
    BackgroundNode* bg = makeBackdrop();
    // The second round covers the step from the last world back to the first, and the return to
    // sheets that were dropped in the first round.
    for (int round = 0; round < 2; ++round)
        for (const WorldCase& c : kWorlds) {
            bg->PrepareBackground(c.world, c.variant, round);
            expectOneSheet(bg, c);
            tick();
        }
    // The menu's backdrop is still there when the game scene builds its own, and a theme
    // change builds a new menu backdrop while the old one still scrolls for a tick.
    for (const WorldCase& a : kWorlds)
        for (const WorldCase& b : kWorlds) {
            // The two loops make 64 ordered pairs, including a world followed by itself and by its
            // other variant. Each pair needs a new screen, since both backdrops must live in the
            // same scene.
            setScreen(480.f, 1.f);
            BackgroundNode* first = prepared(a.world, a.variant);
            BackgroundNode* second = prepared(b.world, b.variant);
            expectOneSheet(second, b);
            // The old backdrop keeps drawing its own texture; new tiles too.
            eng::Texture2D* old = first->getBatch()->getTexture();
            // The long moves both ways make the old backdrop lay tiles after the second has taken
            // over the frame cache. Those tiles must still come from the texture the old batch
            // holds.
            first->UpdateBackground(700.f);
            first->UpdateBackground(-1500.f);
            for (eng::Node* n : first->getBatch()->getChildren())
                EXPECT_EQ(static_cast<eng::Sprite*>(n)->getTexture(), old);
            tick(3);
        }
}

TEST_F(BackgroundNodeTest, SwitchingDoodleVariantsSwapsSheetsAndTheSameSheetStaysLoaded) {
    BackgroundNode* bg = prepared(Doodle, 1);
    tick();
    bg->PrepareBackground(Doodle, 2, 0);
    tick();
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded("DoodleBackground_2.plist"));
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded("DoodleBackground_1.plist"));
    // Nothing uses the first sheet's picture any more, so it was dropped before the second
    // was loaded (the old batch lived until the tick drained it; the next switch drops it).
    bg->PrepareBackground(Doodle, 2, 0);
    EXPECT_EQ(eng::TextureCache::getInstance().getTextureForKey("DoodleBackground_1.png"), nullptr);

    bg->PrepareBackground(Cartoon, 1, 0);
    // The frame's address serves as proof. If the sheet were dropped and loaded again on the way
    // through variant 2, the name would lead to a new frame object.
    eng::SpriteFrame* sky = frames.getSpriteFrameByName("SkyDay.png");
    ASSERT_NE(sky, nullptr);
    bg->PrepareBackground(Cartoon, 2, 0);
    bg->PrepareBackground(Cartoon, 1, 0);
    EXPECT_EQ(frames.getSpriteFrameByName("SkyDay.png"), sky) << "the sheet was reloaded";
    EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded("CartoonBackground.plist"));
}

TEST_F(BackgroundNodeTest, AVariantOtherThanOneOrTwoIsShownAsVariantOne) {
    // The values lie just below and just above the valid range, below zero and far beyond it.
    for (int variant : {0, 3, -1, 1000}) {
        setScreen(480.f, 1.f);
        BackgroundNode* bg = prepared(Doodle, variant);
        EXPECT_EQ(bg->GetBackgroundNo(), 1) << variant;
        expectOneSheet(bg, kWorlds[4]);
        // Both Cartoon variants use one sheet, so the sheet cannot tell which was built; the
        // number of rows is checked instead.
        BackgroundNode* cartoon = prepared(Cartoon, variant);
        EXPECT_EQ(cartoon->getRows().size(), 3u) << variant;
    }
}

TEST_F(BackgroundNodeTest, TheDoodleBatchGrowsOnScreensWiderThan1024Pixels) {
    struct Case {
        float width, scale;
        float expectScale, expectY;
    };
    // The width in pixels decides. 568 points at scale 2 are 1136 pixels, giving 1136 / 1024 =
    // 1.109375. The 320 point height becomes 355, and half of the extra 35 goes below the screen,
    // hence y = -17.5. The other cases are 960 and 568 pixels wide and stay unscaled.
    for (Case c : {Case{568.f, 2.f, 1136.f / 1024.f, -17.5f}, Case{480.f, 2.f, 1.f, 0.f},
                   Case{568.f, 1.f, 1.f, 0.f}}) {
        for (int variant : {1, 2}) {
            setScreen(c.width, c.scale);
            BackgroundNode* bg = prepared(Doodle, variant);
            EXPECT_FLOAT_EQ(bg->getBatch()->getScale(), c.expectScale) << c.width << "x" << c.scale;
            EXPECT_FLOAT_EQ(bg->getBatch()->getPositionY(), c.expectY) << c.width << "x" << c.scale;
            EXPECT_FLOAT_EQ(bg->getBatch()->getPositionX(), 0.f);
        }
    }
    // The same wide screen leaves Cartoon at scale 1: the growth belongs to Doodle.
    setScreen(568.f, 2.f);
    EXPECT_FLOAT_EQ(prepared(Cartoon, 1)->getBatch()->getScale(), 1.f);
}

TEST_F(BackgroundNodeTest, RetroNightPlacesRocketAndAntennaByTheScreen) {
    struct Case {
        float width, scale, shift;
    };
    // At 568 points the shift is 29 at either scale, but at 480 it depends on the scale: -13 for
    // HD and 0 for SD. Width alone is therefore not enough to place these two.
    for (Case c : {Case{568.f, 1.f, 29.f}, Case{568.f, 2.f, 29.f}, Case{480.f, 2.f, -13.f},
                   Case{480.f, 1.f, 0.f}}) {
        setScreen(c.width, c.scale);
        BackgroundNode* bg = prepared(Retro, 1);
        eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
        eng::Sprite* rocket = nullptr;
        eng::Sprite* antenna = nullptr;
        for (eng::Node* n : bg->getBatch()->getChildren()) {
            auto* s = static_cast<eng::Sprite*>(n);
            // The two sprites are picked out by the frame they show. The test must look before any
            // tick, while they still show their first frames.
            if (s->isFrameDisplayed(frames.getSpriteFrameByName("Rocket1.png"))) rocket = s;
            if (s->isFrameDisplayed(frames.getSpriteFrameByName("Antenna1.png"))) antenna = s;
        }
        ASSERT_TRUE(rocket && antenna);
        // The anchor is the top left corner, so y = 320 hangs the rocket from the top edge. On the
        // narrow HD screen x is -13 + 14 = 1, just inside the left edge.
        EXPECT_EQ(rocket->getPosition(), eng::Vec2(c.shift + 14, 320)) << c.width << " " << c.scale;
        EXPECT_EQ(rocket->getAnchorPoint(), eng::Vec2(0, 1));
        EXPECT_EQ(antenna->getPosition(), eng::Vec2(c.shift + 280, 246))
            << c.width << " " << c.scale;
        EXPECT_FLOAT_EQ(rocket->getScale(), 2.f);
    }
}

TEST_F(BackgroundNodeTest, TheFuturisticGridFillsTheWindowWidthAndZoomsAboutItsCentre) {
    for (float width : {480.f, 568.f}) {
        setScreen(width, 1.f);
        BackgroundNode* bg = prepared(Futuristic, 1);
        EXPECT_FLOAT_EQ(bg->getSquareWidth(), 40.f);
        EXPECT_FLOAT_EQ(bg->getSquareHeight(), 40.f);
        // Squares of 40 points fill 480 by 320 with 12 columns and 8 rows, which makes 96; the
        // other 7 sprites are not part of the grid.
        EXPECT_EQ(bg->getBatch()->getChildrenCount(), 96u + 7u);
        const eng::AffineTransform t = bg->getContainer()->getNodeToWorldTransform();
        // The grid is laid out 480 points wide and the container stretches it. At a width of 568
        // the scale is 568 / 480, about 1.183, so x = 0 stays at 0 and x = 480 lands on 568. The
        // middle height, 160, must not move.
        EXPECT_NEAR(t.apply(eng::Vec2(0, 160)).x, 0.f, 1e-3) << width;
        EXPECT_NEAR(t.apply(eng::Vec2(480, 160)).x, width, 1e-3) << width;
        EXPECT_NEAR(t.apply(eng::Vec2(width / 2, 160)).y, 160.f, 1e-3);
        // The zoom runs for ever, between s and 1.5 s.
        tick(600);
        // For a 480 window the scale runs between 1 and 1.5, for 568 between about 1.183 and
        // 1.775. The small allowance on the upper bound is for float rounding.
        EXPECT_GT(bg->getContainer()->getScale(), width / 480.f);
        EXPECT_LE(bg->getContainer()->getScale(), 1.5f * width / 480.f + 1e-4);
        EXPECT_EQ(bg->getContainer()->getNumberOfRunningActions(), 1);
        // A rebuild stops the zoom and starts from scale 1.
        bg->PrepareBackground(Cartoon, 1, 0);
        EXPECT_EQ(bg->getContainer()->getNumberOfRunningActions(), 0);
        EXPECT_FLOAT_EQ(bg->getContainer()->getScale(), 1.f);
    }
}

TEST_F(BackgroundNodeTest, RemovalStopsTheUpdatesAndDropsRowsAndAnimatedObjects) {
    // The second variants of these two worlds have moving objects and a scheduled update that
    // positions them, so removal has something to undo.
    for (Worlds w : {Doodle, Retro}) {
        setScreen(480.f, 1.f);
        BackgroundNode* bg = prepared(w, 2);
        eng::RefPtr<BackgroundNode> keep(bg);  // alive after its parent lets go of it
        EXPECT_FALSE(bg->getAnimatedObjects().empty());
        EXPECT_TRUE(bg->isScheduled(w == Doodle ? "UpdateWheelCabinPositions"
                                                : "UpdateFlyingCarPositions"));
        // Removal itself must do the clearing, not the destructor: the node is still held by keep,
        // so the checks below read a live object.
        bg->removeFromParent();
        EXPECT_TRUE(bg->getRows().empty());
        EXPECT_TRUE(bg->getAnimatedObjects().empty());
        EXPECT_EQ(bg->getWheel(), nullptr);
        EXPECT_FALSE(bg->isScheduled("UpdateWheelCabinPositions"));
        EXPECT_FALSE(bg->isScheduled("UpdateFlyingCarPositions"));
    }
}

// A sheet that lacks most frames: the elements whose frame is missing are left out, the
// rest is built, and nothing breaks afterwards.
TEST_F(BackgroundNodeTest, AnElementWhoseFrameIsMissingIsLeftOut) {
    const support::TempDir dir;
    eng::Image img;
    img.width = img.height = 64;
    // Each byte is 200, alpha included. The picture's content does not matter, it just has to be
    // larger than the frames cut from it.
    img.rgba.assign(64 * 64 * 4, 200);
    const auto png = eng::encodePng(img);
    const std::string plistHead =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>frames</key>\n<dict>\n";
    // Writes one frame entry. Each frame starts at the picture's corner and has a source size
    // equal to its own size, with no offset or rotation, so trimming plays no part.
    auto frame = [](const char* name, int w, int h) {
        return std::string("<key>") + name + "</key><dict><key>frame</key><string>{{0,0},{" +
               std::to_string(w) + "," + std::to_string(h) +
               "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
               "<key>sourceSize</key><string>{" +
               std::to_string(w) + "," + std::to_string(h) + "}</string></dict>\n";
    };
    const char* plistTail =
        "</dict>\n<key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>%s</string></dict>\n</dict>\n</plist>\n";
    // Doodle's first variant gets no sheet here, so its lookup goes on to the shipped SD graphics
    // that setScreen puts after this directory.
    for (const char* sheet :
         {"CartoonBackground", "DoodleBackground_2", "RetroBackground", "FuturisticBackground"}) {
        dir.write(std::string(sheet) + ".png", png);
        char tail[512];
        // The tail holds one %s, the texture's file name, which must match the picture written
        // just above. The head and the frame entries are not passed through snprintf.
        std::snprintf(tail, sizeof tail, plistTail, (std::string(sheet) + ".png").c_str());
        dir.write(std::string(sheet) + ".plist",
                  plistHead + frame("SkyDay.png", 64, 64) + frame("Cabin1.png", 8, 8) +
                      frame("Ufo2.png", 8, 8) + frame("Beam3.png", 4, 16) + tail);
    }
    for (const WorldCase& c : kWorlds) {
        setScreen(480.f, 1.f, dir.path() + "/");
        BackgroundNode* bg = prepared(c.world, c.variant);
        ASSERT_NE(bg->getBatch(), nullptr);
        // A missing frame must leave no sprite at all, rather than an empty one in the batch.
        for (eng::Node* n : bg->getBatch()->getChildren())
            EXPECT_FALSE(static_cast<eng::Sprite*>(n)->isEmpty()) << c.sheet;
        // None of the frames given above is enough to build a row. Scrolling by 300 then has to
        // cope with an empty list of rows.
        EXPECT_TRUE(bg->getRows().empty());
        bg->UpdateBackground(300.f);
        tick(60 * 40);  // the decorations that are there go round at least once
    }
    // No sheet at all: an empty backdrop.
    setScreen(480.f, 1.f, "none");
    // The name "none" makes setScreen clear the search paths. The batch must still exist, with no
    // children, and ticking must do no harm.
    BackgroundNode* bg = prepared(Retro, 2);
    EXPECT_EQ(bg->getBatch()->getChildrenCount(), 0u);
    tick(10);
}

}  // namespace
}  // namespace bgtest
