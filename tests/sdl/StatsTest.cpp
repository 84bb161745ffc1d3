// What --stats reports: the summary's arithmetic, and the real program printing it on exit.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/sdl/FrameStats.h"

// Checks the frame statistics twice: fed by hand with known samples, and printed by the real
// program run as a child process. The second test builds its own argument and environment arrays,
// sends the child's output to a file in a temporary folder, waits for it to exit, then reads the
// file.
extern char** environ;

namespace {

TEST(FrameStats, ReportsMedianAndWorstOfFramesTicksAndDrawCalls) {
    eng::FrameStats none;
    EXPECT_EQ(none.report(),
              "frames 0, ticks 0\nframe time: none\ntick time: none\ndraw calls per frame: none\n");

    // Sorted, the frames are 1, 2, 2.5 and 4 ms, so the lower middle is 2.00; the calls 9, 12 and
    // 30 give 12.
    eng::FrameStats stats;
    // Frames out of order; an even count takes the lower middle; a frame need not be drawn.
    for (double t : {0.004, 0.001, 0.0025, 0.002}) stats.addFrame(t);
    for (int calls : {12, 9, 30}) stats.addDrawCalls(calls);
    for (double t : {0.0005, 0.0001, 0.0003}) stats.addTick(t);
    EXPECT_EQ(stats.report(),
              "frames 4, ticks 3\n"
              "frame time: median 2.00 ms, worst 4.00 ms\n"
              "tick time: median 0.30 ms, worst 0.50 ms\n"
              "draw calls per frame: median 12, worst 30\n");
}

TEST(FrameStats, TheProgramPrintsThemOnExit) {
    TempDir dir;
    const std::string out = dir.path() + "/stdout";
    std::vector<std::string> args = {ROLLVEX3_PROGRAM, "--headless", "--frames", "5", "--stats"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change until the spawn is
    // done.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"ROLLVEX_DATA_DIR=" + dir.path()};
    // An inherited data folder is dropped, leaving the temporary one as the single value the child
    // can find.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("ROLLVEX_DATA_DIR=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    // The file is complete only once the child has ended.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Five headless frames of one tick each, and the last frame drawn.
    EXPECT_NE(text.find("frames 5, ticks 5\n"), std::string::npos) << text;
    for (const char* line :
         {"\nframe time: median ", "\ntick time: median ", "\ndraw calls per frame: median "})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    // Each of the three series must hold at least one sample.
    EXPECT_EQ(text.find("none"), std::string::npos) << text;
}

}  // namespace
