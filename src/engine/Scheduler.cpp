/*
 * Runs per-frame steps and keyed timers for targets identified by address, with one pause flag per
 * target. update() runs the steps by priority, then the timers in scheduling order. Since
 * call-backs may schedule and unschedule freely, entries are only flagged as removed while the
 * lists are being walked, and compact() drops them afterwards. Each entry points to its target's
 * shared state, whose live count decides when that state can be erased.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {
// Absorbs rounding when frame times are added up: three steps of 0.1f fall about 7e-9 short of an
// interval of 0.3f, yet the timer should fire on the third.
constexpr double kEpsilon = 1e-6;
}

struct Scheduler::Impl {
    struct TargetState {
        bool paused = false;
        unsigned live = 0;  // update step and call-backs not yet unscheduled
    };
    struct UpdateEntry {
        void* target;
        int priority;
        // Breaks ties between equal priorities, so steps keep the order in which they were
        // scheduled.
        std::uint64_t order;
        SchedulerFunc step;
        TargetState* state;
        bool removed = false;
    };
    struct Timer {
        void* target;
        std::string key;
        SchedulerFunc callback;
        double interval;
        unsigned repeat;
        double delay;
        TargetState* state;
        double elapsed = 0.0;    // towards the next call; keeps the remainder of the last
        double sinceLast = 0.0;  // real time since the previous call
        bool waitingForDelay = false;
        unsigned runs = 0;
        bool removed = false;
    };

    // Entries keep raw pointers to these values. That works because unordered_map does not move
    // its elements on a rehash, and a state is erased only when its live count is 0.
    std::unordered_map<const void*, TargetState> targets;
    std::vector<UpdateEntry> updates;  // by priority, then by scheduling order
    // Steps scheduled during an update wait here, since growing `updates` could move the entry
    // whose step is running.
    std::vector<UpdateEntry> pendingUpdates;
    // Held by pointer, so a call-back can add timers without moving the one being run.
    std::vector<std::unique_ptr<Timer>> timers;  // in scheduling order
    std::uint64_t nextOrder = 0;
    bool updating = false;
    bool dirty = false;   // removed entries waiting to be dropped
    bool resort = false;  // a priority changed during the update

    TargetState* stateFor(void* target, bool paused) {
        auto [it, inserted] = targets.try_emplace(target);
        // A state whose work has all been unscheduled lingers until the next compaction
        // (during an update); it belongs to no work any more, so it counts as new. Its
        // target may even be a new object at a freed one's address.
        if (inserted || it->second.live == 0) it->second.paused = paused;
        return &it->second;
    }
    const TargetState* findState(const void* target) const {
        auto it = targets.find(target);
        return it == targets.end() ? nullptr : &it->second;
    }

    UpdateEntry* findUpdate(const void* target) {
        for (auto& e : updates)
            if (e.target == target && !e.removed) return &e;
        for (auto& e : pendingUpdates)
            if (e.target == target && !e.removed) return &e;
        return nullptr;
    }
    Timer* findTimer(const std::string& key, const void* target) {
        for (auto& t : timers)
            if (t->target == target && !t->removed && t->key == key) return t.get();
        return nullptr;
    }

    // The flag usually lives inside the entry itself. Outside an update compact() destroys that
    // entry before this returns, so callers must not touch it afterwards. A second removal returns
    // early, which keeps the live count from being lowered twice.
    void markRemoved(bool& removed, TargetState* state) {
        if (removed) return;
        removed = true;
        --state->live;
        dirty = true;
        if (!updating) compact();
    }

    static bool byPriority(const UpdateEntry& a, const UpdateEntry& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.order < b.order;
    }

    // Drops removed entries and forgotten targets, merges steps added during the update.
    void compact() {
        if (dirty) {
            std::erase_if(updates, [](const UpdateEntry& e) { return e.removed; });
            std::erase_if(pendingUpdates, [](const UpdateEntry& e) { return e.removed; });
            std::erase_if(timers, [](const std::unique_ptr<Timer>& t) { return t->removed; });
            std::erase_if(targets, [](const auto& kv) { return kv.second.live == 0; });
            dirty = false;
        }
        // Runs after the removal pass, so a step both added and unscheduled during one update
        // never reaches `updates`.
        if (!pendingUpdates.empty()) {
            for (auto& e : pendingUpdates) updates.push_back(std::move(e));
            pendingUpdates.clear();
            resort = true;
        }
        if (resort) {
            std::stable_sort(updates.begin(), updates.end(), byPriority);
            resort = false;
        }
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}
Scheduler::~Scheduler() = default;

void Scheduler::update(float dt) {
    Impl& m = *impl_;
    m.updating = true;
    // Steps and call-backs added while running wait for the next tick.
    const std::size_t timerCount = m.timers.size();
    for (std::size_t i = 0, n = m.updates.size(); i < n; ++i) {
        Impl::UpdateEntry& e = m.updates[i];
        // Checked right before each call: a step can pause or unschedule a later one within the
        // same tick.
        if (e.removed || e.state->paused) continue;
        // The entry is only marked while we run, so the step stays alive through the call.
        e.step(dt);
    }
    for (std::size_t i = 0; i < timerCount; ++i) {
        Impl::Timer* t = m.timers[i].get();
        if (t->removed || t->state->paused) continue;
        t->elapsed += dt;
        t->sinceLast += dt;
        // The first call waits for the delay when there is one, later calls for the interval.
        const double due = t->waitingForDelay ? t->delay : t->interval;
        if (t->elapsed + kEpsilon < due) continue;
        const float sinceLast = float(t->sinceLast);
        t->sinceLast = 0.0;
        t->elapsed -= due;
        // One call per tick at most, with the backlog held to one interval. With an interval of
        // 0.1 and a dt of 0.35, 0.25 is left over and cut to 0.1, so the next tick calls again,
        // but the rest is dropped. The call-back still receives the full 0.35.
        if (t->elapsed > t->interval) t->elapsed = t->interval;
        t->waitingForDelay = false;
        ++t->runs;
        // `repeat` counts the calls after the first: 0 gives one call, and 2 gives three, as runs
        // reaches 3 on the last.
        const bool last = t->repeat != kRepeatForever && t->runs > t->repeat;
        // Marked before the call, so the call-back sees its key as unscheduled and can schedule it
        // afresh as a new timer.
        if (last) m.markRemoved(t->removed, t->state);
        // A copy: the call-back may reschedule its own key, replacing the stored one.
        SchedulerFunc callback = t->callback;
        callback(sinceLast);
    }
    m.updating = false;
    m.compact();
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, SchedulerFunc step) {
    Impl& m = *impl_;
    if (!target || !step) return;
    // A target has at most one step. Scheduling it again changes only the priority; the new step
    // and the paused argument are ignored.
    if (Impl::UpdateEntry* e = m.findUpdate(target)) {
        if (e->priority != priority) {
            e->priority = priority;
            if (m.updating)
                m.resort = true;
            else
                std::stable_sort(m.updates.begin(), m.updates.end(), Impl::byPriority);
        }
        return;
    }
    // Must come before the count is raised, because stateFor() takes a count of 0 to mean a new
    // target and only then applies `paused`.
    Impl::TargetState* state = m.stateFor(target, paused);
    ++state->live;
    Impl::UpdateEntry entry{target, priority, m.nextOrder++, std::move(step), state};
    if (m.updating) {
        m.pendingUpdates.push_back(std::move(entry));
    } else {
        m.updates.push_back(std::move(entry));
        std::stable_sort(m.updates.begin(), m.updates.end(), Impl::byPriority);
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    Impl& m = *impl_;
    if (Impl::UpdateEntry* e = m.findUpdate(target)) m.markRemoved(e->removed, e->state);
}

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    Impl& m = *impl_;
    if (!target || !callback) return;
    // Negative values and NaN fail the comparison and become 0; an interval of 0 fires on every
    // tick.
    const double safeInterval = interval > 0.f ? interval : 0.0;
    const double safeDelay = delay > 0.f ? delay : 0.0;
    // Rescheduling a live key changes its settings but keeps the elapsed time, the number of runs
    // and any delay in progress. A timer that has run twice and is given a repeat of 1 therefore
    // ends at its next call.
    if (Impl::Timer* t = m.findTimer(key, target)) {
        t->callback = std::move(callback);
        t->interval = safeInterval;
        t->repeat = repeat;
        t->delay = safeDelay;
        return;
    }
    Impl::TargetState* state = m.stateFor(target, paused);
    ++state->live;
    auto timer = std::make_unique<Impl::Timer>(
        Impl::Timer{target, key, std::move(callback), safeInterval, repeat, safeDelay, state});
    // Without a delay the first call comes after one interval, not at once.
    timer->waitingForDelay = safeDelay > 0.0;
    m.timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    Impl& m = *impl_;
    if (Impl::Timer* t = m.findTimer(key, target)) m.markRemoved(t->removed, t->state);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    Impl& m = *impl_;
    if (!m.findState(target)) return;
    const bool wasUpdating = m.updating;
    // Otherwise markRemoved() would compact inside the loops below and erase from the vector being
    // walked. The old value is restored because this may itself be called from a step or
    // call-back.
    m.updating = true;  // one compaction at the end
    for (auto& e : m.updates)
        if (e.target == target) m.markRemoved(e.removed, e.state);
    for (auto& e : m.pendingUpdates)
        if (e.target == target) m.markRemoved(e.removed, e.state);
    for (auto& t : m.timers)
        if (t->target == target) m.markRemoved(t->removed, t->state);
    m.updating = wasUpdating;
    if (!m.updating) m.compact();
}

void Scheduler::unscheduleAll() {
    Impl& m = *impl_;
    const bool wasUpdating = m.updating;
    // Holds compaction back as in unscheduleAllForTarget().
    m.updating = true;
    for (auto& e : m.updates) m.markRemoved(e.removed, e.state);
    for (auto& e : m.pendingUpdates) m.markRemoved(e.removed, e.state);
    for (auto& t : m.timers) m.markRemoved(t->removed, t->state);
    m.updating = wasUpdating;
    if (!m.updating) m.compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return impl_->findTimer(key, target) != nullptr;
}

void Scheduler::pauseTarget(void* target) {
    auto it = impl_->targets.find(target);
    // Does nothing for a target without scheduled work. While paused, its timers gather no time,
    // so they resume where they stopped.
    if (it != impl_->targets.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = impl_->targets.find(target);
    if (it != impl_->targets.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    const Impl::TargetState* s = impl_->findState(target);
    // A target unknown to the scheduler counts as not paused.
    return s && s->paused;
}

}  // namespace eng
