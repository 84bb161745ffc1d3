/*
 * Works out a level's star total straight from the map's XML text, keeping no state between calls.
 * The file is found through the search paths and parsed, and the first matching layer alone
 * decides the result. Its cells go through the same decoder that QTMXLayer uses, and the gids are
 * then summed.
 */
#include "map/LevelStars.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/FileUtils.h"
#include "map/QTMXLayer.h"
#include "map/QTMXMap.h"
#include "map/TMXTileData.h"

namespace {

// The gids of the two stars on every theme's sheet, and what each is worth.
constexpr std::uint32_t kYellowStarGid = 2;
constexpr std::uint32_t kBlueStarGid = 3;
constexpr int kBlueStarValue = 5;

}  // namespace

int levelStarTotal(const std::string& file) {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::string text = files.getStringFromFile(files.fullPathForFilename(file));
    if (text.empty()) return 0;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return 0;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("map");
    if (root == nullptr) return 0;
    for (const tinyxml2::XMLElement* layer = root->FirstChildElement("layer"); layer != nullptr;
         layer = layer->NextSiblingElement("layer")) {
        const char* name = layer->Attribute("name");
        // The null test must come first, since a string_view cannot be built from a null pointer.
        if (name == nullptr || std::string_view(name) != "Level") continue;
        const std::int64_t width = layer->Int64Attribute("width");
        const std::int64_t height = layer->Int64Attribute("height");
        const tinyxml2::XMLElement* data = layer->FirstChildElement("data");
        if (data == nullptr || width <= 0 || height <= 0 || width * height > QTMXMap::kMaxMapCells)
            return 0;
        std::string cells = data->GetText() != nullptr ? data->GetText() : "";
        // QTMXMap::readLayer strips the same two characters before decoding.
        std::erase(cells, '\n');
        std::erase(cells, ' ');
        const auto gids = decodeTileData(
            cells, tmxDataFormatFor(data->Attribute("encoding"), data->Attribute("compression")),
            static_cast<std::size_t>(width * height));
        std::int64_t total = 0;
        for (std::uint32_t gid : gids) {
            // Flip bits sit above the tile number, so a mirrored blue star stored as 0x80000003
            // still compares equal to 3.
            const std::uint32_t plain = gid & ~QTMXLayer::kFlipMask;
            if (plain == kYellowStarGid) total += 1;
            if (plain == kBlueStarGid) total += kBlueStarValue;
        }
        // Summed in 64 bits and capped, so narrowing to int cannot wrap.
        return static_cast<int>(std::min<std::int64_t>(total, INT32_MAX));
    }
    return 0;
}
