// Start-up: the whole program, `rollvex3 --headless --frames 1`, run as a player's shell
// would run it (a fresh process each time: loading, opening the host, one tick, the last
// frame drawn, shutting down); `rollvex3 --help` (which loads no game library), and an
// empty program (/bin/true) as the yardstick for both. The program is looked for next to this
// benchmark's folder (build/release/rollvex3 for build/release/bench/bench_startup), or named by
// $ROLLVEX3_BINARY. Its saves go to a scratch folder, never the player's.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string program() {
    if (const char* named = std::getenv("ROLLVEX3_BINARY")) return named;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "rollvex3").string();
}

// Starts `args` (args[0] the program) once per iteration and waits for it; stdout to
// /dev/null. A program that is missing or fails ends the benchmark with an error.
void runEachIteration(benchmark::State& state, std::vector<std::string> args) {
    const std::string exe = args[0];
    if (!std::filesystem::exists(exe)) {
        state.SkipWithError(("no program at " + exe).c_str());
        return;
    }
    const auto data =
        std::filesystem::temp_directory_path() / ("rv_bench_startup_" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    setenv("ROLLVEX_DATA_DIR", data.c_str(), 1);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", 1, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

void BM_HeadlessOneFrame(benchmark::State& state) {
    runEachIteration(state, {program(), "--headless", "--frames", "1"});
}
BENCHMARK(BM_HeadlessOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_Help(benchmark::State& state) {
    runEachIteration(state, {program(), "--help"});
}
BENCHMARK(BM_Help)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_EmptyProgram(benchmark::State& state) {
    runEachIteration(state, {"/bin/true"});
}
BENCHMARK(BM_EmptyProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
