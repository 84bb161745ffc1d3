// The level tools' speed: replaying every stored run of the shipped levels through the
// game scene (at most 10 s on one core), and solving a long level from scratch at one
// speed (at most 30 s for a typical 2-minute level).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "levelsolve/Solver.h"
#include "levelsolve/StoredRun.h"

namespace {

namespace fs = std::filesystem;
using namespace levels;

std::vector<StoredRun> proofRuns() {
    std::vector<StoredRun> runs;
    std::error_code ec;
    for (const auto& entry :
         fs::directory_iterator(fs::path(ROLLVEX_SOURCE_DIR) / "tests" / "levels" / "runs", ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        StoredRun r;
        if (parseStoredRun(text, r) && r.kind == "proof") runs.push_back(r);
    }
    return runs;
}

PlaySettings settingsOf(const StoredRun& r) {
    PlaySettings s;
    s.levelFile = (fs::path(ROLLVEX_ASSETS_DIR) / "Levels" / r.level).string();
    s.speed = static_cast<float>(r.speed);
    s.gameType = gameTypeNamed(r.gameType);
    return s;
}

void BM_ReplayEveryStoredRun(benchmark::State& state) {
    LevelPlayer player(ROLLVEX_ASSETS_DIR);
    const std::vector<StoredRun> runs = proofRuns();
    long ticks = 0;
    for (auto _ : state) {
        for (const StoredRun& r : runs) {
            const SolveResult got = replayRun(player, settingsOf(r), r.readyTap, r.presses);
            if (got.verdict != SolveResult::Verdict::Completed)
                state.SkipWithError(r.level.c_str());
            ticks += got.ticks;
        }
    }
    state.counters["runs"] = static_cast<double>(runs.size());
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayEveryStoredRun)->Unit(benchmark::kSecond)->Iterations(1);

// The longest level of the "Wise" pack at the default speed: search, trimming, windows.
void BM_SolveLongLevel(benchmark::State& state) {
    LevelPlayer player(ROLLVEX_ASSETS_DIR);
    PlaySettings s;
    s.levelFile = (fs::path(ROLLVEX_ASSETS_DIR) / "Levels" / "Level2-35.tmx").string();
    for (auto _ : state) {
        const SolveResult r = solveLevel(player, s);
        if (r.verdict != SolveResult::Verdict::Completed) state.SkipWithError(r.why.c_str());
        state.counters["play_seconds"] = (r.ticks - r.readyTap) / 60.0;
        state.counters["states"] = static_cast<double>(r.states);
    }
}
BENCHMARK(BM_SolveLongLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
