// The shipped levels: all 188 are there under the game's file names, drawn as the Tiled
// project saves them, and every one is completed by its stored run at each speed it was
// proved for, through the real game scene, along the same trajectory as when it was
// proved. A change to the rules of play that breaks a level, or moves the ball at all,
// fails here.

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "levelsolve/Solver.h"
#include "levelsolve/StoredRun.h"
#include "support/Program.h"

namespace {

namespace fs = std::filesystem;
using namespace levels;

// A file that cannot be opened gives an empty string, which the tests then report as missing or
// not parsable.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps the path with the run, so that failures can name the file and the program test can pass it
// to --input.
struct Stored : StoredRun {
    fs::path file;
};

std::vector<Stored> storedRuns() {
    std::vector<Stored> runs;
    std::error_code ec;
    // With the error code, a missing folder gives an empty list instead of an exception. The tests
    // notice through their counts, such as played or done.size().
    for (const auto& entry : fs::directory_iterator(LEVEL_RUNS, ec)) {
        if (entry.path().extension() != ".input") continue;
        Stored r;
        r.file = entry.path();
        if (!parseStoredRun(slurp(entry.path()), r)) {
            // A broken file fails the calling test, but the remaining runs are still loaded.
            ADD_FAILURE() << entry.path() << ": not a stored run";
            continue;
        }
        runs.push_back(r);
    }
    // Directory order is unspecified. Sorting gives each test the same order every time and fixes
    // which run the program test picks for a pack.
    std::sort(runs.begin(), runs.end(),
              [](const Stored& x, const Stored& y) { return x.file < y.file; });
    return runs;
}

struct PackInfo {
    const char* prefix;
    int count;
    const char* gameType;
};
// The counts add up to 65 + 35 + 3 + 60 + 25 = 188, the number the theme test expects. packOf
// refers to the entries by index, so a new or moved pack means changing its list as well.
const PackInfo kPacks[] = {{"Level", 65, "levels"},
                           {"Level2-", 35, "levels"},
                           {"MarathonLevel", 3, "marathon"},
                           {"OriginalsLevel", 60, "originals"},
                           {"OriginalsLevel2-", 25, "originals"}};

// The pack a level file belongs to, by the longest prefix its name starts with followed
// by the level number.
const PackInfo* packOf(const std::string& file) {
    // Made once: every replay asks for each stored run.
    static const std::vector<std::regex> names = [] {
        std::vector<std::regex> all;
        for (const PackInfo& p : kPacks) all.emplace_back(std::string(p.prefix) + "[0-9]+\\.tmx");
        return all;
    }();
    for (int i : {1, 4, 2, 0, 3})
        if (std::regex_match(file, names[static_cast<std::size_t>(i)])) return &kPacks[i];
    return nullptr;
}

// Returns the w * h tile numbers of the layer, or an empty vector when the data element is
// missing, does not inflate or has another size. The caller needs to compare only the length.
std::vector<std::uint32_t> layerGids(const std::string& tmx, int w, int h) {
    const std::smatch m = [&] {
        std::smatch mm;
        std::regex_search(tmx, mm,
                          std::regex("<data encoding=\"base64\" compression=\"zlib\">\\s*"
                                     "([A-Za-z0-9+/=]+)\\s*</data>"));
        return mm;
    }();
    if (m.empty()) return {};
    const std::string text = m[1];
    std::vector<unsigned char> bytes;
    // Base64 decoder: val collects six bits per character and bits is the number of waiting bits
    // minus 8, so a byte is ready once it reaches 0. For "TWFu", T (19) and W (22) make val 1238
    // and bits 4; 1238 >> 4 is 77, the byte "M", and bits drops to -4.
    int val = 0, bits = -8;
    for (char c : text) {
        const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* p = std::strchr(abc, c);
        // Padding ends the data; the bits still waiting at that point make no full byte.
        if (c == '=' || p == nullptr) break;
        val = (val << 6) | static_cast<int>(p - abc);
        bits += 6;
        if (bits >= 0) {
            bytes.push_back(static_cast<unsigned char>((val >> bits) & 0xff));
            bits -= 8;
        }
    }
    // Tiled writes each tile as a 32-bit little-endian number, so inflating straight into the
    // vector gives the right values on a little-endian machine.
    std::vector<std::uint32_t> gids(static_cast<std::size_t>(w * h));
    // Holds the room available on entry and the bytes written on return. Too much data makes
    // uncompress fail, and too little is caught by comparing the size.
    uLongf size = static_cast<uLongf>(gids.size() * 4);
    if (uncompress(reinterpret_cast<Bytef*>(gids.data()), &size, bytes.data(),
                   static_cast<uLong>(bytes.size())) != Z_OK ||
        size != gids.size() * 4)
        return {};
    return gids;
}

TEST(ShippedLevels, EveryPackHasItsLevelsDrawnAsTiledSavesThem) {
    const fs::path folder = fs::path(ROLLVEX_ASSETS) / "Levels";
    std::set<std::uint32_t> kinds;
    for (const PackInfo& p : kPacks)
        for (int n = 1; n <= p.count; ++n) {
            const std::string file = std::string(p.prefix) + std::to_string(n) + ".tmx";
            SCOPED_TRACE(file);
            const std::string tmx = slurp(folder / file);
            // Fatal, unlike most checks here, because the steps below cannot work without the
            // text; the levels after this one are then not looked at.
            ASSERT_FALSE(tmx.empty()) << "missing";
            std::smatch m;
            ASSERT_TRUE(
                std::regex_search(tmx, m,
                                  std::regex("<map [^>]*width=\"([0-9]+)\" height=\"([0-9]+)\" "
                                             "tilewidth=\"32\" tileheight=\"32\"")));
            // The matches point into tmx, which therefore has to stay alive and unchanged up to
            // here.
            const int w = std::stoi(m[1]), h = std::stoi(m[2]);
            EXPECT_NE(tmx.find("<tileset firstgid=\"1\" source=\"../Tiled/Cartoon.tsx\"/>"),
                      std::string::npos);
            EXPECT_NE(tmx.find("<layer id=\"1\" name=\"Level\""), std::string::npos);
            EXPECT_EQ(std::regex_search(tmx, std::regex("<layer ")), true);
            const std::vector<std::uint32_t> gids = layerGids(tmx, w, h);
            ASSERT_EQ(gids.size(), static_cast<std::size_t>(w * h)) << "layer data";
            int starts = 0;
            for (std::uint32_t g : gids) {
                // Tiled keeps its flip flags in the top three bits, so 0x80000005 is tile 5
                // mirrored. Without the mask a flipped tile would fail the range check below.
                const std::uint32_t id = g & 0x1FFFFFFFu;
                if (id == 0) continue;
                EXPECT_LE(id, 120u);
                starts += id == 1;
                kinds.insert(id);
            }
            // A level has exactly one tile with id 1, neither none nor two.
            EXPECT_EQ(starts, 1);
            const bool leftwards =
                tmx.find("name=\"StartDirection\" value=\"1\"") != std::string::npos;
            // If the property is mentioned at all it must have the value 1 in exactly this
            // spelling; a level without it passes too.
            EXPECT_EQ(leftwards, tmx.find("StartDirection") != std::string::npos);
        }
    // Every kind of tile the game knows is used somewhere.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges = {
        {1, 1},   {2, 2},   {3, 3},   {4, 14},  {15, 17}, {18, 20}, {21, 50}, {51, 51}, {52, 52},
        {53, 54}, {55, 56}, {57, 57}, {58, 59}, {61, 62}, {63, 64}, {65, 68}, {69, 72}, {73, 74},
        {76, 77}, {78, 79}, {80, 83}, {84, 87}, {88, 88}, {89, 89}, {90, 90}, {91, 120}};
    // One used tile per range is enough: lower_bound finds the smallest used id from lo upwards,
    // which must not lie beyond hi. For 4-14, used ids 3 and 9 pass, while 3 and 15 fail. Ids 60
    // and 75 are in no range and are not asked for.
    for (auto [lo, hi] : ranges) {
        const auto it = kinds.lower_bound(lo);
        EXPECT_TRUE(it != kinds.end() && *it <= hi) << "no tile " << lo << "-" << hi;
    }
}

TEST(ShippedLevels, EveryLevelHasAStoredRunAtEachSpeed) {
    std::map<std::string, std::set<int>> proved;
    for (const Stored& r : storedRuns()) {
        // Runs of another kind, such as "stars", do not count as proof for a level.
        if (r.kind != "proof") continue;
        const PackInfo* p = packOf(r.level);
        ASSERT_NE(p, nullptr) << r.level;
        EXPECT_EQ(r.gameType, p->gameType) << r.file;
        EXPECT_GE(r.tightest, 3) << r.file << ": a press with a window under 3 ticks";
        // A set, so two proofs of one level at the same speed count once.
        proved[r.level].insert(r.speed);
    }
    for (const PackInfo& p : kPacks)
        for (int n = 1; n <= p.count; ++n) {
            const std::string file = std::string(p.prefix) + std::to_string(n) + ".tmx";
            // The sets must be equal, so a proof at any other speed fails just as a missing one
            // does. A level without runs gets an empty set from operator[] and is named in the
            // failure.
            EXPECT_EQ(proved[file], (std::set<int>{208, 240, 272})) << file;
        }
}

// Replays, one test per pack and speed, so that CTest spreads them over the cores.
struct ReplayCase {
    const char* prefix;
    int speed;
};

// GoogleTest finds this by name and uses it to show the parameter in its messages.
void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << c.prefix << " at " << c.speed;
}

class Replay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(Replay, StoredRunsCompleteAlongTheirTrajectory) {
    LevelPlayer player(ROLLVEX_ASSETS);
    int played = 0;
    for (const Stored& r : storedRuns()) {
        const PackInfo* p = packOf(r.level);
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        if (p == nullptr || std::string(p->prefix) != GetParam().prefix ||
            r.speed != GetParam().speed)
            continue;
        SCOPED_TRACE(r.file.filename().string());
        // By its bare name, found through the search paths as the game finds it (and its
        // tile set next to it, in ../Tiled).
        PlaySettings s;
        s.levelFile = r.level;
        s.speed = static_cast<float>(r.speed);
        s.gameType = gameTypeNamed(r.gameType);
        const SolveResult got = replayRun(player, s, r.readyTap, r.presses);
        ++played;
        EXPECT_EQ(got.verdict, SolveResult::Verdict::Completed) << got.why;
        EXPECT_EQ(got.ticks, r.tick);
        EXPECT_EQ(got.trajectory, r.trajectory) << "trajectory hash";
        EXPECT_EQ(got.yellowStars, r.yellow);
        EXPECT_EQ(got.blueStars, r.blue);
        // Runs of this kind must also reach the star counts when played, not only claim them in
        // their file.
        if (r.kind == "stars") {
            EXPECT_GE(got.yellowStars, 40);
            EXPECT_GE(got.blueStars, 4);
        }
    }
    // Without this a missing folder or a misspelt prefix would pass, as the loop would have
    // nothing to check.
    EXPECT_GT(played, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Packs, Replay,
    ::testing::Values(ReplayCase{"Level", 208}, ReplayCase{"Level", 240}, ReplayCase{"Level", 272},
                      ReplayCase{"Level2-", 208}, ReplayCase{"Level2-", 240},
                      ReplayCase{"Level2-", 272}, ReplayCase{"MarathonLevel", 208},
                      ReplayCase{"MarathonLevel", 240}, ReplayCase{"MarathonLevel", 272},
                      ReplayCase{"OriginalsLevel", 208}, ReplayCase{"OriginalsLevel", 240},
                      ReplayCase{"OriginalsLevel", 272}, ReplayCase{"OriginalsLevel2-", 208},
                      ReplayCase{"OriginalsLevel2-", 240}, ReplayCase{"OriginalsLevel2-", 272}),
    [](const ::testing::TestParamInfo<ReplayCase>& info) {
        // Test names may hold only letters, digits and underscores, so "Level2-" at 208 becomes
        // "Level2__208".
        std::string name = info.param.prefix;
        for (char& c : name)
            if (c == '-') c = '_';
        return name + "_" + std::to_string(info.param.speed);
    });

// The obstacles' shapes differ between the themes: every level is finished in each of
// them by the run proved in "Cartoon", along the same path, so what the generator checks
// in "Cartoon" (no rolling inside terrain, every sign met) holds in every theme.
class ReplayInTheme : public ::testing::TestWithParam<const char*> {};

TEST_P(ReplayInTheme, ProvedRunsAtTheDefaultSpeedComplete) {
    LevelPlayer player(ROLLVEX_ASSETS);
    int played = 0;
    for (const Stored& r : storedRuns()) {
        if (r.kind != "proof" || r.speed != 240) continue;
        SCOPED_TRACE(r.file.filename().string());
        PlaySettings s;
        s.levelFile = r.level;
        s.gameType = gameTypeNamed(r.gameType);
        s.theme = GetParam();
        const SolveResult got = replayRun(player, s, r.readyTap, r.presses);
        ++played;
        EXPECT_EQ(got.verdict, SolveResult::Verdict::Completed) << got.why;
        EXPECT_EQ(got.trajectory, r.trajectory) << "trajectory hash";
    }
    EXPECT_EQ(played, 188);
}

INSTANTIATE_TEST_SUITE_P(Themes, ReplayInTheme, ::testing::Values("Futuristic", "Doodle", "Retro"));

// Reads only the stored numbers; the Replay tests are what confirm them by playing the runs.
TEST(ShippedLevels, SomeLevelsHoldFortyYellowAndFourBlueStarsInOneRun) {
    int rich = 0;
    for (const Stored& r : storedRuns())
        if (r.kind == "stars" && r.yellow >= 40 && r.blue >= 4) ++rich;
    EXPECT_GE(rich, 1);
}

// The stored runs are input scripts for the program itself: one level of each pack played
// by `rollvex3 --level --input --headless --report` ends completed, at the same tick.
TEST(ShippedLevels, TheProgramReplaysAStoredRunOfEachPack) {
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("rv-levels-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::set<std::string> done;
    for (const Stored& r : storedRuns()) {
        const PackInfo* p = packOf(r.level);
        // Takes the first proof of each pack in file order and skips the rest of that pack.
        if (p == nullptr || r.kind != "proof" || r.speed != 240 || done.count(p->prefix)) continue;
        // Marked before the program runs, so a failure is not hidden by trying another level of
        // the pack.
        done.insert(p->prefix);
        SCOPED_TRACE(r.level);
        const std::string report = (dir / "report.json").string();
        support::ProgramLaunch launch;
        launch.args = {"--level",     (fs::path(ROLLVEX_ASSETS) / "Levels" / r.level).string(),
                       "--speed",     std::to_string(r.speed),
                       "--game-type", r.gameType,
                       "--input",     r.file.string(),
                       "--headless",  "--report",
                       report,        "--assets",
                       ROLLVEX_ASSETS};
        launch.stdoutFile = "/dev/null";
        EXPECT_EQ(support::runProgram(ROLLVEX3_PROGRAM, launch), 0);
        const std::string json = slurp(report);
        // Compared as plain text, spacing and key order included, so a change to the report's
        // layout has to be followed here.
        EXPECT_NE(json.find("\"completed\": true, \"crashes\": 0"), std::string::npos) << json;
        // The report numbers the completing tick from 0; the stored run counts ticks played.
        EXPECT_NE(
            json.find("{\"tick\": " + std::to_string(r.tick - 1) + ", \"event\": \"completed\""),
            std::string::npos)
            << "the program completes the level in another tick";
    }
    // One run for each entry of kPacks; a pack without a usable proof would otherwise be skipped
    // unnoticed.
    EXPECT_EQ(done.size(), 5u);
    // A failed clean-up is ignored and does not fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The packs are made by levelgen from a recipe and a seed, level by level: a level made
// again on its own, in a process of its own, comes out as the shipped file and runs, byte
// for byte, however the packs were split into chunks when they were made.
struct RegenerateCase {
    const char* pack;
    int level;
    const char* stem;
};

void PrintTo(const RegenerateCase& c, std::ostream* os) {
    *os << c.stem;
}

class Regenerate : public ::testing::TestWithParam<RegenerateCase> {};

TEST_P(Regenerate, GivesTheShippedLevelAndRunsByteForByte) {
    const RegenerateCase& c = GetParam();
    const fs::path dir =
        fs::temp_directory_path() / ("rv-regen-" + std::to_string(::getpid()) + "-" + c.stem);
    fs::create_directories(dir);
    support::ProgramLaunch launch;
    launch.args = {"--pack",   c.pack,        "--levels", std::to_string(c.level),
                   "--out",    dir.string(),  "--runs",   dir.string(),
                   "--assets", ROLLVEX_ASSETS};
    launch.stdoutFile = (dir / "log.txt").string();
    ASSERT_EQ(support::runProgram(LEVELGEN_PROGRAM, launch), 0) << slurp(dir / "log.txt");
    const std::string tmx = std::string(c.stem) + ".tmx";
    EXPECT_EQ(slurp(dir / tmx), slurp(fs::path(ROLLVEX_ASSETS) / "Levels" / tmx)) << tmx;
    int runs = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".input") continue;
        ++runs;
        const fs::path shipped = fs::path(LEVEL_RUNS) / entry.path().filename();
        EXPECT_EQ(slurp(entry.path()), slurp(shipped)) << entry.path().filename();
    }
    EXPECT_GE(runs, 3);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Samples, Regenerate,
                         ::testing::Values(RegenerateCase{"Novice", 2, "Level2"},
                                           RegenerateCase{"Novice", 38, "Level38"},
                                           RegenerateCase{"Wise", 20, "Level2-20"},
                                           RegenerateCase{"Marathon", 1, "MarathonLevel1"},
                                           RegenerateCase{"Beginning", 9, "OriginalsLevel9"},
                                           RegenerateCase{"Evolution", 25, "OriginalsLevel2-25"}),
                         [](const ::testing::TestParamInfo<RegenerateCase>& info) {
                             std::string name = info.param.stem;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
