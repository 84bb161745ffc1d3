// Any text as a level map: reading it, then scrolling the map under the window and
// rewriting cells, must never crash, leak or touch memory outside the layer.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/ImageCodec.h"
#include "engine/Ref.h"
#include "map/QTMXMap.h"

namespace {

// A scratch folder holding the map under test and the images it may name.
const std::filesystem::path& folder() {
    // Built once per process, since only map.tmx changes between inputs; the process number in the
    // name keeps parallel runs out of each other's files.
    static const std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("rv_fuzz_tmx_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "sets");
        eng::Image sheet;
        // With 8-pixel tiles, a margin of 1 and a spacing of 2, columns start at 1, 11 and 21 and
        // rows at 1 and 11, so the sheet holds six whole tiles.
        sheet.width = 30;
        sheet.height = 20;
        sheet.rgba.assign(30 * 20 * 4, 200);
        const std::vector<std::uint8_t> png = eng::encodePng(sheet);
        std::ofstream((d / "tiles.png").string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        // The image is named relative to the tileset's own folder, one level below the map, so a
        // map naming this file exercises nested relative paths.
        std::ofstream((d / "sets" / "tiles.tsx").string())
            << "<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\" spacing=\"2\" "
               "margin=\"1\"><image source=\"../tiles.png\"/></tileset>";
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = (folder() / "map.tmx").string();
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the map opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    eng::RefPtr<QTMXMap> map(QTMXMap::createWithTMXFile(path, ""));
    // Seeded from the input's size alone, so the same input repeats the same moves and a failure
    // can be replayed. The unsigned arithmetic wraps by design.
    std::uint32_t seed = static_cast<std::uint32_t>(size) * 2654435761u;
    const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (const auto& [name, layer] : map->getLayers()) {
        for (int i = 0; i < 8; ++i) {
            map->setPosition(float(int(next() % 4000) - 2000), float(int(next() % 800) - 400));
            layer->update(0.f);
            // Columns run from -5 to 34 and rows from -5 to 14, so negative cells are tried as
            // well as ones past the end of a small map.
            const eng::Vec2 cell(float(int(next() % 40) - 5), float(int(next() % 20) - 5));
            layer->SetTileAt(cell, next() % 3 == 0 ? 0 : next());
            (void)layer->GetTileAt(cell);
            (void)layer->GetTileSpriteAt(cell);
        }
    }
    // The map's reference goes before the pool is emptied, so that objects do not carry over into
    // the next input.
    map = nullptr;
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
