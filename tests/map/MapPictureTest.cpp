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

// A see-through tile on a layer above an opaque one shows both ("over"), a see-through tile
// over nothing keeps its own colour and alpha, and the picture may be far wider than
// 32,767 pixels: the last cell of a 1,100-cell row lands at its place.
TEST_F(MapPicture, LayersStackWithOverBlendingOnPicturesOfAnyWidth) {
    eng::Image sheet;
    sheet.width = 64;
    sheet.height = 32;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) sheet.rgba.insert(sheet.rgba.end(), {200, 100, 50, 255});
        for (int x = 0; x < 32; ++x) sheet.rgba.insert(sheet.rgba.end(), {0, 0, 255, 128});
    }
    const std::vector<std::uint8_t> png = eng::encodePng(sheet);
    std::ofstream(dir_.file("two.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const int w = 1100;
    std::vector<std::uint32_t> back(w, 0), front(w, 0);
    back[0] = back[w - 1] = 1;
    front[0] = front[1] = front[w - 1] = 2;
    auto layer = [&](const char* name, const std::vector<std::uint32_t>& gids) {
        return std::string(" <layer name=\"") + name + "\" width=\"" + std::to_string(w) +
               "\" height=\"1\">\n  <data encoding=\"base64\" compression=\"zlib\">" +
               mtest::levelData(gids) + "</data>\n </layer>\n";
    };
    const std::string tmx = "<map width=\"" + std::to_string(w) +
                            "\" height=\"1\" tilewidth=\"32\" tileheight=\"32\">\n"
                            " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" "
                            "tileheight=\"32\">\n  <image source=\"two.png\"/>\n </tileset>\n" +
                            layer("Back", back) + layer("Level", front) + "</map>\n";
    const eng::Image picture = maprender::drawMapPicture(*load(dir_.write("two.tmx", tmx)), 1.f);
    ASSERT_EQ(picture.width, w * 32);
    ASSERT_EQ(picture.height, 32);
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &picture.rgba[(std::size_t(y) * picture.width + x) * 4];
        return std::vector<int>(p, p + 4);
    };
    // Blue at half strength over the opaque tile: (0, 0, 255) * 128/255 + colour * 127/255.
    const std::vector<int> over = {100, 50, 153, 255}, glass = {0, 0, 255, 128},
                           clear = {0, 0, 0, 0};
    const std::pair<int, std::vector<int>> expected[] = {{0, over},
                                                         {31, over},
                                                         {32, glass},
                                                         {63, glass},
                                                         {64, clear},
                                                         {(w - 2) * 32 + 31, clear},
                                                         {(w - 1) * 32, over},
                                                         {w * 32 - 1, over}};
    for (const auto& [x, colour] : expected)
        for (int y : {0, 31}) EXPECT_EQ(at(x, y), colour) << "pixel " << x << "," << y;
    // The same picture, whatever the number of threads.
    EXPECT_EQ(maprender::drawMapPicture(*maps_.back(), 1.f, 1).rgba, picture.rgba);
    EXPECT_EQ(maprender::drawMapPicture(*maps_.back(), 1.f, 3).rgba, picture.rgba);
}

}  // namespace
