/*
 * Keeps a tree of nodes and takes it through entering, drawing and leaving the running scene. The
 * tree functions own one reference per child and set its parent link, while the sort runs lazily,
 * when the list is next drawn or handed out. Entering resumes a node and then its children;
 * leaving pauses them in the same order. Actions and timed calls are passed to the shared action
 * manager and scheduler with the node as target, and start held if the node is paused. Drawing
 * multiplies transforms and opacity down from the parent, while the world queries climb the parent
 * links instead.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Touch.h"

namespace eng {

namespace {
// Shared by every node so that equal z-orders keep the order in which children arrived,
// whichever parent they arrive in.
std::uint64_t g_orderOfArrival = 0;
}  // namespace

// Both managers are taken from the director once and later used without a null check, so they must
// exist before the first node is made.
Node::Node() {
    Director* director = Director::getInstance();
    scheduler_ = RefPtr<Scheduler>(director->getScheduler());
    actionManager_ = RefPtr<ActionManager>(director->getActionManager());
}

// No onExit is sent from here. The parent link is cleared before the release because a child that
// someone else retains outlives this node and would otherwise point at freed memory.
Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();  // the one children_ held
    }
    children_.clear();
    // The scheduler does not keep its targets alive; nothing may call us after this.
    scheduler_->unscheduleAllForTarget(this);
    actionManager_->removeAllActionsFromTarget(this);
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

// --- geometry -------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    position_ = position;
}
void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
}
Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}
// Writes both factors directly, so an override of setScaleX or setScaleY is not called from here;
// the two-argument form does go through them.
void Node::setScale(float scale) {
    scaleX_ = scale;
    scaleY_ = scale;
}
void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}
void Node::setScaleX(float sx) {
    scaleX_ = sx;
}
void Node::setScaleY(float sy) {
    scaleY_ = sy;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}
void Node::setVisible(bool visible) {
    visible_ = visible;
}

// --- opacity and colour -----------------------------------------------------------------

void Node::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
}

// Climbs the parents until one is missing or a node does not cascade. The product is taken as
// unsigned and divided by 255 rounding down: 128 under a parent showing 128 gives 16384 / 255 =
// 64, and 255 leaves the other factor unchanged.
std::uint8_t Node::getDisplayedOpacity() const {
    if (!cascadeOpacity_ || !parent_) return opacity_;
    return static_cast<std::uint8_t>(unsigned(opacity_) * parent_->getDisplayedOpacity() / 255u);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
}

void Node::setUserObject(Ref* object) {
    userObject_ = RefPtr<Ref>(object);
}

// --- tree -------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // The shorter forms keep the z-order and tag the child already has and end in the
    // three-argument form, which does the work.
    if (child) addChild(child, child->localZOrder_, child->tag_);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->tag_);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // A child has one parent; adding it twice, or a node to itself, is ignored.
    if (!child || child->parent_ || child == this) return;
    child->retain();  // the reference children_ holds
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    // Arrival numbers are unique, which gives the sort a definite order among equal z-orders.
    child->orderOfArrival_ = ++g_orderOfArrival;
    children_.push_back(child);
    childrenDirty_ = true;
    // Comes last, so that onEnter sees the child fully linked. Under a parent that is not running,
    // the child waits for the parent's own onEnter.
    if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) detachChild(child, std::size_t(it - children_.begin()), cleanup);
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // Keep the child alive through its exit, even if a handler drops other references.
    const RefPtr<Node> keep(child);
    // The parent link is still set during onExit and cleanup, so overrides can reach the parent. A
    // child that was never entered gets no onExit.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit may have rearranged the children; find the child again.
    if (index >= children_.size() || children_[index] != child) {
        auto it = std::find(children_.begin(), children_.end(), child);
        index = it == children_.end() ? children_.size() : std::size_t(it - children_.begin());
    }
    // If a handler already took the child out, the index equals the size and nothing is released
    // here; a second release would drop a reference this list no longer owns.
    if (index < children_.size()) {
        children_.erase(children_.begin() + std::ptrdiff_t(index));
        child->parent_ = nullptr;
        child->release();  // the one children_ held
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// The list is swapped out first, so handlers see a parent with no children. A removeChild call
// from one of them finds nothing to erase, which leaves the single release to this loop, and
// children added meanwhile land in the new list and stay.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> old;
    old.swap(children_);
    childrenDirty_ = false;
    for (Node* child : old) {
        if (child->running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
        child->release();  // the one children_ held
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Only marks the list as unsorted. The new arrival number puts the child after its equals even
// when the z-order is unchanged.
void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++g_orderOfArrival;
    childrenDirty_ = true;
}

// With a parent, this must go through reorderChild so that the siblings get sorted again. Without
// one, the value is just stored, and the one-argument addChild uses it later.
void Node::setLocalZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZOrder_ = z;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // std::sort is not stable, so the arrival number has to break ties. Children with z-order and
    // arrival (0, 7), (-1, 9) and (0, 3) end up as (-1, 9), (0, 3), (0, 7).
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// Returns the live list, not a copy: adding, removing or sorting children while iterating over it
// can invalidate the iterators.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

// Searches direct children only and does not sort first, so among equal tags the winner depends on
// the list's current order.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

// --- running scene ----------------------------------------------------------------------

// A child's onEnter or onExit may add, remove or reorder its siblings (and sorting them
// moves them about in children_), so both walk a held copy of the list. Children added
// meanwhile are entered by addChild itself; removed ones are left alone.
void Node::onEnter() {
    // Set before the children are visited, so that a child added from a sibling's onEnter is
    // entered at once by addChild.
    running_ = true;
    resume();
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : children) {
        // Checked for each child because an earlier one may have removed this child, entered it
        // already, or taken this node out of the scene.
        if (child->parent_ == this && running_ && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    running_ = false;
    pause();
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : children) {
        if (child->parent_ == this && !running_ && child->running_) child->onExit();
    }
}

// Works down the whole subtree but leaves the tree itself intact; parent links and references stay
// as they are.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// --- transforms -------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    // Anchor to the origin, scale, turn clockwise, then move the anchor to the position.
    float cosR = 1.f, sinR = 0.f;
    if (rotation_ != 0.f) {
        const float radians = rotation_ * std::numbers::pi_v<float> / 180.f;
        cosR = std::cos(radians);
        sinR = std::sin(radians);
    }
    AffineTransform t;
    t.a = scaleX_ * cosR;
    t.b = -scaleX_ * sinR;
    t.c = scaleY_ * sinR;
    t.d = scaleY_ * cosR;
    const Vec2 anchor = getAnchorPointInPoints();
    // Chosen so that the anchor lands exactly on the position. For a 100 x 50 node anchored at
    // (0.5, 0.5), placed at (200, 100) with scale 2 and no rotation, the anchor is (50, 25) in
    // points and the translation becomes (200 - 100, 100 - 50) = (100, 50).
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // The node's own transform applies first, then each parent's outwards; concatenation is
    // order-dependent, so the climb cannot be reversed.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// The anchor is subtracted after the conversion, so the world point under the anchor gives (0, 0).
// convertToWorldSpaceAR adds it before converting, which makes the two inverse.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

// Uses the node's own content size only; children that stick out do not enlarge it.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(
        Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

// --- actions ----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    actionManager_->addAction(action, this, paused_);
    return action;
}

void Node::stopAllActions() {
    actionManager_->removeAllActionsFromTarget(this);
}
// An action that belongs to another node is left running.
void Node::stopAction(Action* action) {
    if (action && action->getOriginalTarget() == this) actionManager_->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actionManager_->removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actionManager_->getActionByTag(tag, this);
}
int Node::getNumberOfRunningActions() const {
    return actionManager_->getNumberOfRunningActionsInTarget(this);
}

// --- scheduling -------------------------------------------------------------------------

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // Held through the step, so a node that drops its last reference from inside (say, by
    // removing itself from its parent) finishes the step first.
    scheduler_->scheduleUpdate(this, priority, paused_, [this](float dt) {
        RefPtr<Node> hold(this);
        update(dt);
    });
}

void Node::unscheduleUpdate() {
    scheduler_->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(SchedulerFunc callback, const std::string& key) {
    schedule(std::move(callback), 0.f, kRepeatForever, 0.f, key);
}

void Node::schedule(SchedulerFunc callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
}

void Node::schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    if (!callback) return;
    // The wrapper captures a bare pointer to the node, so the work must be unscheduled before the
    // node dies, as the destructor does. The inner reference keeps the node alive until the
    // call-back returns.
    scheduler_->schedule(
        [this, cb = std::move(callback)](float dt) {
            RefPtr<Node> hold(this);
            cb(dt);
        },
        this, interval, repeat, delay, paused_, key);
}

// A repeat count of 0 means one run, after the delay.
void Node::scheduleOnce(SchedulerFunc callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    scheduler_->unschedule(key, this);
}
void Node::unscheduleAllCallbacks() {
    scheduler_->unscheduleAllForTarget(this);
}
bool Node::isScheduled(const std::string& key) const {
    return scheduler_->isScheduled(key, this);
}

void Node::pause() {
    paused_ = true;
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
}

// --- drawing ----------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform,
                 std::uint8_t parentOpacity) {
    if (!visible_) return;
    // The node's own transform comes first, then the parent's, which already reaches the world.
    const AffineTransform transform = getNodeToParentTransform().concat(parentTransform);
    const std::uint8_t opacity =
        cascadeOpacity_ ? std::uint8_t(unsigned(opacity_) * parentOpacity / 255u) : opacity_;
    // Sorting must precede the split below, which relies on negative z-orders coming first. With
    // children at -1, 0 and 2, the one at -1 is drawn, then this node, then 0 and 2 on top.
    sortChildrenIfNeeded();
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, transform, opacity);
    draw(renderer, transform, opacity);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, transform, opacity);
}

void Node::draw(Renderer&, const AffineTransform&, std::uint8_t) {}

}  // namespace eng
