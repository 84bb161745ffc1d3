#pragma once
// Shared by the map tests: scratch folders, tile sheets, encoded layer data and small maps
// written as text.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/ImageCodec.h"
#include "engine/Ref.h"
#include "engine/TextureCache.h"
#include "map/QTMXMap.h"
#include "support/EngineSandbox.h"
#include "support/LevelData.h"

namespace mtest {

using support::base64;
using support::levelData;
using support::littleEndian;
using support::zlibCompress;

inline std::string fixture(const std::string& name) {
    return std::string(ROLLVEX_TEST_DATA) + "/" + name;
}

// The test's sandbox (support/EngineSandbox.h): its temporary folder, which also writes
// tile sheets, with the engine fresh around it.
class ScratchDir : public support::EngineSandbox {
  public:
    // A PNG of w x h pixels, every pixel different.
    std::string writeSheet(const std::string& name, int w, int h) const {
        eng::Image img;
        img.width = w;
        img.height = h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.rgba.insert(img.rgba.end(),
                                {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                 static_cast<std::uint8_t>(x ^ y), 255});
        const std::vector<std::uint8_t> png = eng::encodePng(img);
        const std::string path = file(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        return path;
    }
};

// A map of w x h cells of 32 x 32 with one tile set (32 x 32 tiles, spacing 0, margin 0,
// first gid 1) on `image` and one layer "Level" holding `gids` as level files do.
inline std::string simpleMap(int w, int h, const std::string& image,
                             const std::vector<std::uint32_t>& gids) {
    return "<map width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" tilewidth=\"32\" tileheight=\"32\">\n"
           " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">\n"
           "  <image source=\"" +
           image +
           "\"/>\n </tileset>\n"
           " <layer name=\"Level\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\">\n  <data encoding=\"base64\" compression=\"zlib\">\n   " + levelData(gids) +
           "\n  </data>\n </layer>\n</map>\n";
}

// Each test starts with the director's defaults (a 480 x 320 window, no scene) and ends
// with the autorelease pool drained (dir_ sees to both), so nothing leaks from one test into
// the next.
class MapTest : public ::testing::Test {
  protected:
    void TearDown() override { maps_.clear(); }
    // Keeps the map alive for the test, whatever the pool does.
    QTMXMap* load(const std::string& path, const std::string& imageOverride = "") {
        maps_.emplace_back(QTMXMap::createWithTMXFile(path, imageOverride));
        return maps_.back().get();
    }
    void dropMaps() { maps_.clear(); }

    ScratchDir dir_;
    std::vector<eng::RefPtr<QTMXMap>> maps_;
};

// All gids of a layer, row by row.
inline std::vector<std::uint32_t> gidsOf(const QTMXLayer& layer) {
    std::vector<std::uint32_t> gids;
    for (int r = 0; r < layer.getHeight(); ++r)
        for (int c = 0; c < layer.getWidth(); ++c)
            gids.push_back(
                layer.GetTileAt(eng::Vec2(static_cast<float>(c), static_cast<float>(r))));
    return gids;
}

}  // namespace mtest
