// Reading maps: the reader's rules, and what damaged files give. A damaged part is empty,
// the rest of the map reads, and nothing reads or writes out of bounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "MapTestSupport.h"

namespace {

using mtest::gidsOf;
using mtest::levelData;

// Checks how a map file's XML becomes tile sets, properties, layers and sprites, using small maps
// written as text so that one detail at a time can be wrong. Each test writes its sheets and map
// text into the fixture's scratch folder, calls load, and inspects the map that comes back. The
// fixture holds a reference to each loaded map until teardown, so the raw map, tile set and layer
// pointers used here stay valid for the whole test. Sheets must be on disk before the load,
// because image sizes, and from them the sprites, are settled while the map is read.
class MapReader : public mtest::MapTest {};

// Failure is reported through an empty map and not a null pointer, so callers can use the result
// without a check. The cases run from a file that does not exist, through text that does not
// parse, to well-formed XML with the wrong root element.
TEST_F(MapReader, UnreadableFilesGiveAnEmptyMap) {
    // Half of this text is used for the cut-short case. The cut leaves the map element unclosed,
    // and the test expects zero sizes even though the width attribute stands before the cut.
    const std::string valid = mtest::simpleMap(2, 1, "sheet.png", {1, 2});
    struct Case {
        const char* label;
        const char* file;
        std::string text;  // not written when the file is meant to be missing
        bool write;
    } cases[] = {
        {"missing", "missing.tmx", "", false},
        {"empty", "empty.tmx", "", true},
        {"not XML", "garbage.tmx", "this is not <xml", true},
        {"cut short", "cut.tmx", valid.substr(0, valid.size() / 2), true},
        {"root is not a map", "tileset.tmx",
         "<tileset name=\"t\" tilewidth=\"32\" tileheight=\"32\"><image source=\"sheet.png\"/>"
         "</tileset>",
         true},
    };
    // With the sheet present, a missing image cannot be the reason why a case comes out empty.
    dir_.writeSheet("sheet.png", 64, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The missing case only asks for the path and writes nothing there, so the load meets a
        // file that does not exist.
        const std::string path = c.write ? dir_.write(c.file, c.text) : dir_.file(c.file);
        QTMXMap* map = load(path);
        // Fatal on purpose: the checks below dereference the map.
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getWidth(), 0);
        EXPECT_EQ(map->getTileWidth(), 0);
        EXPECT_TRUE(map->getProperties().empty());
        EXPECT_TRUE(map->getTileSets().empty());
        EXPECT_TRUE(map->getLayers().empty());
        EXPECT_EQ(map->getChildrenCount(), 0u);
    }
}

// Mixes the elements the reader uses with ones it passes over, such as an object group, an image
// layer and a layer inside a group, to show that the skipped ones disturb neither the tile sets
// nor the properties around them.
TEST_F(MapReader, TileSetsPropertiesAndSkippedElements) {
    dir_.writeSheet("first.png", 64, 32);
    dir_.writeSheet("second.png", 96, 64);
    const std::string text =
        "<map width=\"2\" height=\"1\" tilewidth=\"32\" tileheight=\"32\">\n"
        " <properties><property name=\"Speed\" value=\"1\"/><property name=\"Speed\" "
        "value=\"2\"/></properties>\n"
        " <objectgroup name=\"o\"><object id=\"1\"/></objectgroup>\n"
        " <tileset firstgid=\"1\" name=\"first\" tilewidth=\"32\" tileheight=\"32\">"
        "<image source=\"first.png\"/></tileset>\n"
        " <imagelayer name=\"pic\"><image source=\"first.png\"/></imagelayer>\n"
        " <tileset firstgid=\"3\" name=\"second\" tilewidth=\"32\" tileheight=\"32\" "
        "spacing=\"4\" margin=\"2\"><image source=\"second.png\"/></tileset>\n"
        " <group name=\"g\"><layer name=\"Inner\" width=\"2\" height=\"1\"><data>" +
        levelData({3, 3}) +
        "</data></layer></group>\n"
        " <layer name=\"Level\" width=\"2\" height=\"1\"><data>" +
        levelData({3, 4}) +
        "</data></layer>\n"
        " <properties><property name=\"Late\" value=\"yes\"/></properties>\n"
        "</map>\n";
    // The first sheet is 64 x 32 and holds gids 1 and 2, so the second set starts at gid 3. The
    // Level layer's gids 3 and 4 are therefore the second set's tiles 0 and 1.
    QTMXMap* map = load(dir_.write("rules.tmx", text));

    // Properties: a repeated name keeps the later value; a second element adds to them.
    EXPECT_EQ(map->getProperty("Speed"), "2");
    // This properties element stands after the layers, so reading must go on to the end of the map
    // element.
    EXPECT_EQ(map->getProperty("Late"), "yes");
    // Two and not three, because the repeated Speed counts once.
    EXPECT_EQ(map->getProperties().size(), 2u);

    const QTMXTileSet* first = map->getTileSet("first");
    const QTMXTileSet* second = map->getTileSet("second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->spacing, 0);  // absent attributes
    EXPECT_EQ(first->margin, 0);
    EXPECT_EQ(second->spacing, 4);
    EXPECT_EQ(second->margin, 2);
    // The image elements carry no width or height, so these sizes come from the PNG files
    // themselves.
    EXPECT_EQ(first->imageSize, eng::Size(64.f, 32.f));
    EXPECT_EQ(second->imageSize, eng::Size(96.f, 64.f));
    // The texture cache loaded the image with nearest-neighbour sampling for the layers.
    EXPECT_TRUE(eng::TextureCache::getInstance().getTextureForKey(second->imageFile)->isAliased());

    // Only the top-level layer is read, and it draws from the tile set declared last
    // before it: gid 3 is that set's first tile, cut at its margin.
    ASSERT_EQ(map->getLayers().size(), 1u);
    const QTMXLayer* level = map->getLayer("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getTileSet(), second);
    EXPECT_EQ(level->getTexture(),
              eng::TextureCache::getInstance().getTextureForKey(second->imageFile));
    ASSERT_NE(level->GetTileSpriteAt({0, 0}), nullptr);
    EXPECT_EQ(level->GetTileSpriteAt({0, 0})->getTextureRect(), eng::Rect(2, 2, 32, 32));
    // The second tile starts after the margin, one tile and one gap: 2 + 32 + 4 = 38.
    EXPECT_EQ(level->GetTileSpriteAt({1, 0})->getTextureRect(), eng::Rect(38, 2, 32, 32));
}

// One override path stands in for the image of each tile set, whether the set's own image exists
// or not. The same file is then loaded without the override to show what the sets hold by
// themselves.
TEST_F(MapReader, ImageOverrideReplacesTheImageOfEveryTileSet) {
    const std::string theme = dir_.writeSheet("ThemeSheet.png", 128, 64);
    // Sized differently from the theme sheet, so imageSize alone tells which picture a set took.
    dir_.writeSheet("own.png", 32, 32);
    const std::string text =
        "<map width=\"2\" height=\"1\" tilewidth=\"32\" tileheight=\"32\">\n"
        " <tileset firstgid=\"1\" name=\"a\" tilewidth=\"32\" tileheight=\"32\">"
        "<image source=\"own.png\"/></tileset>\n"
        " <tileset firstgid=\"5\" name=\"b\" tilewidth=\"32\" tileheight=\"32\">"
        "<image source=\"does-not-exist.png\"/></tileset>\n"
        " <layer name=\"Level\" width=\"2\" height=\"1\"><data>" +
        levelData({5, 8}) + "</data></layer>\n</map>\n";
    const std::string path = dir_.write("override.tmx", text);

    QTMXMap* themed = load(path, theme);
    EXPECT_EQ(themed->getImageOverride(), theme);
    for (const char* name : {"a", "b"}) {
        EXPECT_EQ(themed->getTileSet(name)->imageFile, theme) << name;
        // The size has to follow the override too, since the number of tiles in a row depends on
        // it: 128 / 32 = 4. Gid 8 is index 3 of set b, which gives x = 3 * 32 = 96.
        EXPECT_EQ(themed->getTileSet(name)->imageSize, eng::Size(128.f, 64.f)) << name;
    }
    // Gid 8 is the fourth tile of set b, which fits in the override's first row.
    EXPECT_EQ(themed->getLayer("Level")->GetTileSpriteAt({1, 0})->getTextureRect(),
              eng::Rect(96, 0, 32, 32));

    // A second map from the same path. The themed one is still alive, so this also shows that its
    // override does not carry over to a later load.
    QTMXMap* own = load(path);
    EXPECT_EQ(own->getTileSet("a")->imageSize, eng::Size(32.f, 32.f));
    // An image that cannot be found leaves a zero size and the set stays in the map. A layer using
    // it gets no sprites, as the last check shows.
    EXPECT_EQ(own->getTileSet("b")->imageSize, eng::Size(0.f, 0.f));
    EXPECT_EQ(own->getLayer("Level")->GetTileSpriteAt({0, 0}), nullptr);
}

// Each case is a map with one damaged part; the check says what became of it.
TEST_F(MapReader, DamagedPartsStayEmptyAndTheRestReads) {
    // Exactly two 32 x 32 tiles, which are gids 1 and 2 of the level below.
    dir_.writeSheet("sheet.png", 64, 32);
    const std::string tiles =
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">"
        "<image source=\"sheet.png\"/></tileset>";
    const std::string level = "<layer name=\"Level\" width=\"2\" height=\"1\"><data>" +
                              levelData({1, 2}) + "</data></layer>";
    // Left open on purpose: the cases append their parts in the order they need and close the map
    // element themselves.
    const std::string head = "<map width=\"2\" height=\"1\" tilewidth=\"32\" tileheight=\"32\">";
    // An ASSERT inside a lambda ends only that lambda, so a failed check does not stop the
    // remaining cases.
    const auto readsNormally = [](QTMXMap& map) {
        const QTMXLayer* layer = map.getLayer("Level");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(gidsOf(*layer), (std::vector<std::uint32_t>{1, 2}));
        EXPECT_NE(layer->GetTileSpriteAt({1, 0}), nullptr);
    };
    // Gids are kept for gameplay, but there is nothing to draw them with.
    const auto gidsWithoutSprites = [](QTMXMap& map) {
        const QTMXLayer* layer = map.getLayer("Level");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(gidsOf(*layer), (std::vector<std::uint32_t>{1, 2}));
        EXPECT_EQ(layer->GetTileSpriteAt({0, 0}), nullptr);
        EXPECT_EQ(layer->GetTileSpriteAt({1, 0}), nullptr);
        // Without a usable sheet the tile number has no source rectangle, and the answer is the
        // zero rectangle.
        EXPECT_EQ(layer->GetRectForTileNo(1), eng::Rect::ZERO);
    };
    // A size that is absent, negative or far too large gives a layer of 0 x 0 that is still found
    // by name. Asking it for a cell is allowed and yields gid 0. The largest case, 100000 * 100000
    // = 10,000,000,000 cells, does not fit in 32 bits.
    const auto emptyLayer = [](QTMXMap& map) {
        const QTMXLayer* layer = map.getLayer("Level");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getWidth(), 0);
        EXPECT_EQ(layer->getHeight(), 0);
        EXPECT_EQ(layer->GetTileAt({0, 0}), 0u);
        EXPECT_EQ(layer->getChildrenCount(), 0u);
    };
    struct Case {
        const char* label;
        std::string text;
        std::function<void(QTMXMap&)> check;
    } cases[] = {
        {"empty properties element and a property without a name",
         head + "<properties/><properties><property value=\"x\"/></properties>" + tiles + level +
             "</map>",
         [&](QTMXMap& map) {
             EXPECT_TRUE(map.getProperties().empty());
             readsNormally(map);
         }},
        {"layer without data",
         head + tiles + "<layer name=\"Level\" width=\"2\" height=\"1\"/></map>",
         [](QTMXMap& map) {
             // The declared 2 x 1 size is kept, and the cells read as empty.
             EXPECT_EQ(gidsOf(*map.getLayer("Level")), (std::vector<std::uint32_t>{0, 0}));
         }},
        {"tile set without an image",
         head + "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\"/>" + level +
             "</map>",
         gidsWithoutSprites},
        {"tile set whose image holds no whole tile in a row",
         head +
             "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"80\" tileheight=\"32\">"
             "<image source=\"sheet.png\"/></tileset>" +
             level + "</map>",
         [&](QTMXMap& map) {
             // A tile 80 wide does not fit in a sheet 64 wide, so a row holds zero tiles. Code
             // that divides by this count must allow for zero.
             EXPECT_EQ(map.getLayer("Level")->getTilesPerRow(), 0);
             gidsWithoutSprites(map);
         }},
        {"tile set without tile sizes",
         head + "<tileset firstgid=\"1\" name=\"t\"><image source=\"sheet.png\"/></tileset>" +
             level + "</map>",
         gidsWithoutSprites},
        {"external tile set that is not there",
         head + "<tileset firstgid=\"1\" source=\"gone.tsx\"/>" + level + "</map>",
         [&](QTMXMap& map) {
             ASSERT_EQ(map.getTileSets().size(), 1u);
             // The first gid stands in the map file and not in the external one, so it is known
             // even when the external file is absent.
             EXPECT_EQ(map.getLastTileSet()->firstGid, 1);
             gidsWithoutSprites(map);
         }},
        {"layer before any tile set", head + level + tiles + "</map>", gidsWithoutSprites},
        {"layer without a size",
         head + tiles + "<layer name=\"Level\"><data>" + levelData({1, 2}) +
             "</data></layer></map>",
         emptyLayer},
        {"layer with a negative size",
         head + tiles + "<layer name=\"Level\" width=\"-2\" height=\"-1\"><data>" +
             levelData({1, 2}) + "</data></layer></map>",
         emptyLayer},
        {"layer claiming ten billion cells",
         head + tiles + "<layer name=\"Level\" width=\"100000\" height=\"100000\"><data>" +
             levelData({1, 2}) + "</data></layer></map>",
         emptyLayer},
        {"map without a cell size: the window step attaches nothing",
         "<map width=\"2\" height=\"1\">" + tiles + level + "</map>",
         [&](QTMXMap& map) {
             // Sprites depend on the tile set's tile size and not on the map's cell size, so they
             // exist here. Only the window step, which works in cells, has nothing to go by.
             readsNormally(map);
             QTMXLayer* layer = map.getLayer("Level");
             layer->update(0.f);
             EXPECT_EQ(layer->getChildrenCount(), 0u);
         }},
        {"attributes with junk after the number",
         "<map width=\"2px\" height=\" 1\" tilewidth=\"32.9\" tileheight=\"+32\">" + tiles + level +
             "</map>",
         [&](QTMXMap& map) {
             // Numbers are read from the front and stop at the first character that does not fit:
             // "2px" gives 2 and "32.9" gives 32. A leading space or plus sign is accepted.
             EXPECT_EQ(map.getWidth(), 2);
             EXPECT_EQ(map.getHeight(), 1);
             EXPECT_EQ(map.getTileWidth(), 32);
             EXPECT_EQ(map.getTileHeight(), 32);
             readsNormally(map);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The counter gives each case a file of its own, case1.tmx onwards.
        c.check(*load(dir_.write("case" + std::to_string(++n) + ".tmx", c.text)));
    }
}

// The layer's declared 3 x 2 size fixes the number of cells at six, whatever the data holds.
// Missing gids become 0, surplus ones are dropped, and data that cannot be decoded leaves all six
// at 0.
TEST_F(MapReader, LayerDataOfAnyLengthFillsExactlyTheLayer) {
    dir_.writeSheet("sheet.png", 64, 32);
    const auto zlibOf = [](std::vector<std::uint32_t> gids) { return levelData(gids); };
    std::vector<std::uint8_t> rawFiveAndAHalf = mtest::littleEndian({1, 2, 1, 2, 1});
    // Five gids take 20 bytes and these two make 22. The leftover bytes are no whole gid, so the
    // sixth cell stays 0.
    rawFiveAndAHalf.insert(rawFiveAndAHalf.end(), {7, 7});
    // A good zlib header followed by a block of the reserved type.
    std::vector<std::uint8_t> corrupt =
        mtest::zlibCompress(mtest::littleEndian({1, 2, 1, 2, 1, 2}));
    // The two header bytes are kept. The low three bits of 0xFF mark a final block of type 3,
    // which deflate reserves, so decoding fails at the first block.
    std::fill(corrupt.begin() + 2, corrupt.end(), 0xFF);
    using G = std::vector<std::uint32_t>;
    struct Case {
        const char* label;
        // Pasted directly after "<data", so a non-empty value must begin with a space.
        const char* attributes;
        std::string data;
        // Six gids, with the flip flags already removed: 2147483649 is 0x80000001 and reads as 1.
        // In CSV a bad entry becomes 0 but keeps its place, so later cells do not shift.
        // 4294967297 is 2^32 + 1 and gives 0, not a wrapped 1. The base64 text cut to 16
        // characters holds 12 bytes, which is three gids.
        G expected;
    } cases[] = {
        {"no encoding attribute: base64 zlib", "", zlibOf({1, 2, 1, 2, 1, 2}), {1, 2, 1, 2, 1, 2}},
        {"zlib, short",
         R"( encoding="base64" compression="zlib")",
         zlibOf({2, 1, 2, 1}),
         {2, 1, 2, 1, 0, 0}},
        {"zlib, long",
         R"( encoding="base64" compression="zlib")",
         zlibOf({1, 1, 1, 2, 2, 2, 1, 1, 1}),
         {1, 1, 1, 2, 2, 2}},
        {"zlib, corrupt",
         R"( encoding="base64" compression="zlib")",
         mtest::base64(corrupt),
         {0, 0, 0, 0, 0, 0}},
        {"base64 with a broken tail",
         R"( encoding="base64")",
         mtest::base64(rawFiveAndAHalf),
         {1, 2, 1, 2, 1, 0}},
        {"base64 that stops at a stray character",
         R"( encoding="base64")",
         mtest::base64(mtest::littleEndian({2, 2, 2, 2, 2, 2})).substr(0, 16) + "*AAAA",
         {2, 2, 2, 0, 0, 0}},
        {"csv, short", R"( encoding="csv")", "1,2,\n2", {1, 2, 2, 0, 0, 0}},
        {"csv, long", R"( encoding="csv")", "1,2,1,\n2,1,2,\n1,1,1", {1, 2, 1, 2, 1, 2}},
        {"csv with bad numbers",
         R"( encoding="csv")",
         "1,x,2,-1,4294967297,\r\n\t2 ,",
         {1, 0, 2, 0, 0, 2}},
        {"csv with flag bits",
         R"( encoding="csv")",
         "2147483649,1073741826,3758096385,0,0,0",
         {1, 2, 1, 0, 0, 0}},
        {"compression this reader lacks",
         R"( encoding="base64" compression="zstd")",
         zlibOf({1, 2, 1, 2, 1, 2}),
         {0, 0, 0, 0, 0, 0}},
        {"unknown encoding", R"( encoding="hex")", "010203", {0, 0, 0, 0, 0, 0}},
        {"empty data", R"( encoding="base64" compression="gzip")", "", {0, 0, 0, 0, 0, 0}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The line breaks and spaces around the data imitate the indentation of saved files, so
        // every case also checks that surrounding whitespace is ignored, for base64 and CSV alike.
        const std::string text =
            "<map width=\"3\" height=\"2\" tilewidth=\"32\" tileheight=\"32\">"
            "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">"
            "<image source=\"sheet.png\"/></tileset>"
            "<layer name=\"Level\" width=\"3\" height=\"2\"><data" +
            std::string(c.attributes) + ">\n   " + c.data + "\n  </data></layer></map>";
        const QTMXLayer* layer =
            load(dir_.write("data" + std::to_string(++n) + ".tmx", text))->getLayer("Level");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(gidsOf(*layer), c.expected);
        for (int i = 0; i < 6; ++i) {
            // Cells are counted row by row: i = 4 is column 1, row 1.
            const eng::Vec2 cell(static_cast<float>(i % 3), static_cast<float>(i / 3));
            // Gids 1 and 2 both lie on the sheet, so a cell has a sprite exactly when its gid is
            // not 0.
            EXPECT_EQ(layer->GetTileSpriteAt(cell) != nullptr, c.expected[i] != 0) << i;
        }
    }
}

}  // namespace
