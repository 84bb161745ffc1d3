// levelpictures: one picture of a whole pack, each level a strip drawn by the map renderer,
// first level at the top, so the difficulty curve can be seen at a glance.
//
//   levelpictures OUT.png [--scale S] MAP.tmx...

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ImageCodec.h"
#include "engine/Ref.h"
#include "map/QTMXMap.h"
#include "maprender/MapPicture.h"

// Draws the named maps one after another in memory, then pastes them top to bottom into a single
// sheet and writes it as a PNG. A first pass sizes the sheet from the widest strip and the summed
// heights, and a second copies the pixels in the same order. The first plain argument is the
// output and later ones are maps. The output is opened only after every map has been drawn, so a
// map that fails leaves an existing picture alone.
int main(int argc, char** argv) {
    std::string out;
    float scale = 0.125f;
    std::vector<std::string> maps;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--scale" && i + 1 < argc) {
            scale = std::strtof(argv[++i], nullptr);
        } else if (out.empty()) {
            out = a;
        } else {
            maps.push_back(a);
        }
    }
    // Written as a negated range so that NaN is refused too. Text that strtof cannot read gives 0
    // and also ends here.
    if (out.empty() || maps.empty() || !(scale > 0.f && scale <= 4.f)) {
        std::fprintf(stderr, "usage: levelpictures OUT.png [--scale S] MAP.tmx...\n");
        return 2;
    }
    constexpr int kGap = 3;
    std::vector<eng::Image> strips;
    int width = 0, height = 0;
    for (const std::string& path : maps) {
        const eng::RefPtr<QTMXMap> map(QTMXMap::createWithTMXFile(path, ""));
        eng::AutoreleasePool::getInstance().clear();
        eng::Image strip = maprender::drawMapPicture(*map, scale);
        if (strip.empty()) {
            std::fprintf(stderr, "levelpictures: %s: cannot be drawn\n", path.c_str());
            return 1;
        }
        width = std::max(width, strip.width);
        height += strip.height + kGap;
        strips.push_back(std::move(strip));
    }
    eng::Image sheet;
    sheet.width = width;
    // The loop counted one gap below each strip and this adds the one above the first. Strips 40
    // and 60 high give 43 + 63 + 3 = 109 rows, with the strips starting at y 3 and 46.
    sheet.height = height + kGap;
    sheet.rgba.assign(static_cast<std::size_t>(sheet.width * sheet.height) * 4, 0);
    // A pale sky behind the tiles, a darker line between the levels.
    for (std::size_t p = 0; p < sheet.rgba.size(); p += 4) {
        sheet.rgba[p] = 120;
        sheet.rgba[p + 1] = 120;
        sheet.rgba[p + 2] = 140;
        sheet.rgba[p + 3] = 255;
    }
    int y = kGap;
    for (const eng::Image& s : strips) {
        for (int row = 0; row < s.height; ++row)
            for (int x = 0; x < s.width; ++x) {
                const std::size_t src = static_cast<std::size_t>((row * s.width + x) * 4);
                const std::size_t dst = static_cast<std::size_t>(((y + row) * width + x) * 4);
                const int a = s.rgba[src + 3];
                for (int c = 0; c < 3; ++c) {
                    const int bg = c == 2 ? 235 : 215;
                    // Blends the strip over the sky by its alpha: a blue of 100 at alpha 128
                    // becomes (100 * 128 + 235 * 127) / 255 = 167.
                    sheet.rgba[dst + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
                        (s.rgba[src + static_cast<std::size_t>(c)] * a + bg * (255 - a)) / 255);
                }
            }
        y += s.height + kGap;
    }
    const std::vector<std::uint8_t> png = eng::encodePng(sheet);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    file.close();
    // The stream is tested after close, so a failure while flushing the last bytes is reported as
    // well.
    if (png.empty() || !file) {
        std::fprintf(stderr, "levelpictures: %s: cannot write the picture\n", out.c_str());
        return 1;
    }
    return 0;
}
