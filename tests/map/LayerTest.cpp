// Cells of a layer: reading, re-pointing, emptying and filling them, and the tile
// rectangles they point to.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MapTestSupport.h"

namespace {

using mtest::fixture;
using mtest::gidsOf;

class Layer : public mtest::MapTest {};

constexpr std::uint32_t H = QTMXLayer::kFlippedHorizontally;
constexpr std::uint32_t V = QTMXLayer::kFlippedVertically;
constexpr std::uint32_t D = QTMXLayer::kFlippedDiagonally;

TEST_F(Layer, TileRectanglesHonourSpacingAndMargin) {
    // 32-pixel tiles, spacing 2, margin 1 on a 256-pixel-wide image: (256 - 2 + 2) / 34
    // gives 7 whole tiles per row.
    dir_.writeSheet("sheet.png", 256, 256);
    const std::string text =
        "<map width=\"1\" height=\"1\" tilewidth=\"32\" tileheight=\"32\">"
        "<tileset firstgid=\"5\" name=\"t\" tilewidth=\"32\" tileheight=\"30\" spacing=\"2\" "
        "margin=\"1\"><image source=\"sheet.png\"/></tileset>"
        "<layer name=\"Level\" width=\"1\" height=\"1\"><data>" +
        mtest::levelData({5}) + "</data></layer></map>";
    const QTMXLayer* layer = load(dir_.write("spacing.tmx", text))->getLayer("Level");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTilesPerRow(), 7);
    struct Case {
        std::uint32_t gid;
        eng::Rect rect;
    } cases[] = {
        {5, {1, 1, 32, 30}},                    // the first tile, inside the margin
        {5 + 6, {205, 1, 32, 30}},              // last of the first row: 1 + 34 * 6
        {5 + 7, {1, 33, 32, 30}},               // wraps: 1 + (30 + 2) * 1
        {5 + 9, {69, 33, 32, 30}},              // 1 + 34 * 2
        {5 + 9 + H + V + D, {69, 33, 32, 30}},  // flags do not move the picture
        {4, eng::Rect::ZERO},                   // below the first gid
        {0, eng::Rect::ZERO},
    };
    for (const Case& c : cases) EXPECT_EQ(layer->GetRectForTileNo(c.gid), c.rect) << c.gid;
}

TEST_F(Layer, SettingZeroRemovesTheSpriteFromViewAndFromTheLayer) {
    QTMXLayer* level = load(fixture("flips_csv.tmx"))->getLayer("Level");
    level->update(0.f);  // the whole 8 x 3 map lies in the window
    const eng::Vec2 cell(3, 1);
    eng::RefPtr<QTileSprite> sprite(level->GetTileSpriteAt(cell));
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->getParent(), level);
    eng::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(sprite->getReferenceCount(), 3u);  // ours, the layer's, the batch's child list

    level->SetTileAt(cell, 0);
    EXPECT_EQ(level->GetTileAt(cell), 0u);
    EXPECT_EQ(level->GetTileSpriteAt(cell), nullptr);
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_EQ(sprite->getReferenceCount(), 1u);  // only ours is left
    EXPECT_EQ(level->getChildrenCount(), 20u);   // 21 tiles less that one
}

TEST_F(Layer, RePointingKeepsTheSpriteAndItsOrientation) {
    QTMXLayer* level = load(fixture("flips_csv.tmx"))->getLayer("Level");
    level->update(0.f);
    struct Case {
        eng::Vec2 cell;
        std::uint32_t newGid;
    } cases[] = {
        {{5, 0}, 4},          // diagonal + horizontal: turned 90 degrees
        {{7, 0}, 3 | V},      // all three bits: flags of the new gid are not applied
        {{1, 0}, 5 | D | H},  // flipped horizontally
        {{0, 2}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cell.x << "," << c.cell.y);
        QTileSprite* before = level->GetTileSpriteAt(c.cell);
        ASSERT_NE(before, nullptr);
        const float rotation = before->getRotation();
        const bool fx = before->isFlippedX(), fy = before->isFlippedY();
        const eng::Vec2 position = before->getPosition();

        level->SetTileAt(c.cell, c.newGid);
        EXPECT_EQ(level->GetTileSpriteAt(c.cell), before);
        EXPECT_EQ(level->GetTileAt(c.cell), c.newGid & ~QTMXLayer::kFlipMask);
        EXPECT_EQ(before->getTextureRect(), level->GetRectForTileNo(c.newGid));
        EXPECT_EQ(before->getRotation(), rotation);
        EXPECT_EQ(before->isFlippedX(), fx);
        EXPECT_EQ(before->isFlippedY(), fy);
        EXPECT_EQ(before->getPosition(), position);
        EXPECT_EQ(before->getParent(), level);
    }
}

// The play reads a cell's orientation (a gravity switch points by it) from the layer, so
// it must agree with the sprite wherever there is one, and hold where there is none.
TEST_F(Layer, ACellIsFlippedVerticallyAsItsSpriteIsDrawnWithOrWithoutASprite) {
    QTMXLayer* level = load(fixture("flips_csv.tmx"))->getLayer("Level");
    ASSERT_NE(level, nullptr);
    for (int row = 0; row < level->getHeight(); ++row) {
        for (int column = 0; column < level->getWidth(); ++column) {
            const eng::Vec2 cell(static_cast<float>(column), static_cast<float>(row));
            const QTileSprite* sprite = level->GetTileSpriteAt(cell);
            SCOPED_TRACE(::testing::Message() << column << "," << row);
            EXPECT_EQ(level->isFlippedVertically(cell), sprite != nullptr && sprite->isFlippedY());
        }
    }
    // Re-pointed, a cell keeps its orientation as its sprite does; emptied, it has none.
    const eng::Vec2 upsideDown(2, 0);  // 2 | V
    ASSERT_TRUE(level->isFlippedVertically(upsideDown));
    level->SetTileAt(upsideDown, 3);
    EXPECT_TRUE(level->isFlippedVertically(upsideDown));
    level->SetTileAt(upsideDown, 0);
    EXPECT_FALSE(level->isFlippedVertically(upsideDown));

    // Past the sprite budget (and with no tile set at all) a cell has no sprite, and still
    // its orientation.
    const std::vector<std::uint32_t> gids = {5 | V, 5 | V | D, 5, 5 | H | V};
    const bool expected[] = {true, false, false, true};
    dir_.writeSheet("sheet.png", 256, 256);
    QTMXMap* map = load(dir_.write("plain.tmx", mtest::simpleMap(4, 1, "sheet.png", gids)));
    QTMXLayer* budgeted = map->getLayer("Level");
    ASSERT_NE(budgeted, nullptr);
    budgeted->setSpriteBudget(0);
    budgeted->prepareWithData(mtest::levelData(gids), "Level", 4, 1, map);
    eng::RefPtr<QTMXLayer> bare(QTMXLayer::create("sheet.png", 4));
    bare->prepareWithData(mtest::levelData(gids), "Level", 4, 1, nullptr);
    for (const QTMXLayer* layer : {budgeted, bare.get()}) {
        for (int column = 0; column < 4; ++column) {
            const eng::Vec2 cell(static_cast<float>(column), 0.f);
            EXPECT_EQ(layer->GetTileSpriteAt(cell), nullptr);
            EXPECT_EQ(layer->isFlippedVertically(cell), expected[column]) << column;
        }
    }
}

TEST_F(Layer, AnEmptyCellGivenATileGetsAPlacedSpriteShownAtOnceWhenInView) {
    QTMXLayer* level = load(fixture("flips_csv.tmx"))->getLayer("Level");
    // Before any window step the window is empty: a new sprite waits for the window.
    level->SetTileAt({1, 2}, 3 | D);
    QTileSprite* waiting = level->GetTileSpriteAt({1, 2});
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->getParent(), nullptr);
    EXPECT_EQ(waiting->getRotation(), 270.f);
    EXPECT_TRUE(waiting->isFlippedX());
    // Centred in its cell, row 0 at the top of the 3-row map.
    EXPECT_EQ(waiting->getPosition(), eng::Vec2(1 * 8 + 4, 3 * 8 - (2 * 8 + 4)));
    level->update(0.f);
    EXPECT_EQ(waiting->getParent(), level);

    level->SetTileAt({4, 2}, 1);
    QTileSprite* shown = level->GetTileSpriteAt({4, 2});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getParent(), level);
    EXPECT_EQ(shown->getLocalZOrder(), 4 + 2 * 8);
}

TEST_F(Layer, CellsOutsideTheLayerAreRefused) {
    QTMXLayer* level = load(fixture("flips_csv.tmx"))->getLayer("Level");
    level->update(0.f);
    const std::vector<std::uint32_t> before = gidsOf(*level);
    const std::size_t attached = level->getChildrenCount();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const eng::Vec2 outside[] = {
        {-1, 0}, {0, -1},    {8, 0},  // one past the last column, not the next row's first cell
        {0, 3},  {-0.5f, 1}, {7.5f, -0.25f}, {nan, 0}, {0, nan}, {1e9f, 1e9f}, {-1e9f, 2},
    };
    for (const eng::Vec2& cell : outside) {
        SCOPED_TRACE(::testing::Message() << cell.x << "," << cell.y);
        EXPECT_EQ(level->GetTileAt(cell), 0u);
        EXPECT_EQ(level->GetTileSpriteAt(cell), nullptr);
        level->SetTileAt(cell, 0);
        level->SetTileAt(cell, 4);
    }
    for (int c : {-1, 8, 0, 1000000}) {
        for (int r : {-1, 3, 1000000}) {
            level->UpdateTileSprite(0, c, r);
            level->UpdateTileSprite(5, c, r);
        }
    }
    EXPECT_EQ(gidsOf(*level), before);
    EXPECT_EQ(level->getChildrenCount(), attached);
    // Fractions inside the layer truncate toward zero.
    EXPECT_EQ(level->GetTileAt({2.9f, 2.99f}), 3u);
}

TEST_F(Layer, ALayerTakenOutOfItsMapForgetsTheMapWhenItGoes) {
    QTMXMap* map = load(fixture("flips_csv.tmx"));
    eng::RefPtr<QTMXLayer> kept(map->getLayer("Level"));
    map->removeChild(kept.get(), true);
    EXPECT_EQ(kept->getMap(), map);
    dropMaps();
    eng::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(kept->getMap(), nullptr);
}

TEST_F(Layer, OutlivesItsMapAndReleasesItsSprites) {
    eng::RefPtr<QTMXLayer> kept(load(fixture("flips_csv.tmx"))->getLayer("Level"));
    eng::RefPtr<QTileSprite> sprite(kept->GetTileSpriteAt({0, 0}));
    dropMaps();
    eng::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(kept->getMap(), nullptr);
    EXPECT_EQ(kept->getParent(), nullptr);
    kept->SetTileAt({0, 0}, 5);
    kept->SetTileAt({1, 2}, 2 | H);
    EXPECT_EQ(kept->GetTileAt({1, 2}), 2u);
    EXPECT_EQ(kept->GetTileSpriteAt({0, 0}), sprite);
    EXPECT_EQ(sprite->getTextureRect(), kept->GetRectForTileNo(5));

    kept = nullptr;
    EXPECT_EQ(sprite->getReferenceCount(), 1u);
}

}  // namespace
