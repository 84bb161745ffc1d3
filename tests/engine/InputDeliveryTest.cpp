#include <gtest/gtest.h>

#include <functional>

#include "CoreTestSupport.h"
#include "engine/Keys.h"

namespace {

using coretest::Log;
using eng::Event;
using eng::Touch;
using eng::TouchPhase;
using eng::Vec2;
using eng::ViewTouch;

class RecordingLayer : public eng::Layer {
  public:
    static RecordingLayer* create(Log* log, const std::string& name) {
        auto* l = eng::createAutoreleased<RecordingLayer>();
        l->log_ = log;
        l->setName(name);
        l->setTouchEnabled(true);
        l->setKeyboardEnabled(true);
        return l;
    }
    void onTouchesBegan(const std::vector<Touch*>& t, Event* e) override { note("began", t, e); }
    void onTouchesMoved(const std::vector<Touch*>& t, Event* e) override { note("moved", t, e); }
    void onTouchesEnded(const std::vector<Touch*>& t, Event* e) override { note("ended", t, e); }
    void onTouchesCancelled(const std::vector<Touch*>& t, Event* e) override {
        note("cancelled", t, e);
    }
    void onKeyPressed(int code) override { noteKey(" down ", code); }
    void onKeyReleased(int code) override { noteKey(" up ", code); }

    // Runs inside every touch handler, after logging.
    std::function<void(const std::vector<Touch*>&, Event*)> react;
    std::vector<Touch*> last;

  private:
    // Built by appending: GCC 12 misreports chained string + as overlapping copies.
    void noteKey(const char* what, int code) {
        std::string line = getName();
        line.append(what).append(std::to_string(code));
        log_->push_back(line);
    }
    void note(const char* phase, const std::vector<Touch*>& touches, Event* e) {
        std::string line = getName();
        line.append(" ").append(phase);
        for (Touch* t : touches) line.append(" ").append(std::to_string(t->getId()));
        log_->push_back(line);
        last = touches;
        if (react) react(touches, e);
    }
    Log* log_ = nullptr;
};

class InputDelivery : public coretest::DirectorTest {
  protected:
    // With the default 480 x 320 window, view (x, y) is design (x, 320 - y).
    static std::vector<ViewTouch> at(int id, float x, float y) { return {{id, {x, 320 - y}}}; }
};

TEST_F(InputDelivery, QueuedInputLandsInTheTickItsTimeFallsIn) {
    struct Stamped : eng::Layer {
        std::vector<std::uint64_t> deliveredOnTick;
        std::vector<std::uint64_t> stepsThatSawIt;
        bool down = false;
        void onTouchesBegan(const std::vector<Touch*>&, Event*) override {
            down = true;
            deliveredOnTick.push_back(eng::Director::getInstance()->getTickCount());
        }
        void update(float) override {
            if (down) stepsThatSawIt.push_back(eng::Director::getInstance()->getTickCount());
            down = false;
        }
    };
    auto* layer = eng::createAutoreleased<Stamped>();
    layer->setTouchEnabled(true);
    runScene()->addChild(layer);
    layer->scheduleUpdate();

    // Ticks cover [k/60, (k+1)/60); a time on a boundary belongs to the tick starting there.
    const double times[] = {0.0, 0.016, 1.0 / 60, 0.02, 3.0 / 60, 0.2};
    for (double t : times) director()->queueTouches(TouchPhase::Began, at(1, 5, 5), t);
    director()->tick(4);
    EXPECT_EQ(layer->deliveredOnTick, (std::vector<std::uint64_t>{0, 0, 1, 1, 3}));
    // The handler ran before that tick's steps, which saw the touch at once.
    EXPECT_EQ(layer->stepsThatSawIt, (std::vector<std::uint64_t>{0, 1, 3}));
    EXPECT_EQ(director()->queuedInputCount(), 1u);

    // Through the frame loop: a 30 Hz frame runs two ticks, and input stamped in the
    // second half of the frame waits for the second one.
    layer->deliveredOnTick.clear();
    director()->queueTouches(TouchPhase::Began, at(2, 5, 5), 0.2);  // after the first
    const double frameStart = director()->getTime();
    director()->queueTouches(TouchPhase::Began, at(3, 5, 5), frameStart + 0.02);
    EXPECT_EQ(director()->mainLoop(1.0 / 30), 2);
    EXPECT_EQ(layer->deliveredOnTick, (std::vector<std::uint64_t>{5}));
    EXPECT_EQ(director()->getTickCount(), 6u);
}

TEST_F(InputDelivery, TopmostLayerFirstOverlayBeforeSceneModalOverlayAlone) {
    eng::Scene* scene = runScene();
    auto* a = RecordingLayer::create(&log, "A");
    auto* b = RecordingLayer::create(&log, "B");
    auto* c = RecordingLayer::create(&log, "C");  // under A, behind it
    auto* d = RecordingLayer::create(&log, "D");  // under B, in front of it
    auto* hidden = RecordingLayer::create(&log, "hidden");
    auto* deaf = RecordingLayer::create(&log, "deaf");
    scene->addChild(a, 0);
    scene->addChild(b, 1);
    a->addChild(c, -1);
    b->addChild(d);
    auto* holder = eng::Node::create();  // an invisible parent hides its layers
    holder->setVisible(false);
    holder->addChild(hidden);
    scene->addChild(holder, 5);
    scene->addChild(deaf, 9);
    deaf->setTouchEnabled(false);
    deaf->setKeyboardEnabled(false);
    auto* overlay = eng::Node::create();
    auto* o = RecordingLayer::create(&log, "O");
    overlay->addChild(o);
    director()->setOverlayNode(overlay);

    director()->handleTouches(TouchPhase::Began, at(1, 5, 5));
    director()->handleKeyReleased(eng::kKeyBack);
    EXPECT_EQ(log, (Log{"O began 1", "D began 1", "B began 1", "A began 1", "C began 1", "O up 6",
                        "D up 6", "B up 6", "A up 6", "C up 6"}));

    log.clear();
    director()->setOverlayModal(true);
    director()->handleTouches(TouchPhase::Ended, at(1, 5, 5));
    director()->handleKeyPressed(eng::kKeyEnter);
    EXPECT_EQ(log, (Log{"O ended 1", "O down 13"}));

    // The overlay stays across a scene change and keeps running on its own.
    director()->setOverlayModal(false);
    director()->replaceScene(eng::Scene::create());
    director()->tick(1);
    EXPECT_EQ(director()->getOverlayNode(), overlay);
    EXPECT_TRUE(o->isRunning());
    log.clear();
    director()->handleKeyReleased(eng::kKeySpace);
    EXPECT_EQ(log, (Log{"O up 32"}));
}

TEST_F(InputDelivery, ClaimedTouchesStayWithTheirLayerAndPropagationCanStop) {
    eng::Scene* scene = runScene();
    auto* below = RecordingLayer::create(&log, "below");
    auto* menu = RecordingLayer::create(&log, "menu");
    scene->addChild(below);
    scene->addChild(menu, 1);
    // The menu keeps presses that start on its left half.
    menu->react = [](const std::vector<Touch*>& touches, Event* e) {
        for (Touch* t : touches)
            if (t->getLocation().x < 240) e->claimTouch(t);
    };
    const std::vector<ViewTouch> both = {{1, {100, 100}}, {2, {300, 100}}};
    director()->handleTouches(TouchPhase::Began, both);
    director()->handleTouches(TouchPhase::Moved, both);
    director()->handleTouches(TouchPhase::Ended, both);
    EXPECT_EQ(log, (Log{"menu began 1 2", "below began 2", "menu moved 1 2", "below moved 2",
                        "menu ended 1 2", "below ended 2"}));

    // Stopping the delivery keeps it from every layer below.
    log.clear();
    menu->react = [](const std::vector<Touch*>&, Event* e) { e->stopPropagation(); };
    director()->handleTouches(TouchPhase::Began, both);
    EXPECT_EQ(log, (Log{"menu began 1 2"}));
    // A claim made in a later phase means nothing.
    log.clear();
    menu->react = [](const std::vector<Touch*>& touches, Event* e) { e->claimTouch(touches[0]); };
    director()->handleTouches(TouchPhase::Moved, both);
    director()->handleTouches(TouchPhase::Cancelled, both);
    EXPECT_EQ(log, (Log{"menu moved 1 2", "below moved 1 2", "menu cancelled 1 2",
                        "below cancelled 1 2"}));
    EXPECT_EQ(director()->activeTouchCount(), 0u);
}

TEST_F(InputDelivery, HandlersMayRemoveOrDisableLayersMidDelivery) {
    eng::Scene* scene = runScene();
    auto* bottom = RecordingLayer::create(&log, "bottom");
    auto* middle = RecordingLayer::create(&log, "middle");
    auto* top = RecordingLayer::create(&log, "top");
    scene->addChild(bottom);
    scene->addChild(middle, 1);
    scene->addChild(top, 2);
    director()->tick(1);  // the pool lets go: the scene alone holds them
    // The top layer removes itself and the middle one (both die), and disables the bottom.
    top->react = [&](const std::vector<Touch*>&, Event*) {
        middle->removeFromParent();
        top->removeFromParent();
        bottom->setTouchEnabled(false);
    };
    director()->handleTouches(TouchPhase::Began, at(1, 5, 5));
    EXPECT_EQ(log, (Log{"top began 1"}));
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    director()->handleTouches(TouchPhase::Ended, at(1, 5, 5));
    EXPECT_EQ(log, (Log{"top began 1"}));
}

TEST_F(InputDelivery, TouchesCarryDesignLocationsThroughTheirPhases) {
    director()->setFrameSize(960, 640);  // two pixels a unit
    auto* layer = RecordingLayer::create(&log, "L");
    runScene()->addChild(layer);
    director()->handleTouches(TouchPhase::Began, {{7, {0, 640}}});
    ASSERT_EQ(layer->last.size(), 1u);
    eng::RefPtr<Touch> touch(layer->last[0]);
    EXPECT_EQ(touch->getLocation(), Vec2(0, 0));
    director()->handleTouches(TouchPhase::Moved, {{7, {100, 540}}});
    director()->handleTouches(TouchPhase::Moved, {{7, {120, 500}}});
    EXPECT_EQ(touch->getLocation(), Vec2(60, 70));
    EXPECT_EQ(touch->getPreviousLocation(), Vec2(50, 50));
    EXPECT_EQ(touch->getStartLocation(), Vec2(0, 0));
    EXPECT_EQ(touch->getDelta(), Vec2(10, 20));
    EXPECT_EQ(director()->activeTouchCount(), 1u);
    // Phases of a touch that never began are not delivered.
    log.clear();
    director()->handleTouches(TouchPhase::Ended, {{8, {0, 0}}});
    EXPECT_TRUE(log.empty());
    director()->handleTouches(TouchPhase::Ended, {{7, {480, 0}}});
    EXPECT_EQ(log, (Log{"L ended 7"}));
    EXPECT_EQ(touch->getLocation(), Vec2(240, 320));
    EXPECT_EQ(director()->activeTouchCount(), 0u);
}

}  // namespace
