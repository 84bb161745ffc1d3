// rollvex3 --level: its options, its errors for unusable level files, its report, and what
// it shows on screen in every theme at both window widths.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "GameTestSupport.h"
#include "engine/ImageCodec.h"
#include "game/LevelRun.h"
#include "support/Program.h"

namespace gtest_game {
namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;  // read by the buffer, not a character at a time
    bytes << in.rdbuf();
    return bytes.str();
}

struct RunResult {
    int status = -1;
    std::string out, err;
};

class Runner : public GameTest {
  protected:
    RunResult run(std::vector<std::string> args) const {
        args.push_back("--assets");
        args.push_back(ROLLVEX_ASSETS);
        const std::string out = (dir_ / "out.txt").string(), err = (dir_ / "err.txt").string();
        RunResult r;
        r.status = support::runProgram(ROLLVEX3_PROGRAM, {args, {}, {}, out, err});
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
};

LevelText shortLevel() {
    LevelText l;
    for (int r = 0; r < 8; ++r) l.rows.push_back(std::string(24, r >= 6 ? '#' : '.'));
    l.rows[5][1] = 'B';
    l.rows[5][10] = '*';
    return l;
}

TEST_F(Runner, OptionsAreTakenOutOfTheHostsLine) {
    std::vector<std::string> args = {
        "--headless", "--level=a.tmx", "--theme",     "retro",     "--ball",   "3",
        "--speed",    "272",           "--game-type", "Originals", "--frames", "9"};
    LevelRunOptions o;
    std::string error;
    ASSERT_TRUE(takeLevelRunOptions(args, o, error)) << error;
    EXPECT_EQ(args, (std::vector<std::string>{"--headless", "--frames", "9"}));
    EXPECT_TRUE(o.active);
    EXPECT_EQ(o.levelFile, "a.tmx");
    EXPECT_EQ(o.theme, "Retro");
    EXPECT_EQ(o.ball, 3);
    EXPECT_EQ(o.speed, 272.f);
    EXPECT_EQ(o.gameType, GameType::Originals);

    struct Bad {
        std::vector<std::string> args;
        const char* says;
    };
    const Bad bad[] = {
        {{"--level", "a.tmx", "--speed", "250"}, "--speed: '250' is not 208, 240 or 272"},
        {{"--level", "a.tmx", "--theme", "Neon"}, "--theme: 'Neon'"},
        {{"--level", "a.tmx", "--ball", "0"}, "--ball: '0'"},
        {{"--level", "a.tmx", "--game-type", "story"}, "--game-type: 'story'"},
        {{"--level", "a.tmx", "--report", "/no/such/folder/r.json"}, "folder '/no/such/folder'"},
        {{"--theme", "Retro"}, "option --theme needs --level FILE.tmx"},
        {{"--level"}, "option --level needs a value"},
    };
    for (const Bad& b : bad) {
        std::vector<std::string> a = b.args;
        LevelRunOptions opts;
        std::string e;
        EXPECT_FALSE(takeLevelRunOptions(a, opts, e));
        EXPECT_NE(e.find(b.says), std::string::npos) << e;
    }
}

TEST_F(Runner, UnusableLevelFilesAreOneLineErrors) {
    LevelText noBall = shortLevel();
    noBall.rows[5][1] = '.';
    LevelText noLayer = shortLevel();
    noLayer.layerName = "Ground";
    LevelText zeroTile = shortLevel();
    zeroTile.tileSize = 0;
    struct Case {
        std::string file;
        const char* says;
    };
    const Case cases[] = {
        {(dir_ / "missing.tmx").string(), "no such level file"},
        {writeFile("text.tmx", "not a map"), "not a level map"},
        {writeLevel(noBall, "noball.tmx"), "no ball start cell"},
        {writeLevel(noLayer, "nolayer.tmx"), "no tile layer named \"Level\""},
        {writeLevel(zeroTile, "zero.tmx"), "the tile size is zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const RunResult r = run({"--level", c.file, "--headless", "--frames", "5"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.file + ": " + c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(Runner, CompletingTheLevelEndsTheRunAndReportsIt) {
    const std::string level = writeLevel(shortLevel());
    const std::string script = writeFile("in.txt", "1.0 down 100 100\n1.05 up 100 100\n");
    const std::string report = (dir_ / "report.json").string();
    const RunResult r = run({"--level", level, "--headless", "--input", script, "--frames", "2000",
                             "--report", report, "--window", "960x640"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const std::string json = slurp(report);
    EXPECT_NE(json.find("\"event\": \"first_tap\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"event\": \"yellow_star\", \"x\": "), std::string::npos) << json;
    EXPECT_NE(json.find("\"cell\": [10, 5]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"event\": \"completed\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"completed\": true"), std::string::npos) << json;
    EXPECT_NE(json.find("\"stars\": 1"), std::string::npos) << json;
    EXPECT_NE(json.find("\"attempts\": 1, \"best_progress\": 100}"), std::string::npos) << json;
    // It ended with the level, long before the 2000 ticks.
    const auto at = json.find("\"ticks\": ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(std::stoi(json.substr(at + 9)), 400);
    // The level's bookkeeping, as level 1 of Novice: its result stored, no token, the
    // pack's total sent to its leaderboard.
    EXPECT_NE(json.find("\"completion\": {\"level\": 1, \"stored_score\": "), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"stored_stars\": 1, \"token_earned\": false, \"tokens\": 1, "
                        "\"achievements\": [], \"leaderboard\": {\"id\": \"CgkI"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"name\": \"Levels: Novice\", \"score\": "), std::string::npos) << json;
    EXPECT_NE(json.find("\"next_level\": 2, \"ending\": false}"), std::string::npos) << json;
    // One event a line, and one line for the bookkeeping.
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 7 + 4) << json;
    // The player's progress and game service were not touched.
    EXPECT_FALSE(fs::exists(dir_ / "save" / "settings.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "save" / "GameService.txt"));
}

TEST_F(Runner, AReportThatCannotBeWrittenFailsTheRun) {
    const std::string level = writeLevel(shortLevel());
    // Its folder exists, but the name is taken by a folder.
    const fs::path taken = dir_ / "taken.json";
    fs::create_directory(taken);
    const RunResult r =
        run({"--level", level, "--headless", "--frames", "5", "--report", taken.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the report " + taken.string()), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// A run killed before it could tidy up leaves its settings folder behind; the next run
// removes it, but never a folder another run still holds or one made a moment ago.
TEST_F(Runner, ALaterRunRemovesTheFoldersOfKilledRuns) {
    const fs::path temp = dir_ / "tmp";
    fs::create_directories(temp);
    const fs::path abandoned = temp / "rollvex3-level-dead01";
    const fs::path held = temp / "rollvex3-level-held01";
    const fs::path fresh = temp / "rollvex3-level-new001";
    const fs::path other = temp / "somebody-elses";
    for (const fs::path& p : {abandoned, held, fresh, other}) {
        fs::create_directories(p);
        std::ofstream(p / "settings.txt") << "x";
    }
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const fs::path& p : {abandoned, held, other}) fs::last_write_time(p, old);
    const int lock = ::open(held.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    ::setenv("TMPDIR", temp.c_str(), 1);
    const RunResult r = run({"--level", writeLevel(shortLevel()), "--headless", "--frames", "5"});
    if (before)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    ::close(lock);

    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(held / "settings.txt"));
    EXPECT_TRUE(fs::exists(fresh / "settings.txt"));
    EXPECT_TRUE(fs::exists(other / "settings.txt"));
    // And the run took its own folder with it.
    std::size_t left = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(temp)) ++left;
    EXPECT_EQ(left, 3u);
}

// Without --frames, a run ends once the script is used up and the attempt it started has
// ended: a replayed winning tap reaches the completion and its bookkeeping; a script that
// never starts the ball ends the run at once.
TEST_F(Runner, WithoutFramesTheRunWaitsForTheAttemptTheScriptStarted) {
    const std::string level = writeLevel(shortLevel());
    const std::string report = (dir_ / "report.json").string();
    struct Case {
        const char* script;
        bool completed;
        const char* record;
    };
    for (const Case c : {Case{"1.0 down 100 100\n1.05 up 100 100\n", true,
                              "\"attempts\": 1, \"best_progress\": 100}"},
                         Case{"", false, "\"attempts\": 0, \"best_progress\": 0}"}}) {
        SCOPED_TRACE(c.script);
        const std::string script = writeFile("in.txt", c.script);
        const RunResult r = run({"--level", level, "--headless", "--input", script, "--report",
                                 report, "--window", "960x640"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string json = slurp(report);
        EXPECT_NE(json.find(c.completed ? "\"completed\": true" : "\"completed\": false"),
                  std::string::npos)
            << json;
        EXPECT_NE(json.find(c.record), std::string::npos) << json;
        EXPECT_EQ(json.find("\"completion\": {\"level\": 1, ") != std::string::npos, c.completed)
            << json;
    }
}

TEST_F(Runner, ScreenshotsShowTheHudInEveryThemeAtBothWidths) {
    const std::string level = writeLevel(shortLevel());
    for (const char* theme : {"Cartoon", "Futuristic", "Doodle", "Retro"}) {
        // 4:3 gets the 480-wide layout, 16:9 the 568-wide one (1136x640 is a little taller
        // than 16:9, so it is a 480 one with borders).
        for (const auto& [window, designWidth] :
             {std::pair<const char*, int>{"960x720", 480}, {"1280x720", 568}}) {
            SCOPED_TRACE(std::string(theme) + " " + window);
            const std::string shot = (dir_ / "shot.png").string();
            const RunResult r = run({"--level", level, "--theme", theme, "--headless", "--frames",
                                     "50", "--window", window, "--screenshot", shot});
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string bytes = slurp(shot);
            const eng::Image img =
                eng::decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
            ASSERT_GT(img.width, 0);
            // The design area, scaled uniformly and centred in the frame.
            const float scale = std::min(static_cast<float>(img.width) / designWidth,
                                         static_cast<float>(img.height) / 320.f);
            const float ox = (static_cast<float>(img.width) - designWidth * scale) / 2.f;
            const float oy = (static_cast<float>(img.height) - 320.f * scale) / 2.f;
            // Light pixels in a box given in design units from the top-left corner.
            const auto lit = [&](float x0, float y0, float x1, float y1) {
                int n = 0;
                for (int y = static_cast<int>(oy + y0 * scale); y < oy + y1 * scale; ++y)
                    for (int x = static_cast<int>(ox + x0 * scale); x < ox + x1 * scale; ++x) {
                        const std::uint8_t* p =
                            &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
                        n += p[0] + p[1] + p[2] > 300;
                    }
                return n;
            };
            // The glyphs of the score line, and the pause icon at 4.75 sixteenths of the
            // layout's width.
            EXPECT_GT(lit(5, 2, 60, 18), 20);
            const float pauseX = designWidth * 4.75f / 16.f;
            EXPECT_GT(lit(pauseX - 6, 2, pauseX + 6, 20), 20);
        }
    }
}

TEST_F(Runner, ThePauseMenuAnswersFromTheKeyboard) {
    const std::string level = writeLevel(shortLevel());
    // Start, then the back key: the pause menu; Escape is its negative button ("Exit Game");
    // the confirmation opens on "No", Right moves to "Yes" and Return answers it.
    const std::string script = writeFile("in.txt",
                                         "1.0 down 100 100\n1.05 up 100 100\n"
                                         "1.3 key Escape down\n1.32 key Escape up\n"
                                         "1.5 key Escape down\n1.52 key Escape up\n"
                                         "1.6 key Right down\n1.62 key Right up\n"
                                         "1.7 key Return down\n1.72 key Return up\n");
    const std::string report = (dir_ / "report.json").string();
    const RunResult r = run({"--level", level, "--headless", "--input", script, "--frames", "2000",
                             "--report", report});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string json = slurp(report);
    EXPECT_NE(json.find("\"state\": \"idle\", \"completed\": false"), std::string::npos) << json;
    EXPECT_EQ(json.find("\"completion\""), std::string::npos) << json;
    // Left about a second after the answer, long before the level's end.
    const auto at = json.find("\"ticks\": ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::stoi(json.substr(at + 9)), 160);
    EXPECT_LT(std::stoi(json.substr(at + 9)), 200);
}

// The pad's Start pauses a level under way and, pressed again in the pause menu, resumes it:
// the level then runs to its end. Pressed once, the level stays paused to the last frame.
TEST_F(Runner, GamepadStartPausesAndResumes) {
    const std::string level = writeLevel(shortLevel());
    struct Case {
        const char* what;
        const char* presses;
        bool completes;
    };
    const Case cases[] = {
        {"Start, Start",
         "1.3 button start down\n1.32 button start up\n"
         "1.6 button start down\n1.62 button start up\n",
         true},
        {"Start alone", "1.3 button start down\n1.32 button start up\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script =
            writeFile("in.txt", std::string("1.0 down 100 100\n1.05 up 100 100\n") + c.presses);
        const std::string report = (dir_ / "report.json").string();
        std::filesystem::remove(report);
        const RunResult r = run({"--level", level, "--headless", "--input", script, "--frames",
                                 "1200", "--report", report});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string json = slurp(report);
        EXPECT_EQ(json.find("\"completed\": true") != std::string::npos, c.completes) << json;
    }
}

}  // namespace
}  // namespace gtest_game
