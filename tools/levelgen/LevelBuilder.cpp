#include "levelgen/LevelBuilder.h"

#include <algorithm>
#include <cmath>

namespace levels {

// SplitMix64: the state moves by a fixed odd step and the shifts and multiplications scramble a
// copy of it. The arithmetic relies on unsigned wraparound.
std::uint64_t Rng::next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Both ends are included: range(18, 20) takes next() % 3 and gives 18, 19 or 20. An empty or
// one-value range returns lo without drawing, so the generator's state stays put.
int Rng::range(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
}

// Keeps the top 24 bits, which a float holds exactly. The largest result is (2^24 - 1) / 2^24, so
// 1 is never returned.
float Rng::unit() {
    return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
}

const char* segmentName(Segment s) {
    switch (s) {
        case Segment::Hop:
            return "hop";
        case Segment::Rhythm:
            return "rhythm";
        case Segment::Stairs:
            return "stairs";
        case Segment::Gap:
            return "gap";
        case Segment::Spikes:
            return "spikes";
        case Segment::SpikePit:
            return "spike pit";
        case Segment::Masked:
            return "masked";
        case Segment::LongJump:
            return "long jump";
        case Segment::UTurn:
            return "u-turn";
        case Segment::Speed:
            return "speed";
        case Segment::Gravity:
            return "gravity";
        case Segment::StarArc:
            return "star arc";
        case Segment::BlueDetour:
            return "blue detour";
        case Segment::Hidden:
            return "hidden";
        case Segment::WallSpike:
            return "wall spike";
        case Segment::SpikedBlock:
            return "spiked block";
        case Segment::LowCeiling:
            return "low ceiling";
        case Segment::Plateau:
            return "plateau";
        case Segment::PlatformSteps:
            return "platform steps";
        case Segment::SpikedStairs:
            return "spiked stairs";
        case Segment::Corridor:
            return "corridor";
        case Segment::GravityRun:
            return "gravity run";
        case Segment::GapPair:
            return "gap pair";
        case Segment::BlockGap:
            return "block and gap";
        case Segment::GapSpike:
            return "gap and spike";
        case Segment::Pyramid:
            return "pyramid";
        case Segment::PlatformHop:
            return "platform hop";
        case Segment::MixedRhythm:
            return "mixed rhythm";
        case Segment::LaunchPlatform:
            return "launch platform";
        case Segment::SpikedBlocks:
            return "spiked blocks";
        case Segment::StairsGap:
            return "stairs gap";
    }
    return "?";
}

namespace {

using namespace gid;

class Builder {
  public:
    Builder(const Recipe& r, std::uint64_t seed) : r_(r), rng_(seed) {
        const int h = 10 + 3 * r.uTurns;
        // Wide enough for the recipe and whatever the last segment adds.
        grid_ =
            LevelGrid(r.length + 600 + 4 * ((r.burstBeats + r.burstVary) * r.burstBeat + 30), h);
        b_ = h - 2 - 3 * r.uTurns;
    }

    LevelGrid build(std::vector<Span>* spans, int* bursts, std::vector<Span>* burstSpans,
                    std::vector<Span>* peakSpans) {
        grid_.at(1, b_) = kBall;
        flat(10, false);
        int uTurnsLeft = r_.uTurns;
        const int uTurnEvery = r_.length / (r_.uTurns + 1);
        int nextUTurn = uTurnEvery;
        // A mechanic first used in this level comes first, alone, in the opening rest and in
        // its easiest form, with ground around it; a turn-around waits for its lanes (in the
        // middle of the level, a rest when the level has two peaks).
        std::vector<Span> placed;
        for (Segment s : r_.newcomers) {
            if (s == Segment::UTurn) continue;
            flat(signRoom(), false);
            const int from = x_;
            easy_ = true;
            segment(s);
            easy_ = false;
            flat(signRoom(), false);
            placed.push_back({from, x_});
        }
        // A turn-around new to the pack gets its star trail too: the first one stands where
        // it is.
        const bool uTurnIsNew = std::find(r_.newcomers.begin(), r_.newcomers.end(),
                                          Segment::UTurn) != r_.newcomers.end();
        const auto turnAround = [&] {
            const int from = x_;
            uTurn();
            if (uTurnIsNew && uTurnsLeft == r_.uTurns) placed.push_back({from, x_});
            --uTurnsLeft;
        };
        // Each planned peak opens as soon as the way along reaches its section, even when a
        // long segment (a speed stretch, a turn-around) carried the level past the section's
        // start or over the whole of it: the peak is then late, never lost.
        int nextPeak = 0;
        bool inPeak = false;
        while (along() < r_.length) {
            // A peak ends with its section, with a rest, also when a long segment carried the
            // level from it into the next peak's section.
            if (inPeak && along() >= peakEdge(2 * nextPeak)) {
                inPeak = false;
                rest();
            }
            const bool due = nextPeak < peaks() && along() >= peakEdge(2 * nextPeak + 1);
            if (uTurnsLeft > 0 && along() >= nextUTurn) {
                turnAround();
                nextUTurn += uTurnEvery;
            } else if (due) {
                inPeak = true;
                ++nextPeak;
                openPeak();
            } else {
                segment(pick(inPeak));
            }
            flat(inPeak ? peakSpacing() : spacing() + 2, true);
        }
        // A level whose last segment ran past its end before the last peak's section: that
        // peak comes now, with its rest before it.
        for (; nextPeak < peaks(); ++nextPeak) {
            if (inPeak) rest();
            inPeak = true;
            openPeak();
            flat(peakSpacing(), true);
        }
        while (uTurnsLeft > 0) {
            turnAround();
            flat(spacing(), true);
        }
        closePeak();
        if (r_.starRich) starField();
        flat(10, false);
        // The ball leaves the map at its last column.
        LevelGrid out(x_, grid_.height);
        for (int row = 0; row < grid_.height; ++row)
            for (int c = 0; c < x_; ++c) out.at(c, row) = grid_.at(c, row);
        if (r_.leftwards) {
            mirror(out);
            for (Span& s : placed) s = {x_ - s.to, x_ - s.from};
            for (Span& s : burstSpans_) s = {x_ - s.to, x_ - s.from};
            for (Span& s : peakSpans_) s = {x_ - s.to, x_ - s.from};
        }
        dressTerrain(out);
        if (spans != nullptr) *spans = placed;
        if (bursts != nullptr) *bursts = bursts_;
        if (burstSpans != nullptr) *burstSpans = burstSpans_;
        if (peakSpans != nullptr) *peakSpans = peakSpans_;
        return out;
    }

  private:
    float d() const { return easy_ ? 0.f : r_.difficulty; }

    // The level's intensity envelope: 2 to 4 peaks (segments that each ask for a jump, close
    // together) with rests between them (the mechanics that take their time, spread out),
    // in equal stretches of the level, a rest first and last.
    int peaks() const { return plannedPeaks(d()); }
    // How far the level has come: the bursts and the calm after them do not count, so each
    // section keeps what it held without them.
    int along() const { return x_ - extra_; }
    // Where section k of the level's 2 * peaks() + 1 (peaks the odd ones) begins, on the way
    // along.
    int peakEdge(int k) const {
        return (k * std::max(1, r_.length) + 2 * peaks()) / (2 * peaks() + 1);
    }
    // The plain ground that opens a rest: about 4 s at 240.
    int calm() const { return 30; }

    // A rest opens with a few seconds of plain ground, so that the peak before it ends there.
    // The open peak (from its burst) ends here.
    void closePeak() {
        if (peakSpans_.size() < burstSpans_.size())
            peakSpans_.push_back({burstSpans_.back().from, x_});
    }
    void rest() {
        if (r_.burstBeats <= 0) return;
        closePeak();
        const int from = x_;
        flat(calm(), true);
        extra_ += calm();
        // Thirty columns of plain ground look the same in every level, and a level opens a
        // rest after each of its peaks: stars here and there on it, to roll through or jump
        // for, so that one calm's stretches are not another's.
        for (int c = from; c < x_; ++c)
            if (rng_.chance(0.25f)) {
                std::uint32_t& cell = grid_.at(c, b_ - rng_.range(0, 2));
                if (cell == 0) cell = kStar;
            }
    }

    // A peak opens with its burst (or, in a recipe without bursts, its first segment).
    void openPeak() {
        if (r_.burstBeats <= 0) return segment(pick(true));
        const int from = x_;
        burst();
        extra_ += x_ - from;
        ++bursts_;
        burstSpans_.push_back({from - burstBeatColumns(), x_});
    }

    // The peak's burst: one-column gaps at a steady beat, one jump each, so that the
    // busiest seconds of the level are these. Mostly gaps: a gap is the same in every theme,
    // and over a long beat of obstacles the solver's runs often failed to replay at the
    // slowest speed; where the recipe asks, a few single blocks among them (the jump over a
    // block leaves at another moment than the one over a gap, so the beat of the presses is
    // not a metronome's) and a burst a few jumps longer or shorter than the last.
    int burstBeatColumns() const {
        return std::max(3, static_cast<int>(std::lround(r_.burstBeat * f_)));
    }
    void burst() {
        const int beat = burstBeatColumns();
        const int beats = std::max(1, r_.burstBeats + rng_.range(-r_.burstVary, r_.burstVary));
        for (int i = 0; i < beats; ++i) {
            // Now and then a star on the jump's way, in one of a few cells about the gap, so
            // that one burst's stretches are not another's.
            if (rng_.chance(0.6f)) {
                std::uint32_t& cell = grid_.at(x_ + rng_.range(-1, 1), b_ - rng_.range(0, 2));
                if (cell == 0) cell = kStar;
            }
            // A block, never the first or last jump, nor two in a row.
            const bool block =
                i > 0 && i + 1 < beats && !lastWasBlock_ && rng_.chance(r_.burstBlocks);
            lastWasBlock_ = block;
            if (block) {
                ground(x_);
                grid_.at(x_, b_) = this->block();
                ++x_;
                flat(1, false);
            } else {
                gap(1);
            }
            if (i + 1 < beats) flat(beat - 2, false);
        }
        lastWasBlock_ = false;
    }

    static bool isBeat(Segment s) {
        switch (s) {
            case Segment::Hop:
            case Segment::Rhythm:
            case Segment::Gap:
            case Segment::Spikes:
            case Segment::SpikePit:
            case Segment::Masked:
            case Segment::WallSpike:
            case Segment::SpikedBlock:
            case Segment::Stairs:
            case Segment::PlatformSteps:
            case Segment::SpikedStairs:
            case Segment::GapPair:
            case Segment::BlockGap:
            case Segment::GapSpike:
            case Segment::Pyramid:
            case Segment::PlatformHop:
            case Segment::MixedRhythm:
            case Segment::SpikedBlocks:
            case Segment::StairsGap:
                return true;
            default:
                return false;
        }
    }

    Segment pick(bool peak) {
        std::vector<Segment> bag;
        for (Segment s : r_.allowed)
            if (s != Segment::UTurn && isBeat(s) == peak) bag.push_back(s);
        for (Segment s : r_.featured)
            if (s != Segment::UTurn && isBeat(s) == peak)
                for (int i = 0; i < 3; ++i) bag.push_back(s);
        if (bag.empty())
            for (Segment s : r_.allowed)
                if (s != Segment::UTurn) bag.push_back(s);
        if (bag.empty()) return Segment::Hop;
        return bag[static_cast<std::size_t>(rng_.range(0, static_cast<int>(bag.size()) - 1))];
    }

    // Between the segments of a peak: closer the harder the level.
    int peakSpacing() {
        const int base = std::max(3, static_cast<int>(std::lround(7.5 - 4.5 * d())));
        return static_cast<int>(std::lround((base + rng_.range(0, 2)) * f_));
    }

    // Harder levels leave less room: the base falls from 11 columns at difficulty 0 to 4 at
    // difficulty 1. Inside a speed section f_ stretches it, so difficulty 1 at factor 2 gives 8 to
    // 12 columns.
    int spacing() {
        const int base = std::max(3, static_cast<int>(std::lround(11.0 - 7.0 * d())));
        return static_cast<int>(std::lround((base + rng_.range(0, 2)) * f_));
    }

    // The lane's floor is one row of terrain with nothing under it. Plain tiles carry the
    // ball but never stop it, so ground under a lane that a ball could drop into beside a
    // gap would be a tunnel: a ball that misses a jump falls out of the map instead.
    void ground(int c) { grid_.at(c, b_ + 1) = kGround; }

    // Flat ground before and after a sign, so that no jump carries the ball over it: a
    // jump at the current speed factor and the slack of its window, each way.
    int signRoom() const { return static_cast<int>(std::ceil(5.f * f_)) + 2; }

    // n columns of plain ground; with stars, now and then a row of them to roll through or
    // a few to jump for.
    void flat(int n, bool stars) {
        const int from = x_;
        for (int i = 0; i < n; ++i) ground(x_++);
        if (!stars || n < 5) return;
        if (allowedStars() && rng_.chance(0.35f)) {
            const int row = rng_.chance(0.7f) ? b_ : b_ - 2;
            // Five columns get three stars and longer stretches four, starting at the second
            // column.
            for (int c = from + 1; c < from + std::min(n - 1, 5); ++c) grid_.at(c, row) = kStar;
        }
        // Now and then a flower on the ground, which the ball rolls through.
        if (rng_.chance(0.1f) && grid_.at(from + n - 1, b_) == 0) grid_.at(from + n - 1, b_) = 88;
    }

    bool allows(Segment s) const {
        return std::find(r_.allowed.begin(), r_.allowed.end(), s) != r_.allowed.end();
    }

    bool allowedStars() const {
        return std::find(r_.allowed.begin(), r_.allowed.end(), Segment::StarArc) !=
                   r_.allowed.end() ||
               r_.starRich;
    }

    std::uint32_t block() { return static_cast<std::uint32_t>(rng_.range(18, 20)); }
    std::uint32_t hazard(int group) { return static_cast<std::uint32_t>(group + rng_.range(0, 9)); }
    // Yields 21, 31 or 41, and hazard() adds 0 to 9. Callers that draw the group once keep a whole
    // row within the same ten gids.
    int hazardGroup() { return 21 + 10 * rng_.range(0, 2); }

    void segment(Segment s) {
        switch (s) {
            case Segment::Hop:
                return hop();
            case Segment::Rhythm:
                return rhythm();
            case Segment::Stairs:
                return stairs();
            case Segment::Gap:
                return gap(gapWidth());
            case Segment::Spikes:
                return spikes();
            case Segment::SpikePit:
                return spikePit();
            case Segment::Masked:
                return masked();
            case Segment::LongJump:
                return longJump();
            case Segment::UTurn:
                return uTurn();
            case Segment::Speed:
                return speed(false);
            case Segment::Gravity:
                return gravity(false);
            case Segment::StarArc:
                return starArc();
            case Segment::BlueDetour:
                return blueDetour();
            case Segment::Hidden:
                return rng_.chance(0.5f) ? speed(true) : gravity(true);
            case Segment::WallSpike:
                return wallSpike();
            case Segment::SpikedBlock:
                return spikedBlock();
            case Segment::LowCeiling:
                return lowCeiling();
            case Segment::Plateau:
                return plateau();
            case Segment::PlatformSteps:
                return platformSteps();
            case Segment::SpikedStairs:
                return spikedStairs();
            case Segment::Corridor:
                return corridor();
            case Segment::GravityRun:
                return gravityRun();
            case Segment::GapPair:
                return gapPair();
            case Segment::BlockGap:
                return blockGap();
            case Segment::GapSpike:
                return gapSpike();
            case Segment::Pyramid:
                return pyramid();
            case Segment::PlatformHop:
                return platformHop();
            case Segment::MixedRhythm:
                return mixedRhythm();
            case Segment::LaunchPlatform:
                return launchPlatform();
            case Segment::SpikedBlocks:
                return spikedBlocks();
            case Segment::StairsGap:
                return stairsGap();
        }
    }

    int gapWidth() {
        // The comparisons count as 0 or 1. At difficulty 0.8 and normal speed the width is 1 to 3;
        // a faster ball gets one column more, still capped at 3.
        int w = 1 + (d() > 0.3f ? rng_.range(0, 1) : 0) + (d() > 0.7f && rng_.chance(0.5f));
        if (f_ >= 1.5f) ++w;
        return std::min(w, 3);
    }

    void hop() {
        const int height = rng_.chance(d() * 0.5f) ? 2 : 1;
        // The width is always 1 below difficulty 0.5, up to 2 from there, and up to 3 at
        // difficulty 1.
        const int width = rng_.range(1, 1 + static_cast<int>(2 * d()));
        const std::uint32_t g = block();
        for (int i = 0; i < width; ++i) {
            ground(x_);
            for (int h = 0; h < height; ++h) grid_.at(x_, b_ - h) = g;
            ++x_;
        }
    }

    // One obstacle kind at a steady beat.
    void rhythm() {
        const int beats = rng_.range(3, 3 + static_cast<int>(3 * d()));
        const int beat = static_cast<int>(std::lround((6 - (d() > 0.6f)) * f_));
        const int group = hazardGroup();
        const bool spikes = rng_.chance(0.5f);
        for (int i = 0; i < beats; ++i) {
            ground(x_);
            grid_.at(x_, b_) = spikes ? hazard(group) : block();
            ++x_;
            // The obstacle's own column counts towards the beat, hence beat - 1. No stars are
            // asked for, and the last obstacle gets no flat because build() adds the spacing.
            if (i + 1 < beats) flat(beat - 1, false);
        }
    }

    // From its easiest form (two steps five wide) to its hardest (three steps three wide):
    // each form tightens the narrowest jump by a few ticks.
    void stairs() {
        const int steps = 2 + (d() > 0.45f);
        const int width = d() < 0.3f ? 5 : d() < 0.38f ? 4 : d() < 0.45f ? 3 : d() < 0.7f ? 4 : 3;
        const std::uint32_t g = block();
        for (int s = 1; s <= steps; ++s)
            for (int i = 0; i < width; ++i) {
                ground(x_);
                for (int h = 0; h < s; ++h) grid_.at(x_, b_ - h) = g;
                ++x_;
            }
    }

    void gap(int w) {
        x_ += w;
        ground(x_);
        ++x_;
    }

    void spikes() {
        const int n = 1 + (d() > 0.5f && rng_.chance(0.6f)) + (d() > 0.75f && rng_.chance(0.5f));
        const int group = hazardGroup();
        for (int i = 0; i < n; ++i) {
            ground(x_);
            grid_.at(x_++, b_) = hazard(group);
        }
    }

    void spikePit() {
        const int n = 1 + (d() > 0.3f) + (d() > 0.7f && rng_.chance(0.5f));
        const int group = hazardGroup();
        for (int i = 0; i < n; ++i) {
            ground(x_);
            grid_.at(x_, b_ + 1) = hazard(group);
            // Sunk into the ground: terrain under it where the lane is not the map's floor.
            if (b_ + 2 < grid_.height) grid_.at(x_, b_ + 2) = kGround;
            ++x_;
        }
    }

    void masked() {
        const int n = 1 + (d() > 0.6f && rng_.chance(0.5f));
        // The obstacles that stand on the ground (the hanging ones belong to ceilings, the
        // wall spikes to towers).
        static const std::uint32_t kStanding[] = {4, 8, 10, 11, 13, 14};
        for (int i = 0; i < n; ++i) {
            ground(x_);
            grid_.at(x_++, b_) = kStanding[rng_.range(0, 5)];
        }
    }

    void longJump() {
        ground(x_);
        grid_.at(x_, b_ + 1) = static_cast<std::uint32_t>(rng_.range(15, 17));
        ++x_;
        if (rng_.chance(0.5f)) {
            gap(3);
        } else {
            flat(1, false);
            const int height = 3 + (d() > 0.6f);
            const std::uint32_t g = block();
            for (int i = 0; i < 2; ++i) {
                ground(x_);
                for (int h = 0; h < height; ++h) grid_.at(x_, b_ - h) = g;
                ++x_;
            }
            flat(3, false);
        }
    }

    void starArc() {
        flat(2, false);
        // Taken before hop() moves x_. The arc spans the column before the hop to the fourth from
        // its start, so the low star at c + 2 clears even a hop three columns wide.
        const int c = x_ + 1;
        hop();
        for (int i = -1; i <= 1; ++i) grid_.at(c + i, b_ - 2) = kStar;
        grid_.at(c - 2, b_ - 1) = kStar;
        grid_.at(c + 2, b_ - 1) = kStar;
    }

    void blueDetour() {
        ground(x_);
        grid_.at(x_, b_ + 1) = static_cast<std::uint32_t>(rng_.range(15, 17));
        const int c = x_;
        ++x_;
        gap(3);
        // The gap covers columns c + 1 to c + 3, so the blue star hangs over its middle, one row
        // above the two stars beside it.
        grid_.at(c + 2, b_ - 4) = kBlueStar;
        grid_.at(c + 1, b_ - 3) = kStar;
        grid_.at(c + 3, b_ - 3) = kStar;
    }

    // Faster between a speed-up and a speed-down: one sign each in the Originals, one or
    // two in Levels.
    void speed(bool hidden) {
        const bool twice = !r_.originals && d() > 0.55f && rng_.chance(0.5f);
        const auto up = [&] {
            if (hidden) return static_cast<std::uint32_t>(rng_.range(53, 54));
            return static_cast<std::uint32_t>(rng_.chance(0.5f) ? rng_.range(65, 68)
                                                                : rng_.range(80, 83));
        };
        const auto down = [&] {
            if (hidden) return static_cast<std::uint32_t>(rng_.range(55, 56));
            return static_cast<std::uint32_t>(rng_.chance(0.5f) ? rng_.range(69, 72)
                                                                : rng_.range(84, 87));
        };
        flat(signRoom(), false);
        grid_.at(x_ - 1, b_) = up();
        f_ = r_.originals ? 2.f : 1.5f;
        if (twice) {
            flat(std::max(10, signRoom()), false);
            grid_.at(x_ - 1, b_) = up();
            f_ = 2.f;
        }
        // Room for the signs, no more: a long empty stretch at speed is the same everywhere.
        // Stars on it now and then, to roll through or jump for.
        flat(signRoom(), true);
        const int inner = rng_.range(3, 4 + static_cast<int>(3 * d()));
        for (int i = 0; i < inner; ++i) {
            const int k = rng_.range(0, 4);
            // A gentle pack brings in spikes later than speed: until then, a hop.
            if (k == 0)
                gap(std::min(gapWidth(), 2));
            else if (k == 1 && allows(Segment::Spikes))
                spikes();
            else if (k == 3 && allows(Segment::Masked))
                masked();
            else if (k == 4 && allows(Segment::SpikePit))
                spikePit();
            else
                hop();
            flat(peakSpacing() + rng_.range(0, 2), true);
        }
        flat(signRoom(), true);
        grid_.at(x_ - 1, b_) = down();
        if (twice) {
            flat(std::max(10, signRoom()), false);
            grid_.at(x_ - 1, b_) = down();
        }
        // The ball slows down over the stretch after the last sign.
        flat(signRoom(), true);
        f_ = 1.f;
    }

    // Onto the ceiling four rows up, a few obstacles hanging there, and down again.
    void gravity(bool hidden) {
        std::uint32_t up = 89, downGid = 89 | kFlipV;
        if (hidden) {
            up = 57;
            downGid = 57 | kFlipV;
        } else {
            switch (rng_.range(0, 3)) {
                case 0:
                    break;
                case 1:
                    up = 90;
                    downGid = 90 | kFlipV;
                    break;
                case 2:
                    up = static_cast<std::uint32_t>(rng_.range(58, 59));
                    downGid = up | kFlipV;
                    break;
                default:
                    up = static_cast<std::uint32_t>(rng_.range(73, 74));
                    downGid = up | kFlipV;
                    break;
            }
        }
        // The ceiling row; the ball rolls under it in row b_ - 3, and a jump from there (down,
        // 2.75 rows) ends above the floor instead of dipping into it.
        const int top = b_ - 4;
        flat(signRoom() - 1, false);
        const int from = x_;
        flat(1, false);
        grid_.at(x_ - 1, b_) = up;
        flat(6, false);
        // What hangs from the ceiling: blocks, hanging hazards and the ceiling obstacles.
        static const std::uint32_t kHanging[] = {5, 9, 12};
        const int n = rng_.range(1, 2 + static_cast<int>(2 * d()));
        for (int i = 0; i < n; ++i) {
            ground(x_);
            const int k = rng_.range(0, 2);
            grid_.at(x_, b_ - 3) = k == 0   ? block()
                                   : k == 1 ? (hazard(hazardGroup()) | kFlipV)
                                            : kHanging[rng_.range(0, 2)];
            ++x_;
            flat(std::max(5, spacing()), false);
        }
        flat(std::max(2, signRoom() - 5), false);
        grid_.at(x_ - 1, b_ - 3) = downGid;
        for (int c = from - 1; c <= x_; ++c) grid_.at(c, top) = kGround;
        flat(signRoom(), false);
    }

    // Turn round at a sign, drop through a hole onto the lane three rows down, and turn
    // back at the lower lane's far end. On the way out the ball must pass the hole in the
    // air, or it would drop onto the lower lane going the right way and skip the turn: a
    // long-jump block before the hole carries it over a wall three blocks high, which no
    // jump of its own clears. On the way back the wall stops a ball that jumps the hole,
    // which would otherwise roll back through the level and out at its start.
    void uTurn() {
        const int length = 14;
        flat(3, false);
        const int c0 = x_;
        const int lower = b_ + 3;
        // Hidden turn tiles only once the recipe has brought in hidden tiles; the draw is
        // made either way, so the levels after it stay as they are.
        const bool hidden = rng_.chance(0.3f) && allows(Segment::Hidden);
        for (int c = c0; c < c0 + length; ++c) {
            const bool hole = c == c0 + 6;
            if (!hole) grid_.at(c, b_ + 1) = kGround;
            grid_.at(c, lower + 1) = kGround;
        }
        grid_.at(c0 + 4, b_ + 1) = static_cast<std::uint32_t>(rng_.range(15, 17));
        const std::uint32_t wall = block();
        for (int h = 0; h < 3; ++h) grid_.at(c0 + 5, b_ - h) = wall;
        grid_.at(c0 + length - 1, b_) =
            hidden ? 51u
                   : static_cast<std::uint32_t>(rng_.chance(0.5f) ? rng_.range(61, 62)
                                                                  : rng_.range(76, 77));
        grid_.at(c0 + 1, lower) =
            hidden ? 52u
                   : static_cast<std::uint32_t>(rng_.chance(0.5f) ? rng_.range(63, 64)
                                                                  : rng_.range(78, 79));
        x_ = c0 + length;
        b_ = lower;
        flat(4, false);
    }

    // Long rows of stars to roll through, and blue stars among them.
    void starField() {
        for (int i = 0; i < 5; ++i) {
            const int from = x_;
            flat(12, false);
            for (int c = from + 1; c < from + 11; ++c) grid_.at(c, b_) = kStar;
            grid_.at(from + 6, b_) = kBlueStar;
            hop();
            flat(6, false);
        }
    }

    // A tower of blocks with a spike on the face the ball comes to, at the ball's height:
    // jumped over or landed on.
    void wallSpike() {
        const int height = 1 + (d() > 0.4f && rng_.chance(0.5f));
        const int width = rng_.range(1, 2);
        ground(x_);
        grid_.at(x_++, b_) = 6;  // spike left, on the wall to its right
        const std::uint32_t g = block();
        for (int i = 0; i < width; ++i) {
            ground(x_);
            for (int h = 0; h < height; ++h) grid_.at(x_, b_ - h) = g;
            ++x_;
        }
    }

    // A hazard standing on a block: too high to land on, a full jump over.
    void spikedBlock() {
        ground(x_);
        grid_.at(x_, b_) = block();
        grid_.at(x_, b_ - 1) = hazard(hazardGroup());
        ++x_;
    }

    // A ceiling four rows up with obstacles hanging from it, and hops on the floor placed
    // so that a jump at the right moment passes under what hangs.
    void lowCeiling() {
        static const std::uint32_t kHanging[] = {5, 9, 12};
        const int from = x_;
        const int hops = rng_.range(1, 2 + static_cast<int>(d() > 0.5f));
        flat(2, false);
        for (int i = 0; i < hops; ++i) {
            flat(1, false);
            grid_.at(x_ - 1, b_ - 3) = kHanging[rng_.range(0, 2)];
            flat(2, false);
            ground(x_);
            grid_.at(x_++, b_) = block();
            flat(static_cast<int>(std::lround(4 * f_)), false);
        }
        for (int c = from; c < x_; ++c) grid_.at(c, b_ - 4) = kGround;
    }

    // A platform of blocks to jump onto, a hazard on it to hop, and a drop off its end.
    void plateau() {
        const int width = rng_.range(6, 8);
        const std::uint32_t g = block();
        const int spike = rng_.range(3, width - 3);
        for (int i = 0; i < width; ++i) {
            ground(x_);
            grid_.at(x_, b_) = g;
            if (i == spike) grid_.at(x_, b_ - 1) = hazard(hazardGroup());
            ++x_;
        }
    }

    // A column of blocks `height` high on the ground.
    void column(int height, std::uint32_t g) {
        ground(x_);
        for (int h = 0; h < height; ++h) grid_.at(x_, b_ - h) = g;
        ++x_;
    }

    // A platform one block high that rises a step and comes down again (twice, harder).
    void platformSteps() {
        const std::uint32_t g = block();
        const int rises = 1 + (d() > 0.5f && rng_.chance(0.5f));
        const int start = rng_.range(3, 4);
        for (int i = 0; i < start; ++i) column(1, g);
        for (int k = 0; k < rises; ++k) {
            const int up = rng_.range(3, 4), down = rng_.range(3, 4);
            for (int i = 0; i < up; ++i) column(2, g);
            for (int i = 0; i < down; ++i) column(1, g);
        }
    }

    // Two steps, the top one carrying a hazard in its middle: hopped on the step.
    void spikedStairs() {
        const std::uint32_t g = block();
        const int width = d() < 0.5f ? 5 : 4;
        for (int i = 0; i < width; ++i) column(1, g);
        const int top = 7 + (d() < 0.5f);
        for (int i = 0; i < top; ++i) {
            column(2, g);
            if (i == top - 3) grid_.at(x_ - 1, b_ - 2) = hazard(hazardGroup());
        }
    }

    // Floor and ceiling: a ceiling four rows up over a run of floor hazards, and between
    // some of them an obstacle hanging from the ceiling, which the ball passes rolling.
    void corridor() {
        static const std::uint32_t kHanging[] = {5, 9, 12};
        const int from = x_;
        flat(2, false);
        const int n = rng_.range(2, 3 + static_cast<int>(d() > 0.5f));
        for (int i = 0; i < n; ++i) {
            if (rng_.chance(0.5f)) {
                flat(1, false);
                grid_.at(x_ - 1, b_ - 3) = rng_.chance(0.5f) ? kHanging[rng_.range(0, 2)]
                                                             : (hazard(hazardGroup()) | kFlipV);
                flat(2, false);
            }
            ground(x_);
            grid_.at(x_++, b_) = hazard(hazardGroup());
            flat(static_cast<int>(std::lround((4 + rng_.range(0, 1)) * f_)), false);
        }
        for (int c = from; c < x_; ++c) grid_.at(c, b_ - 4) = kGround;
    }

    // Onto the ceiling for a beat of hanging blocks (one or two high) and hazards, and
    // down again.
    void gravityRun() {
        const int top = b_ - 4;
        flat(signRoom() - 1, false);
        const int from = x_;
        flat(1, false);
        grid_.at(x_ - 1, b_) = 89;
        flat(6, false);
        const int n = rng_.range(3, 4 + static_cast<int>(2 * d()));
        const int beat = rng_.range(5, 7);
        for (int i = 0; i < n; ++i) {
            ground(x_);
            const int k = rng_.range(0, 2);
            if (k == 0) {
                grid_.at(x_, b_ - 3) = block();
            } else if (k == 1) {
                grid_.at(x_, b_ - 3) = hazard(hazardGroup()) | kFlipV;
            } else {
                const std::uint32_t g = block();
                grid_.at(x_, b_ - 3) = g;
                grid_.at(x_, b_ - 2) = d() > 0.4f ? g : (hazard(hazardGroup()) | kFlipV);
            }
            ++x_;
            flat(beat, false);
        }
        flat(std::max(2, signRoom() - 5), false);
        grid_.at(x_ - 1, b_ - 3) = 89 | kFlipV;
        for (int c = from - 1; c <= x_; ++c) grid_.at(c, top) = kGround;
        flat(signRoom(), false);
    }

    void gapPair() {
        const int w = std::min(gapWidth(), 2);
        gap(w);
        flat(d() < 0.5f ? rng_.range(3, 4) : rng_.range(2, 3), false);
        gap(std::min(gapWidth(), 2));
    }

    void blockGap() {
        column(1, block());
        // The wide gap asks for 3 ticks: past the gentle packs' difficulty.
        gap(1 + (d() > 0.66f && rng_.chance(0.5f)));
    }

    void gapSpike() {
        gap(1);
        flat(d() > 0.5f ? rng_.range(1, 2) : rng_.range(2, 3), false);
        ground(x_);
        grid_.at(x_++, b_) = hazard(hazardGroup());
    }

    void pyramid() {
        const std::uint32_t g = block();
        const int width = d() < 0.7f ? 3 : 2;
        for (int i = 0; i < width; ++i) column(1, g);
        const int top = width + rng_.range(0, 1);
        for (int i = 0; i < top; ++i) column(2, g);
        for (int i = 0; i < width; ++i) column(1, g);
    }

    void platformHop() {
        const std::uint32_t g = block();
        const int before = rng_.range(3, 4), after = rng_.range(2, 4);
        for (int i = 0; i < before; ++i) column(1, g);
        column(2, block());
        for (int i = 0; i < after; ++i) column(1, g);
    }

    // Blocks and hazards (masked obstacles too, once the pack has them) in turn at a beat.
    void mixedRhythm() {
        static const std::uint32_t kStanding[] = {4, 8, 10, 11, 13, 14};
        const int beats = rng_.range(3, 4 + static_cast<int>(2 * d()));
        const int beat = static_cast<int>(std::lround((5 + rng_.range(0, 2) - (d() > 0.6f)) * f_));
        for (int i = 0; i < beats; ++i) {
            ground(x_);
            grid_.at(x_, b_) = i % 2 == 0 ? block()
                               : allows(Segment::Masked) && rng_.chance(0.4f)
                                   ? kStanding[rng_.range(0, 5)]
                                   : hazard(hazardGroup());
            ++x_;
            if (i + 1 < beats) flat(beat - 1 + (i % 2), false);
        }
    }

    // A long-jump block, a gap, and a platform two blocks high to land on.
    void launchPlatform() {
        ground(x_);
        grid_.at(x_, b_ + 1) = static_cast<std::uint32_t>(rng_.range(15, 17));
        ++x_;
        gap(3);
        const std::uint32_t g = block();
        const int width = rng_.range(4, 6);
        for (int i = 0; i < width; ++i) column(2, g);
    }

    void spikedBlocks() {
        spikedBlock();
        flat(d() < 0.5f ? rng_.range(5, 6) : rng_.range(4, 5), false);
        spikedBlock();
    }

    // Two steps up, the top one ending at a gap: the jump over it leaves from the step.
    void stairsGap() {
        const std::uint32_t g = block();
        const int width = d() < 0.5f ? 4 : 3;
        for (int i = 0; i < width; ++i) column(1, g);
        for (int i = 0; i < width; ++i) column(2, g);
        gap(1);
    }

    // Terrain drawn with the sheet's edge, corner and wall tiles: each plain cell shows an
    // edge on every side where no terrain continues it (the map's floor and ends continue
    // it). Plain tiles all play alike, so this changes the picture only.
    static void dressTerrain(LevelGrid& g) {
        const auto terrain = [&](int c, int row) {
            if (c < 0 || c >= g.width || row >= g.height) return true;
            if (row < 0) return false;
            return (g.get(c, row) & 0x1FFFFFFFu) >= kGround;
        };
        // Indexed by top | bottom << 1 | left << 2 | right << 3.
        static const std::uint32_t kTile[16] = {92, 91, 95, 102, 98,  93,  96,  101,
                                                99, 94, 97, 103, 105, 104, 106, 100};
        for (int row = 0; row < g.height; ++row)
            for (int c = 0; c < g.width; ++c) {
                if (!terrain(c, row) || row >= g.height) continue;
                const int sides = (terrain(c, row - 1) ? 0 : 1) | (terrain(c, row + 1) ? 0 : 2) |
                                  (terrain(c - 1, row) ? 0 : 4) | (terrain(c + 1, row) ? 0 : 8);
                std::uint32_t t = kTile[sides];
                // Now and then another look for a plain top or a plain inside.
                const std::uint32_t mix = (static_cast<std::uint32_t>(c) * 73856093u ^
                                           static_cast<std::uint32_t>(row) * 19349663u) %
                                          11u;
                if (t == 91 && mix == 0) t = 116;
                if (t == 92 && mix < 2) t = mix == 0 ? 107 : 108;
                g.at(c, row) = t;
            }
    }

    static void mirror(LevelGrid& g) {
        for (int row = 0; row < g.height; ++row)
            for (int c = 0; c < g.width / 2; ++c)
                std::swap(g.at(c, row), g.at(g.width - 1 - c, row));
        for (std::uint32_t& v : g.gids) {
            const std::uint32_t flags = v & 0xE0000000u, k = v & 0x1FFFFFFFu;
            std::uint32_t m = k;
            if (k == 6)
                m = 7;
            else if (k == 7)
                m = 6;
            else if (k == 51)
                m = 52;
            else if (k == 52)
                m = 51;
            else if (k >= 61 && k <= 62)
                m = k + 2;
            else if (k >= 63 && k <= 64)
                m = k - 2;
            else if (k >= 76 && k <= 77)
                m = k + 2;
            else if (k >= 78 && k <= 79)
                m = k - 2;
            else if (k == 93)
                m = 94;
            else if (k == 94)
                m = 93;
            v = m | flags;
        }
        g.startDirection = 1;
    }

    Recipe r_;
    int extra_ = 0;  // the columns of the bursts and calms so far
    int bursts_ = 0;
    std::vector<Span> burstSpans_;
    std::vector<Span> peakSpans_;
    bool lastWasBlock_ = false;
    Rng rng_;
    LevelGrid grid_;
    int x_ = 0;
    int b_ = 0;
    float f_ = 1.f;
    bool easy_ = false;  // building a newcomer: its easiest form
};

}  // namespace

int plannedPeaks(float difficulty) {
    return 2 + (difficulty > 0.4f) + (difficulty > 0.75f);
}

LevelGrid buildLevel(const Recipe& recipe, std::uint64_t seed, std::vector<Span>* newcomers,
                     int* bursts, std::vector<Span>* burstSpans, std::vector<Span>* peakSpans) {
    return Builder(recipe, seed).build(newcomers, bursts, burstSpans, peakSpans);
}

}  // namespace levels
