/*
 * Checks when reference-counted objects die, and which listeners a custom event reaches and in
 * what order. The listeners write tags into a local vector, so one comparison with a literal tests
 * both the order and the absence of unwanted calls. Several lambdas take the dispatcher and the
 * listener ids by reference, because they change the listener list while it is being walked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Ref.h"

namespace {

struct Probe : eng::Ref {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    // The counter belongs to the test and has to outlive the probe, since the destructor writes to
    // it.
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};

TEST(Ref, PoolDropsTheCreatorsReferenceAtDrain) {
    int deaths = 0;
    auto* kept = new Probe(&deaths);
    kept->autorelease();
    eng::RefPtr<Probe> holder(kept);
    auto* dropped = new Probe(&deaths);
    dropped->autorelease();
    // kept stands at 2 here, one reference for the pool and one for holder, and drops to 1;
    // dropped has only the pool's reference and dies.
    eng::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    holder = nullptr;
    EXPECT_EQ(deaths, 2);
}

TEST(EventDispatcher, LowerPriorityFirstThenInsertionOrder) {
    eng::EventDispatcher d;
    std::vector<std::string> calls;
    d.addCustomEventListener(
        "E", [&](eng::EventCustom*) { calls.push_back("p5a"); }, 5);
    d.addCustomEventListener(
        "E", [&](eng::EventCustom*) { calls.push_back("p1"); }, 1);
    d.addCustomEventListener(
        "E", [&](eng::EventCustom*) { calls.push_back("p5b"); }, 5);
    d.addCustomEventListener(
        "Other", [&](eng::EventCustom*) { calls.push_back("other"); }, 0);
    int payload = 8;
    d.addCustomEventListener(
        "E",
        [&](eng::EventCustom* e) {
            calls.push_back("data" + std::to_string(*static_cast<int*>(e->getUserData())));
        },
        9);
    d.dispatchCustomEvent("E", &payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"p1", "p5a", "p5b", "data8"}));
}

TEST(EventDispatcher, RemovalAndAdditionDuringDispatch) {
    eng::EventDispatcher d;
    std::vector<std::string> calls;
    eng::ListenerId second = 0;
    d.addCustomEventListener("E", [&](eng::EventCustom*) {
        calls.push_back("first");
        // second is still 0 when this lambda is created; the capture by reference makes it read
        // the id assigned below, before the dispatch.
        d.removeEventListener(second);
        d.addCustomEventListener(
            "E", [&](eng::EventCustom*) { calls.push_back("late"); }, 0);
    });
    second = d.addCustomEventListener("E", [&](eng::EventCustom*) { calls.push_back("second"); });
    d.addCustomEventListener("E", [&](eng::EventCustom*) {
        calls.push_back("third");
        d.removeCustomEventListeners("E");
    });
    d.dispatchCustomEvent("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    // The late listener is gone too: it was added before the third one cleared the name, so the
    // next dispatch finds nobody.
    EXPECT_EQ(d.customListenerCount("E"), 0u);
    calls.clear();
    d.dispatchCustomEvent("E");
    EXPECT_TRUE(calls.empty());
}

// A listener that removes itself (as a departing scene does) must not cut the dispatch
// short, also when it dispatches another event from inside.
TEST(EventDispatcher, SelfRemovalAndNestedDispatchLeaveTheOthersRunning) {
    eng::EventDispatcher d;
    std::vector<std::string> calls;
    eng::ListenerId self = 0, inner = 0;
    self = d.addCustomEventListener("E", [&](eng::EventCustom*) {
        calls.push_back("self");
        d.removeEventListener(self);
        d.dispatchCustomEvent("F");
    });
    inner = d.addCustomEventListener("F", [&](eng::EventCustom*) {
        calls.push_back("inner");
        d.removeEventListener(inner);
    });
    d.addCustomEventListener("E", [&](eng::EventCustom*) { calls.push_back("after"); });
    d.dispatchCustomEvent("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "inner", "after"}));
    calls.clear();
    d.dispatchCustomEvent("E");
    d.dispatchCustomEvent("F");
    // self and inner removed themselves in the first round, so F adds nothing and E reaches only
    // the last listener.
    EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
}

}  // namespace
