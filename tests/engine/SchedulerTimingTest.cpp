#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scheduler.h"

namespace {

using eng::Scheduler;
using Log = std::vector<std::string>;
constexpr float kTick = float(1.0 / 60.0);

// A scheduler of its own per test: nothing else feeds it.
struct Fixture {
    eng::RefPtr<Scheduler> s = eng::makeRef<Scheduler>();
    void run(int ticks) {
        for (int i = 0; i < ticks; ++i) s->update(kTick);
    }
};

TEST(Scheduler, UpdateStepsRunByPriorityThenInScheduleOrder) {
    Fixture f;
    Log log;
    int a, b, c, d;
    f.s->scheduleUpdate(&a, 0, false, [&](float) { log.push_back("a0"); });
    f.s->scheduleUpdate(&b, -5, false, [&](float) { log.push_back("b-5"); });
    f.s->scheduleUpdate(&c, 0, false, [&](float) { log.push_back("c0"); });
    f.s->scheduleUpdate(&d, 3, false, [&](float) { log.push_back("d3"); });
    f.run(1);
    EXPECT_EQ(log, (Log{"b-5", "a0", "c0", "d3"}));

    // Scheduling again only moves it; the order changes from the next tick.
    log.clear();
    f.s->scheduleUpdate(&d, -9, false, [&](float) { log.push_back("never"); });
    f.run(1);
    EXPECT_EQ(log, (Log{"d3", "b-5", "a0", "c0"}));
}

struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> firesOnTicks;  // 1-based, within the first 20 ticks
};

TEST(Scheduler, CallBacksFollowIntervalRepeatAndDelay) {
    const TimerCase cases[] = {
        {"every tick", 0.f, eng::kRepeatForever, 0.f, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                       11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"every three ticks", 0.05f, eng::kRepeatForever, 0.f, {3, 6, 9, 12, 15, 18}},
        // A tick and a half: the remainder carries, so it fires on 2 out of 3 ticks.
        {"interval of 1.5 ticks",
         0.025f,
         eng::kRepeatForever,
         0.f,
         {2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20}},
        // Shorter than a tick: once per tick, never a burst.
        {"interval below a tick", 0.004f, eng::kRepeatForever, 0.f, {1,  2,  3,  4,  5,  6,  7,
                                                                     8,  9,  10, 11, 12, 13, 14,
                                                                     15, 16, 17, 18, 19, 20}},
        {"delay then interval, two repeats", 0.05f, 2, 0.1f, {6, 9, 12}},
        {"once after a delay", 0.f, 0, 0.2f, {12}},
        {"once at the next tick", 0.f, 0, 0.f, {1}},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        int target;
        int tick = 0;
        std::vector<int> fired;
        std::vector<float> passed;
        f.s->schedule(
            [&](float dt) {
                fired.push_back(tick);
                passed.push_back(dt);
            },
            &target, c.interval, c.repeat, c.delay, false, "k");
        for (tick = 1; tick <= 20; ++tick) f.s->update(kTick);
        EXPECT_EQ(fired, c.firesOnTicks);
        // Each call gets the time since the previous one (or since it was scheduled).
        for (std::size_t i = 0; i < fired.size(); ++i) {
            const int since = fired[i] - (i == 0 ? 0 : fired[i - 1]);
            EXPECT_NEAR(passed[i], since * kTick, 0.5f * kTick) << "call " << i;
        }
        EXPECT_EQ(f.s->isScheduled("k", &target), c.repeat == eng::kRepeatForever);
    }
}

TEST(Scheduler, PausedTargetsKeepTheirPlace) {
    Fixture f;
    int paused, other;
    int steps = 0, calls = 0, otherCalls = 0;
    f.s->scheduleUpdate(&paused, 0, false, [&](float) { ++steps; });
    f.s->schedule([&](float) { ++calls; }, &paused, 0.05f, false, "timer");
    f.s->schedule([&](float) { ++otherCalls; }, &other, 0.f, false, "timer");
    f.run(2);
    f.s->pauseTarget(&paused);
    EXPECT_TRUE(f.s->isTargetPaused(&paused));
    f.run(30);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(otherCalls, 32);
    // Time does not pass for a paused target: one more tick completes the interval.
    f.s->resumeTarget(&paused);
    f.run(1);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(calls, 1);

    // Work scheduled for a paused target starts paused; a target without work has no
    // state to pause.
    f.s->pauseTarget(&paused);
    f.s->schedule([&](float) { ++calls; }, &paused, 0.f, false, "late");
    f.run(1);
    EXPECT_EQ(calls, 1);
    int idle;
    f.s->pauseTarget(&idle);
    EXPECT_FALSE(f.s->isTargetPaused(&idle));
}

// A target whose last work ends during an update has no work left, so work scheduled for
// it afterwards (often a new node that got the freed node's address) takes the paused
// state it is scheduled with, as on a target never seen before.
TEST(Scheduler, ATargetWhoseWorkEndedMidUpdateStartsAfreshWithItsPausedState) {
    struct Case {
        const char* name;
        bool lastWorkIsUpdateStep;
        bool pausedWhenRescheduled;
    };
    const Case cases[] = {
        {"once call-back, rescheduled paused", false, true},
        {"update step, rescheduled paused", true, true},
        {"once call-back, rescheduled running", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        int target;
        int lateRuns = 0;
        auto reschedule = [&] {
            f.s->schedule([&](float) { ++lateRuns; }, &target, 0.f, c.pausedWhenRescheduled,
                          "late");
        };
        if (c.lastWorkIsUpdateStep) {
            f.s->scheduleUpdate(&target, 0, false, [&](float) {
                f.s->unscheduleUpdate(&target);
                reschedule();
            });
        } else {
            f.s->schedule([&](float) { reschedule(); }, &target, 0.f, 0, 0.f, false, "once");
        }
        f.run(3);
        EXPECT_EQ(f.s->isTargetPaused(&target), c.pausedWhenRescheduled);
        EXPECT_EQ(lateRuns, c.pausedWhenRescheduled ? 0 : 2);
    }
}

TEST(Scheduler, UnschedulingAndSchedulingFromInsideCallBacks) {
    Fixture f;
    Log log;
    int a, b, c;
    // a's step removes itself and b's timer (due later in the same tick), and schedules
    // a new timer for c, which must wait for the next tick.
    f.s->scheduleUpdate(&a, 0, false, [&](float) {
        log.push_back("a step");
        f.s->unscheduleUpdate(&a);
        f.s->unschedule("t", &b);
        f.s->schedule([&](float) { log.push_back("c timer"); }, &c, 0.f, false, "t");
    });
    f.s->schedule([&](float) { log.push_back("b timer"); }, &b, 0.f, false, "t");
    // A timer that reschedules its own key and then drops everything while running.
    f.s->schedule(
        [&](float) {
            log.push_back("self");
            f.s->schedule([&](float) { log.push_back("self again"); }, &c, 0.f, false, "self");
        },
        &c, 0.f, false, "self");
    f.run(1);
    EXPECT_EQ(log, (Log{"a step", "self"}));
    log.clear();
    f.run(1);
    EXPECT_EQ(log, (Log{"self again", "c timer"}));

    log.clear();
    f.s->schedule(
        [&](float) {
            log.push_back("clear all");
            f.s->unscheduleAll();
        },
        &a, 0.f, false, "z");
    f.run(2);
    EXPECT_EQ(log, (Log{"self again", "c timer", "clear all"}));
    EXPECT_FALSE(f.s->isScheduled("self", &c));
}

TEST(Scheduler, ReschedulingAKeyKeepsItsTiming) {
    Fixture f;
    int target;
    std::vector<std::string> fired;
    int tick = 0;
    auto cb = [&](const char* tag) {
        return [&fired, &tick, tag](float) { fired.push_back(tag + std::to_string(tick)); };
    };
    f.s->schedule(cb("old"), &target, 0.1f, false, "k");
    for (tick = 1; tick <= 3; ++tick) f.s->update(kTick);
    // Half-way through the interval: the new interval counts from the same start, and
    // each call's remainder counts towards the next (4.5 ticks: 5, then 9).
    f.s->schedule(cb("new"), &target, 0.075f, false, "k");
    for (; tick <= 12; ++tick) f.s->update(kTick);
    EXPECT_EQ(fired, (std::vector<std::string>{"new5", "new9"}));
    f.s->unscheduleAllForTarget(&target);
    EXPECT_FALSE(f.s->isScheduled("k", &target));
}

}  // namespace
