// The map renderer on a long level: drawing the picture (map loaded once), encoding it as PNG,
// and both as the tool does them (each band drawn straight into the rows it deflates), each
// on one thread and on every core, with the engine's zlib encoder and libpng's own at its
// defaults (Tiled's) for comparison. The level is 1,000 x 12 cells of 32 pixels (a picture
// 32,000 x 384), 60 % filled with tiles 1-120 of the Cartoon theme's sheet, some flipped
// and turned: the map bench/maprender_vs_tiled.py times against Tiled. The first Marathon
// level at half scale (as Tiled can draw it) stands for the shipped levels, mostly clear.

#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ImageCodec.h"
#include "engine/Ref.h"
#include "map/QTMXMap.h"
#include "maprender/MapPicture.h"
#include "maprender/MapPng.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSheet = fs::path(__FILE__).parent_path() / ".." / "assets" / "Graphics" / "SD" /
                        "CartoonSpriteSheet.png";

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = std::uint32_t{bytes[i]} << 16 |
                                (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
        out += {a[n >> 18 & 63], a[n >> 12 & 63], i + 1 < bytes.size() ? a[n >> 6 & 63] : '=',
                i + 2 < bytes.size() ? a[n & 63] : '='};
    }
    return out;
}

struct ScratchDir {
    fs::path path =
        fs::temp_directory_path() / ("rv_bench_maprender_" + std::to_string(::getpid()));
    ScratchDir() { fs::create_directories(path); }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The same cells as maprender_vs_tiled.py makes.
std::string levelFile(int width) {
    static const ScratchDir scratch;
    fs::copy_file(kSheet, scratch.path / "sheet.png", fs::copy_options::skip_existing);
    std::vector<std::uint8_t> raw;
    std::uint32_t seed = 7;
    const std::uint32_t turns[5] = {0x80000000u, 0x40000000u, 0x20000000u, 0xA0000000u,
                                    0xE0000000u};
    for (int i = 0; i < width * 12; ++i) {
        seed = seed * 1664525u + 1013904223u;
        std::uint32_t gid = 0;
        if ((seed >> 16) % 100 < 60) {
            gid = 1 + (seed >> 8) % 120;
            if ((seed & 0x70) == 0) gid |= turns[(seed >> 4) % 5];
        }
        for (int s = 0; s < 32; s += 8) raw.push_back(std::uint8_t(gid >> s));
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size);
    const std::string w = std::to_string(width);
    const std::string map =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" "
        "orientation=\"orthogonal\" width=\"" +
        w +
        "\" height=\"12\" tilewidth=\"32\" "
        "tileheight=\"32\">\n <tileset firstgid=\"1\" name=\"Cartoon\" tilewidth=\"32\" "
        "tileheight=\"32\">\n  <image source=\"sheet.png\" width=\"512\" height=\"256\"/>\n "
        "</tileset>\n <layer name=\"Level\" width=\"" +
        w +
        "\" height=\"12\">\n  <data "
        "encoding=\"base64\" compression=\"zlib\">" +
        base64(packed) + "</data>\n </layer>\n</map>\n";
    const std::string file = (scratch.path / ("long" + w + ".tmx")).string();
    std::ofstream(file, std::ios::binary) << map;
    return file;
}

QTMXMap& longMap() {
    static const eng::RefPtr<QTMXMap> map(QTMXMap::createWithTMXFile(levelFile(1000), ""));
    eng::AutoreleasePool::getInstance().clear();
    return *map;
}

const eng::Image& picture() {
    static const eng::Image image = maprender::drawMapPicture(longMap(), 1.f, 0);
    return image;
}

// arg: threads (0 = one per core)
void BM_MapDraw(benchmark::State& state) {
    QTMXMap& map = longMap();
    for (auto _ : state) {
        eng::Image image = maprender::drawMapPicture(map, 1.f, int(state.range(0)));
        benchmark::DoNotOptimize(image.rgba.data());
    }
    state.counters["Mpixels"] = double(picture().width) * picture().height / 1e6;
}
BENCHMARK(BM_MapDraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// arg: threads (0 = one per core)
void BM_MapEncode(benchmark::State& state) {
    const eng::Image& image = picture();
    std::size_t bytes = 0;
    for (auto _ : state) bytes = maprender::encodeMapPng(image, int(state.range(0))).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_MapEncode)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The engine's own encoder (zlib, level 6, in bands too), which the tool used before.
void BM_MapEncodeEngineZlib(benchmark::State& state) {
    const eng::Image& image = picture();
    std::size_t bytes = 0;
    for (auto _ : state) bytes = eng::encodePng(image, int(state.range(0))).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_MapEncodeEngineZlib)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the tool does after loading: plan the picture, then draw and deflate band by band.
// arg: threads (0 = one per core)
void drawAndEncode(benchmark::State& state, QTMXMap& map, float scale) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const maprender::PlannedPicture planned = maprender::planMapPicture(map, scale);
        bytes = maprender::encodeMapPng(planned.width, planned.height, planned.drawRows,
                                        int(state.range(0)))
                    .size();
    }
    state.counters["bytes"] = double(bytes);
}

void BM_MapDrawAndEncode(benchmark::State& state) {
    drawAndEncode(state, longMap(), 1.f);
}
BENCHMARK(BM_MapDrawAndEncode)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MarathonDrawAndEncode(benchmark::State& state) {
    static const eng::RefPtr<QTMXMap> map(QTMXMap::createWithTMXFile(
        (kSheet.parent_path().parent_path().parent_path() / "Levels" / "MarathonLevel1.tmx")
            .string(),
        ""));
    eng::AutoreleasePool::getInstance().clear();
    drawAndEncode(state, *map, 0.5f);
}
BENCHMARK(BM_MarathonDrawAndEncode)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// libpng's simplified writer at its defaults (adaptive filters, zlib level 6), to see
// what the encoder gains.
void BM_MapEncodeLibpngDefaults(benchmark::State& state) {
    const eng::Image& image = picture();
    std::vector<std::uint8_t> out;
    png_alloc_size_t size = 0;
    for (auto _ : state) {
        png_image img;
        std::memset(&img, 0, sizeof img);
        img.version = PNG_IMAGE_VERSION;
        img.width = png_uint_32(image.width);
        img.height = png_uint_32(image.height);
        img.format = PNG_FORMAT_RGBA;
        out.resize(PNG_IMAGE_PNG_SIZE_MAX(img));
        size = out.size();
        png_image_write_to_memory(&img, out.data(), &size, 0, image.rgba.data(), 0, nullptr);
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_MapEncodeLibpngDefaults)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the level file and making its sprites, which the tool does before drawing.
void BM_MapLoad(benchmark::State& state) {
    const std::string file = levelFile(1000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(QTMXMap::createWithTMXFile(file, ""));
        eng::AutoreleasePool::getInstance().clear();
    }
}
BENCHMARK(BM_MapLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
