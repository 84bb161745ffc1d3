#pragma once
// The search for a run that completes a level, played through the real game scene.
//
// Every moment of the search is a saved play state of the scene (its snapshot); nothing
// is replayed from the start. At a tick where the ball rolls it may jump or not; at any
// other tick the input does nothing. The first-run search goes depth first and remembers
// the rolling moments (by their exact motion, see Motion) from which every way crashes,
// so a level with a fair way through costs little more than one pass over it. The
// most-stars search goes breadth first one tick at a time, keeping of all moments with
// the same coarse motion the one with most stars, so its front stays a few hundred wide.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "levelsolve/LevelPlayer.h"

namespace levels {

struct SolveOptions {
    bool mostStars = false;  // go on to the end of every branch, keep the run with most stars
    long maxStates = 20'000'000;
    int maxFront = 300;  // most-stars search: moments kept per tick, those with most stars
    int maxTicks = 60 * 60 * 8;
    std::function<void(int tick, std::size_t front, long states)> progress;
};

// How far a window is measured each way: a press with this much room on a side is loose.
inline constexpr int kWindowReach = 12;

struct PressWindow {
    int tick = 0;     // the press (ticks from the start of the run)
    int earlier = 0;  // how many ticks earlier it may fall
    int later = 0;    // and how many later
    float x = 0;      // where the ball is (map pixels) when it jumps
    int width() const { return earlier + later + 1; }
};

struct SolveResult {
    enum class Verdict { Completed, Impossible, GaveUp, Unplayable } verdict = Verdict::GaveUp;
    std::string why;  // Unplayable: what is wrong with the file
    int readyTap = 0;
    std::vector<int> presses;  // ticks from the start of the run
    std::vector<PressWindow> windows;
    long states = 0;
    int ticks = 0;  // the tick the level was completed in
    int yellowStars = 0, blueStars = 0;
    std::uint64_t trajectory = 0;  // hash of every tick's motion of the stored run
    // The tightest window (the first of the narrowest), or -1 without presses.
    int tightest() const;
};

// Finds a run (or the one with most stars). A found run is then trimmed of presses it does
// not need, each press moved to the middle of the span of ticks that still completes,
// and checked by replaying it from a fresh start.
SolveResult solveLevel(LevelPlayer& player, const PlaySettings& settings,
                       const SolveOptions& options = {});

// Plays a stored run from a fresh start. Completed when the level is completed without a
// crash; trajectory and stars of the run filled in.
SolveResult replayRun(LevelPlayer& player, const PlaySettings& settings, int readyTap,
                      const std::vector<int>& presses, int maxTicks = 60 * 60 * 8);

// The window of every press of a completing run, by playing each press earlier and later
// from the saved moment before it until the run either fails or meets the original run.
std::vector<PressWindow> measureWindows(LevelPlayer& player, const PlaySettings& settings,
                                        int readyTap, const std::vector<int>& presses,
                                        int reach = kWindowReach);

const char* verdictName(SolveResult::Verdict v);

}  // namespace levels
