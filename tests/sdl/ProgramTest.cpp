#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "SdlTestSupport.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/ImageCodec.h"
#include "engine/sdl/SdlHost.h"
#include "host/DataFolderLock.h"
#include "support/Program.h"

namespace {

// --- the demo, driven by a script ------------------------------------------------------------

// A 1136 x 640 frame shows the 480 x 320 design area at scale 2 from x = 88, so the demo's
// button at design (240, 38) is at frame pixel (568, 564).
constexpr const char* kPressButton =
    "# press the demo button, and tap elsewhere too\n"
    "0.3 key space down\n"
    "0.35 key space up\n"
    "0.5 down 568 564\n"
    "0.55 move 570 566\n"
    "0.61 up 570 566\n";

TEST(ScriptedDemo, TheButtonAnswersInTheTickItsReleaseFallsIn) {
    TempDir dir;
    const std::string script = dir.write("press.txt", kPressButton);
    // Ticks 0..35 cover [0, 0.6) s; the release at 0.61 s belongs to tick 36.
    struct Case {
        long long frames;
        int taps;
    };
    for (Case c : {Case{36, 0}, Case{37, 1}, Case{90, 1}}) {
        SCOPED_TRACE(c.frames);
        std::vector<int> seen;
        eng::ListenerId id = eng::EventDispatcher::getInstance().addCustomEventListener(
            kDemoButtonEvent,
            [&](eng::EventCustom* e) { seen.push_back(*static_cast<int*>(e->getUserData())); });

        eng::HostOptions options;
        options.headless = true;
        options.width = 1136;
        options.height = 640;
        options.frames = c.frames;
        options.inputFile = script;
        options.assetsDir = dir.path();
        {
            eng::SdlHost host(options);
            ASSERT_TRUE(host.open()) << host.getError();
            DemoApp app;
            ASSERT_EQ(host.run(app), 0) << host.getError();
            EXPECT_EQ(host.getTicksRun(), c.frames);
            EXPECT_GT(host.getLastGeometryCalls(), 8);
        }
        eng::EventDispatcher::getInstance().removeEventListener(id);
        EXPECT_EQ(seen, c.taps ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST(ScriptedDemo, QuitInTheScriptEndsTheRun) {
    TempDir dir;
    eng::HostOptions options;
    options.headless = true;
    options.inputFile = dir.write("quit.txt", "0.26 quit\n");
    eng::SdlHost host(options);
    ASSERT_TRUE(host.open()) << host.getError();
    DemoApp app;
    EXPECT_EQ(host.run(app), 0);
    EXPECT_EQ(host.getTicksRun(), 15);
}

// The demo playing attempts of `seconds` of game time from launch (none when 0): one, or
// with `retry` one after another, the next starting in the tick the last one ended, as a
// crash retries the level.
class AttemptApp : public DemoApp {
  public:
    AttemptApp(double seconds, bool retry) : seconds_(seconds), retry_(retry) {}
    bool applicationDidFinishLaunching() override {
        start_ = eng::Director::getInstance()->getTime();
        return DemoApp::applicationDidFinishLaunching();
    }
    bool isAttemptUnderWay() const override { return seconds_ > 0 && (retry_ || attempts() < 1); }
    long long getAttemptsEnded() const override {
        if (seconds_ <= 0) return 0;
        return retry_ ? static_cast<long long>(attempts()) : attempts() >= 1;
    }

  private:
    // Attempts' worth of time since launch, with some slack for the clock's rounding.
    double attempts() const {
        return (eng::Director::getInstance()->getTime() - start_ + 1e-9) / seconds_;
    }
    double seconds_;
    bool retry_;
    double start_ = 0;
};

TEST(ScriptedDemo, AHeadlessRunEndsOnceTheScriptIsUsedUpAndNoAttemptIsUnderWay) {
    TempDir dir;
    struct Case {
        const char* script;
        double attemptSeconds;
        bool retry;
        long long ticks;
    };
    const Case cases[] = {
        // Nothing to play: one tick, then the end.
        {"", 0, false, 1},
        {"# only a comment\n", 0, false, 1},
        // The event at 0.5 s falls in tick 30 (counting from 0).
        {"0.5 down 568 564\n", 0, false, 31},
        // The attempt goes on after the script: the run waits for its end ...
        {"0.5 down 568 564\n", 1.0, false, 60},
        // ... but not for one that ended before.
        {"0.5 down 568 564\n", 0.25, false, 31},
        // Retried at once: the attempt under way when the script ran out ends at 0.8 s.
        {"0.5 down 568 564\n", 0.4, true, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " / " + std::to_string(c.attemptSeconds));
        eng::HostOptions options;
        options.headless = true;
        options.inputFile = dir.write("script.txt", c.script);
        eng::SdlHost host(options);
        ASSERT_TRUE(host.open()) << host.getError();
        AttemptApp app(c.attemptSeconds, c.retry);
        EXPECT_EQ(host.run(app), 0);
        EXPECT_EQ(host.getTicksRun(), c.ticks);
    }
}

// --- the program itself -----------------------------------------------------------------------

struct RunResult {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;  // read by the buffer, not a character at a time
    bytes << in.rdbuf();
    return bytes.str();
}

// Starts the program with `args` and an environment without any display, with its own
// data folder `dir`/data unless `extraEnv` names one (and with `extraEnv`). stdout and
// stderr go to files in `dir`.
pid_t startProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   const TempDir& dir) {
    support::ProgramLaunch launch{
        args, support::kProgramEnvironment, {}, dir.path() + "/stdout", dir.path() + "/stderr"};
    launch.dropEnv.push_back("ROLLVEX_FEED_URL=");
    // The game keeps its saves and its feed cache here, never in the home folder, unless
    // extraEnv names another folder.
    if (std::none_of(extraEnv.begin(), extraEnv.end(),
                     [](const std::string& v) { return v.rfind("ROLLVEX_DATA_DIR=", 0) == 0; }))
        launch.addEnv.push_back("ROLLVEX_DATA_DIR=" + dir.path() + "/data");
    launch.addEnv.insert(launch.addEnv.end(), extraEnv.begin(), extraEnv.end());
    return support::startProgram(ROLLVEX3_PROGRAM, launch);
}

RunResult waitForProgram(pid_t pid, const TempDir& dir) {
    RunResult run;
    if (pid > 0) run.status = support::waitForProgram(pid);
    run.out = slurp(dir.path() + "/stdout");
    run.err = slurp(dir.path() + "/stderr");
    return run;
}

// Returns once the program `pid` holds the lock on its data folder (as /proc/locks shows,
// without touching the lock), and a moment more for it to get into its run.
void waitUntilRunning(pid_t pid) {
    std::string mark = " ";  // built up in steps: g++ 12 misreads " " + s + " " (-Wrestrict)
    mark += std::to_string(pid);
    mark += ' ';
    for (int i = 0; i < 1000; ++i) {
        std::ifstream locks("/proc/locks");
        if (!locks) break;
        bool held = false;
        for (std::string line; std::getline(locks, line);)
            held = held || (line.find("FLOCK") != std::string::npos &&
                            line.find(mark) != std::string::npos);
        if (held) break;
        ::usleep(10 * 1000);
    }
    ::usleep(300 * 1000);
}

RunResult runProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                     const TempDir& dir) {
    return waitForProgram(startProgram(args, extraEnv, dir), dir);
}

TEST(Program, ExitStatusAndMessages) {
    TempDir dir;
    const std::string badScript = dir.write("bad.txt", "0 down 1 2\n0.1 hop\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<const char*> says;  // in stdout + stderr
    };
    const Case cases[] = {
        {{"--help"}, 0, {"Usage:", "--headless", "<seconds> down <x> <y>"}},
        {{"--frames", "many"}, 2, {"--frames", "'many'"}},
        {{"--wat"}, 2, {"unknown option '--wat'"}},
        {{"--headless", "--frames", "1", "--input", badScript},
         1,
         {"bad.txt: line 2: unknown event 'hop'"}},
        {{"--frames", "1"}, 1, {"no display", "--headless", "xvfb-run"}},
        {{"--headless", "--frames", "1", "--screenshot", dir.path()}, 2, {"must end in .png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        RunResult r = runProgram(c.args, {}, dir);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const char* s : c.says)
            EXPECT_NE((r.out + r.err).find(s), std::string::npos) << s << " in\n" << r.out << r.err;
    }
}

TEST(Program, HeadlessScreenshotAtTheFrameSize) {
    TempDir dir;
    struct Case {
        const char* window;
        int w, h;
    };
    for (Case c : {Case{"1136x640", 1136, 640}, Case{"480x320", 480, 320}}) {
        SCOPED_TRACE(c.window);
        const std::string shot = dir.path() + "/shot.png";
        RunResult r = runProgram({"--headless", "--frames", "300", "--seed", "7", "--window",
                                  c.window, "--screenshot", shot},
                                 {"ROLLVEX_DATA_DIR=" + dir.path()}, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string bytes = slurp(shot);
        eng::Image image = eng::decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        EXPECT_EQ(image.width, c.w);
        EXPECT_EQ(image.height, c.h);
        // Five seconds in, the title's emblem fills the middle of the frame: nothing there is
        // the border's black.
        Rgb middle = pixelAt(image, c.w / 2, c.h / 2);
        EXPECT_FALSE(near(middle, {0, 0, 0}, 8)) << describe(middle);
    }
}

TEST(Program, OneCopyPerDataFolder) {
    TempDir dir;
    const std::string data = dir.path() + "/data";
    std::filesystem::create_directories(data);
    // What interrupted saves left behind goes at start; other files stay.
    for (const char* name : {"settings.txt.tmp", "settings.txt.tmp.123.4",
                             "GameService.txt.tmp.9.0", "notes.tmp", "settings.txt.tmp.x"})
        std::ofstream(data + "/" + name) << "x";
    {
        host::DataFolderLock other;  // another copy of the game, holding the folder
        ASSERT_EQ(other.acquire(data), host::DataFolderLock::Result::Locked);
        RunResult r = runProgram({"--headless", "--frames", "1"}, {}, dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("already running with the data folder " + data), std::string::npos)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(std::filesystem::exists(data + "/settings.txt.tmp")) << "not ours to clear";
        // A level run (its saves go to a folder of its own) and a backdrop view (it saves
        // nothing) run beside the game.
        const std::string level = std::string(ROLLVEX_ASSETS_DIR) + "/Tiled/LevelTemplate.tmx";
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--headless", "--frames", "1", "--level", level},
              std::vector<std::string>{"--headless", "--frames", "1", "--backdrop", "Doodle:2"}}) {
            SCOPED_TRACE(args[3]);
            RunResult beside = runProgram(args, {}, dir);
            EXPECT_EQ(beside.status, 0) << beside.err;
        }
    }
    RunResult r = runProgram({"--headless", "--frames", "1"}, {}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* gone :
         {"settings.txt.tmp", "settings.txt.tmp.123.4", "GameService.txt.tmp.9.0"})
        EXPECT_FALSE(std::filesystem::exists(data + "/" + gone)) << gone;
    for (const char* kept : {"notes.tmp", "settings.txt.tmp.x"})
        EXPECT_TRUE(std::filesystem::exists(data + "/" + kept)) << kept;
}

TEST(Program, AnUnusableDataFolderIsToldAtStart) {
    TempDir dir;
    const std::string file = dir.write("not-a-folder", "x");
    RunResult r = runProgram({"--headless", "--frames", "1"}, {"ROLLVEX_DATA_DIR=" + file}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot use the data folder " + file), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ROLLVEX_DATA_DIR"), std::string::npos) << r.err;
}

TEST(Program, AHeadlessRunEndsCleanlyOnSigintAndSigterm) {
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        // Left alone, this run would last for days of game time.
        const std::string script = dir.write("long.txt", "100000 quit\n");
        const std::string shot = dir.path() + "/shot.png";
        pid_t pid = startProgram({"--headless", "--input", script, "--screenshot", shot}, {}, dir);
        ASSERT_GT(pid, 0);
        waitUntilRunning(pid);
        ::kill(pid, sig);
        RunResult r = waitForProgram(pid, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(std::filesystem::exists(shot)) << "the run ended as a run ends";
    }
}

TEST(Program, AKilledRunLeavesNothingInTheTemporaryFolder) {
    TempDir dir;
    const std::string tmp = dir.path() + "/tmp";
    std::filesystem::create_directories(tmp);
    const std::string script = dir.write("long.txt", "100000 quit\n");
    pid_t pid = startProgram({"--headless", "--input", script}, {"TMPDIR=" + tmp}, dir);
    ASSERT_GT(pid, 0);
    waitUntilRunning(pid);
    ::kill(pid, SIGKILL);
    waitForProgram(pid, dir);
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

}  // namespace
