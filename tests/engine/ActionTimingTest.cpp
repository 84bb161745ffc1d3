/*
 * Runs actions on nodes in a live scene and checks on which tick each one ends and what value it
 * leaves behind. Time moves only when a test calls the director's tick, at 60 ticks to the second,
 * so a 0.5 s action must end on tick 30 and each expectation can name an exact tick. Call-backs
 * and probe nodes append strings to the inherited log, and comparing it as a whole checks order,
 * timing and the absence of unwanted calls together. An action counts as running until the tick
 * that completes it, so the number of running actions serves as the test for "finished".
 */
#include <gtest/gtest.h>

#include <functional>

#include "CoreTestSupport.h"
#include "engine/Actions.h"

namespace {

using coretest::Log;
using coretest::ProbeNode;
using eng::Node;
using eng::Vec2;

class Actions : public coretest::DirectorTest {
  protected:
    // A node in the running scene.
    Node* addNode() {
        // The first call in a test starts a scene and later calls reuse it, so all nodes made here
        // are stepped by the same ticks. A test that needs the scene itself calls runScene before
        // adding nodes.
        if (!director()->getRunningScene()) runScene();
        auto* n = Node::create();
        director()->getRunningScene()->addChild(n);
        return n;
    }
};

// One row of the timing table. The setUp function fixes the start value, make builds the action,
// and read picks the single number that the action changes.
struct TimedCase {
    const char* name;
    std::function<void(Node*)> setUp;
    // A function rather than a ready action, so the action is created in the loop just before its
    // node runs it, not while the table is being built.
    std::function<eng::Action*()> make;
    std::function<float(Node*)> read;
    int ticks;                // the action must finish on exactly this tick
    float midway;             // value after half the ticks
    float end;                // value at completion, exact
    float tolerance = 1e-4f;  // for the midway value
};

// Each row is ticked in three parts: half, all but one of the rest, and the last one. For 60 ticks
// that is 30, 29 and 1, which catches an action that ends a tick early as well as one that ends
// late.
TEST_F(Actions, TimedActionsFinishOnTheirTickWithExactEndValues) {
    auto posX = [](Node* n) { return n->getPositionX(); };
    auto scaleY = [](Node* n) { return n->getScaleY(); };
    auto rotation = [](Node* n) { return n->getRotation(); };
    // Opacity is a whole number, so a fade over 0.5 s that stands at 127.5 after 15 ticks is
    // expected to read 128. The cast lets it share the float reader of the other rows.
    auto opacity = [](Node* n) { return float(n->getOpacity()); };
    auto at = [](float x) { return [x](Node* n) { n->setPositionX(x); }; };
    auto none = [](Node*) {};
    const TimedCase cases[] = {
        {"MoveBy", at(0.1f),
         [] {
             // The expected end is written as 0.1f + 0.2f, not 0.3f, because the final check is
             // exact and must contain the same float rounding as start plus offset.
             return eng::MoveBy::create(1.f, {0.2f, 0});
         },
         posX, 60, 0.2f, 0.1f + 0.2f},
        // 0.1 + (0.3 - 0.1) is not 0.3 in floats; MoveTo must land on 0.3 anyway.
        {"MoveTo", at(0.1f),
         [] {
             return eng::MoveTo::create(0.5f, {0.3f, 0});
         },
         posX, 30, 0.2f, 0.3f},
        {"ScaleTo", none, [] { return eng::ScaleTo::create(1.f, 2.f, 0.3f); }, scaleY, 60, 0.65f,
         0.3f},
        {"ScaleBy", [](Node* n) { n->setScale(3.f); },
         [] { return eng::ScaleBy::create(0.5f, 0.1f); }, scaleY, 30, 1.65f, 3.f * 0.1f},
        {"RotateBy", none, [] { return eng::RotateBy::create(2.f, 450.f); }, rotation, 120, 225.f,
         450.f},
        {"FadeTo", none, [] { return eng::FadeTo::create(1.f, 55); }, opacity, 60, 155.f, 55.f},
        {"FadeOut", none, [] { return eng::FadeOut::create(0.5f); }, opacity, 30, 128.f, 0.f},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return eng::FadeIn::create(0.5f); },
         opacity, 30, 128.f, 255.f},
        {"EaseSineIn", none,
         [] {
             // Half-way the sine-in curve gives 1 - cos(45°), about 0.293, so x is near 0.205
             // rather than 0.35.
             return eng::EaseSineIn::create(eng::MoveTo::create(1.f, {0.7f, 0}));
         },
         posX, 60, 0.7f * (1.f - std::cos(3.14159265f / 4.f)), 0.7f},
        {"EaseSineOut", none,
         [] {
             // The mirrored curve gives sin(45°), about 0.707, so x is already near 0.495 at half
             // time.
             return eng::EaseSineOut::create(eng::MoveTo::create(1.f, {0.7f, 0}));
         },
         posX, 60, 0.7f * std::sin(3.14159265f / 4.f), 0.7f},
        {"EaseBackIn", none,
         [] {
             // The curve is t²(2.70158t - 1.70158). At t = 0.5 that is 0.25 × -0.35079, about
             // -0.0877, so the node stands near -8.77, behind its start. Values of this size need
             // the wider tolerance.
             return eng::EaseBackIn::create(eng::MoveTo::create(1.f, {100.f, 0}));
         },
         posX, 60, 100.f * 0.25f * (2.70158f * 0.5f - 1.70158f), 100.f, 1e-3f},
        {"EaseBackOut", none,
         [] {
             // The same curve turned round: half-way it has reached about 1.0877, so x is near
             // 108.77, beyond the target, and has to come back.
             return eng::EaseBackOut::create(eng::MoveTo::create(1.f, {100.f, 0}));
         },
         posX, 60, 100.f * (1.f + 0.25f * (-2.70158f * 0.5f + 1.70158f)), 100.f, 1e-3f},
        {"zero-length MoveTo", none,
         [] {
             // A zero-length action still needs one tick, because starting it does not step it.
             // With ticks = 1 the half is 0, the midway check is skipped, and the action must
             // still be running after tick(0).
             return eng::MoveTo::create(0.f, {5.f, 0});
         },
         posX, 1, 5.f, 5.f},
    };
    for (const TimedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        // The start value has to be set before the action starts, since relative actions such as
        // ScaleBy work from it: 3 scaled by 0.1 must end at 3.f * 0.1f.
        c.setUp(n);
        n->runAction(c.make());
        const int half = c.ticks / 2;
        director()->tick(half);
        if (half > 0) {
            EXPECT_NEAR(c.read(n), c.midway, c.tolerance);
        }
        director()->tick(c.ticks - half - 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1) << "finished early";
        director()->tick(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0) << "not finished on its tick";
        // An exact comparison: the last step must land on the end value itself, not on a sum of
        // small steps that drifted away from it.
        EXPECT_EQ(c.read(n), c.end);
    }
}

// Samples the position after every tick, because the overshoot lies between the end points. The
// back curve dips to about -10% near 42% of the time, so -5 and 105 leave room for sampling while
// still failing for a curve without overshoot.
TEST_F(Actions, EaseBackOvershootsBothWays) {
    Node* backIn = addNode();
    Node* backOut = addNode();
    backIn->runAction(eng::EaseBackIn::create(eng::MoveBy::create(1.f, {100, 0})));
    backOut->runAction(eng::EaseBackOut::create(eng::MoveBy::create(1.f, {100, 0})));
    float minIn = 0.f, maxOut = 0.f;
    for (int i = 0; i < 60; ++i) {
        director()->tick(1);
        minIn = std::min(minIn, backIn->getPositionX());
        maxOut = std::max(maxOut, backOut->getPositionX());
    }
    EXPECT_LT(minIn, -5.f);
    EXPECT_GT(maxOut, 105.f);
    // The overshoot must not leak into the result: both moves end exactly on 100.
    EXPECT_EQ(backIn->getPositionX(), 100.f);
    EXPECT_EQ(backOut->getPositionX(), 100.f);
}

TEST_F(Actions, SequencesRunPartsInOrderAndZeroLengthPartsWithoutWaiting) {
    Node* n = addNode();
    // Builds a call-back that records its name, the director's tick count and the node's x cut to
    // an integer. "c@0 x7" therefore shows that the zero-length move had already taken effect when
    // c ran.
    auto note = [this, n](const char* what) {
        return eng::CallFunc::create([this, n, what] {
            log.push_back(std::string(what) + "@" + std::to_string(director()->getTickCount()) +
                          " x" + std::to_string(int(n->getPositionX())));
        });
    };
    // Instant parts, a zero delay and a zero-length move: all on the first tick, in order.
    n->runAction(eng::Sequence::create(note("a"), eng::DelayTime::create(0.f), note("b"),
                                       eng::MoveTo::create(0.f, {7, 0}), note("c"), nullptr));
    // The count still reads 0 while the first tick is being processed, which is why these entries
    // say @0.
    director()->tick(1);
    EXPECT_EQ(log, (Log{"a@0 x0", "b@0 x0", "c@0 x7"}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);

    // Timed parts: each call-back runs on the tick its predecessor ends; a call-back with
    // the node receives the node that runs the sequence.
    log.clear();
    Node* seen = nullptr;
    n->setPositionX(0);
    n->runAction(eng::Sequence::create(
        {eng::MoveBy::create(0.5f, {30, 0}), note("half"), eng::MoveBy::create(0.25f, {15, 0}),
         eng::CallFuncN::create([&seen](Node* who) { seen = who; }), note("end")}));
    // One tick has already passed, so the sequence is stepped at counts 1 to 29 here and its 30th
    // step comes at count 30. The 0.25 s part then takes 15 more, up to 45.
    director()->tick(29);
    EXPECT_TRUE(log.empty());
    director()->tick(1);
    EXPECT_EQ(log, (Log{"half@30 x30"}));
    director()->tick(15);
    EXPECT_EQ(log, (Log{"half@30 x30", "end@45 x45"}));
    EXPECT_EQ(seen, n);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// An action started from inside the action update (by a call-back) takes its first step
// on the next tick, wherever its target stands among the targets being stepped.
TEST_F(Actions, ActionsStartedByACallBackBeginOnTheNextTick) {
    struct Case {
        const char* name;
        bool moverHasActions;  // already a stepped target when the call-back runs
        bool moverFirst;       // its actions were started before the call-back's
    };
    const Case cases[] = {
        {"target stepped later in the same update", true, false},
        {"target stepped earlier in the same update", true, true},
        {"target new to the manager", false, false},
        {"the call-back's own target", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* caller = addNode();
        // In the last case the call-back adds the move to the very node whose action is being
        // stepped, so caller and mover are one node.
        Node* mover = std::string(c.name) == "the call-back's own target" ? caller : addNode();
        auto slowSpin = [] { return eng::RotateBy::create(100.f, 1.f); };
        // The long spin only makes the mover a known target. Starting it before or after the
        // caller's action sets the order in which the two are stepped, and at 100 s it cannot end
        // during the test.
        if (c.moverHasActions && c.moverFirst) mover->runAction(slowSpin());
        caller->runAction(eng::CallFunc::create([mover] {
            mover->runAction(eng::MoveBy::create(0.5f, {30, 0}));
        }));
        if (c.moverHasActions && !c.moverFirst) mover->runAction(slowSpin());
        director()->tick(1);
        EXPECT_EQ(mover->getPositionX(), 0.f) << "stepped in the tick it was started";
        // The first tick ran the call-back, so the 30-tick move covers ticks 2 to 31. After 30
        // ticks in all it has made 29 steps and stands near 29, not 30.
        director()->tick(29);
        EXPECT_NE(mover->getPositionX(), 30.f) << "finished a tick early";
        director()->tick(1);
        EXPECT_EQ(mover->getPositionX(), 30.f);
    }
}

// A back-in curve takes the time below zero at first: a part without length is still run
// exactly once, when its turn comes.
TEST_F(Actions, ZeroLengthPartsUnderAnUndershootingEaseRunOnce) {
    // The group function wraps the counted call-back in a sequence or a spawn, so one loop checks
    // both kinds.
    struct Case {
        const char* name;
        std::function<eng::ActionInterval*(eng::FiniteTimeAction*)> group;
    };
    const Case cases[] = {
        {"sequence",
         [](eng::FiniteTimeAction* call) {
             // The call-back comes first, at time zero. The back-in curve stays negative until
             // about 63% of the second, through tick 37, so the group keeps being stepped around
             // the point where the call-back is due.
             return eng::Sequence::create(call, eng::MoveBy::create(1.f, {10, 0}));
         }},
        {"spawn",
         [](eng::FiniteTimeAction* call) {
             return eng::Spawn::create(call, eng::MoveBy::create(1.f, {10, 0}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        int calls = 0;
        n->runAction(
            eng::EaseBackIn::create(c.group(eng::CallFunc::create([&calls] { ++calls; }))));
        director()->tick(60);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(n->getPositionX(), 10.f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    }
}

TEST_F(Actions, SpawnRunsPartsTogetherAndEndsWithTheLongest) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(eng::Spawn::create(eng::MoveTo::create(0.5f, {50, 0}),
                                    eng::RotateBy::create(1.f, 90.f),
                                    eng::CallFunc::create([&calls] { ++calls; })));
    // The call-back has no length and runs on the first tick beside the timed parts. The count is
    // read again at the end to show that later steps do not repeat it.
    director()->tick(1);
    EXPECT_EQ(calls, 1);
    director()->tick(29);
    EXPECT_EQ(n->getPositionX(), 50.f);
    EXPECT_NEAR(n->getRotation(), 45.f, 1e-3f);
    // At tick 30 the move is complete and the spin is at 45 of 90 degrees. The spawn counts as a
    // single action and lasts as long as its longest part.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    director()->tick(30);
    EXPECT_EQ(n->getRotation(), 90.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(Actions, RepeatRestartsTheInnerActionAndCountsRuns) {
    struct Case {
        const char* name;
        float partSeconds;  // of the move inside each run
        unsigned times;
        // Three runs of 0.25 s are 3 × 15 = 45 ticks. Without any length, or without any runs, the
        // repeat still takes the one tick needed to step it.
        int ticksToFinish;
    };
    const Case cases[] = {
        {"timed runs", 0.25f, 3, 45},
        {"zero-length runs all on the first tick", 0.f, 4, 1},
        {"no runs", 0.25f, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        int runs = 0;
        n->runAction(
            eng::Repeat::create(eng::Sequence::create(eng::MoveBy::create(c.partSeconds, {10, 0}),
                                                      eng::CallFunc::create([&runs] { ++runs; })),
                                c.times));
        director()->tick(c.ticksToFinish - 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1);
        // Applies to the timed case alone: after 44 ticks the runs ending on ticks 15 and 30 are
        // counted and the third is not. The other cases have had no tick yet, so their count is
        // still 0.
        if (c.ticksToFinish > 16) {
            EXPECT_EQ(runs, int(c.times) - 1);
        }
        director()->tick(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
        EXPECT_EQ(runs, int(c.times));
        // Every run moves on from where the last one ended, so three runs give 30 and no runs
        // leave the node at 0.
        EXPECT_EQ(n->getPositionX(), 10.f * float(c.times));
    }
}

TEST_F(Actions, RepeatForeverCarriesLeftoverTimeIntoTheNextRun) {
    Node* timed = addNode();
    Node* instant = addNode();
    int timedRuns = 0, instantRuns = 0;
    // 0.025 s is a tick and a half: without carrying the leftover it would run only every
    // second tick (30 times a second) instead of 40.
    timed->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(0.025f), eng::CallFunc::create([&timedRuns] { ++timedRuns; }))));
    instant->runAction(
        eng::RepeatForever::create(eng::CallFunc::create([&instantRuns] { ++instantRuns; })));
    director()->tick(60);
    // One second divided by 0.025 s is 40 runs. They fall due at 1.5, 3, 4.5 and 6 ticks and so
    // on, which is two runs in every three ticks.
    EXPECT_EQ(timedRuns, 40);
    EXPECT_EQ(instantRuns, 60);  // a zero-length body runs once per tick
    EXPECT_EQ(timed->getNumberOfRunningActions(), 1);
    // The repeat has no end of its own, so it has to be stopped. The ten ticks after that must add
    // no runs.
    timed->stopAllActions();
    director()->tick(10);
    EXPECT_EQ(timedRuns, 40);
}

TEST_F(Actions, CallBacksThatStopOrRemoveTheirNodeEndTheSequenceSafely) {
    eng::Scene* scene = runScene();
    // Stopping all actions from inside: later parts never run.
    auto* stopper = ProbeNode::create(&log, "stopper");
    scene->addChild(stopper);
    stopper->runAction(
        eng::Sequence::create(eng::CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                              eng::CallFunc::create([this] { log.push_back("after stop"); })));
    // Removing itself with cleanup: the node dies once nothing holds it, later parts
    // never run, and nothing touches freed memory.
    auto* doomed = ProbeNode::create(&log, "doomed");
    scene->addChild(doomed);
    doomed->runAction(eng::Sequence::create(
        eng::MoveBy::create(0.05f, {1, 0}),
        eng::CallFuncN::create([](Node* n) { n->removeFromParentAndCleanup(true); }),
        eng::CallFunc::create([this] { log.push_back("after removal"); })));
    // The move takes 0.05 s, which is 3 ticks, so the removal happens inside the action update
    // with two ticks to spare.
    director()->tick(5);
    // The whole log is compared, so a stray "after stop" or "after removal" would fail the test
    // too, and "~doomed" shows that the node was really freed. From here on the doomed pointer
    // must not be used.
    EXPECT_EQ(log, (Log{"enter stopper", "enter doomed", "exit doomed", "~doomed"}));
    EXPECT_EQ(stopper->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, BlinkTogglesAndRestoresVisibility) {
    Node* n = addNode();
    n->runAction(eng::Blink::create(1.f, 2));
    std::string seen;
    for (int i = 0; i < 60; ++i) {
        director()->tick(1);
        // Samples after ticks 4, 10, 16, 22 and 28 of each half second. The node is hidden for the
        // first 15 ticks and shown for the next 15, which gives 00111 for each blink.
        if (i % 6 == 3) seen += n->isVisible() ? '1' : '0';  // clear of slice edges
    }
    // Two blinks of half a second each: hidden then shown.
    EXPECT_EQ(seen, "0011100111");
    EXPECT_TRUE(n->isVisible());

    // Stopped half-way while hidden: visibility is restored.
    n->runAction(eng::Blink::create(1.f, 1));
    // With one blink in 60 ticks the hidden part lasts 30, so tick 10 falls well inside it.
    director()->tick(10);
    EXPECT_FALSE(n->isVisible());
    n->stopAllActions();
    EXPECT_TRUE(n->isVisible());
}

TEST_F(Actions, HideTakesEffectWithinItsSequenceStep) {
    Node* n = addNode();
    n->runAction(eng::Sequence::create(eng::Hide::create(), eng::CallFunc::create([&] {
                                           // Runs in the same tick as the Hide before it, so it
                                           // sees the change only if the earlier part was applied
                                           // at once.
                                           log.push_back(n->isVisible() ? "shown" : "hidden");
                                       })));
    director()->tick(1);
    EXPECT_EQ(log, (Log{"hidden"}));
    // Unlike a blink, hiding is not undone when its sequence ends.
    EXPECT_FALSE(n->isVisible());
}

TEST_F(Actions, ClonesRunIndependentlyOfTheOriginal) {
    Node* a = addNode();
    Node* b = addNode();
    auto* original =
        eng::Sequence::create(eng::MoveBy::create(0.5f, {20, 0}), eng::FadeTo::create(0.5f, 0));
    a->runAction(original);
    director()->tick(30);
    // Cloned while a still runs the original, just as its move has ended and its fade is about to
    // begin. The clone must start from the beginning instead of copying that progress.
    b->runAction(original->clone());
    director()->tick(30);
    EXPECT_EQ(a->getPositionX(), 20.f);
    EXPECT_EQ(a->getOpacity(), 0);
    // Both nodes have moved 20, but only a has faded. Progress shared between the two sequences
    // would show up here as a changed opacity on b.
    EXPECT_EQ(b->getPositionX(), 20.f);
    EXPECT_EQ(b->getOpacity(), 255);
    director()->tick(30);
    EXPECT_EQ(b->getOpacity(), 0);
}

TEST_F(Actions, MovesByStackWithOtherMoves) {
    Node* n = addNode();
    n->runAction(eng::MoveBy::create(1.f, {60, 0}));
    n->runAction(eng::MoveBy::create(0.5f, {0, 30}));
    director()->tick(30);
    // At this point x is 30 and becomes 130. The remaining 30 ticks must add 30 to that, giving
    // 160, so a move has to add to the current position rather than write its start plus a
    // fraction.
    n->setPositionX(n->getPositionX() + 100);  // game code moving it meanwhile
    director()->tick(30);
    EXPECT_NEAR(n->getPositionX(), 160.f, 1e-4f);
    EXPECT_NEAR(n->getPositionY(), 30.f, 1e-4f);
}

TEST_F(Actions, ActionsByTagAndPausedTargets) {
    Node* n = addNode();
    auto* move = eng::MoveBy::create(1.f, {60, 0});
    move->setTag(3);
    n->runAction(move);
    n->runAction(eng::RotateBy::create(1.f, 60.f));
    EXPECT_EQ(n->getActionByTag(3), move);
    EXPECT_EQ(n->getActionByTag(4), nullptr);
    // Time spent paused must not count: after ten paused and ten running ticks the move has
    // covered 10 of its 60, not 20.
    n->pause();
    director()->tick(10);
    EXPECT_EQ(n->getPositionX(), 0.f);
    n->resume();
    director()->tick(10);
    EXPECT_NEAR(n->getPositionX(), 10.f, 1e-4f);
    // Only the tagged move stops. The spin without that tag keeps its pace of one degree per tick
    // and reaches 20.
    n->stopActionByTag(3);
    director()->tick(10);
    EXPECT_NEAR(n->getPositionX(), 10.f, 1e-4f);
    EXPECT_NEAR(n->getRotation(), 20.f, 1e-4f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
}

TEST_F(Actions, DetachedNodeResumedByHandKeepsAnimatingAndStaysAlive) {
    eng::Scene* scene = runScene();
    auto* tile = ProbeNode::create(&log, "tile");
    scene->addChild(tile);
    tile->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.f, 60.f)));
    director()->tick(10);

    // Detached without cleanup (as a tile layer recycles sprites): its actions pause...
    scene->removeChild(tile, false);
    // The spin makes one degree per tick, so an angle still at 10 after these ticks proves that
    // the detached node was paused.
    director()->tick(10);
    EXPECT_NEAR(tile->getRotation(), 10.f, 1e-3f);
    // ...and go on once resumed by hand, though the node is in no tree. The action manager
    // keeps the node alive meanwhile.
    tile->resume();
    director()->tick(10);
    EXPECT_NEAR(tile->getRotation(), 20.f, 1e-3f);
    EXPECT_EQ(log, (Log{"enter tile", "exit tile"}));

    // Adding the node again must leave a single spin at the same rate: ten more ticks bring 30
    // degrees, not 40.
    scene->addChild(tile);
    director()->tick(10);
    EXPECT_NEAR(tile->getRotation(), 30.f, 1e-3f);
    tile->removeFromParent();  // with cleanup: the last reference goes
    EXPECT_EQ(log, (Log{"enter tile", "exit tile", "enter tile", "exit tile", "~tile"}));
}

}  // namespace
