// The solver and the generator on small levels whose answers are known.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "levelgen/LevelBuilder.h"
#include "levelsolve/Solver.h"
#include "map/QTMXLayer.h"
#include "map/QTMXMap.h"
#include "support/Program.h"

namespace {

namespace fs = std::filesystem;
using namespace levels;

// Grid rows, top first: '.' empty, '#' ground, 'B' ball start, '=' block, '^' hazard,
// '*' yellow star, 'o' blue star, '<' turn-left sign.
LevelGrid gridOf(const std::vector<std::string>& rows) {
    // Lookups use at(), so a character missing from this table throws instead of quietly becoming
    // an empty cell.
    const std::map<char, std::uint32_t> legend = {{'.', 0},  {'#', 91}, {'B', 1}, {'=', 18},
                                                  {'^', 21}, {'*', 2},  {'o', 3}, {'<', 61}};
    // The width comes from the first row alone, so there must be at least one row and all of them
    // must be equally long.
    LevelGrid g(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int r = 0; r < g.height; ++r)
        for (int c = 0; c < g.width; ++c)
            g.at(c, r) = legend.at(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    return g;
}

// Gives each test its own temporary directory and one player, which all solves and replays inside
// that test share.
class Solver : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string, and dir_ is set only once the directory exists.
        std::string pattern = (fs::temp_directory_path() / "rv-solve-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error code, a failed removal is ignored instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Writes the grid as the next numbered file, l1.tmx, then l2.tmx and so on, and returns
    // settings that point at it. The command test relies on these names, so the order of calls
    // matters there.
    PlaySettings level(const LevelGrid& g, float speed = 240.f) {
        const fs::path p = dir_ / ("l" + std::to_string(++count_) + ".tmx");
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before anything loads it.
        std::ofstream(p, std::ios::binary)
            << tmxText(g, (fs::path(ROLLVEX_ASSETS) / "Tiled" / "Cartoon.tsx").string());
        PlaySettings s;
        s.levelFile = p.string();
        s.speed = speed;
        return s;
    }
    fs::path dir_;
    int count_ = 0;
    LevelPlayer player_{ROLLVEX_ASSETS};
};

// Ten rows of 40 columns. The ball starts in column 1 of row 8, with single blocks in columns 13
// and 25 of the same row and ground below in row 9. Other tests edit copies of this by row and
// column, so moving anything here changes them too.
const std::vector<std::string> kTwoBlocks = {
    "........................................", "........................................",
    "........................................", "........................................",
    "........................................", "........................................",
    "........................................", "........................................",
    ".B...........=...........=..............", "########################################",
};

TEST_F(Solver, JumpsEveryBlockAndReplaysAtEverySpeed) {
    for (float speed : {208.f, 240.f, 272.f}) {
        const PlaySettings s = level(gridOf(kTwoBlocks), speed);
        const SolveResult r = solveLevel(player_, s);
        ASSERT_EQ(r.verdict, SolveResult::Verdict::Completed) << r.why;
        ASSERT_EQ(r.presses.size(), 2u);
        ASSERT_EQ(r.windows.size(), 2u);
        for (const PressWindow& w : r.windows) {
            // Each jump sits in the middle of the span of ticks that clears its block, as
            // far as the window is measured.
            EXPECT_GE(w.width(), 5);
            // When both sides ended short of kWindowReach, the window was measured whole and the
            // press must be centred to within a tick: 3 earlier and 4 later passes, 2 and 4 does
            // not. When a side reached the limit, its true length is unknown, so only a minimum
            // distance from both edges can be asked for.
            if (w.earlier < kWindowReach && w.later < kWindowReach)
                EXPECT_LE(std::abs(w.later - w.earlier), 1);
            else
                EXPECT_GE(std::min(w.earlier, w.later), (kWindowReach - 1) / 2);
        }
        // The run is an input script, and played back it ends the same way.
        int ready = 0;
        std::vector<int> presses;
        // Sends the run through its text form and back. The replay below uses the parsed values,
        // so a loss in writing or reading would show up there as well.
        ASSERT_TRUE(readInputScript(inputScript(r.readyTap, r.presses, "test"), ready, presses));
        EXPECT_EQ(ready, r.readyTap);
        EXPECT_EQ(presses, r.presses);
        const SolveResult again = replayRun(player_, s, ready, presses);
        EXPECT_EQ(again.verdict, SolveResult::Verdict::Completed);
        // Comparing the whole trajectory is stricter than comparing verdicts: the replay has to
        // follow the same path, not merely finish.
        EXPECT_EQ(again.trajectory, r.trajectory);
        EXPECT_EQ(again.ticks, r.ticks);
        // Without the second press the ball hits the second block.
        presses.pop_back();
        EXPECT_EQ(replayRun(player_, s, ready, presses).verdict, SolveResult::Verdict::Impossible);
    }
}

// Branches that complete the level one after the other, from one saved moment: each
// completes, and none of the completions' bookkeeping runs behind the next.
TEST_F(Solver, EveryBranchFromASavedMomentCanComplete) {
    const PlaySettings s = level(gridOf(kTwoBlocks));
    const SolveResult r = solveLevel(player_, s);
    ASSERT_EQ(r.verdict, SolveResult::Verdict::Completed);
    // The solve above used this same player, so the level is started afresh before the moment is
    // saved.
    ASSERT_TRUE(player_.start(s));
    const LevelPlayer::Saved start = player_.save();
    for (int branch = 0; branch < 3; ++branch) {
        player_.restore(start);
        std::size_t next = 0;
        // The margin of 600 ticks ends a branch that neither completes nor crashes, so the test
        // fails instead of hanging.
        while (player_.playing() && player_.tick() < r.ticks + 600) {
            // The presses are in tick order, so one index is enough. It is compared with the tick
            // before the step, and moves on by one only when that press is used.
            const bool press = next < r.presses.size() && r.presses[next] == player_.tick();
            next += press;
            player_.step(press);
        }
        EXPECT_TRUE(player_.completed()) << "branch " << branch;
        EXPECT_EQ(player_.tick(), r.ticks);
        // Well past the completion: its notice and bookkeeping run on this branch only.
        for (int i = 0; i < 30; ++i) player_.step(false);
    }
}

TEST_F(Solver, VerdictsForLevelsThatCannotBeFinished) {
    std::vector<std::string> wall = kTwoBlocks;
    // Stacks five blocks on the ground in column 20, between the two single blocks, making a wall
    // too high to jump.
    for (int r = 4; r <= 8; ++r) wall[static_cast<std::size_t>(r)][20] = '=';
    SolveResult r = solveLevel(player_, level(gridOf(wall)));
    EXPECT_EQ(r.verdict, SolveResult::Verdict::Impossible) << r.why;

    SolveOptions tiny;
    // The level can be solved, but not within 50 states. Running out of budget must be reported as
    // giving up, not as proof that no run exists.
    tiny.maxStates = 50;
    r = solveLevel(player_, level(gridOf(kTwoBlocks)), tiny);
    EXPECT_EQ(r.verdict, SolveResult::Verdict::GaveUp);
    EXPECT_NE(r.why.find("gave up after"), std::string::npos);

    // This file is never written, so loading fails, and the reason has to name it.
    PlaySettings missing;
    missing.levelFile = (dir_ / "nothing.tmx").string();
    r = solveLevel(player_, missing);
    EXPECT_EQ(r.verdict, SolveResult::Verdict::Unplayable);
    EXPECT_NE(r.why.find("nothing.tmx"), std::string::npos);
}

TEST_F(Solver, MostStarsJumpsForStarsTheFirstRunLeaves) {
    std::vector<std::string> rows = kTwoBlocks;
    // Removes both blocks, so rolling along the ground is enough to finish. The stars hang two
    // rows above the ball, in columns 10 to 12 and 24, so only a run that jumps for them collects
    // them.
    rows[8] = ".B......................................";
    rows[6] = "..........***...........o...............";
    const PlaySettings s = level(gridOf(rows));
    const SolveResult first = solveLevel(player_, s);
    ASSERT_EQ(first.verdict, SolveResult::Verdict::Completed);
    EXPECT_TRUE(first.presses.empty());
    SolveOptions o;
    o.mostStars = true;
    const SolveResult most = solveLevel(player_, s, o);
    ASSERT_EQ(most.verdict, SolveResult::Verdict::Completed);
    EXPECT_EQ(most.yellowStars, 3);
    EXPECT_EQ(most.blueStars, 1);
    // Every branch ends by completing or crashing: a completion on one branch must not
    // stop the others from completing (they would roll on past the map to the tick limit).
    EXPECT_LT(most.states, 100000);
    // The star count must also hold when the presses are replayed, not just in the search's own
    // result.
    EXPECT_EQ(replayRun(player_, s, most.readyTap, most.presses).yellowStars, 3);
}

TEST(Generator, SameRecipeAndSeedGiveTheSameLevel) {
    Recipe r;
    r.difficulty = 0.6f;
    r.length = 300;
    r.allowed = {Segment::Hop,     Segment::Gap,    Segment::Spikes, Segment::Speed,
                 Segment::Gravity, Segment::Hidden, Segment::Stairs};
    r.uTurns = 1;
    // Two builds share seed 42 and one uses 43, which checks both that a seed repeats its level
    // and that the seed has an effect.
    const LevelGrid a = buildLevel(r, 42), b = buildLevel(r, 42), c = buildLevel(r, 43);
    EXPECT_EQ(a.gids, b.gids);
    EXPECT_NE(a.gids, c.gids);
    EXPECT_EQ(tmxText(a, "x.tsx"), tmxText(b, "x.tsx"));
    EXPECT_EQ(a.height, 13);  // one lane more for the turn-around
    int starts = 0;
    for (std::uint32_t g : a.gids) starts += g == gid::kBall;
    EXPECT_EQ(starts, 1);
}

// A gentle pack brings in speed stretches before spikes: the stretch then holds none.
TEST(Generator, SegmentsUseNoTileKindTheRecipeHasNotBroughtIn) {
    Recipe r;
    r.difficulty = 0.3f;
    r.length = 400;
    r.originals = true;
    r.allowed = {Segment::Hop, Segment::Speed};
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        const LevelGrid g = buildLevel(r, seed);
        int speedSigns = 0;
        for (std::uint32_t gid : g.gids) {
            // Clears the three top flip bits so that a mirrored tile counts like a plain one:
            // 0x80000015 becomes 21.
            const std::uint32_t id = gid & 0x1FFFFFFFu;
            EXPECT_FALSE(id >= 21 && id <= 50) << "hazard " << id << " with seed " << seed;
            speedSigns += id >= 65 && id <= 87;
        }
        // Without this, a level holding no speed stretch at all would pass the hazard check while
        // proving nothing.
        EXPECT_GT(speedSigns, 0) << "seed " << seed;
    }
}

// A pack's first turn-arounds come before its hidden tiles: their turn signs show.
TEST(Generator, TurnAroundsShowTheirSignsUntilHiddenTilesComeIn) {
    Recipe r;
    r.difficulty = 0.4f;
    r.length = 300;
    r.allowed = {Segment::Hop, Segment::Gap};
    r.uTurns = 1;
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        int shown = 0;
        for (std::uint32_t gid : buildLevel(r, seed).gids) {
            const std::uint32_t id = gid & 0x1FFFFFFFu;
            EXPECT_FALSE(id >= 51 && id <= 57) << "hidden tile " << id << " with seed " << seed;
            shown += (id >= 61 && id <= 64) || (id >= 76 && id <= 79);
        }
        EXPECT_EQ(shown, 2) << "seed " << seed;
    }
}

TEST_F(Solver, LeftwardsLevelsAreMirroredWithTheirTurnsSwapped) {
    Recipe r;
    r.length = 120;
    r.allowed = {Segment::Hop};
    r.uTurns = 1;
    const LevelGrid right = buildLevel(r, 5);
    r.leftwards = true;
    const LevelGrid left = buildLevel(r, 5);
    ASSERT_EQ(left.width, right.width);
    EXPECT_EQ(left.startDirection, 1);
    for (int row = 0; row < left.height; ++row)
        for (int c = 0; c < left.width; ++c) {
            const std::uint32_t a = right.get(c, row), b = left.get(left.width - 1 - c, row);
            // Terrain is drawn after the mirroring, with the edges where they now fall.
            if (a >= 91) {
                EXPECT_GE(b, 91u);
                continue;
            }
            std::uint32_t want = a;
            if (a == 6 || a == 7) want = 13 - a;
            if (a == 61 || a == 62 || a == 76 || a == 77) want = a + 2;
            if (a == 63 || a == 64 || a == 78 || a == 79) want = a - 2;
            if (a == 51 || a == 52) want = 103 - a;
            EXPECT_EQ(b, want);
        }
    // The map reader takes the file as written: the layer, its size and the direction.
    const PlaySettings s = level(left);
    eng::RefPtr<QTMXMap> map(QTMXMap::createWithTMXFile(s.levelFile, ""));
    EXPECT_EQ(map->getWidth(), left.width);
    ASSERT_NE(map->getProperties().find("StartDirection"), nullptr);
    EXPECT_EQ(*map->getProperties().find("StartDirection"), "1");
    EXPECT_TRUE(map->getLayers().contains("Level"));
    const SolveResult solved = solveLevel(player_, s);
    EXPECT_EQ(solved.verdict, SolveResult::Verdict::Completed) << solved.why;
}

}  // namespace

namespace {

struct Ran {
    // Stays at -1 until the launch returns a status.
    int status = -1;
    std::string out;
};

Ran runProgram(std::vector<std::string> args, const fs::path& outFile) {
    support::ProgramLaunch launch;
    // The first element is the program and the rest are its arguments, so args must not be empty.
    const std::string program = args.front();
    launch.args.assign(args.begin() + 1, args.end());
    launch.stdoutFile = outFile.string();
    launch.stderrFile = "/dev/null";
    Ran r;
    r.status = support::runProgram(program, launch);
    // The output is read back from the file only after the launch has returned.
    std::ifstream in(outFile, std::ios::binary);
    r.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

// The command: one verdict line per level and speed, the exit status, and a written run
// that the program itself plays to completion.
TEST_F(Solver, CommandPrintsAVerdictPerLevelAndWritesRunsTheProgramPlays) {
    // Created first, so this is l1.tmx and the walled level below is l2.tmx; the expected output
    // names them that way.
    const PlaySettings good = level(gridOf(kTwoBlocks));
    std::vector<std::string> wall = kTwoBlocks;
    for (int r = 4; r <= 8; ++r) wall[static_cast<std::size_t>(r)][20] = '=';
    const PlaySettings bad = level(gridOf(wall));

    Ran r = runProgram({LEVELSOLVE_PROGRAM, "--speed", "240", "--write-input", dir_.string(),
                        "--assets", ROLLVEX_ASSETS, good.levelFile},
                       dir_ / "out.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("l1.tmx @240 (levels): completed in"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 presses, tightest window"), std::string::npos) << r.out;
    // The run's file name joins the level's name and the speed.
    const fs::path script = dir_ / "l1-240.input";
    ASSERT_TRUE(fs::exists(script));

    r = runProgram(
        {ROLLVEX3_PROGRAM, "--level", good.levelFile, "--input", script.string(), "--headless",
         "--report", (dir_ / "r.json").string(), "--assets", ROLLVEX_ASSETS},
        dir_ / "out.txt");
    EXPECT_EQ(r.status, 0);
    std::ifstream in(dir_ / "r.json");
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Matches the report's exact text, so the order and spacing of these two fields matter.
    EXPECT_NE(json.find("\"completed\": true, \"crashes\": 0"), std::string::npos) << json;

    r = runProgram({LEVELSOLVE_PROGRAM, "--speed", "240", "--assets", ROLLVEX_ASSETS,
                    good.levelFile, bad.levelFile},
                   dir_ / "out.txt");
    // One level that cannot be finished is enough for status 1, even though the other one
    // completes.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("l2.tmx @240 (levels): impossible: every run crashes"), std::string::npos)
        << r.out;

    // A speed of 250 gives status 2, distinct from the 1 of an impossible level.
    r = runProgram({LEVELSOLVE_PROGRAM, "--speed", "250", good.levelFile}, dir_ / "out.txt");
    EXPECT_EQ(r.status, 2);
}

// levelstats prints the share of tight windows only where it measured it: without
// --windows a pack's summary once read "0% -> 0%" for every pack, as if no press were tight.
TEST_F(Solver, StatsShowTheTightShareOnlyWhereItIsMeasured) {
    const std::string base[] = {LEVELSTATS_PROGRAM, "--pack",       "Wise",   "--levels", "35",
                                "--assets",         ROLLVEX_ASSETS, "--runs", LEVEL_RUNS};
    Ran r = runProgram({std::begin(base), std::end(base)}, dir_ / "out.txt");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("windows <= 8 ticks not measured"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("windows <= 8 ticks 0%"), std::string::npos) << r.out;

    std::vector<std::string> withWindows(std::begin(base), std::end(base));
    withWindows.push_back("--windows");
    r = runProgram(withWindows, dir_ / "out.txt");
    EXPECT_EQ(r.status, 0) << r.out;
    // The pack's last level asks for tight presses, so its share is more than nothing.
    const std::size_t at = r.out.find("windows <= 8 ticks ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::size_t arrow = r.out.find("-> ", at);
    ASSERT_NE(arrow, std::string::npos) << r.out;
    EXPECT_GT(std::atoi(r.out.c_str() + arrow + 3), 0) << r.out;
}

}  // namespace
