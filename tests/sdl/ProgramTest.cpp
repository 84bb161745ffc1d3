#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "SdlTestSupport.h"
#include "engine/EventDispatcher.h"
#include "engine/ImageCodec.h"
#include "engine/sdl/SdlHost.h"

extern char** environ;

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

// --- the program itself -----------------------------------------------------------------------

struct RunResult {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the program with `args` and an environment without any display (and with `extraEnv`).
RunResult runProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                     const TempDir& dir) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        for (const char* drop : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
                                 "ROLLVEX_ASSETS=", "ROLLVEX_DATA_DIR=", "ROLLVEX_FEED_URL="})
            if (v.rfind(drop, 0) == 0) v.clear();
        if (!v.empty()) env.push_back(v);
    }
    // The game keeps its saves and its feed cache here, never in the home folder.
    env.push_back("ROLLVEX_DATA_DIR=" + dir.path() + "/data");
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<std::string> argvStrings{ROLLVEX3_PROGRAM};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string out = dir.path() + "/stdout", err = dir.path() + "/stderr";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    RunResult run;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&files);
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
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

}  // namespace
