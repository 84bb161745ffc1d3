// The map renderer's picture beyond scale 1, and its blending of see-through tiles.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "MapTestSupport.h"
#include "engine/ImageCodec.h"
#include "maprender/MapPicture.h"

namespace {

class MapPicture : public mtest::MapTest {};

TEST_F(MapPicture, ScaledPictureIsTiledsPictureWithEveryPixelEnlarged) {
    std::ifstream in(mtest::fixture("flips_tiled.png"), std::ios::binary);
    const eng::Image tiled = eng::decodePng(std::vector<std::uint8_t>(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    QTMXMap* map = load(mtest::fixture("flips_zlib.tmx"));
    map->setPosition(-100, 37);  // where the game scrolled it does not matter
    const eng::Image big = maprender::drawMapPicture(*map, 3.f);
    ASSERT_EQ(big.width, tiled.width * 3);
    ASSERT_EQ(big.height, tiled.height * 3);
    int wrong = 0;
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x)
            for (int ch = 0; ch < 4; ++ch)
                wrong += big.rgba[(std::size_t(y) * big.width + x) * 4 + ch] !=
                         tiled.rgba[(std::size_t(y / 3) * tiled.width + x / 3) * 4 + ch];
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(map->getPosition(), eng::Vec2(-100, 37));
}

// Half-transparent tiles over a transparent background: every pixel whose centre a tile
// covers is painted exactly once (the two triangles of each quad, and neighbouring tiles at
// fractional pixel edges, never both), every other pixel stays clear, and mirrored and
// turned tiles keep their alpha like plain ones.
TEST_F(MapPicture, SeeThroughTilesArePaintedOncePerPixel) {
    eng::Image sheet;
    sheet.width = 32;
    sheet.height = 32;
    for (int i = 0; i < 32 * 32; ++i) sheet.rgba.insert(sheet.rgba.end(), {200, 100, 50, 128});
    const std::vector<std::uint8_t> png = eng::encodePng(sheet);
    std::ofstream(dir_.file("glass.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const std::uint32_t H = 0x80000000u, V = 0x40000000u, D = 0x20000000u;
    struct Case {
        float scale;
        std::vector<std::uint32_t> gids;  // 3 x 2 cells
        int width, height;
    };
    const Case cases[] = {
        {1.5f, {1, 0, 1, 0, 1, 0}, 144, 96},
        // Tile edges at 41.6 and 83.2 pixels; the map's top edge is 0.8 pixels down.
        {1.3f, {1, 1 | H, 1 | V, 1 | D, 1 | D | H, 0}, 125, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        const eng::Image picture = maprender::drawMapPicture(
            *load(dir_.write("glass.tmx", mtest::simpleMap(3, 2, "glass.png", c.gids))), c.scale);
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        const double top = picture.height - 64.0 * c.scale;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const double mapX = (x + 0.5) / c.scale, mapY = (y + 0.5 - top) / c.scale;
                const int column = static_cast<int>(mapX / 32), row = static_cast<int>(mapY / 32);
                const bool tile = mapY >= 0 && c.gids[row * 3 + column] != 0;
                const std::uint8_t* p = &picture.rgba[(std::size_t(y) * picture.width + x) * 4];
                ASSERT_EQ(p[3], tile ? 128 : 0) << "pixel " << x << "," << y;
                if (tile) {
                    ASSERT_EQ(p[0], 200) << "pixel " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
