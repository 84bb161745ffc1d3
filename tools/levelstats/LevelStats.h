#pragma once
// What a level and its proved runs hold, measured: how long and how busy it plays, how
// tight its presses are, whether the ball stays out of the terrain it is drawn on, whether
// the run meets every sign and switch, whether every obstacle stands where it can, and how
// much of the level repeats what its pack has shown before.

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "levelgen/TmxWriter.h"
#include "levelsolve/Solver.h"

namespace levels {

// The level's layer read from its file. False when the file holds no level layer.
bool readLevelGrid(const std::string& path, LevelGrid& grid);

// Obstacles that stand where their picture cannot: a floor obstacle with nothing solid
// below, a ceiling one with nothing above, a wall spike with no wall beside it.
struct Misplaced {
    int column = 0, row = 0;
    std::uint32_t gid = 0;
    const char* why = "";
};
std::vector<Misplaced> misplacedObstacles(const LevelGrid& grid);

// Turn signs, speed signs and gravity switches (hidden ones included).
bool isSignGid(std::uint32_t gid);

// The cells the game's four probes look at for a ball in this state (rear and front in
// the ball's row, rear and front in the row it rolls on), as the play step finds them.
struct ProbeCells {
    int rear = 0, front = 0, ballRow = 0, supportRow = 0;
};
ProbeCells probeCellsOf(const GameScene::PlayState& p);

// One run followed tick by tick.
struct RunFacts {
    bool completed = false;
    int ticks = 0;                  // play ticks, from the first tick of play to the completion
    std::vector<int> presses;       // ticks from the first tick of play
    std::vector<int> pressColumns;  // the column the ball is in at each press
    int insideTerrain = 0;          // ticks the ball rolls with a plain tile in one of its cells
    int firstInsideColumn = -1;
    // Ticks the ball is in the air (jumping or falling) partly over a plain tile: a jump
    // that dips into the floor or rises into a ceiling, or a fall through the ground.
    int airInsideTerrain = 0;
    int firstAirInsideColumn = -1;
    std::set<std::pair<int, int>> met;  // every cell a probe looked at
};
RunFacts followRun(LevelPlayer& player, const PlaySettings& settings, int readyTap,
                   const std::vector<int>& presses, const LevelGrid& grid);

// Presses per second: over the whole run, and the median and the most over every 10 s
// stretch (one each second; the whole run when it is shorter).
struct PressRate {
    double overall = 0, median = 0, peak = 0;
};
PressRate pressRate(const std::vector<int>& pressTicks, int ticks);

// The run's intensity envelope, from its press rate over 5 s (a stretch starting every
// half second). A peak is a stretch where that rate is more than three quarters of the
// run's busiest 5 s (in whole presses) and reaches the floor as well, so that a quiet level's
// busiest cluster is no peak; two such stretches are two peaks only when a rest lies between them:
// 3 s or more (six stretches in a row) at no more than half the busiest rate. Otherwise they are
// one peak with a dip in it.
struct Envelope {
    int peaks = 0;
    double busiest5 = 0;  // presses per second over the busiest 5 s
};
Envelope envelope(const std::vector<int>& pressTicks, int ticks, double floor = 0);

// The most presses in a 5 s stretch (stepped as `envelope` steps them) that holds none of
// the presses marked in `inBurst`: how busy the level gets away from its bursts.
int busiestWithoutBurst(const std::vector<int>& pressTicks, const std::vector<bool>& inBurst,
                        int ticks);

// The floor a peak's 5 s press rate (presses per second at 240) must reach in the level at
// `place` in its pack (0 the first, 1 the last), set above what the level's rests reach
// (the generator keeps a level only when no 5 s stretch without a burst press reaches it):
// in a gentle pack 0.8, rising evenly, then 1.4 from 82 % of it (seven presses in 5 s; its
// bursts there are at 6 and then 5 columns, and its rests reach six); in a hard
// pack 1.4 from its first level (its rests, with the pack's segments close together, reach
// six presses in 5 s; its bursts at 6 or 5 columns give seven).
double peakFloor(double place, bool hard);

// The keys of a level's 16-column windows, in the order it plays: each column read from
// the bottom row up, plain tiles as one kind and decoration left out, so that two windows
// drawn alike but with other terrain art, or in a map of another height, are the same.
// `byPlay` reads them by what the tiles ask of a player: stars left out too, and the looks
// of one kind (the three blocks, the three long-jump pads, the thirty hazards, the sign
// pictures) as one, so that a stretch repeated with another crate or spike still matches.
std::vector<std::uint64_t> windowKeys(const LevelGrid& grid, int width = 16, bool byPlay = false);

// The figures of one level, at each of the three speeds where a run is given.
struct LevelFigures {
    std::string file;
    int columns = 0;
    double seconds[3] = {0, 0, 0};  // play at 208, 240, 272
    int presses[3] = {0, 0, 0};
    bool completed[3] = {false, false, false};
    PressRate rate;           // at 240
    Envelope envelope;        // at 240
    int tightest = 0;         // the narrowest window over the three speeds (ticks)
    double medianWindow = 0;  // at 240
    double shareTight = 0;    // at 240: the share of presses with a window of 8 ticks or less
    int insideTerrain = 0;    // over the three speeds
    int insideColumn = -1;
    int airInsideTerrain = 0;  // over the three speeds, crossing or falling included
    int airInsideColumn = -1;
    std::vector<std::pair<int, int>> signsNeverMet;  // at one speed or more
    std::vector<Misplaced> misplaced;
    double seenBefore = 0;  // % of its 16-column windows already in an earlier level of the pack
    double seenBeforeByPlay = 0;  // the same, the windows read by play (windowKeys' byPlay)
};

inline constexpr int kSpeeds[3] = {208, 240, 272};

struct SpeedRun {
    int speed = 240;
    int readyTap = 0;
    std::vector<int> presses;  // ticks from the start of the run, as stored
    int tightest = 0;          // as stored, used when windows are not measured
};

// Measures one level from its file and its runs (a speed with no run is left out). With
// windows, every press's window is measured; otherwise only the stored tightest is known.
// `floor`: the peaks' floor for the level's place in its pack (peakFloor).
LevelFigures measureLevel(LevelPlayer& player, const std::string& path, GameType type,
                          const std::vector<SpeedRun>& runs, bool windows, double floor = 0);

// The share (%) of keys already in `earlier`.
double shareSeen(const std::vector<std::uint64_t>& keys, const std::set<std::uint64_t>& earlier);

// Figures of a pack, from its levels in order.
struct PackFigures {
    int levels = 0;
    double rateFirst = 0, rateLast = 0;    // median press rate of the first / last tenth
    double peakFirst = 0, peakLast = 0;    // median 10 s peak of the first / last tenth
    int fewestPeaks = 0, mostPeaks = 0;    // over the levels
    int levelsWithPeaks = 0;               // levels with 2 to 4 peaks
    double tightFirst = 0, tightLast = 0;  // median share of windows <= 8 ticks
    double rateCorrelation = 0;            // press rate against level number
    int largestTightestStep = 0;           // between neighbouring levels
    double mostSeenBefore = 0, mostSeenBeforeByPlay = 0;
    int insideTerrain = 0, airInsideTerrain = 0, signsNeverMet = 0, misplaced = 0;
};
PackFigures packFigures(const std::vector<LevelFigures>& levels);

}  // namespace levels
