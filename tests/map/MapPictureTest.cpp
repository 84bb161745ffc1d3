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

// A half-transparent tile over a transparent background: every pixel painted exactly once,
// the two triangles of each quad included, and nothing outside the tiles.
TEST_F(MapPicture, SeeThroughTilesArePaintedOncePerPixel) {
    eng::Image sheet;
    sheet.width = 32;
    sheet.height = 32;
    for (int i = 0; i < 32 * 32; ++i) sheet.rgba.insert(sheet.rgba.end(), {200, 100, 50, 128});
    const std::vector<std::uint8_t> png = eng::encodePng(sheet);
    std::ofstream(dir_.file("glass.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const eng::Image picture = maprender::drawMapPicture(
        *load(dir_.write("glass.tmx", mtest::simpleMap(3, 2, "glass.png", {1, 0, 1, 0, 1, 0}))),
        1.5f);
    ASSERT_EQ(picture.width, 144);
    ASSERT_EQ(picture.height, 96);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int column = x / 48, row = y / 48;
            const bool tile = (column + row * 3) % 2 == 0;
            const std::uint8_t* p = &picture.rgba[(std::size_t(y) * picture.width + x) * 4];
            ASSERT_EQ(p[3], tile ? 128 : 0) << "pixel " << x << "," << y;
            if (tile) {
                ASSERT_EQ(p[0], 200) << "pixel " << x << "," << y;
            }
        }
    }
}

}  // namespace
