// Maps saved by Tiled itself (see data/make_fixtures.py): one map in every layer-data
// format Tiled writes, and once with its tile set in an external .tsx file. All of them
// must read the same, and draw exactly the picture Tiled draws of them.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "engine/ImageCodec.h"
#include "maprender/MapPicture.h"

namespace {

using mtest::fixture;
using mtest::gidsOf;

class TiledFixture : public mtest::MapTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TiledFixture, ReadsPropertiesTileSetAndLayersWithFlagsStripped) {
    QTMXMap* map = load(fixture(GetParam()));
    EXPECT_EQ(map->getWidth(), 8);
    EXPECT_EQ(map->getHeight(), 3);
    EXPECT_EQ(map->getTileWidth(), 8);
    EXPECT_EQ(map->getTileHeight(), 8);
    EXPECT_EQ(map->getProperty("StartDirection"), "1");
    EXPECT_EQ(map->getProperty("Author"), "fixture");
    EXPECT_EQ(map->getProperty("Missing"), "");

    ASSERT_EQ(map->getTileSets().size(), 1u);
    const QTMXTileSet* set = map->getTileSet("tiles");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->firstGid, 1);
    EXPECT_EQ(set->tileWidth, 8);
    EXPECT_EQ(set->tileHeight, 8);
    EXPECT_EQ(set->spacing, 2);
    EXPECT_EQ(set->margin, 1);
    // Named relative to the map (or to the .tsx in its own folder), not to the search paths.
    EXPECT_EQ(set->imageSize, eng::Size(30.f, 20.f));

    // The object group is skipped; the layers are the map's children in file order.
    ASSERT_EQ(map->getLayers().size(), 2u);
    ASSERT_EQ(map->getChildrenCount(), 2u);
    EXPECT_EQ(map->getChildren()[0], map->getLayer("Back"));
    EXPECT_EQ(map->getChildren()[1], map->getLayer("Level"));

    const QTMXLayer* level = map->getLayer("Level");
    EXPECT_EQ(level->getTileSet(), set);
    const std::vector<std::uint32_t> expected = {2, 2, 2, 2, 2, 2, 2, 2,  //
                                                 6, 6, 6, 6, 6, 6, 6, 6,  //
                                                 1, 0, 3, 4, 0, 5, 0, 6};
    EXPECT_EQ(gidsOf(*level), expected);
    EXPECT_EQ(gidsOf(*map->getLayer("Back")),
              (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                          0, 4, 0, 0, 1, 0, 3, 0}));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 8; ++c) {
            const eng::Vec2 cell(static_cast<float>(c), static_cast<float>(r));
            EXPECT_EQ(level->GetTileSpriteAt(cell) != nullptr, level->GetTileAt(cell) != 0)
                << "cell " << c << "," << r;
        }
    }
}

// The picture compares every pixel of every tile: the eight flip combinations of two tiles
// (one in each row of the sheet), the margin and spacing of the sheet, and the cell
// placement with row 0 at the top.
TEST_P(TiledFixture, DrawsEveryFlipCombinationExactlyAsTiledDoes) {
    std::ifstream in(fixture("flips_tiled.png"), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const eng::Image tiled = eng::decodePng(bytes);
    ASSERT_FALSE(tiled.empty());

    const eng::Image ours = maprender::drawMapPicture(*load(fixture(GetParam())), 1.f);
    ASSERT_EQ(ours.width, tiled.width);
    ASSERT_EQ(ours.height, tiled.height);
    int wrong = 0;
    for (int y = 0; y < ours.height; ++y) {
        for (int x = 0; x < ours.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * ours.width + x) * 4;
            const bool same = std::equal(&ours.rgba[i], &ours.rgba[i] + 4, &tiled.rgba[i]);
            if (!same && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " of cell " << x / 8 << "," << y / 8
                              << " differs from Tiled's picture";
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, TiledFixture,
                         ::testing::Values("flips_csv.tmx", "flips_base64.tmx", "flips_zlib.tmx",
                                           "flips_gzip.tmx", "flips_tsx.tmx"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(6, name.size() - 10);
                         });

}  // namespace
