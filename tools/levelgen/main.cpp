// levelgen: the game's level packs, built from the segment library and kept only when the
// solver completes them at every speed with room to spare.
//
//   levelgen --pack NAME [--levels A-B] [--seed N] [--segment NAME] [--out DIR] [--runs DIR]
//            [--assets DIR]
//
// For each level: builds a candidate from the pack's recipe for that level, writes it, and
// solves it at 208, 240 and 272. The level is kept when every speed completes with each
// press's window at least 3 ticks and its narrowest window within the pack's band for
// that level, the level plays as it is drawn (no tick rolled inside terrain, every sign
// and switch met, at every speed; every obstacle where it can stand), it has the 2 to 4
// peaks of its press rate at 240 it was planned with, each at the floor for its place in
// the pack, told apart by rests, and, where the
// recipe asks, the most-stars run holds 40 yellow and 4 blue stars and the Marathon runs
// last 3 to 6 minutes; otherwise the next candidate is tried. A level with newcomers gets
// a star trail along its proved run over them and is proved again. The winning runs go to
// DIR/<level>-<speed>.input with the expected end and trajectory hash in their header, for the
// replay test.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
// Star arcs from the first level, so that a first session earns some. A new segment every
// level or two, in the order of the narrowest press each asks for (the pack's bands below
// narrow along with it): first those that leave 15 ticks or more, then those of 13 or so
// (a ceiling, two gaps), 10 to 11 (a jump from a block or a step over a gap), 9 (landings
// on platforms and pyramids, hazards on blocks); the launch onto a platform (5 to 7) only
// in the hard packs. A combined segment comes after the parts it combines.
const Unlock kUnlocks[] = {
    {Segment::Hop, 1, 1},
    {Segment::StarArc, 1, 1},
    {Segment::Gap, 3, 3},
    {Segment::Spikes, 5, 5},
    {Segment::Rhythm, 7, 7},
    {Segment::Speed, 14, 9},
    {Segment::Masked, 9, 10},
    {Segment::WallSpike, 11, 11},
    {Segment::SpikePit, 13, 12},
    {Segment::SpikedStairs, 15, 13},
    {Segment::BlueDetour, 16, 14},
    {Segment::LongJump, 17, 15},
    {Segment::LowCeiling, 18, 16},
    {Segment::Gravity, 19, 17},
    {Segment::GapPair, 20, 18},
    {Segment::MixedRhythm, 21, 19},
    {Segment::Corridor, 22, 20},
    {Segment::UTurn, 24, 22},
    {Segment::Hidden, 25, 23},
    {Segment::Stairs, 27, 25},
    {Segment::BlockGap, 30, 28},
    {Segment::StairsGap, 32, 30},
    {Segment::PlatformHop, 35, 32},
    {Segment::Pyramid, 37, 34},
    {Segment::PlatformSteps, 39, 36},
    {Segment::GapSpike, 40, 37},
    {Segment::SpikedBlock, 42, 39},
    {Segment::Plateau, 44, 41},
    {Segment::GravityRun, 46, 43},
    {Segment::SpikedBlocks, 48, 45},
    // 5 to 7 ticks: too tight for a gentle pack's last band with the rest around it.
    {Segment::LaunchPlatform, 1000, 1000},
};
static_assert(std::size(kUnlocks) == kSegmentCount, "every segment has its level");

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
            if (gentle && n == from) r.newcomers.push_back(u.segment);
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
    // The bursts that open the peaks, busy enough that each reaches its peak's floor
    // (levels::peakFloor: in a gentle pack 0.8 presses a second over 5 s, rising to 1.2
    // to 82 % of it, then 1.4; 1.4 in a hard pack): in a gentle pack at the beat of a
    // single hop, 7 columns, five to six jumps long, nine from the middle of the pack on (none
    // more or fewer up to 82 %: eight left some bursts under the floor)
    // (past it the floor asks for six presses in 5 s, which at that beat seven or eight jumps
    // do not always give in a stretch taken every half second), then at 6 columns from 82 % of the
    // pack, and 5 over its last tenth, long enough that its busiest 10 s hold 15 presses or more;
    // in a hard pack 8 to 13 at 6, then (from 30 %) 5 columns, 18 over its last tenth; in the
    // Marathon 14 at 6, 14 at 5 and 18 at 5, taking their columns from the length (its runs last 3
    // to 6 minutes). From 30 % of a gentle pack (all of a hard one) a burst is a jump longer or
    // shorter than the level's others, up to two over the last tenth and in the Marathon, and over
    // the last tenth of a pack (not the Marathon, gaps only) a few of its jumps are over a single
    // block.
    if (gentle) {
        r.burstBeats = t < 0.5f    ? 5 + static_cast<int>(std::lround(3 * t))
                       : t < 0.82f ? 9
                       : t < 0.9f  ? 10
                                   : 18;
        r.burstBeat = t < 0.82f ? 7 : t < 0.9f ? 6 : 5;
        r.burstVary = t < 0.3f ? 0 : t < 0.5f ? 1 : t < 0.82f ? 0 : t < 0.9f ? 1 : 2;
    } else if (pack.type == GameType::Marathon) {
        r.burstBeats = n < 3 ? 14 : 18;
        r.burstBeat = n < 2 ? 6 : 5;
        r.burstVary = 2;
        r.length = 1700 + 150 * n - plannedPeaks(r.difficulty) * (r.burstBeats * r.burstBeat + 30);
    } else {
        r.burstBeats = t < 0.9f ? 8 + static_cast<int>(std::lround(6 * t)) : 18;
        r.burstBeat = t < 0.3f ? 6 : 5;
        r.burstVary = t < 0.9f ? 1 : 2;
    }
    if (t >= 0.9f && pack.type != GameType::Marathon) r.burstBlocks = 0.25f;
    r.leftwards = n % 5 == 4 && n > 5;
    return r;
}

// The narrowest press window (over the three speeds) a level of the pack is kept with, so
// that the tightest window falls along the pack in steps of at most 4 ticks between
// neighbours: any two neighbouring bands span 4 ticks at most. A gentle pack narrows in
// stages as its segments come in, from 15-19 ticks to 6-9, and its last levels (from 88 %
// of the pack) have a press of 8 ticks or less at the default speed too (`tight240`), so
// that the share of such presses rises along the pack; a hard pack narrows from
// 5-8 to 4-7 to 3-7 ticks over its last part; the three Marathon levels 5-8, 5-8, 4-7.
struct Band {
    int lo = 3, hi = 1000;
    bool tight240 = false;
};
Band bandFor(const Pack& pack, int n) {
    const bool gentle = pack.index == 0 || pack.index == 3;
    const float t =
        pack.count > 1 ? static_cast<float>(n - 1) / static_cast<float>(pack.count - 1) : 0.f;
    if (pack.type == GameType::Marathon) return n < 3 ? Band{5, 8} : Band{4, 7};
    if (gentle) {
        // The stage's upper end of the fraction of the pack, and its band.
        static const struct {
            float until;
            Band band;
        } kStages[] = {
            {0.20f, {15, 19}}, {0.27f, {15, 17}}, {0.33f, {13, 17}},     {0.39f, {13, 15}},
            {0.45f, {11, 14}}, {0.52f, {10, 13}}, {0.61f, {9, 13}},      {0.70f, {9, 11}},
            {0.82f, {7, 10}},  {0.88f, {6, 9}},   {2.00f, {6, 9, true}},
        };
        for (const auto& s : kStages)
            if (t < s.until) return s.band;
    }
    if (t < 0.7f) return {5, 8};
    if (t < 0.85f) return {4, 7};
    return {3, 7};
}

// The seed depends on just these four values, so a level can be rebuilt alone, without those
// before it. For one base, the multipliers keep the sums of different packs, levels and attempts
// apart while attempts stay below 7919. One step of Rng then scatters neighbouring sums.
std::uint64_t seedFor(std::uint64_t base, const Pack& pack, int n, int attempt) {
    Rng mix(base * 1000003ull + static_cast<std::uint64_t>(pack.index) * 7919ull +
            static_cast<std::uint64_t>(n) * 104729ull + static_cast<std::uint64_t>(attempt));
    return mix.next();
}

// Stars along the proved run's arc over the newcomers: in every column there, the cell the
// ball's centre passes in the air, when it holds nothing. Stars move nothing, so the run
// still holds. Gives how many were placed.
int starTrail(LevelPlayer& player, const PlaySettings& s, const SolveResult& run,
              const std::vector<Span>& spans, LevelGrid& grid) {
    if (!player.start(s) || player.readyTapTick() != run.readyTap) return 0;
    int placed = 0;
    std::size_t next = 0;
    std::vector<bool> done(static_cast<std::size_t>(grid.width), false);
    while (player.playing() && player.tick() < 60 * 60 * 8) {
        const bool press = next < run.presses.size() && run.presses[next] == player.tick();
        if (press) ++next;
        player.step(press);
        const GameScene::PlayState& p = player.play();
        if (p.state != GameScene::kPlaying || p.airState == GameScene::kRolling) continue;
        const int c = static_cast<int>(std::floor(p.ballPosition.x / 32.f));
        const int row = static_cast<int>(std::floor((p.ballPosition.y - p.jumpHeight) / 32.f));
        if (c < 0 || c >= grid.width || row < 0 || row >= grid.height) continue;
        if (done[static_cast<std::size_t>(c)]) continue;
        bool over = false;
        for (const Span& sp : spans) over |= c >= sp.from && c < sp.to;
        if (!over || grid.get(c, row) != 0) continue;
        grid.at(c, row) = gid::kStar;
        done[static_cast<std::size_t>(c)] = true;
        ++placed;
    }
    return placed;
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
    // A negative index means the run has no press window; tightest then keeps the default of
    // StoredRun.
    if (const int i = r.tightest(); i >= 0)
        run.tightest = r.windows[static_cast<std::size_t>(i)].width();
    return storedRunText(run);
}

}  // namespace

int main(int argc, char** argv) {
    std::string packName, outDir, runsDir;
    std::string assets =
        std::getenv("ROLLVEX_ASSETS") ? std::getenv("ROLLVEX_ASSETS") : ROLLVEX_ASSETS_DIR;
    int first = 1, last = 1000, maxAttempts = 200;
    std::uint64_t seed = 3;
    bool keepFailed = false;  // leave the last candidate of a level not kept, to look at
    std::string only;         // build from this segment alone, to measure what it asks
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
        } else if (a == "--segment") {
            only = value();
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
                         "[--levels A-B] [--seed N] [--attempts N] [--keep-failed] [--segment "
                         "NAME] [--out DIR] "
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
        Recipe recipe = recipeFor(*pack, n);
        if (!only.empty()) {
            bool known = false;
            for (int k = 0; k < kSegmentCount; ++k)
                if (only == segmentName(static_cast<Segment>(k))) {
                    known = true;
                    recipe.allowed = {static_cast<Segment>(k)};
                    recipe.uTurns = k == static_cast<int>(Segment::UTurn) ? 1 : 0;
                }
            if (!known) {
                std::fprintf(stderr, "levelgen: --segment: '%s' is no segment\n", only.c_str());
                return 2;
            }
            recipe.featured.clear();
            recipe.newcomers.clear();
            recipe.starRich = false;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const double place = pack->count > 1 ? (n - 1.0) / (pack->count - 1.0) : 0.0;
        const bool gentlePack = pack->index == 0 || pack->index == 3;
        bool kept = false;
        for (int attempt = 0; attempt < maxAttempts && !kept; ++attempt) {
            std::vector<Span> spans;
            int bursts = 0;
            std::vector<Span> burstSpans, peakSpans;
            LevelGrid grid = buildLevel(recipe, seedFor(seed, *pack, n, attempt), &spans, &bursts,
                                        &burstSpans, &peakSpans);
            // The Marathon's and Evolution's peaks run on with close segments after their
            // bursts (in MarathonLevel3 and OriginalsLevel2-23 stretches of them without a
            // burst press reached the floor in every one of 200 candidates): there the
            // stretches measured against the floor are those of its rests, outside every peak.
            const std::vector<Span>& marked =
                pack->type == GameType::Marathon || pack->index == 4 ? peakSpans : burstSpans;
            int restMost = 0;  // the most presses in 5 s without a burst press, at 240
            std::vector<std::pair<int, SolveResult>> runs;
            SolveResult stars;
            const auto check = [&]() -> std::string {
                runs.clear();
                std::string why;
                std::ofstream(path, std::ios::binary) << tmxText(grid, "../Tiled/Cartoon.tsx");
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
                              std::to_string(static_cast<int>(
                                  r.windows[static_cast<std::size_t>(i)].x / 32.f));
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
                    // The intensity envelope at 240: the 2 to 4 peaks the level was planned
                    // with, each as busy as its place in the pack asks, with rests between.
                    const double floor = peakFloor(place, !gentlePack);
                    if (const Envelope e = envelope(facts.presses, facts.ticks, floor);
                        speed == 240 && only.empty() &&
                        e.peaks != plannedPeaks(recipe.difficulty)) {
                        why = std::to_string(e.peaks) + " peaks at 240, planned " +
                              std::to_string(plannedPeaks(recipe.difficulty));
                        break;
                    }
                    // The floor tells a peak from a rest: no 5 s stretch without a burst
                    // press reaches it.
                    if (speed == 240 && only.empty() && recipe.burstBeats > 0) {
                        std::vector<bool> inBurst;
                        for (int c : facts.pressColumns) {
                            bool in = false;
                            for (const Span& b : marked) in |= c >= b.from && c < b.to;
                            inBurst.push_back(in);
                        }
                        restMost = busiestWithoutBurst(facts.presses, inBurst, facts.ticks);
                        if (restMost >= floor * 5.0 - 1e-9) {
                            why = std::to_string(restMost) +
                                  " presses in 5 s without a burst, at the peaks' floor";
                            break;
                        }
                    }
                    if (facts.insideTerrain > 0) {
                        why = std::to_string(speed) +
                              ": the ball rolls inside the terrain at column " +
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
                    const Band band = only.empty() ? bandFor(*pack, n) : Band{};
                    if (narrowest < band.lo || (narrowest > band.hi && narrowest < 1000))
                        why = "the tightest window is " + std::to_string(narrowest) +
                              " ticks, outside " + std::to_string(band.lo) + "-" +
                              (band.hi >= 1000 ? std::string("") : std::to_string(band.hi));
                    const SolveResult& at240 = runs[1].second;
                    if (const int i = at240.tightest();
                        why.empty() && band.tight240 &&
                        (i < 0 || at240.windows[static_cast<std::size_t>(i)].width() > 8))
                        why = "no press of 8 ticks or less at 240";
                }
                if (why.empty() && recipe.starRich) {
                    PlaySettings s{path, 240.f, pack->type, "Cartoon"};
                    SolveOptions o;
                    o.mostStars = true;
                    o.maxStates = 8'000'000;
                    stars = solveLevel(player, s, o);
                    if (stars.verdict != SolveResult::Verdict::Completed ||
                        stars.yellowStars < 40 || stars.blueStars < 4)
                        why = "most stars: " + std::to_string(stars.yellowStars) + " yellow, " +
                              std::to_string(stars.blueStars) + " blue";
                }
                return why;
            };
            std::string why = check();
            // The newcomers get a star trail along the arc that solves them, and the level is
            // proved again with it (stars move nothing, but the runs are stored with them).
            if (why.empty() && !spans.empty()) {
                PlaySettings s{path, 240.f, pack->type, "Cartoon"};
                if (starTrail(player, s, runs[1].second, spans, grid) > 0) why = check();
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
            std::printf(
                "%s %d/%d %s: attempt %d, %d columns, %.0f s at 240, bursts %d of %d "
                "peaks, windows",
                pack->name, n, pack->count, file.c_str(), attempt + 1, grid.width,
                (runs[1].second.ticks - runs[1].second.readyTap) / 60.0, bursts,
                plannedPeaks(recipe.difficulty));
            for (auto& [speed, r] : runs) {
                const int i = r.tightest();
                std::printf(" %d:%d", speed,
                            i < 0 ? 0 : r.windows[static_cast<std::size_t>(i)].width());
            }
            std::printf(", without a burst at most %d presses in 5 s (floor %.0f)", restMost,
                        std::ceil(peakFloor(place, !gentlePack) * 5.0 - 1e-9));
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
