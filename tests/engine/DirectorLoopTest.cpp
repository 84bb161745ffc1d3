/*
 * Drives the director by hand, with made-up frame times or a given number of ticks, and checks
 * what reaches the scene. Probe nodes count their updates or write to a shared log, so the tests
 * can compare the exact order of entering, leaving and destruction. Objects are created
 * autoreleased, and a tick is what drains the pool; several tests therefore run one tick first, so
 * that only the director or a parent still owns the object. The last test covers the mapping
 * between window pixels and design units.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/Actions.h"
#include "engine/EventDispatcher.h"
#include "engine/Keys.h"
#include "engine/Scheduler.h"

namespace {

using coretest::Log;
using coretest::ProbeNode;
using coretest::ProbeScene;
using eng::Vec2;

// The inherited fixture resets the director before and after each test, and owns the log that
// probes may still write to during that last reset.
class DirectorLoop : public coretest::DirectorTest {};

TEST_F(DirectorLoop, FramesBecomeFixedTicksWithACapAndNoDebt) {
    struct Case {
        const char* name;
        std::vector<double> frames;  // seconds per displayed frame
        std::vector<int> ticks;      // ticks run by each
    };
    // Leftover time is carried from frame to frame. At 144 Hz each frame adds 60 / 144, about
    // 0.417 of a tick, so the sum passes 1 in the third frame (1.25) and 2 in the fifth (2.08),
    // and it reaches 5 in the twelfth. In the stall with a fraction left, 30.5 ticks are due: five
    // run, the other whole ones are dropped, but the half stays and completes a tick with the next
    // half frame.
    const double f60 = 1.0 / 60, f30 = 1.0 / 30, f120 = 1.0 / 120, f144 = 1.0 / 144;
    const Case cases[] = {
        {"60 Hz", {f60, f60, f60}, {1, 1, 1}},
        {"30 Hz", {f30, f30, f30}, {2, 2, 2}},
        {"120 Hz", {f120, f120, f120, f120}, {0, 1, 0, 1}},
        // 144 Hz: 60 ticks in 144 frames, never two in one frame.
        {"144 Hz", std::vector<double>(12, f144), {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1}},
        // A stall runs at most five ticks; the rest is dropped, not owed to later frames.
        {"stall", {f60, 1.0, f60, f60}, {1, 5, 1, 1}},
        {"stall with a fraction left", {0.5 + f120, f120}, {5, 1}},
        {"nothing or nonsense", {0.0, -1.0, f60}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture resets only once per test, so each case has to clear the previous scene and
        // leftover time itself.
        director()->reset();
        auto* scene = eng::Scene::create();
        director()->runWithScene(scene);
        auto* node = ProbeNode::create(nullptr, "n");
        scene->addChild(node);
        node->scheduleUpdate();
        std::vector<int> ran;
        for (double f : c.frames) ran.push_back(director()->mainLoop(f));
        EXPECT_EQ(ran, c.ticks);
        int total = 0;
        for (int t : c.ticks) total += t;
        EXPECT_EQ(node->updates, total);
        // Even in a stall, each update gets the length of one tick and not that of the frame.
        EXPECT_FLOAT_EQ(node->lastDt, float(eng::Director::kTickSeconds));
    }
}

TEST_F(DirectorLoop, PauseHoldsActionsAndStepsButNotInputAndStoppedLoopRunsNothing) {
    struct InputLayer : eng::Layer {
        int touches = 0, keys = 0;
        void onTouchesBegan(const std::vector<eng::Touch*>&, eng::Event*) override { ++touches; }
        void onKeyReleased(int) override { ++keys; }
    };
    eng::Scene* scene = runScene();
    auto* layer = eng::createAutoreleased<InputLayer>();
    layer->setTouchEnabled(true);
    layer->setKeyboardEnabled(true);
    scene->addChild(layer);
    auto* node = ProbeNode::create(nullptr, "n");
    layer->addChild(node);
    node->scheduleUpdate();
    int timerCalls = 0;
    node->schedule([&](float) { ++timerCalls; }, "t");
    // 60 units in one second is one unit per tick, so ten ticks must move the node by 10.
    node->runAction(eng::MoveBy::create(1.f, {60, 0}));

    director()->pause();
    EXPECT_TRUE(director()->isPaused());
    // Input is only queued here; the layer receives it inside tick().
    director()->queueTouches(eng::TouchPhase::Began, {{1, {10, 10}}}, director()->getTime());
    director()->queueKeyReleased(eng::kKeyBack, director()->getTime());
    director()->tick(10);
    EXPECT_EQ(node->updates, 0);
    EXPECT_EQ(timerCalls, 0);
    EXPECT_EQ(node->getPositionX(), 0.f);
    // Ten ticks ran, yet each queued event arrives just once.
    EXPECT_EQ(layer->touches, 1);
    EXPECT_EQ(layer->keys, 1);

    director()->resume();
    director()->tick(10);
    EXPECT_EQ(node->updates, 10);
    EXPECT_EQ(timerCalls, 10);
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-4f);

    director()->stopAnimation();
    EXPECT_FALSE(director()->isAnimating());
    // A whole second would be worth five ticks if the loop were running.
    EXPECT_EQ(director()->mainLoop(1.0), 0);
    director()->startAnimation();
    // The time spent stopped is not made up afterwards.
    EXPECT_EQ(director()->mainLoop(1.0 / 60), 1);
    EXPECT_EQ(node->updates, 11);
}

TEST_F(DirectorLoop, ReplaceSceneSwapsAtTheNextTickExitingAndReleasingTheOldFirst) {
    auto* first = ProbeScene::create(&log, "first");
    director()->runWithScene(first);
    EXPECT_EQ(director()->getRunningScene(), first);
    auto* node = ProbeNode::create(&log, "node");
    first->addChild(node);
    node->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.f, 60.f)));
    node->scheduleUpdate();
    // This tick drains the pool, so the director holds the only reference to the scene, and the
    // scene the only one to the node. Without it they would outlive the swap checked below.
    director()->tick(1);

    auto* second = ProbeScene::create(&log, "second");
    director()->replaceScene(second);
    EXPECT_EQ(director()->getRunningScene(), first);  // until the next tick
    // Drops the entries from entering, so that the log shows the swap alone.
    log.clear();
    director()->tick(1);
    EXPECT_EQ(director()->getRunningScene(), second);
    // The old scene's actions were stopped, so nothing keeps it or its nodes alive.
    EXPECT_EQ(log, (Log{"exit first", "exit node", "~first", "~node", "enter second"}));
    EXPECT_EQ(director()->getScheduler()->isTargetPaused(node), false);

    // Replacing twice before a tick: only the last one runs; the other is dropped unused.
    auto* skipped = ProbeScene::create(&log, "skipped");
    auto* third = ProbeScene::create(&log, "third");
    director()->replaceScene(skipped);
    director()->replaceScene(third);
    log.clear();
    director()->tick(1);
    // The second scene dies during the swap because its pool reference went in an earlier tick.
    // The skipped one was created after that tick, so it lives until the pool is drained, which
    // comes after the new scene has entered.
    EXPECT_EQ(log, (Log{"exit second", "~second", "enter third", "~skipped"}));
}

TEST_F(DirectorLoop, ThePoolIsDrainedEveryTickAndResetDropsEverything) {
    ProbeNode::create(&log, "loose");
    auto* kept = ProbeNode::create(&log, "kept");
    // This reference keeps the probe alive through the tick and also through the reset, which is
    // why "~kept" appears in neither log.
    eng::RefPtr<ProbeNode> holder(kept);
    director()->tick(1);
    EXPECT_EQ(log, (Log{"~loose"}));

    int events = 0;
    eng::EventDispatcher::getInstance().addCustomEventListener(
        "E", [&](eng::EventCustom*) { ++events; });
    auto* scene = ProbeScene::create(&log, "scene");
    director()->runWithScene(scene);
    auto* overlay = ProbeNode::create(&log, "overlay");
    director()->setOverlayNode(overlay);
    director()->tick(1);  // only the director holds them now
    // These calls move the size, the pause flag and the input queue away from their defaults, so
    // the checks after the reset can tell that each was restored. No tick follows, so the key is
    // still waiting.
    director()->setDesignResolutionSize(568, 320);
    director()->pause();
    director()->queueKeyReleased(eng::kKeyBack, 5.0);
    log.clear();
    director()->reset();
    EXPECT_EQ(log, (Log{"exit scene", "~scene", "exit overlay", "~overlay"}));
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getOverlayNode(), nullptr);
    EXPECT_EQ(director()->queuedInputCount(), 0u);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(director()->getWinSize(), eng::Size(480, 320));
    // The listener must be gone after the reset, so this event reaches nobody.
    eng::EventDispatcher::getInstance().dispatchCustomEvent("E");
    EXPECT_EQ(events, 0);
}

TEST_F(DirectorLoop, ShowAllKeepsTheDesignAreaWholeAndCentred) {
    struct Case {
        const char* name;
        eng::Size design, frame;
        float scale;
        eng::Rect viewport;
    };
    // The scale is the smaller of the two frame-to-design ratios, and the spare space is split
    // evenly. For 1136 x 640 the ratios are 2.37 and 2, so the area is 960 wide and starts at
    // (1136 - 960) / 2 = 88. For 568 x 568 the top border is (568 - 320) / 2 = 124.
    const Case cases[] = {
        {"exact", {480, 320}, {480, 320}, 1.f, {0, 0, 480, 320}},
        {"double", {480, 320}, {960, 640}, 2.f, {0, 0, 960, 640}},
        {"wider window: borders left and right", {480, 320}, {1136, 640}, 2.f, {88, 0, 960, 640}},
        {"taller window: borders top and bottom", {568, 320}, {568, 568}, 1.f, {0, 124, 568, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director()->setDesignResolutionSize(c.design.width, c.design.height);
        director()->setFrameSize(c.frame.width, c.frame.height);
        EXPECT_EQ(director()->getWinSize(), c.design);
        EXPECT_EQ(director()->getVisibleSize(), c.design);
        EXPECT_EQ(director()->getFrameSize(), c.frame);
        EXPECT_FLOAT_EQ(director()->getViewScale(), c.scale);
        EXPECT_EQ(director()->getViewportRect(), c.viewport);
        // The viewport's top-left pixel is the design area's top-left corner, y up.
        const Vec2 topLeft = director()->convertToGL(c.viewport.origin);
        EXPECT_NEAR(topLeft.x, 0.f, 1e-4f);
        EXPECT_NEAR(topLeft.y, c.design.height, 1e-4f);
        // In the wider window this is pixel (1048, 640), which maps to (480, 0).
        const Vec2 bottomRight =
            director()->convertToGL({c.viewport.getMaxX(), c.viewport.getMaxY()});
        EXPECT_NEAR(bottomRight.x, c.design.width, 1e-4f);
        EXPECT_NEAR(bottomRight.y, 0.f, 1e-4f);
        const Vec2 design{123.f, 45.f};
        // The two conversions must undo each other, borders and vertical flip included.
        const Vec2 back = director()->convertToGL(director()->convertToUI(design));
        EXPECT_NEAR(back.x, design.x, 1e-3f);
        EXPECT_NEAR(back.y, design.y, 1e-3f);
    }
    // New scenes and layers cover the design area.
    EXPECT_EQ(eng::Scene::create()->getContentSize(), eng::Size(568, 320));
    // 568 x 320 is the design size left by the last case above.
    EXPECT_EQ(eng::Layer::create()->getContentSize(), eng::Size(568, 320));
}

}  // namespace
