// levelpictures: one picture of a whole pack, each level a strip drawn by the map renderer,
// first level at the top, so the difficulty curve can be seen at a glance: the first
// columns the ball meets (the right end of a level the ball enters from the right) large
// enough to read the tiles, and beside them the whole level small.
//
//   levelpictures OUT.png [--scale S] [--head N] [--head-scale S] MAP.tmx...

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ImageCodec.h"
#include "engine/Ref.h"
#include "map/QTMXMap.h"
#include "maprender/MapPicture.h"

int main(int argc, char** argv) {
    std::string out;
    float scale = 0.125f, headScale = 0.5f;
    int headColumns = 40;
    std::vector<std::string> maps;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--scale" && i + 1 < argc) {
            scale = std::strtof(argv[++i], nullptr);
        } else if (a == "--head" && i + 1 < argc) {
            headColumns = std::atoi(argv[++i]);
        } else if (a == "--head-scale" && i + 1 < argc) {
            headScale = std::strtof(argv[++i], nullptr);
        } else if (out.empty()) {
            out = a;
        } else {
            maps.push_back(a);
        }
    }
    if (out.empty() || maps.empty() || !(scale > 0.f && scale <= 4.f) ||
        !(headScale > 0.f && headScale <= 4.f) || headColumns < 0) {
        std::fprintf(stderr,
                     "usage: levelpictures OUT.png [--scale S] [--head N] [--head-scale S] "
                     "MAP.tmx...\n");
        return 2;
    }
    constexpr int kGap = 3;
    std::vector<eng::Image> strips;
    int width = 0, height = 0;
    for (const std::string& path : maps) {
        const eng::RefPtr<QTMXMap> map(QTMXMap::createWithTMXFile(path, ""));
        eng::AutoreleasePool::getInstance().clear();
        const eng::Image whole = maprender::drawMapPicture(*map, scale);
        const eng::Image head =
            headColumns > 0 ? maprender::drawMapPicture(*map, headScale) : eng::Image{};
        if (whole.empty() || (headColumns > 0 && head.empty())) {
            std::fprintf(stderr, "levelpictures: %s: cannot be drawn\n", path.c_str());
            return 1;
        }
        // The first columns at the large scale, a gap, then the whole level. A level that
        // starts at its right end ("StartDirection" 1) is met from there.
        const int headWidth =
            std::min(head.width, static_cast<int>(std::lround(headColumns * 32 * headScale)));
        const int headFrom = map->getProperty("StartDirection") == "1" ? head.width - headWidth : 0;
        const int left = headWidth > 0 ? headWidth + 3 * kGap : 0;
        eng::Image strip;
        strip.width = left + whole.width;
        strip.height = std::max(head.height, whole.height);
        strip.rgba.assign(static_cast<std::size_t>(strip.width * strip.height) * 4, 0);
        const auto blit = [&](const eng::Image& src, int from, int x0, int width) {
            const int y0 = strip.height - src.height;  // both stand on the strip's floor
            for (int row = 0; row < src.height; ++row)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < 4; ++c)
                        strip.rgba[static_cast<std::size_t>(
                            ((y0 + row) * strip.width + x0 + x) * 4 + c)] =
                            src.rgba[static_cast<std::size_t>((row * src.width + from + x) * 4 +
                                                              c)];
        };
        if (headWidth > 0) blit(head, headFrom, 0, headWidth);
        blit(whole, 0, left, whole.width);
        width = std::max(width, strip.width);
        height += strip.height + kGap;
        strips.push_back(std::move(strip));
    }
    eng::Image sheet;
    sheet.width = width;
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
    if (png.empty() || !file) {
        std::fprintf(stderr, "levelpictures: %s: cannot write the picture\n", out.c_str());
        return 1;
    }
    return 0;
}
