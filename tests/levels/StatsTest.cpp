// The level figures on small levels whose answers are known: a ball rolling inside the
// ground, a sign a jump carries the ball over, obstacles standing where they cannot, press
// rates; and the generator's levels, which keep to their picture.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "levelgen/LevelBuilder.h"
#include "levelstats/LevelStats.h"

namespace {

namespace fs = std::filesystem;
using namespace levels;

// Grid rows, top first: '.' empty, '#' ground, 'B' ball start, '=' block, '^' hazard,
// 'v' hanging hazard, 'c' half saw in the ceiling, 'l' spike left, 'r' spike right,
// '+' speed-up sign.
LevelGrid gridOf(const std::vector<std::string>& rows) {
    const std::map<char, std::uint32_t> legend = {
        {'.', 0},  {'#', 91}, {'B', 1}, {'=', 18}, {'^', 21}, {'v', 21 | gid::kFlipV},
        {'c', 12}, {'l', 6},  {'r', 7}, {'+', 65}};
    LevelGrid g(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int r = 0; r < g.height; ++r)
        for (int c = 0; c < g.width; ++c)
            g.at(c, r) = legend.at(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    return g;
}

class Stats : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "rv-stats-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    PlaySettings level(const LevelGrid& g) {
        const fs::path p = dir_ / ("l" + std::to_string(++count_) + ".tmx");
        std::ofstream(p, std::ios::binary)
            << tmxText(g, (fs::path(ROLLVEX_ASSETS) / "Tiled" / "Cartoon.tsx").string());
        PlaySettings s;
        s.levelFile = p.string();
        return s;
    }
    fs::path dir_;
    int count_ = 0;
    LevelPlayer player_{ROLLVEX_ASSETS};
};

// A gap in a lane with ground three rows deep: a ball that drops into it lands on the
// lower rows and rolls on inside them, under the block, to the end.
const std::vector<std::string> kTunnel = {
    "..............................", "..............................",
    "..............................", "..............................",
    "..............................", "..............................",
    "..............................", "..............................",
    ".B.........................=..", "#######..######################",
    "##############################", "##############################",
};

TEST_F(Stats, TheBallDroppedIntoThickGroundRollsInsideIt) {
    const LevelGrid tunnel = gridOf(kTunnel);
    const PlaySettings s = level(tunnel);
    ASSERT_TRUE(player_.start(s));
    const int ready = player_.readyTapTick();
    const RunFacts dropped = followRun(player_, s, ready, {}, tunnel);
    EXPECT_TRUE(dropped.completed) << "the tunnel carries the ball to the end";
    EXPECT_GT(dropped.insideTerrain, 0);
    EXPECT_GE(dropped.firstInsideColumn, 7);

    // The proved run jumps the gap and the block, and stays on the ground.
    const SolveResult r = solveLevel(player_, s);
    ASSERT_EQ(r.verdict, SolveResult::Verdict::Completed);
    // The search tries rolling on first: it finds the tunnel.
    EXPECT_GT(followRun(player_, s, r.readyTap, r.presses, tunnel).insideTerrain, 0);

    // The same lane on a floor one row thick: the dropped ball falls out of the map.
    std::vector<std::string> thin = kTunnel;
    thin[10] = thin[11] = std::string(thin[10].size(), '.');
    const LevelGrid floor = gridOf(thin);
    const PlaySettings t = level(floor);
    EXPECT_FALSE(followRun(player_, t, ready, {}, floor).completed);
    const SolveResult proved = solveLevel(player_, t);
    ASSERT_EQ(proved.verdict, SolveResult::Verdict::Completed);
    const RunFacts jumped = followRun(player_, t, proved.readyTap, proved.presses, floor);
    EXPECT_TRUE(jumped.completed);
    EXPECT_EQ(jumped.insideTerrain, 0);
}

// A jump (2.75 rows high) under a ceiling two rows up rises into it: the ball never rolls
// inside the terrain, but is in the air over it; under a ceiling four rows up it is clear.
TEST_F(Stats, AJumpIntoALowCeilingIsInTheAirOverTerrain) {
    std::vector<std::string> rows = {
        "........................................", "........................................",
        "........................................", "........................................",
        "........................................", "........................................",
        "..........#######.......................", "........................................",
        ".B...........=..........................", "########################################",
    };
    for (const bool low : {true, false}) {
        if (!low) std::swap(rows[4], rows[6]);
        const LevelGrid g = gridOf(rows);
        const PlaySettings s = level(g);
        const SolveResult r = solveLevel(player_, s);
        ASSERT_EQ(r.verdict, SolveResult::Verdict::Completed) << r.why;
        const RunFacts f = followRun(player_, s, r.readyTap, r.presses, g);
        EXPECT_EQ(f.insideTerrain, 0);
        if (low) {
            EXPECT_GT(f.airInsideTerrain, 0);
            EXPECT_GE(f.firstAirInsideColumn, 10);
        } else {
            EXPECT_EQ(f.airInsideTerrain, 0);
        }
    }
}

TEST_F(Stats, ASignUnderAJumpIsNeverMet) {
    std::vector<std::string> rows = {
        "........................................", "........................................",
        "........................................", "........................................",
        "........................................", "........................................",
        "........................................", "........................................",
        ".B..........=+...........=..............", "########################################",
    };
    const LevelGrid close = gridOf(rows);
    const PlaySettings s = level(close);
    SolveResult r = solveLevel(player_, s);
    ASSERT_EQ(r.verdict, SolveResult::Verdict::Completed);
    RunFacts f = followRun(player_, s, r.readyTap, r.presses, close);
    EXPECT_EQ(f.met.count({13, 8}), 0u) << "the jump over the block carries the ball over it";

    rows[8] = ".B..........=......+......=..............";
    const LevelGrid room = gridOf(rows);
    const PlaySettings t = level(room);
    r = solveLevel(player_, t);
    ASSERT_EQ(r.verdict, SolveResult::Verdict::Completed);
    f = followRun(player_, t, r.readyTap, r.presses, room);
    EXPECT_EQ(f.met.count({19, 8}), 1u);
    EXPECT_TRUE(isSignGid(room.get(19, 8)));
    EXPECT_FALSE(isSignGid(room.get(12, 8)));
}

struct PlacementCase {
    const char* what;
    std::vector<std::string> rows;
    std::size_t misplaced;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.what;
}

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, ObstaclesStandWhereTheirPictureCan) {
    EXPECT_EQ(misplacedObstacles(gridOf(GetParam().rows)).size(), GetParam().misplaced);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(PlacementCase{"ceiling_saw_on_the_floor", {"...", ".c.", "###"}, 1},
                      PlacementCase{"ceiling_saw_under_ground", {"###", ".c.", "..."}, 0},
                      PlacementCase{"wall_spike_on_flat_floor", {".l.", "###"}, 1},
                      PlacementCase{"wall_spike_against_a_tower", {".l=", "###"}, 0},
                      PlacementCase{"right_wall_spike_against_a_tower", {"=r.", "###"}, 0},
                      PlacementCase{"right_wall_spike_facing_a_tower", {".r=", "###"}, 1},
                      PlacementCase{"hanging_hazard_under_a_ceiling", {"###", ".v.", "..."}, 0},
                      PlacementCase{"hanging_hazard_in_the_air", {"...", ".v.", "..."}, 1},
                      PlacementCase{"hazard_in_the_air", {"...", ".^.", "..."}, 1},
                      PlacementCase{"hazard_sunk_into_the_floor_row", {"...", "#^#"}, 0}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.what; });

TEST(PressRate, MedianAndPeakOverTenSecondStretches) {
    // 20 presses in the first 10 s, then 20 s without one.
    std::vector<int> ticks;
    for (int i = 0; i < 20; ++i) ticks.push_back(15 + 30 * i);
    const PressRate r = pressRate(ticks, 1800);
    EXPECT_DOUBLE_EQ(r.overall, 20.0 / 30.0);
    EXPECT_DOUBLE_EQ(r.peak, 2.0);
    EXPECT_DOUBLE_EQ(r.median, 0.0);
    // A run shorter than 10 s: its own rate throughout.
    const PressRate short_ = pressRate({30, 90, 150}, 300);
    EXPECT_DOUBLE_EQ(short_.peak, 0.6);
    EXPECT_DOUBLE_EQ(short_.median, 0.6);
}

// Presses every half second for 5 s from each start (ticks), in a run of `total` ticks;
// the peaks counted with the floor (presses per second over 5 s).
struct EnvelopeCase {
    const char* what;
    std::vector<int> bursts;
    int total;
    int peaks;
    double floor = 0;
};
class Envelopes : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(Envelopes, PeaksAreToldApartOnlyByARest) {
    std::vector<int> ticks;
    for (int start : GetParam().bursts)
        for (int i = 0; i < 10; ++i) ticks.push_back(start + 30 * i);
    const Envelope e = envelope(ticks, GetParam().total, GetParam().floor);
    EXPECT_EQ(e.peaks, GetParam().peaks);
    if (!ticks.empty()) {
        EXPECT_DOUBLE_EQ(e.busiest5, 2.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stats, Envelopes,
    ::testing::Values(EnvelopeCase{"no_press", {}, 1800, 0},
                      EnvelopeCase{"one_burst", {600}, 1800, 1},
                      // 10 s of nothing between: a rest.
                      EnvelopeCase{"two_bursts_with_a_rest", {0, 900}, 1800, 2},
                      // 2 s between: the 5 s rate never falls to half, one peak with a dip.
                      EnvelopeCase{"two_bursts_without_a_rest", {0, 420}, 1800, 1},
                      // 3 s between the last press of one and the first of the next: the
                      // shortest rest that tells them apart.
                      EnvelopeCase{"two_bursts_with_the_shortest_rest", {0, 450}, 1800, 2},
                      EnvelopeCase{"five_bursts", {0, 900, 1800, 2700, 3600}, 4500, 5},
                      // The level's busiest stretches, but under the floor: no peak at all.
                      EnvelopeCase{"two_bursts_under_the_floor", {0, 900}, 1800, 0, 2.2},
                      EnvelopeCase{"two_bursts_at_the_floor", {0, 900}, 1800, 2, 2.0}),
    [](const ::testing::TestParamInfo<EnvelopeCase>& info) { return info.param.what; });

// Where a peak begins, in whole presses: clusters of presses 37 ticks apart (any nine fit
// in 5 s), 10 s of nothing between them.
TEST(Envelope, APeakBeginsAboveThreeQuartersAndAtTheFloor) {
    const struct {
        const char* what;
        std::vector<int> clusters;  // presses in each
        double floor;
        int peaks;
    } kCases[] = {
        // A rest's six presses in 5 s beside bursts of eight: three quarters, no more.
        {"six_beside_eights", {8, 6, 8}, 0, 2},
        {"seven_beside_eights", {8, 7, 8}, 0, 3},
        // A gentle pack's floor up to 82 % of it, under 1.2 a second, is six presses in 5 s;
        // from there and in a hard pack, 1.4, seven.
        {"six_before_the_last_stretchs_floor", {6, 6}, peakFloor(0.81, false), 2},
        {"six_under_the_last_stretchs_floor", {6, 6}, peakFloor(0.82, false), 0},
        {"seven_at_the_last_tenths_floor", {7, 7}, peakFloor(1.0, false), 2},
        {"six_under_a_hard_packs_floor", {6, 6}, peakFloor(0.0, true), 0},
        {"seven_at_a_hard_packs_floor", {7, 7}, peakFloor(0.0, true), 2},
        {"five_at_the_middles_floor", {5, 5}, peakFloor(0.5, false), 2},
        {"five_past_the_middles_floor", {5, 5}, peakFloor(0.51, false), 0},
    };
    for (const auto& c : kCases) {
        std::vector<int> ticks;
        int start = 0;
        for (int n : c.clusters) {
            for (int i = 0; i < n; ++i) ticks.push_back(start + 37 * i);
            start += 37 * (n - 1) + 600;
        }
        EXPECT_EQ(envelope(ticks, start, c.floor).peaks, c.peaks) << c.what;
    }
}

// A 5 s stretch that holds one burst press counts for the bursts, however busy: only the
// stretches with none measure a rest.
TEST(Envelope, TheBusiestStretchWithoutABurstPressLeavesTheBurstOut) {
    // A burst of eight presses 37 ticks apart, then 10 s on a rest of four 60 ticks apart.
    std::vector<int> ticks;
    std::vector<bool> inBurst;
    for (int i = 0; i < 8; ++i) ticks.push_back(37 * i), inBurst.push_back(true);
    for (int i = 0; i < 4; ++i) ticks.push_back(900 + 60 * i), inBurst.push_back(false);
    EXPECT_EQ(busiestWithoutBurst(ticks, inBurst, 1800), 4);
    // Unmarked, the burst is the busiest stretch.
    inBurst.assign(ticks.size(), false);
    EXPECT_EQ(busiestWithoutBurst(ticks, inBurst, 1800), 8);
}

TEST(WindowKeys, TheSameStretchMatchesWhateverItsTerrainArtOrMapHeight) {
    const LevelGrid a = gridOf({"....=.....", "##########"});
    LevelGrid b = gridOf({"..........", "....=.....", "##########"});
    b.at(3, 2) = 105;  // another picture of the same ground
    const std::vector<std::uint64_t> ka = windowKeys(a, 4), kb = windowKeys(b, 4);
    EXPECT_EQ(ka, kb);
    const std::set<std::uint64_t> seen(ka.begin(), ka.end());
    EXPECT_DOUBLE_EQ(shareSeen(kb, seen), 100.0);
    const LevelGrid c = gridOf({"....^.....", "##########"});
    EXPECT_LT(shareSeen(windowKeys(c, 4), seen), 100.0);
}

// Read by play, a stretch repeated with another crate, another hazard picture or stars
// strewn on it is the one seen before; read by look it is new. A different obstacle kind is
// new either way.
TEST(WindowKeys, ByPlayTheLooksOfOneKindAndTheStarsDoNotCount) {
    const LevelGrid a = gridOf({"....=..^..", "##########"});
    LevelGrid b = a;
    b.at(4, 0) = 20;  // a steel block for the crate
    b.at(7, 0) = 33;  // another hazard picture
    b.at(2, 0) = gid::kStar;
    const std::vector<std::uint64_t> ka = windowKeys(a, 4, true);
    const std::set<std::uint64_t> seen(ka.begin(), ka.end());
    EXPECT_DOUBLE_EQ(shareSeen(windowKeys(b, 4, true), seen), 100.0);
    const std::vector<std::uint64_t> la = windowKeys(a, 4);
    EXPECT_LT(shareSeen(windowKeys(b, 4), std::set<std::uint64_t>(la.begin(), la.end())), 50.0);
    LevelGrid c = a;
    c.at(7, 0) = 12;  // a half saw, not a hazard
    EXPECT_LT(shareSeen(windowKeys(c, 4, true), seen), 100.0);
}

// Every segment, in levels with and without turn-arounds and in both directions: the
// obstacles stand as drawn, and the terrain shows an edge wherever it ends.
TEST(Generator, LevelsAreDrawnAsTheyPlay) {
    Recipe r;
    r.length = 500;
    for (int s = 0; s < kSegmentCount; ++s)
        if (static_cast<Segment>(s) != Segment::UTurn) r.allowed.push_back(static_cast<Segment>(s));
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        r.difficulty = static_cast<float>(seed % 4) / 3.f;
        r.uTurns = static_cast<int>(seed % 3);
        r.leftwards = seed % 2 == 0;
        r.originals = seed % 5 == 0;
        // A level's newcomers come first alone; a turn-around among them waits for its lanes.
        r.featured = {static_cast<Segment>(seed % kSegmentCount), Segment::UTurn};
        r.newcomers = r.featured;
        const LevelGrid g = buildLevel(r, seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        for (const Misplaced& m : misplacedObstacles(g))
            ADD_FAILURE() << "tile " << m.gid << " at " << m.column << "," << m.row << ": "
                          << m.why;
        const auto plain = [&](int c, int row) {
            if (c < 0 || c >= g.width || row >= g.height) return true;
            return row >= 0 && (g.get(c, row) & 0x1FFFFFFFu) >= 91;
        };
        for (int row = 0; row < g.height; ++row)
            for (int c = 0; c < g.width; ++c) {
                if (!plain(c, row) || row >= g.height) continue;
                const std::uint32_t t = g.get(c, row);
                EXPECT_EQ(t & 0xE0000000u, 0u) << "terrain is drawn, never flipped";
                // The tiles with a top edge, and those with none.
                const bool topEdge = t == 91 || t == 93 || t == 94 || t == 100 || t == 101 ||
                                     t == 102 || t == 103 || t == 104 || t == 116;
                EXPECT_EQ(topEdge, !plain(c, row - 1)) << "tile " << t << " at " << c << "," << row;
            }
    }
}

// The chains of one-column gaps at `beat` columns in the ground, by length, on every lane.
std::vector<int> gapChains(const LevelGrid& g, int beat) {
    const auto plain = [&](int c, int row) { return (g.get(c, row) & 0x1FFFFFFFu) >= 91; };
    std::vector<int> chains;
    for (int row = 0; row < g.height; ++row) {
        std::vector<int> holes;  // one-column gaps in this row's ground
        for (int c = 1; c + 1 < g.width; ++c)
            if (g.get(c, row) == 0 && plain(c - 1, row) && plain(c + 1, row)) holes.push_back(c);
        for (std::size_t i = 0; i < holes.size();) {
            std::size_t j = i + 1;
            while (j < holes.size() && holes[j] - holes[j - 1] == beat) ++j;
            chains.push_back(static_cast<int>(j - i));
            i = j;
        }
    }
    return chains;
}

// Each planned peak of a level opens with its burst: one-column gaps at the recipe's beat,
// one chain of them to a peak and none in a rest. Short segments, and then only the long
// ones (speed stretches and gravity flips, each longer than a whole peak's section, and a
// turn-around): a peak whose section such a segment carries the level over still gets its
// burst, late.
TEST(Generator, EachPlannedPeakOpensWithOneBurst) {
    const struct {
        const char* what;
        std::vector<Segment> allowed;
        int length, uTurns;
    } kRecipes[] = {
        {"short segments", {Segment::Hop, Segment::Spikes, Segment::Speed}, 600, 0},
        {"long segments", {Segment::Speed, Segment::Gravity}, 260, 0},
        {"long segments and a turn-around", {Segment::Speed, Segment::Gravity}, 260, 1},
    };
    for (const auto& recipe : kRecipes)
        for (const float d : {0.2f, 0.5f, 0.9f})
            for (std::uint64_t seed : {11u, 12u, 13u}) {
                Recipe r;
                r.length = recipe.length;
                r.allowed = recipe.allowed;
                r.uTurns = recipe.uTurns;
                r.burstBeats = 7;
                r.burstBeat = 5;
                r.difficulty = d;
                int bursts = 0;
                const LevelGrid g = buildLevel(r, seed, nullptr, &bursts);
                SCOPED_TRACE(std::string(recipe.what) + ", difficulty " + std::to_string(d) +
                             ", seed " + std::to_string(seed));
                const std::vector<int> chains = gapChains(g, 5);
                for (int n : chains) EXPECT_LE(n, 7) << "bursts run together";
                EXPECT_EQ(std::count(chains.begin(), chains.end(), 7), plannedPeaks(d));
                EXPECT_EQ(bursts, plannedPeaks(d));
            }
}

// A burst that varies: its length within the recipe's spread, a few of its jumps over a
// single block (never the first or the last, never two in a row), the rest over gaps, all
// at the beat.
TEST(Generator, AVariedBurstKeepsItsBeat) {
    Recipe r;
    r.length = 400;
    r.allowed = {Segment::Gravity};  // nothing on the lane's floor to join a burst
    r.difficulty = 0.9f;
    r.burstBeats = 18;
    r.burstBeat = 5;
    r.burstVary = 2;
    r.burstBlocks = 0.25f;
    std::set<int> lengths;
    int blocks = 0;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        const LevelGrid g = buildLevel(r, seed);
        const int lane = g.height - 2;
        // Each burst read as jumps at the beat: a one-column gap, or a block standing alone.
        const auto jumpAt = [&](int c) {
            if (c < 1 || c + 1 >= g.width) return 0;
            if (g.get(c, lane + 1) == 0 && g.get(c - 1, lane + 1) != 0 &&
                g.get(c + 1, lane + 1) != 0)
                return 1;
            const auto open = [&](int col, int row) {  // nothing there but a star
                const std::uint32_t id = g.get(col, row);
                return id == 0 || id == gid::kStar;
            };
            const std::uint32_t id = g.get(c, lane) & 0x1FFFFFFFu;
            return id >= 18 && id <= 20 && open(c - 1, lane) && open(c + 1, lane) &&
                           open(c, lane - 1)
                       ? 2
                       : 0;
        };
        for (int c = 0; c < g.width; ++c) {
            if (jumpAt(c) != 1) continue;
            int n = 1, last = c;
            bool lastBlock = false;
            for (int k = c + 5; jumpAt(k) != 0; k += 5, ++n) {
                const bool block = jumpAt(k) == 2;
                EXPECT_FALSE(block && lastBlock) << "two blocks in a row at column " << k;
                lastBlock = block;
                blocks += block;
                last = k;
            }
            if (n >= 10) {
                lengths.insert(n);
                EXPECT_EQ(jumpAt(last), 1) << "a burst ends over a gap";
            }
            c = last;
        }
    }
    for (int n : lengths) {
        EXPECT_GE(n, 16);
        EXPECT_LE(n, 20);
    }
    EXPECT_GE(lengths.size(), 2u) << "every burst as long as the last";
    EXPECT_GT(blocks, 0);
}

// A segment new in a level comes before every other, alone, with flat ground on both sides,
// in its easiest form (a hard level's stairs as a gentle one's), and the span given for its
// star trail covers it.
TEST(Generator, ANewcomerComesFirstAloneInItsEasiestForm) {
    const auto obstacleColumns = [](const LevelGrid& g, int from, int to) {
        std::vector<int> out;
        for (int c = from; c < to; ++c)
            for (int row = 0; row < g.height; ++row) {
                const std::uint32_t id = g.get(c, row) & 0x1FFFFFFFu;
                if (id >= 4 && id <= 90) {
                    out.push_back(c);
                    break;
                }
            }
        return out;
    };
    for (const bool leftwards : {false, true}) {
        Recipe r;
        r.length = 300;
        r.difficulty = 1.f;
        r.leftwards = leftwards;
        r.allowed = {Segment::Hop, Segment::Spikes, Segment::Stairs};
        r.newcomers = {Segment::Stairs};
        std::vector<Span> spans;
        LevelGrid g = buildLevel(r, 7, &spans);
        if (leftwards) {  // read it the way the ball goes
            for (int row = 0; row < g.height; ++row)
                std::reverse(g.gids.begin() + row * g.width, g.gids.begin() + (row + 1) * g.width);
            for (Span& s : spans) s = {g.width - s.to, g.width - s.from};
        }
        SCOPED_TRACE(leftwards ? "leftwards" : "rightwards");
        ASSERT_EQ(spans.size(), 1u);
        const Span s = spans[0];
        EXPECT_TRUE(obstacleColumns(g, 0, s.from).empty()) << "something stands before it";
        const std::vector<int> inside = obstacleColumns(g, s.from, s.to);
        ASSERT_FALSE(inside.empty());
        EXPECT_GE(inside.front(), 15) << "the opening ground and flat ground before it";
        EXPECT_GE(s.to - 1 - inside.back(), 5) << "flat ground after it";
        // The easiest stairs: two steps five wide (a hard level's are three, three wide).
        EXPECT_EQ(inside.back() - inside.front() + 1, 10);
    }
}

// A turn-around new to the pack stands in the middle of the level, and its span (for the
// star trail) holds both its turn signs, in either direction.
TEST(Generator, ANewTurnAroundGetsItsSpanForAStarTrail) {
    for (const bool leftwards : {false, true}) {
        Recipe r;
        r.length = 300;
        r.difficulty = 0.2f;
        r.leftwards = leftwards;
        r.allowed = {Segment::Hop, Segment::Gap};
        r.newcomers = {Segment::UTurn};
        r.uTurns = 1;
        std::vector<Span> spans;
        const LevelGrid g = buildLevel(r, 5, &spans);
        SCOPED_TRACE(leftwards ? "leftwards" : "rightwards");
        ASSERT_EQ(spans.size(), 1u);
        int signs = 0;
        for (int row = 0; row < g.height; ++row)
            for (int c = spans[0].from; c < spans[0].to; ++c) {
                const std::uint32_t id = g.get(c, row) & 0x1FFFFFFFu;
                signs += (id >= 61 && id <= 64) || (id >= 76 && id <= 79);
            }
        EXPECT_EQ(signs, 2);
    }
}

}  // namespace
