// A map's cost is bounded whatever its file claims: the cells of all layers together, the
// tile sprites they create, the inflated layer data, and the reading of tile set files.
// Each hostile map is small on disk and written by the test.

#include <sys/inotify.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "support/PeakMemory.h"

namespace mtest {
namespace {

using MapBudget = MapTest;

// A layer of w x h cells as base64 of a zlib stream of `gid` repeated; small for any size.
std::string layerElement(const std::string& name, int w, int h, std::uint32_t gid) {
    const std::vector<std::uint32_t> gids(static_cast<std::size_t>(w) * h, gid);
    return " <layer name=\"" + name + "\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\">\n  <data encoding=\"base64\" compression=\"zlib\">" +
           base64(zlibCompress(littleEndian(gids))) + "</data>\n </layer>\n";
}

std::string layerName(int i) {
    std::string name = "L";
    name += std::to_string(i);
    return name;
}

std::string mapWith(int w, int h, const std::string& tileSets, const std::string& layers) {
    return "<map width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" tilewidth=\"32\" tileheight=\"32\">\n" + tileSets + layers + "</map>\n";
}

std::string embeddedTileSet(const std::string& image) {
    return " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">\n"
           "  <image source=\"" +
           image + "\"/>\n </tileset>\n";
}

TEST_F(MapBudget, LayersTogetherHoldAtMostTheMapsCells) {
    // 17 layers of 512 x 512 empty cells: 16 fill the budget exactly, the 17th is left
    // empty and the map says why. The file is some 60 kB.
    constexpr int kSide = 512;
    static_assert(16 * std::int64_t{kSide} * kSide == QTMXMap::kMaxMapCells);
    std::string layers;
    for (int i = 1; i <= 17; ++i) layers += layerElement(layerName(i), kSide, kSide, 0);
    const std::string path = dir_.write("layers.tmx", mapWith(kSide, kSide, "", layers));
    ASSERT_LT(std::filesystem::file_size(path), 200u * 1024);
    QTMXMap* map = load(path);
    ASSERT_EQ(map->getLayers().size(), 17u);
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(map->getLayer(layerName(i))->getWidth(), kSide) << i;
    EXPECT_EQ(map->getLayer("L17")->getWidth(), 0);
    EXPECT_EQ(map->getLayer("L17")->getHeight(), 0);
    EXPECT_NE(map->getBudgetProblem().find("L17"), std::string::npos) << map->getBudgetProblem();

    // Within the budget the map reads whole and says nothing.
    const std::string fits = dir_.write(
        "fits.tmx",
        mapWith(kSide, kSide, "",
                layerElement("A", kSide, kSide, 0) + layerElement("B", kSide, kSide, 0)));
    EXPECT_EQ(load(fits)->getBudgetProblem(), "");
}

TEST_F(MapBudget, AMapMakesAtMostItsSpritesAndSaysSo) {
    // Two layers of one tile everywhere: the first takes 3/4 of the sprite budget, the
    // second gets the rest; every cell keeps its gid.
    const std::string sheet = dir_.writeSheet("sheet.png", 64, 64);
    constexpr int kW = 1024;
    constexpr int kH = static_cast<int>(QTMXMap::kMaxMapSprites / kW) * 3 / 4;
    const std::string path = dir_.write(
        "sprites.tmx", mapWith(kW, kH, embeddedTileSet(sheet),
                               layerElement("A", kW, kH, 1) + layerElement("B", kW, kH, 2)));
    QTMXMap* map = load(path);
    const QTMXLayer* a = map->getLayer("A");
    const QTMXLayer* b = map->getLayer("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getSpriteCount(), std::size_t{kW} * kH);
    EXPECT_FALSE(a->wasSpriteBudgetReached());
    EXPECT_EQ(a->getSpriteCount() + b->getSpriteCount(), QTMXMap::kMaxMapSprites);
    EXPECT_TRUE(b->wasSpriteBudgetReached());
    EXPECT_EQ(b->GetTileAt(eng::Vec2(kW - 1, kH - 1)), 2u) << "the gid stays for collisions";
    EXPECT_EQ(b->GetTileSpriteAt(eng::Vec2(kW - 1, kH - 1)), nullptr);
    EXPECT_NE(map->getBudgetProblem().find("layer \"B\""), std::string::npos)
        << map->getBudgetProblem();
}

TEST_F(MapBudget, LayerDataInflatesOnlyToTheLayersSize) {
    // A 4 x 4 layer whose stream inflates to 64 MiB of tile 7: the layer reads its 16
    // cells, and nothing near the stream's size is ever allocated.
    std::vector<std::uint8_t> raw(std::size_t{64} << 20, 0);
    for (std::size_t i = 0; i < raw.size(); i += 4) raw[i] = 7;
    const std::vector<std::uint8_t> bomb = zlibCompress(raw);
    raw = {};
    ASSERT_LT(bomb.size(), std::size_t{1} << 20);
    const std::string path =
        dir_.write("bomb.tmx",
                   "<map width=\"4\" height=\"4\" tilewidth=\"32\" tileheight=\"32\">\n"
                   " <layer name=\"Level\" width=\"4\" height=\"4\">\n"
                   "  <data encoding=\"base64\" compression=\"zlib\">" +
                       base64(bomb) + "</data>\n </layer>\n</map>\n");
    QTMXMap* map = nullptr;
    const long long growth = support::peakGrowth([&] { map = load(path); });
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(gidsOf(*map->getLayer("Level")), std::vector<std::uint32_t>(16, 7u));
    if (growth >= 0) {
        EXPECT_LT(growth, 32ll << 20) << "peak memory rose by " << growth;
    }
}

// How many times the file was opened while `work` ran (inotify's open events).
int opensDuring(const std::string& file, const std::function<void()>& work) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return -1;
    if (::inotify_add_watch(fd, file.c_str(), IN_OPEN) < 0) {
        ::close(fd);
        return -1;
    }
    work();
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->mask & IN_OPEN) ++opens;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    ::close(fd);
    return opens;
}

TEST_F(MapBudget, ATileSetFileIsReadOncePerMap) {
    // 5,000 tile sets naming one external file: it is opened once per map load, and every
    // tile set has the file's definition.
    dir_.writeSheet("ext.png", 64, 64);
    const std::string tsx =
        dir_.write("ext.tsx",
                   "<tileset name=\"ext\" tilewidth=\"32\" tileheight=\"32\" spacing=\"0\">"
                   "<image source=\"ext.png\"/></tileset>");
    std::string sets;
    for (int i = 0; i < 5000; ++i)
        sets += " <tileset firstgid=\"" + std::to_string(1 + 4 * i) + "\" source=\"ext.tsx\"/>\n";
    const std::string path =
        dir_.write("sets.tmx", mapWith(4, 4, sets, layerElement("Level", 4, 4, 1)));
    QTMXMap* map = nullptr;
    const int opens = opensDuring(tsx, [&] { map = load(path); });
    if (opens >= 0) {
        EXPECT_EQ(opens, 1);
    }
    ASSERT_NE(map->getLastTileSet(), nullptr);
    EXPECT_EQ(map->getLastTileSet()->name, "ext");
    EXPECT_EQ(map->getLastTileSet()->firstGid, 1 + 4 * 4999);
    EXPECT_EQ(map->getLastTileSet()->imageSize.width, 64.f);
    EXPECT_EQ(map->getBudgetProblem(), "");
    // A second map reads it afresh: an edit between two loads shows.
    if (opens >= 0) {
        EXPECT_EQ(opensDuring(tsx, [&] { load(path); }), 1);
    }
}

}  // namespace
}  // namespace mtest
