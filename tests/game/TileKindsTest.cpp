// Tile kinds per theme, the second-backdrop art of a level start, and the mask test.

#include <gtest/gtest.h>

#include <string>

#include "game/CollisionMask.h"
#include "game/TileKinds.h"

namespace {

using tiles::Theme;

// Tables of theme and tile number are checked against answers written out by hand, so a changed
// mapping shows as the row that broke. A theme's frame is translated to a common kind, which
// decides whether it is solid, while a separate number picks the shape used for contact. The
// alternate art test runs that mapping from the other end: Retro 89 becomes 156, which must read
// back as 89. The mask tests build their sheets from plain text, 256 characters to a pixel row.
struct KindCase {
    Theme theme;
    std::uint32_t gid;
    int kind;
    // Differs from the gid in just two rows, Futuristic 130 and 141, which take the shape of tile
    // 7. The other rows keep their own frame's shape even where the kind changes, as Retro 121
    // does with kind 21.
    int maskTile;
};

TEST(TileKinds, ThemesTranslateTheirFramesAndAlternateArtBackToTheKind) {
    const KindCase cases[] = {
        {Theme::Cartoon, 122, 122, 122},    {Theme::Cartoon, 40, 40, 40},
        {Theme::Futuristic, 2, 2, 2},       {Theme::Futuristic, 122, 2, 122},
        {Theme::Futuristic, 125, 3, 125},   {Theme::Futuristic, 130, 7, 7},
        {Theme::Futuristic, 141, 7, 7},     {Theme::Futuristic, 7, 7, 7},
        {Theme::Futuristic, 152, 65, 152},  {Theme::Futuristic, 172, 67, 172},
        {Theme::Futuristic, 160, 69, 160},  {Theme::Futuristic, 177, 71, 177},
        {Theme::Futuristic, 150, 150, 150}, {Theme::Doodle, 140, 40, 140},
        {Theme::Doodle, 40, 40, 40},        {Theme::Doodle, 152, 19, 152},
        {Theme::Doodle, 185, 65, 185},      {Theme::Doodle, 200, 80, 200},
        {Theme::Doodle, 156, 156, 156},     {Theme::Retro, 156, 89, 156},
        {Theme::Retro, 155, 88, 155},       {Theme::Retro, 121, 21, 121},
        {Theme::Retro, 207, 87, 207},       {Theme::Retro, 208, 208, 208},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE("theme " + std::to_string(static_cast<int>(c.theme)) + " gid " +
                     std::to_string(c.gid));
        EXPECT_EQ(tiles::kindForGid(c.theme, c.gid), c.kind);
        EXPECT_EQ(tiles::maskTileForGid(c.theme, c.gid), c.maskTile);
    }
}

TEST(TileKinds, SolidKinds) {
    for (int k = 0; k <= 130; ++k) {
        // Leaves 0, 2, 3 and 51 to 89 as not solid, so the loop crosses each edge: 3 to 4, 50 to
        // 51 and 89 to 90.
        const bool solid = k == 1 || (k >= 4 && k <= 50) || k >= 90;
        EXPECT_EQ(tiles::isSolidKind(k), solid) << "kind " << k;
    }
}

// A gid with no alternate in its theme comes back unchanged, as 89 does in Doodle.
TEST(TileKinds, AlternateArtOfTheSecondBackdropIsReadBackAsTheSameKind) {
    struct Case {
        Theme theme;
        std::uint32_t gid, alternate;
    };
    const Case cases[] = {
        {Theme::Retro, 89, 156},     {Theme::Doodle, 89, 89},  {Theme::Retro, 88, 155},
        {Theme::Doodle, 18, 151},    {Theme::Doodle, 20, 153}, {Theme::Retro, 21, 121},
        {Theme::Retro, 50, 150},     {Theme::Doodle, 61, 181}, {Theme::Doodle, 72, 192},
        {Theme::Retro, 76, 196},     {Theme::Retro, 87, 207},  {Theme::Doodle, 73, 73},
        {Theme::Futuristic, 21, 21}, {Theme::Cartoon, 61, 61}, {Theme::Doodle, 91, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("gid " + std::to_string(c.gid));
        EXPECT_EQ(tiles::alternateArtGid(c.theme, c.gid), c.alternate);
        EXPECT_EQ(tiles::kindForGid(c.theme, c.alternate), tiles::kindForGid(c.theme, c.gid));
    }
}

TEST(TileKinds, WorldOfEachTheme) {
    EXPECT_EQ(tiles::worldForTheme("Cartoon"), 0);
    EXPECT_EQ(tiles::worldForTheme("Futuristic"), 1);
    EXPECT_EQ(tiles::worldForTheme("Doodle"), 2);
    EXPECT_EQ(tiles::worldForTheme("Retro"), 3);
    // A name outside the four themes gets the same world as Retro.
    EXPECT_EQ(tiles::worldForTheme("Neon"), 3);
}

TEST(CollisionMask, TileOriginsOnTheSheet) {
    EXPECT_EQ(CollisionMask::tileOrigin(1, 32, 32), eng::Vec2(0, 0));
    // Tile numbers start at 1 and sixteen 16-pixel tiles fill a row, so 16 begins at x 240 and 17
    // wraps to y 16.
    EXPECT_EQ(CollisionMask::tileOrigin(16, 32, 32), eng::Vec2(240, 0));
    EXPECT_EQ(CollisionMask::tileOrigin(17, 32, 32), eng::Vec2(0, 16));
    EXPECT_EQ(CollisionMask::tileOrigin(7, 32, 32), eng::Vec2(96, 0));
}

TEST(CollisionMask, ContactNeedsTheSameOffsetSolidInBoth) {
    std::string text(256 * 32, '0');
    text[11 + 0 * 256] = '1';      // the ball, column 11 of its tile
    text[48 + 2 + 3 * 256] = '1';  // tile 4 at (48, 0): its cell (2, 3)
    const CollisionMask mask(text);
    // ball (11, 0) + (i, j) against tile (48 + 2 - 11 + 11, ...) lines up at i = 0, j = 0
    EXPECT_TRUE(mask.collides({1, 1}, {11, 0}, {50, 3}));
    EXPECT_FALSE(mask.collides({1, 1}, {11, 0}, {51, 3}));
    // The 5 by 16 area meets because its first cell is solid in both. An area with a zero side has
    // no cell to compare, so the next two cases give no contact.
    EXPECT_TRUE(mask.collides({5, 16}, {11, 0}, {50, 3}));
    EXPECT_FALSE(mask.collides({0, 16}, {11, 0}, {50, 3}));
    EXPECT_FALSE(mask.collides({5, 0}, {11, 0}, {50, 3}));
}

TEST(CollisionMask, TextShorterThanTheSheetReadsEmptyBeyondItsEnd) {
    // A mask that stops after the first row: the second row of tiles has no shape.
    const CollisionMask mask(std::string(256, '1'));
    EXPECT_TRUE(mask.collides({1, 1}, {0, 0}, {40, 0}));
    // The second area begins at character 16 * 256 = 4096, far past the 256 given.
    EXPECT_FALSE(mask.collides({16, 16}, {0, 0}, {0, 16}));
    EXPECT_FALSE(CollisionMask().collides({16, 16}, {0, 0}, {0, 0}));
    // Any character but '1' is empty and still takes its place.
    const CollisionMask lines(std::string("1\n1", 3));
    EXPECT_TRUE(lines.isSolid(2));
    EXPECT_FALSE(lines.isSolid(1));
    EXPECT_FALSE(lines.isSolid(-1));
}

}  // namespace
