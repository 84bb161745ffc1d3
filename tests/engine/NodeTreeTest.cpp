#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "CoreTestSupport.h"
#include "engine/ActionInterval.h"

namespace {

using coretest::Log;
using coretest::ProbeNode;
using eng::Vec2;

class NodeTree : public coretest::DirectorTest {};

TEST_F(NodeTree, DrawsByZOrderThenArrivalWithTheParentBetweenNegativeAndOtherChildren) {
    auto* root = ProbeNode::create(&log, "root");
    eng::RefPtr<ProbeNode> keep(root);
    struct Child {
        const char* name;
        int z;
    };
    // Equal z-orders must keep arrival order however many there are.
    const Child children[] = {{"a0", 0},  {"m1", -1}, {"b2", 2},  {"c0", 0},
                              {"m5", -5}, {"d2", 2},  {"n1", -1}, {"e0", 0}};
    for (const Child& c : children) root->addChild(ProbeNode::create(&log, c.name), c.z);
    root->visit(coretest::fakeRenderer(), eng::AffineTransform::IDENTITY, 255);
    EXPECT_EQ(log, (Log{"m5", "m1", "n1", "root", "a0", "c0", "e0", "b2", "d2"}));

    // A reordered child counts as arriving now, so it goes behind its new equals.
    log.clear();
    root->reorderChild(root->getChildByName("a0"), 2);
    root->getChildByName("m5")->setLocalZOrder(0);
    std::vector<std::string> order;
    for (eng::Node* n : root->getChildren()) order.push_back(n->getName());
    EXPECT_EQ(order, (Log{"m1", "n1", "c0", "e0", "m5", "b2", "d2", "a0"}));
}

TEST_F(NodeTree, InvisibleNodesSkipTheirWholeSubtreeAndOpacityCascades) {
    auto* root = ProbeNode::create(&log, "root");
    eng::RefPtr<ProbeNode> keep(root);
    auto* half = ProbeNode::create(&log, "half");
    auto* quarter = ProbeNode::create(&log, "quarter");
    auto* independent = ProbeNode::create(&log, "independent");
    auto* hidden = ProbeNode::create(&log, "hidden");
    auto* underHidden = ProbeNode::create(&log, "underHidden");
    root->addChild(half);
    half->addChild(quarter);
    half->addChild(independent);
    root->addChild(hidden);
    hidden->addChild(underHidden);
    half->setOpacity(128);
    quarter->setOpacity(128);
    independent->setOpacity(200);
    independent->setCascadeOpacityEnabled(false);
    hidden->setVisible(false);

    root->visit(coretest::fakeRenderer(), eng::AffineTransform::IDENTITY, 255);
    EXPECT_EQ(log, (Log{"root", "half", "quarter", "independent"}));
    EXPECT_EQ(half->lastOpacity, 128);
    EXPECT_EQ(quarter->lastOpacity, 64);
    EXPECT_EQ(quarter->getDisplayedOpacity(), 64);
    EXPECT_EQ(independent->lastOpacity, 200);
    EXPECT_EQ(independent->getDisplayedOpacity(), 200);
}

struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    eng::Size size;
    float scaleX, scaleY;
    float rotation;
    Vec2 nodePoint;
    Vec2 parentPoint;
};

TEST_F(NodeTree, NodeToParentTransformPlacesTheAnchorAtThePosition) {
    const TransformCase cases[] = {
        {"identity", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, {3, 4}, {3, 4}},
        {"translate", {100, 50}, {0, 0}, {10, 10}, 1, 1, 0, {3, 4}, {103, 54}},
        {"anchor at centre", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, {10, 5}, {100, 50}},
        {"anchor corner", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, {0, 0}, {90, 45}},
        {"scale about anchor", {100, 50}, {0.5f, 0.5f}, {20, 10}, 2, 3, 0, {20, 10}, {120, 65}},
        {"flip x", {0, 0}, {0, 0}, {10, 10}, -1, 1, 0, {4, 1}, {-4, 1}},
        // Clockwise: a point to the right of the anchor ends up below it.
        {"rotate 90 clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {1, 0}, {0, -1}},
        {"rotate 90, up goes right", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {0, 1}, {1, 0}},
        {"rotate -90", {0, 0}, {0, 0}, {10, 10}, 1, 1, -90, {1, 0}, {0, 1}},
        {"rotate 180 about centre",
         {50, 50},
         {0.5f, 0.5f},
         {10, 10},
         1,
         1,
         180,
         {10, 10},
         {45, 45}},
        {"scale then rotate", {10, 0}, {0, 0}, {10, 10}, 2, 1, 90, {1, 0}, {10, -2}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::RefPtr<eng::Node> n(eng::Node::create());
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        const Vec2 p = n->getNodeToParentTransform().apply(c.nodePoint);
        EXPECT_NEAR(p.x, c.parentPoint.x, 1e-4f);
        EXPECT_NEAR(p.y, c.parentPoint.y, 1e-4f);
        const Vec2 back = n->getParentToNodeTransform().apply(c.parentPoint);
        EXPECT_NEAR(back.x, c.nodePoint.x, 1e-4f);
        EXPECT_NEAR(back.y, c.nodePoint.y, 1e-4f);
    }
}

TEST_F(NodeTree, PointConversionThroughNestedNodes) {
    // A scene-level node turned a quarter clockwise and scaled, holding a child that is
    // itself offset and anchored at its centre.
    eng::Scene* scene = runScene();
    auto* outer = eng::Node::create();
    outer->setPosition(200, 100);
    outer->setRotation(90);
    outer->setScale(2);
    scene->addChild(outer);
    auto* inner = eng::Node::create();
    inner->setContentSize({10, 20});
    inner->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    inner->setPosition(5, 0);
    outer->addChild(inner);

    // inner's anchor is at outer (5, 0): scaled to (10, 0), turned clockwise to (0, -10).
    const Vec2 anchorWorld = inner->convertToWorldSpaceAR(Vec2::ZERO);
    EXPECT_NEAR(anchorWorld.x, 200.f, 1e-4f);
    EXPECT_NEAR(anchorWorld.y, 90.f, 1e-4f);
    // inner's top-left corner (0, 20) is 10 above its anchor: scaled 20, turned to the right.
    const Vec2 corner = inner->convertToWorldSpace({5, 20});
    EXPECT_NEAR(corner.x, 220.f, 1e-4f);
    EXPECT_NEAR(corner.y, 90.f, 1e-4f);

    const Vec2 worldPoints[] = {{0, 0}, {220, 90}, {123.5f, -40}, {480, 320}};
    for (const Vec2& w : worldPoints) {
        const Vec2 local = inner->convertToNodeSpace(w);
        const Vec2 round = inner->convertToWorldSpace(local);
        EXPECT_NEAR(round.x, w.x, 1e-3f);
        EXPECT_NEAR(round.y, w.y, 1e-3f);
        const Vec2 ar = inner->convertToNodeSpaceAR(w);
        EXPECT_NEAR(ar.x, local.x - 5.f, 1e-3f);
        EXPECT_NEAR(ar.y, local.y - 10.f, 1e-3f);
    }

    eng::Touch touch;
    touch.setTouchInfo(1, {220, 90});
    const Vec2 touched = inner->convertTouchToNodeSpace(&touch);
    EXPECT_NEAR(touched.x, 5.f, 1e-3f);
    EXPECT_NEAR(touched.y, 20.f, 1e-3f);

    // The bounding box in outer's space: the 10 x 20 rectangle centred on (5, 0).
    const eng::Rect box = inner->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 0.f, 1e-4f);
    EXPECT_NEAR(box.getMaxY(), 10.f, 1e-4f);
    EXPECT_NEAR(box.size.width, 10.f, 1e-4f);
    EXPECT_NEAR(box.size.height, 20.f, 1e-4f);
}

TEST_F(NodeTree, EnterAndExitFollowTheRunningSceneAndRemovalCleansUpTheSubtree) {
    eng::Scene* scene = runScene();
    auto* parent = ProbeNode::create(&log, "parent");
    eng::RefPtr<ProbeNode> hold(parent);  // outside any tree for a while
    auto* child = ProbeNode::create(&log, "child");
    parent->addChild(child);
    // Not in the running scene yet: nothing runs.
    parent->scheduleUpdate();
    child->runAction(eng::MoveBy::create(1.f, {60, 0}));
    director()->tick(1);
    EXPECT_EQ(parent->updates, 0);
    EXPECT_EQ(child->getPositionX(), 0.f);

    scene->addChild(parent);
    EXPECT_EQ(log, (Log{"enter parent", "enter child"}));
    EXPECT_TRUE(child->isRunning());
    director()->tick(3);
    EXPECT_EQ(parent->updates, 3);
    EXPECT_NEAR(child->getPositionX(), 3.f, 1e-4f);

    // Removed with cleanup: exits, and nothing of the subtree is left scheduled.
    log.clear();
    scene->removeChild(parent, true);
    EXPECT_EQ(log, (Log{"exit parent", "exit child"}));
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getNumberOfRunningActions(), 0);
    scene->addChild(parent);
    director()->tick(3);
    EXPECT_EQ(parent->updates, 3);
    EXPECT_NEAR(child->getPositionX(), 3.f, 1e-4f);
}

// A child's own entry or exit may rearrange its siblings (add one below, reorder, look at
// the drawing order, remove one); every child still in the tree must end up entered, or
// left, exactly once.
TEST_F(NodeTree, EnterAndExitReachEverySiblingWhenAChildRearrangesThem) {
    struct Hooked : eng::Node {
        std::function<void(Hooked*)> onEnterHook, onExitHook;
        int enters = 0, exits = 0;
        void onEnter() override {
            ++enters;
            Node::onEnter();
            if (onEnterHook) onEnterHook(this);
        }
        void onExit() override {
            ++exits;
            Node::onExit();
            if (onExitHook) onExitHook(this);
        }
    };
    auto* scene = eng::Scene::create();
    std::vector<Hooked*> kids;
    for (int i = 0; i < 5; ++i) {
        kids.push_back(eng::createAutoreleased<Hooked>());
        scene->addChild(kids.back(), 5);
    }
    auto* late = eng::createAutoreleased<Hooked>();
    // Held here too, to be looked at after their scene has gone.
    std::vector<eng::RefPtr<Hooked>> hold(kids.begin(), kids.end());
    hold.emplace_back(late);
    auto sortNow = [](Hooked* self) { self->getParent()->getChildren(); };
    kids[0]->onEnterHook = [&](Hooked* self) {
        self->getParent()->addChild(late, -1);
        sortNow(self);
    };
    kids[1]->onEnterHook = [&](Hooked* self) {
        self->getParent()->reorderChild(kids[3], 0);  // from behind to ahead
        sortNow(self);
    };
    kids[2]->onEnterHook = [&](Hooked* self) { self->getParent()->removeChild(kids[0]); };
    kids[2]->onExitHook = [&](Hooked* self) {
        self->getParent()->reorderChild(kids[4], -5);
        sortNow(self);
    };
    const std::vector<Hooked*> staying{kids[1], kids[2], kids[3], kids[4], late};
    director()->runWithScene(scene);
    for (Hooked* k : staying) {
        EXPECT_TRUE(k->isRunning());
        EXPECT_EQ(k->enters, 1);
    }
    EXPECT_FALSE(kids[0]->isRunning());
    director()->replaceScene(eng::Scene::create());
    director()->tick(1);
    for (Hooked* k : staying) {
        EXPECT_FALSE(k->isRunning());
        EXPECT_EQ(k->exits, 1);
    }
}

TEST_F(NodeTree, TreeEditsKeepReferencesRight) {
    eng::RefPtr<ProbeNode> root(ProbeNode::create(&log, "root"));
    auto* a = ProbeNode::create(&log, "a");
    auto* b = ProbeNode::create(&log, "b");
    root->addChild(a, 0, 7);
    root->addChild(b);
    root->addChild(a);  // already has a parent: ignored
    root->addChild(root.get());
    EXPECT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(root->getChildByTag(7), a);
    EXPECT_EQ(a->getParent(), root.get());

    auto* user = ProbeNode::create(&log, "user");
    a->setUserObject(user);
    eng::AutoreleasePool::getInstance().clear();
    EXPECT_TRUE(log.empty());  // all held by the tree

    root->removeChildByTag(7);
    EXPECT_EQ(log, (Log{"~a", "~user"}));
    root->removeAllChildren();
    EXPECT_EQ(log, (Log{"~a", "~user", "~b"}));
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeTree, ANodeMayRemoveItselfFromItsOwnStepOrCallBack) {
    // The scene holds the only reference: removal from inside must not free the node
    // while its step is still running.
    struct SelfRemover : eng::Node {
        bool removed = false;
        void update(float) override {
            removeFromParent();
            removed = true;  // touches the node after its last outside reference went
        }
    };
    eng::Scene* scene = runScene();
    auto* stepper = eng::createAutoreleased<SelfRemover>();
    scene->addChild(stepper);
    auto* timed = ProbeNode::create(&log, "timed");
    scene->addChild(timed);
    director()->tick(1);  // the pool lets go of both
    stepper->scheduleUpdate();
    timed->scheduleOnce(
        [timed](float) {
            timed->removeFromParent();
            timed->setName("still here");
        },
        0.f, "bye");
    director()->tick(2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(log, (Log{"enter timed", "exit timed", "~still here"}));
}

}  // namespace
