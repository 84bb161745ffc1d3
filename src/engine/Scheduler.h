#pragma once
// Per-tick work: update steps of targets (by priority, lower first) and keyed call-backs
// with interval, repeat count and delay. Targets can be paused and resumed as a whole.
// Scheduling and unscheduling from inside a call-back is safe; new work starts with the
// next tick.

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "engine/Ref.h"

namespace eng {

using SchedulerFunc = std::function<void(float)>;
// `repeat` value for call-backs that run until unscheduled.
inline constexpr unsigned kRepeatForever = UINT_MAX - 1;

class Scheduler : public Ref {
  public:
    Scheduler();
    ~Scheduler() override;

    // Runs every update step, then every due call-back, once. dt is the tick length.
    void update(float dt);

    // One update step per target; scheduling again only changes the priority (the new
    // order applies from the next tick). `paused` as for schedule().
    void scheduleUpdate(void* target, int priority, bool paused, SchedulerFunc step);
    void unscheduleUpdate(void* target);

    // A call-back keyed by (target, key): first after `delay` (or, when `delay` is 0,
    // after one `interval`), then every `interval` seconds (0 = every tick), `repeat` more
    // times after the first (kRepeatForever: until unscheduled). It receives the time since
    // its previous call (since it was scheduled, for the first). A call-back runs at most
    // once per tick: when the interval is shorter than the tick it runs every tick, and
    // time owed beyond one interval is dropped rather than caught up in a burst.
    // Scheduling an existing key again replaces its call-back, interval, repeat count and
    // delay while keeping the time already counted. `paused` applies only to a target
    // without scheduled work; otherwise the target's state is kept.
    void schedule(SchedulerFunc callback, void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(SchedulerFunc callback, void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.f, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    // The target's call-backs and its update step.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    // Only targets that have scheduled work are tracked: pausing one without any is a
    // no-op, and a target's state is forgotten when its last work is unscheduled.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
