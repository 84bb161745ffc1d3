#pragma once
// Levels built from a library of hand-designed segments, chained along a difficulty curve.
// Everything comes from one seed through our own random source, so the same recipe and
// seed give the same level on every machine and compiler.

#include <cstdint>
#include <string>
#include <vector>

#include "levelgen/TmxWriter.h"

namespace levels {

// Deterministic random numbers (splitmix64): std distributions differ between libraries.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next();
    int range(int lo, int hi);  // lo..hi inclusive
    float unit();
    bool chance(float p) { return unit() < p; }

  private:
    std::uint64_t s_;
};

enum class Segment {
    Hop,          // a block or a short tower to jump over or onto
    Rhythm,       // evenly spaced obstacles: a beat of jumps
    Stairs,       // block steps up, then a drop
    Gap,          // a hole in the ground
    Spikes,       // hazards on the ground
    SpikePit,     // hazards sunk into the ground
    Masked,       // masked obstacles (collide by their drawn shape)
    LongJump,     // a long-jump block before a wide gap or a high wall
    UTurn,        // turn round, drop onto a lower lane, turn back
    Speed,        // a faster stretch between speed signs
    Gravity,      // a switch onto the ceiling, obstacles there, and back
    StarArc,      // stars along the arc of a jump
    BlueDetour,   // a blue star high on a long jump's arc
    Hidden,       // hidden speed triggers and a hidden gravity switch
    WallSpike,    // a block tower with a spike on the face the ball comes to
    SpikedBlock,  // a hazard standing on a block: a higher jump
    LowCeiling,   // a ceiling with obstacles hanging from it over hops on the floor
    Plateau,      // a wide block platform to land on, a hazard on it, a drop off its end
    // Combined segments.
    PlatformSteps,   // a block platform that rises a step and comes down again
    SpikedStairs,    // block stairs with a hazard on the top step
    Corridor,        // floor and ceiling: hazards on the floor, others hanging between them
    GravityRun,      // onto the ceiling for a beat of hanging blocks and hazards, and back
    GapPair,         // two gaps with a short stretch of ground between
    BlockGap,        // a block right before a gap: one jump over both, or two
    GapSpike,        // a gap, then a hazard just after the landing
    Pyramid,         // block steps up to a peak and down again
    PlatformHop,     // a block platform with a block on it to hop
    MixedRhythm,     // blocks and hazards in turn at a beat
    LaunchPlatform,  // a long-jump block onto a high platform
    SpikedBlocks,    // two hazards on blocks with a little ground between
    StairsGap,       // stairs up to a gap: the jump leaves from the top step
};
inline constexpr int kSegmentCount = static_cast<int>(Segment::StairsGap) + 1;
const char* segmentName(Segment s);

struct Recipe {
    float difficulty = 0.f;  // 0 gentle .. 1 hard
    int length = 200;        // columns, roughly
    bool originals = false;  // speed signs act twice
    std::vector<Segment> allowed;
    std::vector<Segment> featured;  // new in the last few levels: used more often
    // First used in this level: each comes alone in a rest, in its easiest form.
    std::vector<Segment> newcomers;
    // Each peak opens with a burst: this many jumps in a row, one every `burstBeat` columns
    // (5 columns at 240 is 1.5 presses a second, about as close as jumps can follow).
    int burstBeats = 0;
    int burstBeat = 7;
    int burstVary = 0;        // each burst up to this many jumps longer or shorter
    float burstBlocks = 0.f;  // the share of a burst's jumps over a single block, not a gap
    bool starRich = false;    // at least 40 yellow and 4 blue stars on the way
    bool leftwards = false;   // mirrored: the ball enters from the right
    int uTurns = 0;
};

// Where the level's newcomers stand (first and past-the-last column, as the level is
// drawn, mirrored or not): the proved run's arc over them gets a star trail.
struct Span {
    int from = 0, to = 0;
};

// The peaks a level of this difficulty is planned with: 2, 3 from 0.4, 4 from 0.75.
int plannedPeaks(float difficulty);

// The level for the recipe and seed; `newcomers`, when given, receives where they stand,
// `bursts` how many bursts it holds (one per planned peak in a recipe with bursts),
// `burstSpans` where they stand (from a beat before the first jump's gap, so that the
// press for it falls inside), `peakSpans` the whole of each peak (from there to the rest
// after it, or the level's end).
LevelGrid buildLevel(const Recipe& recipe, std::uint64_t seed,
                     std::vector<Span>* newcomers = nullptr, int* bursts = nullptr,
                     std::vector<Span>* burstSpans = nullptr,
                     std::vector<Span>* peakSpans = nullptr);

// Gids of the tile kinds the segments use (Cartoon numbering).
namespace gid {
inline constexpr std::uint32_t kBall = 1, kStar = 2, kBlueStar = 3, kGround = 91, kSoil = 97;
inline constexpr std::uint32_t kFlipV = 0x40000000u;
}  // namespace gid

}  // namespace levels
