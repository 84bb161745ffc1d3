// levelgen: the game's level packs, built from the segment library and kept only when the
// solver completes them at every speed with room to spare.
//
//   levelgen --pack NAME [--levels A-B] [--seed N] [--out DIR] [--runs DIR] [--assets DIR]
//
// For each level: builds a candidate from the pack's recipe for that level, writes it, and
// solves it at 208, 240 and 272. The level is kept when every speed completes with each
// press's window at least 3 ticks and its narrowest window within the pack's band for
// that level, the level plays as it is drawn (no tick rolled inside terrain, every sign
// and switch met, at every speed; every obstacle where it can stand), and, where the
// recipe asks, the most-stars run holds 40 yellow and 4 blue stars and the Marathon runs
// last 3 to 6 minutes; otherwise the next candidate is tried. The winning runs go to
// DIR/<level>-<speed>.input with the expected end and trajectory hash in their header, for the
// replay test.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "levelgen/LevelBuilder.h"
#include "levelsolve/Solver.h"
#include "levelsolve/StoredRun.h"
#include "levelstats/LevelStats.h"
#include "progress/ProgressTables.h"

namespace fs = std::filesystem;
using namespace levels;

namespace {

// A pack as the generator names it, with the game's facts of it (progress::kPacks).
struct Pack {
    const char* name;
    const char* prefix;  // file name before the level number
    int count;
    GameType type;
    int index;  // in progress::kPacks
};

constexpr Pack generated(const char* name, int index) {
    const progress::Pack& p = progress::kPacks[index];
    return {name, p.play.levelFile, p.lastLevel, p.gameType, index};
}

constexpr Pack kPacks[] = {
    generated("Novice", 0),    generated("Wise", 1),      generated("Marathon", 2),
    generated("Beginning", 3), generated("Evolution", 4),
};

// The order in which a gentle pack brings in the segments (and so the tile kinds): the
// level number from which each one is used.
struct Unlock {
    Segment segment;
    int novice;     // Novice pack
    int beginning;  // Beginning pack: speed comes early
};
// Star arcs from the first level, so that a first session earns some.
const Unlock kUnlocks[] = {
    {Segment::Hop, 1, 1},        {Segment::StarArc, 1, 1},     {Segment::Gap, 6, 6},
    {Segment::Speed, 28, 8},     {Segment::Spikes, 9, 11},     {Segment::Rhythm, 11, 14},
    {Segment::Masked, 13, 17},   {Segment::WallSpike, 15, 19}, {Segment::BlueDetour, 17, 21},
    {Segment::LongJump, 20, 23}, {Segment::Stairs, 24, 26},    {Segment::SpikedBlock, 32, 32},
    {Segment::Plateau, 33, 33},  {Segment::Gravity, 33, 31},   {Segment::LowCeiling, 36, 39},
    {Segment::UTurn, 38, 36},    {Segment::SpikePit, 43, 41},  {Segment::Hidden, 47, 46},
};

Recipe recipeFor(const Pack& pack, int n) {
    Recipe r;
    const float t =
        pack.count > 1 ? static_cast<float>(n - 1) / static_cast<float>(pack.count - 1) : 0.f;
    r.originals = pack.type == GameType::Originals;
    const bool gentle = pack.index == 0 || pack.index == 3;
    for (const Unlock& u : kUnlocks) {
        const int from = pack.index == 3 ? u.beginning : u.novice;
        if (!gentle || n >= from) {
            if (u.segment != Segment::UTurn) r.allowed.push_back(u.segment);
            if (gentle && n >= from && n < from + 3) r.featured.push_back(u.segment);
            if (u.segment == Segment::UTurn && (!gentle || n >= from))
                r.uTurns = (gentle ? n >= from && (n - from) % 4 == 0 : n % 3 == 0) ? 1 : 0;
        }
    }
    switch (pack.index) {
        case 0:  // Novice: gentle, one new thing at a time
            r.difficulty = 0.05f + 0.6f * t;
            r.length = static_cast<int>(150 + 380 * t);
            r.starRich = n == 30 || n == 50 || n == 65;
            break;
        case 1:  // Wise: hard
            r.difficulty = 0.55f + 0.45f * t;
            r.length = static_cast<int>(420 + 330 * t);
            r.starRich = n == 20 || n == 35;
            break;
        case 2:  // Marathon: long
            r.difficulty = 0.4f + 0.1f * static_cast<float>(n);
            r.length = 1900 + 200 * n;
            r.uTurns = 2;
            break;
        case 3:  // Beginning
            r.difficulty = 0.05f + 0.55f * t;
            r.length = static_cast<int>(170 + 360 * t);
            break;
        default:  // Evolution
            r.difficulty = 0.6f + 0.4f * t;
            r.length = static_cast<int>(450 + 300 * t);
            break;
    }
    r.leftwards = n % 5 == 4 && n > 5;
    return r;
}

// The narrowest press window (over the three speeds) a level of the pack is kept with, so
// that the tightest window falls along the pack with small steps between neighbours: a
// gentle pack keeps its easy levels at 14 ticks or more, the next few at 10-13 and, once
// its harder segments are in, at 13 or less; a hard pack narrows from 5-8 to 4-7 to 3-7 ticks over
// its last part.
struct Band {
    int lo = 3, hi = 1000;
};
Band bandFor(const Pack& pack, int n, const Recipe& r) {
    const bool gentle = pack.index == 0 || pack.index == 3;
    if (pack.type == GameType::Marathon) return {};
    if (gentle) {
        if (r.difficulty < 0.3f) return {14, 1000};
        // The first levels past 0.3 stand between: 10 to 13 ticks (stairs of two steps four
        // wide, the first speed stretches), before the segments that ask for 9 come in.
        return r.difficulty < 0.33f ? Band{10, 13} : Band{3, 13};
    }
    const float t = static_cast<float>(n - 1) / static_cast<float>(pack.count - 1);
    if (t < 0.7f) return {5, 8};
    if (t < 0.85f) return {4, 7};
    return {3, 7};
}

std::uint64_t seedFor(std::uint64_t base, const Pack& pack, int n, int attempt) {
    Rng mix(base * 1000003ull + static_cast<std::uint64_t>(pack.index) * 7919ull +
            static_cast<std::uint64_t>(n) * 104729ull + static_cast<std::uint64_t>(attempt));
    return mix.next();
}

// The stored form of a proved run.
std::string storedRun(const std::string& file, GameType type, int speed, const char* kind,
                      const SolveResult& r) {
    StoredRun run;
    run.level = file;
    run.gameType = gameTypeName(type);
    run.kind = kind;
    run.speed = speed;
    run.readyTap = r.readyTap;
    run.presses = r.presses;
    run.tick = r.ticks;
    run.trajectory = r.trajectory;
    run.yellow = r.yellowStars;
    run.blue = r.blueStars;
    if (const int i = r.tightest(); i >= 0)
        run.tightest = r.windows[static_cast<std::size_t>(i)].width();
    return storedRunText(run);
}

}  // namespace

int main(int argc, char** argv) {
    std::string packName, outDir, runsDir;
    std::string assets =
        std::getenv("ROLLVEX_ASSETS") ? std::getenv("ROLLVEX_ASSETS") : ROLLVEX_ASSETS_DIR;
    int first = 1, last = 1000, maxAttempts = 80;
    std::uint64_t seed = 3;
    bool keepFailed = false;  // leave the last candidate of a level not kept, to look at
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "levelgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--pack") {
            packName = value();
        } else if (a == "--levels") {
            const std::string v = value();
            if (std::sscanf(v.c_str(), "%d-%d", &first, &last) != 2) {
                if (std::sscanf(v.c_str(), "%d", &first) != 1) {
                    std::fprintf(stderr, "levelgen: --levels: '%s' is not N or A-B\n", v.c_str());
                    return 2;
                }
                last = first;
            }
        } else if (a == "--seed") {
            seed = std::strtoull(value().c_str(), nullptr, 10);
        } else if (a == "--attempts") {
            maxAttempts = std::atoi(value().c_str());
        } else if (a == "--keep-failed") {
            keepFailed = true;
        } else if (a == "--out") {
            outDir = value();
        } else if (a == "--runs") {
            runsDir = value();
        } else if (a == "--assets") {
            assets = value();
        } else {
            std::fprintf(stderr,
                         "usage: levelgen --pack Novice|Wise|Marathon|Beginning|Evolution "
                         "[--levels A-B] [--seed N] [--attempts N] [--keep-failed] [--out DIR] "
                         "[--runs DIR] [--assets DIR]\n");
            return 2;
        }
    }
    const Pack* pack = nullptr;
    for (const Pack& p : kPacks)
        if (packName == p.name) pack = &p;
    if (pack == nullptr) {
        std::fprintf(stderr,
                     "levelgen: --pack: '%s' is not Novice, Wise, Marathon, Beginning "
                     "or Evolution\n",
                     packName.c_str());
        return 2;
    }
    if (outDir.empty()) outDir = (fs::path(assets) / "Levels").string();
    if (runsDir.empty()) runsDir = (fs::path(assets) / ".." / "tests" / "levels" / "runs").string();
    std::error_code ec;
    fs::create_directories(outDir, ec);
    fs::create_directories(runsDir, ec);

    LevelPlayer player(assets);
    int failed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int n = std::max(1, first); n <= std::min(last, pack->count); ++n) {
        const std::string file = std::string(pack->prefix) + std::to_string(n) + ".tmx";
        const std::string path = (fs::path(outDir) / file).string();
        const Recipe recipe = recipeFor(*pack, n);
        const auto t0 = std::chrono::steady_clock::now();
        bool kept = false;
        for (int attempt = 0; attempt < maxAttempts && !kept; ++attempt) {
            const LevelGrid grid = buildLevel(recipe, seedFor(seed, *pack, n, attempt));
            std::ofstream(path, std::ios::binary) << tmxText(grid, "../Tiled/Cartoon.tsx");
            std::vector<std::pair<int, SolveResult>> runs;
            std::string why;
            for (int speed : {208, 240, 272}) {
                PlaySettings s{path, static_cast<float>(speed), pack->type, "Cartoon"};
                SolveOptions o;
                o.maxStates = 4'000'000;
                SolveResult r = solveLevel(player, s, o);
                if (r.verdict != SolveResult::Verdict::Completed) {
                    why = std::to_string(speed) + ": " + verdictName(r.verdict) + " " + r.why;
                    break;
                }
                if (const int i = r.tightest();
                    i >= 0 && r.windows[static_cast<std::size_t>(i)].width() < 3) {
                    why = std::to_string(speed) + ": a window of " +
                          std::to_string(r.windows[static_cast<std::size_t>(i)].width()) +
                          " ticks at column " +
                          std::to_string(
                              static_cast<int>(r.windows[static_cast<std::size_t>(i)].x / 32.f));
                    break;
                }
                const double minutes = (r.ticks - r.readyTap) / 3600.0;
                if (pack->type == GameType::Marathon && (minutes < 3.0 || minutes > 6.0)) {
                    why = std::to_string(speed) + ": lasts " + std::to_string(minutes) + " min";
                    break;
                }
                // The theme changes the obstacles' shapes: the run must hold in all of them.
                for (const char* theme : {"Futuristic", "Doodle", "Retro"}) {
                    PlaySettings other = s;
                    other.theme = theme;
                    if (replayRun(player, other, r.readyTap, r.presses).verdict !=
                        SolveResult::Verdict::Completed) {
                        why = std::to_string(speed) + ": the run fails in theme " + theme;
                        break;
                    }
                }
                if (!why.empty()) break;
                runs.emplace_back(speed, std::move(r));
            }
            // The level plays as it is drawn: the ball never rolls inside terrain, the run
            // meets every sign and switch, and every obstacle stands where it can.
            if (why.empty()) {
                if (const auto bad = misplacedObstacles(grid); !bad.empty())
                    why = std::string(bad.front().why) + " at column " +
                          std::to_string(bad.front().column);
            }
            for (auto& [speed, r] : runs) {
                if (!why.empty()) break;
                PlaySettings s{path, static_cast<float>(speed), pack->type, "Cartoon"};
                const RunFacts facts = followRun(player, s, r.readyTap, r.presses, grid);
                if (facts.insideTerrain > 0) {
                    why = std::to_string(speed) + ": the ball rolls inside the terrain at column " +
                          std::to_string(facts.firstInsideColumn);
                    break;
                }
                for (int row = 0; row < grid.height && why.empty(); ++row)
                    for (int c = 0; c < grid.width && why.empty(); ++c)
                        if (isSignGid(grid.get(c, row)) && facts.met.count({c, row}) == 0)
                            why = std::to_string(speed) + ": the sign at column " +
                                  std::to_string(c) + " is never met";
            }
            if (why.empty()) {
                int narrowest = 1000;
                for (auto& [speed, r] : runs)
                    if (const int i = r.tightest(); i >= 0)
                        narrowest =
                            std::min(narrowest, r.windows[static_cast<std::size_t>(i)].width());
                const Band band = bandFor(*pack, n, recipe);
                if (narrowest < band.lo || (narrowest > band.hi && narrowest < 1000))
                    why = "the tightest window is " + std::to_string(narrowest) +
                          " ticks, outside " + std::to_string(band.lo) + "-" +
                          (band.hi >= 1000 ? std::string("") : std::to_string(band.hi));
            }
            SolveResult stars;
            if (why.empty() && recipe.starRich) {
                PlaySettings s{path, 240.f, pack->type, "Cartoon"};
                SolveOptions o;
                o.mostStars = true;
                o.maxStates = 8'000'000;
                stars = solveLevel(player, s, o);
                if (stars.verdict != SolveResult::Verdict::Completed || stars.yellowStars < 40 ||
                    stars.blueStars < 4)
                    why = "most stars: " + std::to_string(stars.yellowStars) + " yellow, " +
                          std::to_string(stars.blueStars) + " blue";
            }
            if (!why.empty()) {
                std::printf("  %s attempt %d: %s\n", file.c_str(), attempt + 1, why.c_str());
                std::fflush(stdout);
                continue;
            }
            kept = true;
            const std::string stem = fs::path(file).stem().string();
            for (auto& [speed, r] : runs)
                std::ofstream(fs::path(runsDir) / (stem + "-" + std::to_string(speed) + ".input"),
                              std::ios::binary)
                    << storedRun(file, pack->type, speed, "proof", r);
            if (recipe.starRich)
                std::ofstream(fs::path(runsDir) / (stem + "-240-stars.input"), std::ios::binary)
                    << storedRun(file, pack->type, 240, "stars", stars);
            const double secs =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::printf("%s %d/%d %s: attempt %d, %d columns, %.0f s at 240, windows", pack->name,
                        n, pack->count, file.c_str(), attempt + 1, grid.width,
                        (runs[1].second.ticks - runs[1].second.readyTap) / 60.0);
            for (auto& [speed, r] : runs) {
                const int i = r.tightest();
                std::printf(" %d:%d", speed,
                            i < 0 ? 0 : r.windows[static_cast<std::size_t>(i)].width());
            }
            if (recipe.starRich)
                std::printf(", most stars %d yellow %d blue", stars.yellowStars, stars.blueStars);
            std::printf(" [%.1f s]\n", secs);
            std::fflush(stdout);
        }
        if (!kept) {
            ++failed;
            if (!keepFailed) fs::remove(path, ec);
            std::printf("%s %d/%d %s: NOT KEPT after %d attempts\n", pack->name, n, pack->count,
                        file.c_str(), maxAttempts);
        }
    }
    std::printf("%s: %d level(s) not kept; %.0f s\n", pack->name, failed,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return failed == 0 ? 0 : 1;
}
