// Level maps: reading a long level, scrolling it end to end, and the window step when the
// window does not change.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/ImageCodec.h"
#include "engine/Ref.h"
#include "map/QTMXMap.h"
#include "support/LevelData.h"

namespace {

// Times three uses of one generated map: parsing it, stepping its layer across the whole width,
// and stepping it with almost no movement. levelFile() builds the sheet and map on first call and
// hands every benchmark the same path, so disk set-up happens once. The two scrolling benchmarks
// have no running scene, so they set the map's x and then call the layer's update() themselves, in
// that order. They share the Director's design size, which each sets before its first step.
constexpr int kWidth = 2000, kHeight = 12, kTile = 32;

// A 2,000 x 12 level with 60 % of its cells filled, some of them flipped, on a 512 x 512
// sheet of 32-pixel tiles; written once into a scratch folder.
struct ScratchDir {
    // The process id keeps two runs at the same time out of each other's folder.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("rv_bench_map_" + std::to_string(::getpid()));
    ScratchDir() { std::filesystem::create_directories(path); }
    ~ScratchDir() {
        // The error_code overload reports failure without throwing, which would end the program
        // from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::string& levelFile() {
    // Declared before the path, so the folder exists when the lambda writes into it and is removed
    // only at exit.
    static const ScratchDir scratch;
    static const std::string path = [] {
        const std::filesystem::path& dir = scratch.path;
        eng::Image sheet;
        sheet.width = sheet.height = 512;
        sheet.rgba.assign(512 * 512 * 4, 255);
        const std::vector<std::uint8_t> png = eng::encodePng(sheet);
        std::ofstream((dir / "sheet.png").string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

        std::vector<std::uint32_t> gids;
        std::uint32_t seed = 7;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            // Unsigned wrap-around from a fixed seed gives the same cells on every run, so timings
            // stay comparable.
            seed = seed * 1664525u + 1013904223u;
            // Gids run from 1 to 200, within the 16 x 16 = 256 tiles of the sheet; 0 is an empty
            // cell.
            std::uint32_t gid = (seed >> 16) % 100 < 60 ? 1 + (seed >> 8) % 200 : 0;
            // About one step in eight has these three bits clear. The mask sets TMX's horizontal
            // and diagonal flip flags, together a quarter turn, above the tile number.
            if (gid != 0 && (seed & 0x70) == 0) gid |= 0xA0000000u;
            gids.push_back(gid);
        }
        // The sizes in this text are literals and must change together with kWidth, kHeight and
        // kTile.
        const std::string map =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
            "orientation=\"orthogonal\" "
            "width=\"2000\" height=\"12\" tilewidth=\"32\" tileheight=\"32\">\n"
            " <properties><property name=\"StartDirection\" value=\"0\"/></properties>\n"
            " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"32\" tileheight=\"32\">\n"
            "  <image source=\"sheet.png\" width=\"512\" height=\"512\"/>\n </tileset>\n"
            " <layer name=\"Level\" width=\"2000\" height=\"12\">\n"
            "  <data encoding=\"base64\" compression=\"zlib\">\n   " +
            support::levelData(gids) + "\n  </data>\n </layer>\n</map>\n";
        const std::string file = (dir / "Level1.tmx").string();
        std::ofstream(file, std::ios::binary) << map;
        return file;
    }();
    return path;
}

void BM_LoadLevel(benchmark::State& state) {
    const std::string& file = levelFile();
    std::size_t sprites = 0;
    for (auto _ : state) {
        QTMXMap* map = QTMXMap::createWithTMXFile(file, "");
        benchmark::DoNotOptimize(map);
        // Counting sprites and freeing the map stay outside the measured time.
        state.PauseTiming();
        const QTMXLayer* layer = map->getLayer("Level");
        sprites = 0;
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c)
                sprites += layer->GetTileSpriteAt(eng::Vec2(float(c), float(r))) != nullptr;
        eng::AutoreleasePool::getInstance().clear();  // the map goes here
        state.ResumeTiming();
    }
    state.counters["sprites"] = double(sprites);
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond);

// Scrolls the map from its start to its far end, 4 units a frame, one window step per
// frame; arg = window width.
void BM_ScrollEndToEnd(benchmark::State& state) {
    eng::Director::getInstance()->setDesignResolutionSize(float(state.range(0)), 320.f);
    // The RefPtr keeps the map alive when the pool is cleared on the next line.
    eng::RefPtr<QTMXMap> map(QTMXMap::createWithTMXFile(levelFile(), ""));
    eng::AutoreleasePool::getInstance().clear();
    QTMXLayer* layer = map->getLayer("Level");
    // The x at which the map's right edge meets the window's: 480 - 64000 = -63520, so 15,881
    // steps of 4 units.
    const float end = float(state.range(0)) - float(kWidth * kTile);
    std::size_t most = 0, frames = 0;
    for (auto _ : state) {
        for (float x = 0; x >= end; x -= 4.f) {
            map->setPositionX(x);
            layer->update(1.f / 60.f);
            most = std::max(most, layer->getChildrenCount());
            ++frames;
        }
        // Rewinds for the next pass; this jump is timed but not counted in frames.
        map->setPositionX(0);
        layer->update(1.f / 60.f);
    }
    state.counters["max_attached"] = double(most);
    state.counters["frames"] =
        benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    // An inverted rate is elapsed time divided by frames, so this shows seconds per frame.
    state.counters["per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollEndToEnd)->Arg(480)->Arg(568)->Unit(benchmark::kMillisecond);

// The map moves within a cell: the window stays, and the step should cost next to nothing.
void BM_UnchangedWindowStep(benchmark::State& state) {
    eng::Director::getInstance()->setDesignResolutionSize(480.f, 320.f);
    eng::RefPtr<QTMXMap> map(QTMXMap::createWithTMXFile(levelFile(), ""));
    eng::AutoreleasePool::getInstance().clear();
    QTMXLayer* layer = map->getLayer("Level");
    map->setPositionX(-32000.f);
    // Makes the long jump to column 1000 before timing starts.
    layer->update(0.f);
    float x = -32000.f;
    for (auto _ : state) {
        // Alternates between the cell's left edge and 10 units into its 32; both values are exact
        // floats, so the equality test is reliable.
        x = x == -32000.f ? -32010.f : -32000.f;
        map->setPositionX(x);
        layer->update(1.f / 60.f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UnchangedWindowStep);

}  // namespace

BENCHMARK_MAIN();
