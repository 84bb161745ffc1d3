/*
 * Measures how levels play and how a pack of them develops. measureLevel() reads the tile grid,
 * follows the stored run of each speed through a LevelPlayer, and turns the press ticks into
 * rates, peaks and window widths; packFigures() then sums up a list of such results, which must be
 * in playing order. windowKeys() and shareSeen() serve the comparison with earlier levels, and
 * measureLevel() does not call them, so the seen-before figures have to be filled in before
 * packFigures() reads them. Press ticks count from the start of play here, at 60 to the second.
 */
#include "levelstats/LevelStats.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "game/PlayRules.h"
#include "game/TileKinds.h"

namespace levels {

namespace {

constexpr float kTile = 32.f;
// In the TMX format the top three bits of a cell's number are flip flags and the rest is the tile
// id: 0x40000015 is tile 21 flipped vertically. Ids must be compared after masking, or a flipped
// tile would look like terrain.
constexpr std::uint32_t kIdMask = 0x1FFFFFFFu, kFlipV = 0x40000000u;

std::uint32_t idOf(std::uint32_t gid) {
    return gid & kIdMask;
}

// Ids from 91 up are treated as terrain throughout this code.
bool plain(std::uint32_t gid) {
    return idOf(gid) >= 91;
}

// Solid for an obstacle to stand on or hang from: terrain, blocks, other obstacles.
bool holds(const LevelGrid& g, int column, int row) {
    const std::uint32_t id = idOf(g.get(column, row));
    // Ids 1 to 3 and 51 to 89 hold nothing, so an obstacle resting on one of them is reported.
    return (id >= 4 && id <= 50) || id == 90 || id >= 91;
}

// Takes a copy, so sorting leaves the caller's order alone. The mean of the middle two is used for
// an even count: 1, 2, 4, 9 gives 3. An empty list gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

bool readLevelGrid(const std::string& path, LevelGrid& grid) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseTmx(text, grid);
}

// Takes the raw cell value, flip bits included, and strips them before asking about the kind.
bool isSignGid(std::uint32_t gid) {
    const int k = static_cast<int>(idOf(gid));
    return tiles::isTurnLeft(k) || tiles::isTurnRight(k) || tiles::isSpeedUp(k) ||
           tiles::isSpeedDown(k) || tiles::isGravitySwitch(k);
}

// Goes through the grid row by row and gives at most one reason per cell. The ids listed singly
// have a fixed facing, so their flip bit is not looked at; ids 21 to 50 are turned by it.
std::vector<Misplaced> misplacedObstacles(const LevelGrid& g) {
    std::vector<Misplaced> out;
    for (int row = 0; row < g.height; ++row)
        for (int c = 0; c < g.width; ++c) {
            const std::uint32_t gid = g.get(c, row), id = idOf(gid);
            const char* why = nullptr;
            // The map's edge counts as ground: a hazard sunk into the bottom row stands in it.
            const bool below = row + 1 >= g.height || holds(g, c, row + 1);
            const bool above = row == 0 || holds(g, c, row - 1);
            switch (id) {
                case 4:   // spike up
                case 8:   // three small spikes up
                case 11:  // half saw in the floor
                case 13:  // two tall spikes up
                    if (!below) why = "a floor obstacle with nothing below";
                    break;
                case 5:   // spike down
                case 9:   // three small spikes down
                case 12:  // half saw in the ceiling
                    if (!above) why = "a ceiling obstacle with nothing above";
                    break;
                case 6:  // spike left, on a wall to its right
                    // The map's left and right edges get no special treatment, unlike its top and
                    // bottom, so at the edge this asks the grid for a column just outside it.
                    if (!holds(g, c + 1, row)) why = "a wall spike with no wall to its right";
                    break;
                case 7:  // spike right, on a wall to its left
                    if (!holds(g, c - 1, row)) why = "a wall spike with no wall to its left";
                    break;
                default:
                    if (id >= 21 && id <= 50) {
                        // The flip bit picks the side that must hold: a flipped hazard needs
                        // something above it, an upright one something below.
                        if ((gid & kFlipV) != 0 ? !above : !below)
                            why = (gid & kFlipV) != 0 ? "a hanging hazard with nothing above"
                                                      : "a hazard with nothing below";
                    }
                    break;
            }
            if (why != nullptr) out.push_back({c, row, gid, why});
        }
    return out;
}

ProbeCells probeCellsOf(const GameScene::PlayState& p) {
    // The rules' own arithmetic, so the cells measured are the cells the game looked at.
    const rules::ProbeGeometry g = rules::probeGeometry(p, kTile, kTile);
    ProbeCells cells;
    cells.rear = g.rear;
    cells.front = g.front;
    cells.ballRow = g.ballRow;
    cells.supportRow = g.supportRow;
    return cells;
}

// Replays a stored run and records which cells the game looked at and when the ball was inside
// terrain.
RunFacts followRun(LevelPlayer& player, const PlaySettings& settings, int readyTap,
                   const std::vector<int>& presses, const LevelGrid& grid) {
    RunFacts f;
    // If "Ready" was tapped at another tick, the stored press ticks no longer line up with this
    // run, so the facts are returned at their defaults.
    if (!player.start(settings) || player.readyTapTick() != readyTap) return f;
    const int start = player.playStartTick();
    std::size_t next = 0;
    const int maxTicks = 60 * 60 * 8;
    while (player.playing() && player.tick() < maxTicks) {
        // The presses must be in ascending order: one whose tick has already passed is never
        // played and holds back all that follow it.
        const bool press = next < presses.size() && presses[next] == player.tick();
        if (press) {
            ++next;
            f.presses.push_back(player.tick() - start);
            f.pressColumns.push_back(
                static_cast<int>(std::floor(player.play().ballPosition.x / kTile)));
        }
        player.step(press);
        const GameScene::PlayState& p = player.play();
        // A crash ends the loop before its cells are recorded. The completing tick is still
        // recorded, because the loop condition is tested only on the next pass.
        if (p.state != GameScene::kPlaying && p.state != GameScene::kCompleted) break;
        const ProbeCells c = probeCellsOf(p);
        // Two columns by two rows: the cells at the ball's height and the cells that support it.
        // The set drops the repeats from tick to tick.
        for (int column : {c.rear, c.front})
            for (int row : {c.ballRow, c.supportRow}) f.met.insert({column, row});
        if (p.state == GameScene::kPlaying && p.airState == GameScene::kRolling &&
            (plain(grid.get(c.rear, c.ballRow)) || plain(grid.get(c.front, c.ballRow)))) {
            // The count is raised each tick, but the column is kept only from the first one.
            if (f.insideTerrain++ == 0) f.firstInsideColumn = c.front;
        } else if (p.state == GameScene::kPlaying && p.airState != GameScene::kRolling) {
            // In the air the ball covers its own row and, between rows, the next one.
            const float b = p.ballPosition.y - p.jumpHeight - kTile / 2.f;
            // Any remainder means the ball reaches into a second row: with b = 80 it covers rows 2
            // and 3, with b = 64 row 2 alone.
            const bool between = b - kTile * std::floor(b / kTile) != 0.f;
            const int top = static_cast<int>(std::floor(b / kTile));
            bool inside = false;
            for (int row = top; row <= top + (between ? 1 : 0); ++row)
                inside |= plain(grid.get(c.rear, row)) || plain(grid.get(c.front, row));
            if (inside && f.airInsideTerrain++ == 0) f.firstAirInsideColumn = c.front;
        }
    }
    // A level that is completed with presses left over does not count, since it was not the stored
    // run that completed it.
    f.completed = player.completed() && next == presses.size();
    f.ticks = player.tick() - start;
    return f;
}

// Gives presses per second, overall and over windows of ten seconds moved on by one second. A run
// of 720 ticks has three windows, starting at 0, 60 and 120; one holding 25 presses has a rate of
// 2.5. A run of ten seconds or less has no separate windows, so all three figures are the same.
PressRate pressRate(const std::vector<int>& ticks, int total) {
    PressRate r;
    if (total <= 0) return r;
    const double seconds = total / 60.0;
    r.overall = static_cast<double>(ticks.size()) / seconds;
    if (seconds <= 10.0) {
        r.median = r.peak = r.overall;
        return r;
    }
    std::vector<double> rates;
    for (int from = 0; from + 600 <= total; from += 60) {
        const auto n = std::count_if(ticks.begin(), ticks.end(),
                                     [&](int t) { return t >= from && t < from + 600; });
        rates.push_back(static_cast<double>(n) / 10.0);
    }
    r.median = median(rates);
    // The list cannot be empty here: the early return has taken every run of 600 ticks or less, so
    // the first window fits.
    r.peak = *std::max_element(rates.begin(), rates.end());
    return r;
}

// Counts the separate busy phases of a run. Presses are counted in stretches of five seconds that
// start every half second, and a new peak counts only after a rest since the last one. The floor
// is in presses per second.
Envelope envelope(const std::vector<int>& ticks, int total, double floor) {
    Envelope e;
    constexpr int kStretch = 300, kStep = 30, kRestSteps = 6;
    // Compared as presses per stretch, in whole numbers: as rates, six presses in 5 s (1.2)
    // fell short of three quarters of eight (0.75 * 1.6 rounds above 1.2) and of the last
    // level's floor (0.8 + 0.4 rounds above 1.2), so the count hung on rounding.
    std::vector<int> counts;
    // The first stretch is counted even when the run is shorter than it, so there is at least one
    // count and the maximum below exists.
    for (int from = 0; from == 0 || from + kStretch <= total; from += kStep)
        counts.push_back(static_cast<int>(std::count_if(
            ticks.begin(), ticks.end(), [&](int t) { return t >= from && t < from + kStretch; })));
    const int busiest = *std::max_element(counts.begin(), counts.end());
    // Back to presses per second: eight presses in a stretch are 1.6.
    e.busiest5 = busiest * 60.0 / kStretch;
    if (busiest <= 0) return e;
    // The floor in presses per stretch, less a hair for its own rounding.
    const double floorPresses = floor * kStretch / 60.0 - 1e-9;
    bool rested = true;  // a rest lies between the last peak and here (or none came yet)
    int quiet = 0;       // stretches in a row at the low rate or under
    // With eight as the busiest, and the floor met, seven or eight is a peak, four or fewer is
    // quiet, and five or six is neither.
    for (int n : counts) {
        // More than three quarters of the busiest: with bursts of eight presses in 5 s, a
        // rest's six are no peak.
        if (4 * n > 3 * busiest && n >= floorPresses) {
            if (rested) ++e.peaks;
            rested = false;
            quiet = 0;
        } else if (2 * n <= busiest) {
            // Only six quiet stretches in a row make a rest, so a short pause within a busy phase
            // does not split it into two peaks. Once reached, the rest holds until the next peak
            // uses it up.
            if (++quiet >= kRestSteps) rested = true;
        } else {
            // A middling stretch breaks the row of quiet ones. So does a count above half of the
            // busiest that stays under the floor.
            quiet = 0;
        }
    }
    return e;
}

// Uses the same stretches as envelope(), but drops each one that contains a burst press. inBurst
// runs parallel to ticks, and a missing entry counts as no burst. The result is a count per five
// seconds, not a rate, and is 0 when no stretch is left.
int busiestWithoutBurst(const std::vector<int>& ticks, const std::vector<bool>& inBurst,
                        int total) {
    constexpr int kStretch = 300, kStep = 30;
    int most = 0;
    for (int from = 0; from == 0 || from + kStretch <= total; from += kStep) {
        int n = 0;
        bool burst = false;
        for (std::size_t i = 0; i < ticks.size(); ++i)
            if (ticks[i] >= from && ticks[i] < from + kStretch) {
                ++n;
                burst |= i < inBurst.size() && inBurst[i];
            }
        if (!burst) most = std::max(most, n);
    }
    return most;
}

double peakFloor(double place, bool hard) {
    if (hard || place >= 0.82) return 1.4;
    return 0.8 + 0.4 * std::clamp(place, 0.0, 1.0);
}

// One id for every look of a kind that plays alike; stars as nothing.
std::uint32_t playId(std::uint32_t id) {
    const int k = static_cast<int>(id);
    if (id == 2 || id == 3) return 0;
    // The first test that fits decides, so the order matters: long jump blocks are asked for
    // before blocks in general, and hidden ids, which keep their own number, before the turn and
    // speed signs.
    if (tiles::isLongJumpBlock(k)) return 15;
    if (tiles::isBlock(k)) return 18;
    if (tiles::isHazard(k)) return 21;
    if (tiles::isHiddenGid(id)) return id;
    if (tiles::isTurnLeft(k)) return 61;
    if (tiles::isTurnRight(k)) return 63;
    if (tiles::isSpeedUp(k)) return 65;
    if (tiles::isSpeedDown(k)) return 69;
    return id;
}

// Gives one hash for each run of width neighbouring columns, so that equal passages can be found
// in different levels. A map 100 columns wide has 89 keys at width 12; a map narrower than the
// width has none. With byPlay, tiles that differ only in looks count as the same.
std::vector<std::uint64_t> windowKeys(const LevelGrid& g, int width, bool byPlay) {
    std::vector<std::uint64_t> columns(static_cast<std::size_t>(g.width));
    for (int c = 0; c < g.width; ++c) {
        // For start direction 1 the columns are taken from the right end, so the keys follow the
        // level in the opposite order.
        const int col = g.startDirection == 1 ? g.width - 1 - c : c;
        std::uint64_t h = 1469598103934665603ull;
        int blank = 0;
        for (int row = g.height - 1; row >= 0; --row) {
            std::uint32_t id = idOf(g.get(col, row));
            // All terrain tiles become one id, and ids 88 and 1 count as empty, so a change of
            // those looks does not change the key.
            if (id >= 91) id = 91;
            if (id == 88 || id == 1) id = 0;
            if (byPlay) id = playId(id);
            // The vertical flip stays in the hash because a hanging obstacle is not the same as a
            // standing one.
            const std::uint32_t flip = g.get(col, row) & kFlipV;
            if (id == 0) {
                ++blank;
                continue;
            }
            // Empty cells count only between filled ones, so the map's height does not.
            for (; blank > 0; --blank) h = (h ^ 0xffu) * 1099511628211ull;
            h = (h ^ (id | flip)) * 1099511628211ull;
        }
        columns[static_cast<std::size_t>(c)] = h;
    }
    std::vector<std::uint64_t> keys;
    for (int c = 0; c + width <= g.width; ++c) {
        std::uint64_t h = 0xcbf29ce484222325ull;
        // Multiplying between columns makes the order count, so the same columns in another
        // sequence give another key.
        for (int i = 0; i < width; ++i)
            h = (h ^ columns[static_cast<std::size_t>(c + i)]) * 0x100000001b3ull + 0x9e37;
        keys.push_back(h);
    }
    return keys;
}

// A percentage from 0 to 100. A key that occurs several times in the level counts each time: 3
// hits among 12 keys give 25.
double shareSeen(const std::vector<std::uint64_t>& keys, const std::set<std::uint64_t>& earlier) {
    if (keys.empty()) return 0;
    const auto n =
        std::count_if(keys.begin(), keys.end(), [&](std::uint64_t k) { return earlier.count(k); });
    return 100.0 * static_cast<double>(n) / static_cast<double>(keys.size());
}

// An unreadable file gives back figures with nothing but the path set. The rate, envelope, median
// window and tight share come from the run at speed 240 alone; terrain contacts are added up over
// the runs, and the tightest window is the narrowest of any.
LevelFigures measureLevel(LevelPlayer& player, const std::string& path, GameType type,
                          const std::vector<SpeedRun>& runs, bool windows, double floor) {
    LevelFigures f;
    f.file = path;
    LevelGrid grid;
    if (!readLevelGrid(path, grid)) return f;
    f.columns = grid.width;
    f.misplaced = misplacedObstacles(grid);
    std::set<std::pair<int, int>> unmet;
    // Larger than any real window, so the first width replaces it; if none ever does, it is turned
    // into 0 at the end.
    f.tightest = 1 << 20;
    for (const SpeedRun& run : runs) {
        int s = 0;
        while (s < 3 && kSpeeds[s] != run.speed) ++s;
        // A run at a speed that is not in kSpeeds has no slot in the per-speed figures and is
        // passed over.
        if (s == 3) continue;
        PlaySettings settings{path, static_cast<float>(run.speed), type, "Cartoon"};
        const RunFacts facts = followRun(player, settings, run.readyTap, run.presses, grid);
        f.completed[s] = facts.completed;
        f.seconds[s] = facts.ticks / 60.0;
        f.presses[s] = static_cast<int>(facts.presses.size());
        f.insideTerrain += facts.insideTerrain;
        // A negative column means none so far, so the first run in the list that has one decides.
        if (f.insideColumn < 0) f.insideColumn = facts.firstInsideColumn;
        f.airInsideTerrain += facts.airInsideTerrain;
        if (f.airInsideColumn < 0) f.airInsideColumn = facts.firstAirInsideColumn;
        // A sign goes into the set as soon as one run misses it, even if another run meets it; the
        // set keeps it from being listed once per speed.
        for (int row = 0; row < grid.height; ++row)
            for (int c = 0; c < grid.width; ++c)
                if (isSignGid(grid.get(c, row)) && facts.met.count({c, row}) == 0)
                    unmet.insert({c, row});
        if (run.speed == 240) {
            f.rate = pressRate(facts.presses, facts.ticks);
            f.envelope = envelope(facts.presses, facts.ticks, floor);
        }
        if (!windows) {
            // Without measuring, the width stored with the run is used. A run without presses has
            // no window and must not pull the minimum down.
            if (!run.presses.empty()) f.tightest = std::min(f.tightest, run.tightest);
            continue;
        }
        // Plays the level again with this same player, so everything needed from the first pass
        // has to be in facts by now.
        const std::vector<PressWindow> w =
            measureWindows(player, settings, run.readyTap, run.presses);
        std::vector<double> widths;
        for (const PressWindow& x : w) {
            widths.push_back(x.width());
            f.tightest = std::min(f.tightest, x.width());
        }
        if (run.speed == 240) {
            f.medianWindow = median(widths);
            // A share from 0 to 1: of ten windows, three with 8 ticks or fewer give 0.3.
            f.shareTight =
                widths.empty()
                    ? 0
                    : static_cast<double>(std::count_if(widths.begin(), widths.end(),
                                                        [](double v) { return v <= 8; })) /
                          static_cast<double>(widths.size());
        }
    }
    if (f.tightest == 1 << 20) f.tightest = 0;
    f.signsNeverMet.assign(unmet.begin(), unmet.end());
    return f;
}

PackFigures packFigures(const std::vector<LevelFigures>& levels) {
    PackFigures p;
    p.levels = static_cast<int>(levels.size());
    if (levels.empty()) return p;
    // A tenth rounded to the nearest whole level, but at least one: 34 levels give 3, 35 give 4,
    // and 4 give 1.
    const std::size_t tenth = std::max<std::size_t>(1, (levels.size() + 5) / 10);
    // The median of one figure over the first or the last tenth of the pack, so one odd level at
    // either end does not decide it. In a very small pack both ends can be the same level.
    const auto part = [&](bool last, auto value) {
        std::vector<double> v;
        for (std::size_t i = 0; i < tenth; ++i)
            v.push_back(value(levels[last ? levels.size() - 1 - i : i]));
        return median(v);
    };
    const auto rate = [](const LevelFigures& f) { return f.rate.overall; };
    const auto peak = [](const LevelFigures& f) { return f.rate.peak; };
    const auto tight = [](const LevelFigures& f) { return f.shareTight; };
    p.rateFirst = part(false, rate);
    p.rateLast = part(true, rate);
    p.peakFirst = part(false, peak);
    p.peakLast = part(true, peak);
    p.tightFirst = part(false, tight);
    p.tightLast = part(true, tight);
    // Sums for the Pearson correlation between a level's place in the pack and its press rate:
    // near 1 when the rate climbs steadily, near 0 when there is no trend, negative when it falls.
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    const double n = static_cast<double>(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double x = static_cast<double>(i), y = levels[i].rate.overall;
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
    }
    const double den = std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
    // With a single level, or the same rate everywhere, the divisor is 0 and the correlation is
    // reported as 0.
    p.rateCorrelation = den > 0 ? (n * sxy - sx * sy) / den : 0;
    p.fewestPeaks = 1 << 20;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelFigures& f = levels[i];
        p.fewestPeaks = std::min(p.fewestPeaks, f.envelope.peaks);
        p.mostPeaks = std::max(p.mostPeaks, f.envelope.peaks);
        // Adds 1 for a level with two to four peaks, and 0 otherwise.
        p.levelsWithPeaks += f.envelope.peaks >= 2 && f.envelope.peaks <= 4;
        // The first level has no predecessor. The size of the step counts in both directions: from
        // 9 ticks to 4 is 5, the same as from 4 to 9.
        if (i > 0)
            p.largestTightestStep =
                std::max(p.largestTightestStep, std::abs(f.tightest - levels[i - 1].tightest));
        p.mostSeenBefore = std::max(p.mostSeenBefore, f.seenBefore);
        p.mostSeenBeforeByPlay = std::max(p.mostSeenBeforeByPlay, f.seenBeforeByPlay);
        p.insideTerrain += f.insideTerrain;
        p.airInsideTerrain += f.airInsideTerrain;
        p.signsNeverMet += static_cast<int>(f.signsNeverMet.size());
        p.misplaced += static_cast<int>(f.misplaced.size());
    }
    return p;
}

}  // namespace levels
