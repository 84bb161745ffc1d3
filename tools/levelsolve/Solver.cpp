/*
 * Finds presses that complete a level, tidies them and proves them by playing the level again from
 * the start. solveLevel() runs one of two searches, both of which branch by saving and restoring
 * moments of one shared LevelPlayer. For a first-run search, refine() then drops needless presses
 * and centres the others, comparing each changed run with a recorded Reference. replayRun() has
 * the last word on the result, and measureWindows() tells how far each press can shift. Press
 * lists are strictly ascending ticks throughout, and the matching loops depend on that.
 */
#include "levelsolve/Solver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "progress/GameState.h"

namespace levels {

namespace {

// Hashes the same fields that Motion compares, so it serves both the coarse keys of one search and
// the exact keys of the other.
struct MotionHash {
    std::size_t operator()(const Motion& m) const { return static_cast<std::size_t>(m.hash()); }
};

// One blue star weighs as much as five yellow ones: 3 yellow and 1 blue count 8.
int starsOf(const GameScene::PlayState& p) {
    return p.yellowStars + 5 * p.blueStars;
}

// A completing run kept as a reference for its variants: the motion of every tick and the
// saved moment some ticks before every press.
struct Reference {
    std::vector<Motion> motion;              // motion after tick t, indexed by t
    std::vector<LevelPlayer::Saved> before;  // per press: the moment `reach` ticks earlier
    int completedTick = -1;
};

int startOfVariant(const LevelPlayer& player, int press, int reach) {
    // Clamped to the start of play, as there is no scene moment to go back to before it: with play
    // from tick 200 and a reach of 30, a press at 210 starts its variants at 200.
    return std::max(player.playStartTick(), press - reach);
}

// Plays the run from a fresh start and fills ref from it. False means that the ready tap moved,
// the run did not complete within maxTicks, or some press was not used; ref is then incomplete and
// must not be compared against.
bool record(LevelPlayer& player, const PlaySettings& settings, int readyTap,
            const std::vector<int>& presses, int reach, int maxTicks, Reference& ref) {
    ref = {};
    if (!player.start(settings) || player.readyTapTick() != readyTap) return false;
    // Blank entries for the ticks before play, so that the first motion pushed lands at the index
    // of its own tick.
    ref.motion.assign(static_cast<std::size_t>(player.tick()), Motion{});
    ref.before.resize(presses.size());
    std::size_t next = 0;
    std::vector<std::size_t> saveAt(presses.size());
    for (std::size_t i = 0; i < presses.size(); ++i)
        saveAt[i] = static_cast<std::size_t>(startOfVariant(player, presses[i], reach));
    std::size_t saved = 0;
    while (player.playing() && player.tick() < maxTicks) {
        const int t = player.tick();
        // A loop, because several early presses can be clamped to the same starting tick and each
        // needs its own saved moment. It saves before the step, so a press in this very tick is
        // still to come.
        while (saved < presses.size() && saveAt[saved] == static_cast<std::size_t>(t))
            ref.before[saved++] = player.save();
        const bool press = next < presses.size() && presses[next] == t;
        if (press) ++next;
        player.step(press);
        ref.motion.push_back(Motion::of(player.play()));
    }
    // Completing is not enough: a press left over would mean that the list does not describe the
    // run that was recorded.
    if (!player.completed() || next != presses.size() || saved != presses.size()) return false;
    ref.completedTick = player.tick();
    return true;
}

// Plays `presses` from the saved moment until the run completes (true), fails (false) or
// meets the reference after `from` (true). With `resave`, the reference is brought in line
// with this run on the way: its motion and its saved moments up to the meeting point.
bool tryVariant(LevelPlayer& player, const LevelPlayer::Saved& start,
                const std::vector<int>& presses, int from, Reference& ref, int maxTicks,
                bool resave, int reach) {
    player.restore(start);
    // Presses before the restored tick are already part of the saved moment and are skipped.
    auto next = std::lower_bound(presses.begin(), presses.end(), player.tick());
    while (player.playing() && player.tick() < maxTicks) {
        const int t = player.tick();
        if (resave)
            for (std::size_t i = 0; i < presses.size(); ++i)
                if (startOfVariant(player, presses[i], reach) == t && t > start.tick)
                    ref.before[i] = player.save();
        const bool press = next != presses.end() && *next == t;
        if (press) ++next;
        player.step(press);
        const Motion m = Motion::of(player.play());
        const auto at = static_cast<std::size_t>(player.tick()) - 1;
        // Compared before the line below overwrites the entry, or a resaving run would always seem
        // to meet itself.
        const bool met = at < ref.motion.size() && ref.motion[at] == m;
        if (resave && at < ref.motion.size()) ref.motion[at] = m;
        // Before `from` the runs may agree simply because they have not parted yet. With a press
        // moved from 100 to 104, both match up to tick 99 without proving anything. From 104 on
        // the remaining presses are the same, so equal motion means the rest of the run equals the
        // reference, which completes.
        if (t >= from && met) return true;
    }
    return player.completed();
}

// Builds a copy so that the caller still has the full list if the shorter run fails.
std::vector<int> without(const std::vector<int>& v, std::size_t i) {
    std::vector<int> out;
    out.reserve(v.size());
    for (std::size_t k = 0; k < v.size(); ++k)
        if (k != i) out.push_back(v[k]);
    return out;
}

// Moves press i one tick at a time, first earlier and then later, and stops at the first tick that
// fails. If a press at 100 also works from 97 to 102, the window is 3 earlier and 2 later; a
// working tick beyond a failing one is not counted. The reference is only read here, so it stays
// good for the next press.
PressWindow windowOf(LevelPlayer& player, const std::vector<int>& presses, std::size_t i,
                     Reference& ref, int reach, int maxTicks) {
    PressWindow w;
    w.tick = presses[i];
    if (static_cast<std::size_t>(presses[i]) < ref.motion.size())
        w.x = ref.motion[static_cast<std::size_t>(presses[i])].x;
    // Both bounds are exclusive, which keeps the presses in order and apart. The 1 taken off lets
    // the first press fall in the very tick the play starts.
    const int lo = i > 0 ? presses[i - 1] : player.playStartTick() - 1;
    const int hi = i + 1 < presses.size() ? presses[i + 1] : maxTicks;
    for (int dir : {-1, 1}) {
        for (int d = 1; d <= reach; ++d) {
            const int t = presses[i] + dir * d;
            if (t <= lo || t >= hi) break;
            std::vector<int> v = presses;
            v[i] = t;
            // Starts looking for the meeting point at the later of the two ticks, when both the
            // old and the new press lie behind.
            if (!tryVariant(player, ref.before[i], v, std::max(t, presses[i]), ref, maxTicks, false,
                            reach))
                break;
            (dir < 0 ? w.earlier : w.later) = d;
        }
    }
    return w;
}

// Drops presses the run does without and moves every press to the middle of its window.
std::vector<int> refine(LevelPlayer& player, const PlaySettings& settings, int readyTap,
                        std::vector<int> presses, int reach, int maxTicks) {
    Reference ref;
    // A run that cannot be recorded is handed back as it is, and solveLevel() finds out by replay
    // whether it holds.
    if (!record(player, settings, readyTap, presses, reach, maxTicks, ref)) return presses;
    for (std::size_t i = 0; i < presses.size();) {
        const std::vector<int> v = without(presses, i);
        if (tryVariant(player, ref.before[i], v, presses[i], ref, maxTicks, false, reach)) {
            presses = v;
            // The saved moments are stored by press index, so dropping a press makes a new
            // recording necessary. The index is not advanced afterwards, as the next press has
            // moved into this place.
            if (!record(player, settings, readyTap, presses, reach, maxTicks, ref)) return presses;
            continue;
        }
        ++i;
    }
    // A press moved earlier leaves room for the ones after it, so a run of jumps that
    // each start as the ball lands loosens over a few passes.
    for (int pass = 0; pass < 6; ++pass) {
        bool moved = false;
        for (std::size_t i = 0; i < presses.size(); ++i) {
            const PressWindow w = windowOf(player, presses, i, ref, reach, maxTicks);
            const int diff = w.later - w.earlier;
            // Halves the difference, rounding towards earlier. With 6 earlier and 2 later, diff is
            // -4 and the press moves by -2 to 4 and 4. With 1 and 0 it moves by -1 and becomes 0
            // and 1, whose diff of 1 gives a shift of 0, so an odd window settles instead of
            // swinging back and forth.
            const int shift = diff >= 0 ? diff / 2 : -((1 - diff) / 2);
            if (shift == 0) continue;
            moved = true;
            const int old = presses[i];
            presses[i] += shift;
            // The reference follows the moved press until the two runs meet again.
            const LevelPlayer::Saved start = ref.before[i];
            // The start is passed as a copy because this call renews entries of ref.before while
            // it plays.
            if (!tryVariant(player, start, presses, std::max(old, presses[i]), ref, maxTicks, true,
                            reach)) {
                presses[i] = old;
                // The failed attempt has already written part of its own motion into the
                // reference, so the old run is recorded afresh before the next press is tried.
                if (!record(player, settings, readyTap, presses, reach, maxTicks, ref))
                    return presses;
            }
        }
        // A pass without a move would repeat itself exactly, so the remaining ones are skipped.
        if (!moved) break;
    }
    return presses;
}

}  // namespace

// Gives the index of the narrowest window, the first one on a tie, or -1 when there are no
// windows.
int SolveResult::tightest() const {
    int best = -1;
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (best < 0 || windows[i].width() < windows[static_cast<std::size_t>(best)].width())
            best = static_cast<int>(i);
    return best;
}

const char* verdictName(SolveResult::Verdict v) {
    switch (v) {
        case SolveResult::Verdict::Completed:
            return "completed";
        case SolveResult::Verdict::Impossible:
            return "impossible";
        case SolveResult::Verdict::GaveUp:
            return "gave up";
        case SolveResult::Verdict::Unplayable:
            return "unplayable";
    }
    return "?";
}

// Plays exactly these presses from a fresh start and reports how it ended. The hash, tick count
// and stars are filled in for failed runs too, as long as the ready tap matched.
SolveResult replayRun(LevelPlayer& player, const PlaySettings& settings, int readyTap,
                      const std::vector<int>& presses, int maxTicks) {
    SolveResult r;
    r.readyTap = readyTap;
    r.presses = presses;
    if (!player.start(settings)) {
        r.verdict = SolveResult::Verdict::Unplayable;
        r.why = player.why();
        return r;
    }
    // Assumed until the run has completed with every press used.
    r.verdict = SolveResult::Verdict::Impossible;
    // Press ticks count from the start of the run, so a ready tap in another tick would put them
    // all out of step with the play.
    if (player.readyTapTick() != readyTap) {
        r.why = "the ready tap falls in tick " + std::to_string(player.readyTapTick()) + ", not " +
                std::to_string(readyTap);
        return r;
    }
    std::uint64_t h = kTrajectorySeed;
    std::size_t next = 0;
    while (player.playing() && player.tick() < maxTicks) {
        const bool press = next < presses.size() && presses[next] == player.tick();
        if (press) ++next;
        player.step(press);
        h = hashTrajectory(h, player.play());
        ++r.states;
    }
    r.trajectory = h;
    r.ticks = player.tick();
    r.yellowStars = player.play().yellowStars;
    r.blueStars = player.play().blueStars;
    if (player.completed() && next == presses.size()) {
        r.verdict = SolveResult::Verdict::Completed;
    } else if (player.completed()) {
        // next is the zero-based index of the first unused press, hence the 1 added for the
        // message.
        r.why = "completed before press " + std::to_string(next + 1) + " of " +
                std::to_string(presses.size());
    } else {
        r.why = player.playing() ? "still playing at tick " + std::to_string(player.tick())
                                 : "crashed in tick " + std::to_string(player.tick());
    }
    return r;
}

std::vector<PressWindow> measureWindows(LevelPlayer& player, const PlaySettings& settings,
                                        int readyTap, const std::vector<int>& presses, int reach) {
    // 28800 ticks, which is eight minutes at 60 ticks a second.
    const int maxTicks = 60 * 60 * 8;
    Reference ref;
    std::vector<PressWindow> out;
    // An empty list therefore means either that the run has no presses or that it could not be
    // recorded.
    if (!record(player, settings, readyTap, presses, reach, maxTicks, ref)) return out;
    for (std::size_t i = 0; i < presses.size(); ++i)
        out.push_back(windowOf(player, presses, i, ref, reach, maxTicks));
    return out;
}

// Breadth first, one tick at a time, keeping the moment with most stars of every coarse
// motion: the most-stars search.
bool searchMostStars(LevelPlayer& player, const SolveOptions& options, SolveResult& result,
                     std::vector<int>& presses) {
    // A press history is a chain of (press tick, earlier press).
    struct Press {
        int tick;
        // Index into history, or -1 for the first press of a run. Sharing these chains spares each
        // moment its own copy of the press list.
        int parent;
    };
    struct Moment {
        LevelPlayer::Saved saved;
        int history;
        int stars;
    };
    std::vector<Press> history;
    std::vector<Moment> front{{player.save(), -1, 0}};
    std::vector<Moment> next;
    // Maps a coarse motion to its place in next. It holds for one tick only, and is cleared before
    // the next one because sorting the front changes the places.
    std::unordered_map<Motion, std::size_t, MotionHash> seen;
    // -2 stands for no completed run, since -1 is a real history: a run that completes without a
    // press.
    int bestHistory = -2, bestStars = -1;
    bool truncated = false;
    long states = 0;

    while (!front.empty() && front.front().saved.tick < options.maxTicks) {
        next.clear();
        seen.clear();
        // Every moment in the front has the same tick, because each round steps all of them by
        // one.
        const int t = front.front().saved.tick;
        for (const Moment& m : front) {
            player.restore(m.saved);
            const bool canJump = player.rolling();
            for (int choice = 0; choice < (canJump ? 2 : 1); ++choice) {
                // The first choice has already moved the player on, so the second must go back to
                // the same moment.
                if (choice > 0) player.restore(m.saved);
                player.step(choice > 0);
                ++states;
                int h = m.history;
                if (choice > 0) {
                    // Entries are not removed when their moment is dropped, so the indices held by
                    // other moments stay valid.
                    history.push_back({t, m.history});
                    h = static_cast<int>(history.size()) - 1;
                }
                const GameScene::PlayState& p = player.play();
                if (player.completed()) {
                    // Strictly more stars are needed, so among equal runs the one completed first
                    // is kept.
                    if (starsOf(p) > bestStars) {
                        bestStars = starsOf(p);
                        bestHistory = h;
                    }
                    continue;
                }
                if (!player.playing()) continue;
                const Motion key = Motion::of(p).coarse();
                const int stars = starsOf(p);
                // Stores the index the moment is about to get. If the motion is already there, the
                // entry is left alone and a richer moment replaces the old one in the same place.
                auto [it, fresh] = seen.try_emplace(key, next.size());
                if (fresh) {
                    next.push_back({player.save(), h, stars});
                } else if (stars > next[it->second].stars) {
                    next[it->second] = {player.save(), h, stars};
                }
            }
        }
        if (static_cast<int>(next.size()) > options.maxFront) {
            // Remembered because a run may have been lost in the cut, after which an empty front
            // no longer shows that the level is impossible.
            truncated = true;
            std::stable_sort(next.begin(), next.end(),
                             [](const Moment& a, const Moment& b) { return a.stars > b.stars; });
            next.resize(static_cast<std::size_t>(options.maxFront));
        }
        std::swap(front, next);
        if (options.progress && t % 60 == 0) options.progress(t, front.size(), states);
        // Checked once per tick, so the count can run past the limit. A run completed by then is
        // still used: the function goes on to return true, and solveLevel() takes its verdict from
        // the replay.
        if (states > options.maxStates) {
            result.verdict = SolveResult::Verdict::GaveUp;
            result.states = states;
            result.why = "gave up after " + std::to_string(states) + " states";
            if (bestHistory == -2) return false;
            break;
        }
    }
    result.states = states;
    if (bestHistory == -2) {
        // Impossible is claimed only if the front died out by itself; reaching maxTicks or cutting
        // the front counts as giving up.
        result.verdict = truncated || !front.empty() ? SolveResult::Verdict::GaveUp
                                                     : SolveResult::Verdict::Impossible;
        result.why = result.verdict == SolveResult::Verdict::Impossible
                         ? "every run crashes (" + std::to_string(states) + " states)"
                         : "gave up after " + std::to_string(states) + " states";
        return false;
    }
    // The chain leads from the last press to the first, so the list is reversed afterwards.
    for (int h = bestHistory; h >= 0; h = history[static_cast<std::size_t>(h)].parent)
        presses.push_back(history[static_cast<std::size_t>(h)].tick);
    std::reverse(presses.begin(), presses.end());
    return true;
}

// Depth first from every moment the ball rolls: first on without a press, then with
// one. A rolling moment both of whose ways fail is remembered, so reaching the same motion
// again (by another press sequence) ends at once. Trying the press last finds each jump at
// the latest tick that works; refine() then moves it to the middle of its window.
bool searchFirstRun(LevelPlayer& player, const SolveOptions& options, SolveResult& result,
                    std::vector<int>& presses) {
    struct Frame {
        LevelPlayer::Saved saved;
        int tried;  // 0: none yet, 1: on without a press, 2: with a press
    };
    // The rolling moments on the path now being tried, oldest at the bottom.
    std::vector<Frame> stack;
    // Uses exact motion, not the coarse grid, so a moment is skipped only for one with the very
    // same motion.
    std::unordered_set<Motion, MotionHash> dead;
    long states = 0;
    int deepest = 0;
    enum class End { Rolling, Failed, Done };
    // Plays on without input until the ball rolls again, crashes or completes.
    const auto advance = [&]() {
        for (;;) {
            if (player.completed()) return End::Done;
            if (!player.playing() || player.tick() >= options.maxTicks) return End::Failed;
            if (player.rolling()) {
                if (dead.count(Motion::of(player.play())) != 0) return End::Failed;
                return End::Rolling;
            }
            player.step(false);
            ++states;
        }
    };
    // A level may complete here with no press at all; the stack is then empty and so is the list
    // of presses returned.
    End end = advance();
    if (end == End::Rolling) stack.push_back({player.save(), 0});
    while (end != End::Done && !stack.empty()) {
        if (states > options.maxStates) {
            result.states = states;
            result.verdict = SolveResult::Verdict::GaveUp;
            result.why = "gave up after " + std::to_string(states) + " states (reached tick " +
                         std::to_string(deepest) + ")";
            return false;
        }
        Frame& top = stack.back();
        // Both ways from this moment have failed. It is marked dead before it is popped, and the
        // loop goes on with the moment before it.
        if (top.tried == 2) {
            dead.insert(Motion::of(top.saved.snapshot.play));
            stack.pop_back();
            continue;
        }
        // The counter doubles as the choice: 1 goes on without a press, 2 with one.
        ++top.tried;
        player.restore(top.saved);
        player.step(top.tried == 2);
        ++states;
        end = advance();
        deepest = std::max(deepest, player.tick());
        // This may move the stack's storage, so top must not be used after it.
        if (end == End::Rolling) stack.push_back({player.save(), 0});
        if (options.progress && states % 20000 == 0)
            options.progress(player.tick(), stack.size(), states);
    }
    result.states = states;
    // The stack ran empty without a completed run, so both ways were tried from every moment that
    // was pushed.
    if (end != End::Done) {
        result.verdict = SolveResult::Verdict::Impossible;
        result.why = "every run crashes (" + std::to_string(states) + " states, furthest tick " +
                     std::to_string(deepest) + ")";
        return false;
    }
    presses.clear();
    // The stack is the successful path, with ticks rising from bottom to top. Moments at 210, 211
    // and 260 with tried at 1, 2 and 1 give the single press 211.
    for (const Frame& f : stack)
        if (f.tried == 2) presses.push_back(f.saved.tick);
    return true;
}

SolveResult solveLevel(LevelPlayer& player, const PlaySettings& settings,
                       const SolveOptions& options) {
    SolveResult result;
    if (!player.start(settings)) {
        result.verdict = SolveResult::Verdict::Unplayable;
        result.why = player.why();
        return result;
    }
    result.readyTap = player.readyTapTick();
    std::vector<int> presses;
    if (!(options.mostStars ? searchMostStars(player, options, result, presses)
                            : searchFirstRun(player, options, result, presses)))
        return result;
    // Kept aside because replayRun() counts only its own ticks as states.
    const long states = result.states;

    // In a most-stars run every press may be there for a star: keep them where they are.
    const int reach = kWindowReach;
    std::vector<int> final = options.mostStars ? presses
                                               : refine(player, settings, result.readyTap, presses,
                                                        reach, options.maxTicks);
    SolveResult checked = replayRun(player, settings, result.readyTap, final, options.maxTicks);
    // The refined presses did not hold up in a full replay, so the list the search found gets its
    // own chance.
    if (checked.verdict != SolveResult::Verdict::Completed && final != presses) {
        final = presses;
        checked = replayRun(player, settings, result.readyTap, final, options.maxTicks);
    }
    if (checked.verdict != SolveResult::Verdict::Completed) {
        result.verdict = SolveResult::Verdict::GaveUp;
        result.why = "the run found does not replay: " + checked.why;
        return result;
    }
    checked.states = states;
    checked.windows = measureWindows(player, settings, result.readyTap, final, reach);
    // The replay's result is returned, not the search's, so the verdict, stars and hash describe
    // the run as it was really played from the start.
    return checked;
}

}  // namespace levels
