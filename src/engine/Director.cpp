/*
 * Turns elapsed host time into fixed game ticks and routes each tick's work to the scene, overlay,
 * actions and scheduler. Public setters and queue calls mostly just record into one shared state
 * block, and runTick() then consumes it in a set order: pending scene, due input, hook, updates,
 * pool drain. Touches and keys, queued or immediate, end in deliverTouches() and deliverKey(),
 * which ask inputLayers() for the eligible layers sorted topmost first. Handlers may change
 * scenes, layers or the queue while they run, so the code takes work out of shared members or
 * holds references before calling them.
 */
#include "engine/Director.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"

namespace eng {

namespace {
// Slack for comparing times that were built by adding ticks up.
constexpr double kClockSlack = 1e-9;
}  // namespace

// Touch state that outlives a single delivery. An id without a claim is offered to every eligible
// layer; a claimed one goes to its claimant alone. The layer pointers here keep nothing alive, so
// unregisterInputLayer() has to remove them.
struct Director::InputState {
    std::map<int, RefPtr<Touch>> touches;    // down at the moment, by id
    std::unordered_map<int, Layer*> claims;  // touch id -> the layer that claimed it
};

Director* Director::getInstance() {
    // Never destroyed: nodes anywhere may still reach it while the process ends.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(makeRef<Scheduler>()),
      actionManager_(makeRef<ActionManager>()),
      input_(std::make_unique<InputState>()) {}

// Defined here because unique_ptr needs the complete InputState to delete it, and the header only
// declares that type.
Director::~Director() = default;

EventDispatcher* Director::getEventDispatcher() const {
    return &EventDispatcher::getInstance();
}

// --- scenes -----------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    // Stored before onEnter(), so code run on entry already sees this scene from
    // getRunningScene().
    runningScene_ = RefPtr<Scene>(scene);
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // With nothing running there is no old scene to wait for, so the new one starts at once. The
    // two functions forward to each other under opposite conditions and so cannot loop.
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // Only recorded here, so a handler of the running scene can ask for a replacement and still
    // finish inside a live scene. A second request before the swap overwrites the first.
    nextScene_ = RefPtr<Scene>(scene);
}

void Director::swapScenes() {
    if (!nextScene_) return;
    // Taken out before any call-back runs, so a replaceScene() made from onExit() or onEnter() is
    // kept for the next swap instead of being overwritten.
    RefPtr<Scene> next = std::move(nextScene_);
    // Replacing the running scene with itself drops the request without an exit and re-entry.
    if (next == runningScene_) return;
    if (runningScene_) {
        runningScene_->onExit();
        runningScene_->cleanup();
    }
    // Drops the director's reference to the old scene, which is why its exit and cleanup come
    // first.
    runningScene_ = next;
    next->onEnter();
}

void Director::setOverlayNode(Node* node) {
    if (node == overlay_.get()) return;
    // This local reference keeps the old overlay alive through its exit and cleanup, after the
    // member already names the new one.
    RefPtr<Node> old = std::move(overlay_);
    overlay_ = RefPtr<Node>(node);
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
        // Not released at once: the old overlay may be the one whose handler is running.
        old->retain();  // handed to the pool below, which drops it at the next drain
        old->autorelease();
    }
    if (node && !node->isRunning()) node->onEnter();
}

// --- running ----------------------------------------------------------------------------

void Director::pause() {
    state_.paused = true;
}
void Director::resume() {
    state_.paused = false;
}
void Director::stopAnimation() {
    state_.animating = false;
}
void Director::startAnimation() {
    state_.animating = true;
}

// Zero, negative and NaN intervals are ignored and the previous value stays.
void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0) state_.animationInterval = seconds;
}

int Director::mainLoop(double elapsedSeconds) {
    if (!(elapsedSeconds > 0.0)) elapsedSeconds = 0.0;  // also NaN
    state_.now += elapsedSeconds;
    int ran = 0;
    if (!state_.animating) {
        // Time passes unused; queued input waits for the next tick.
        state_.nextTickTime = std::max(state_.nextTickTime, state_.now);
    } else {
        // The slack lets a tick run when rounding in the summed times leaves the clock a hair
        // short of the tick's end; otherwise that tick would slip to the next frame.
        while (ran < state_.maxTicksPerFrame &&
               state_.nextTickTime + kTickSeconds <= state_.now + kClockSlack) {
            runTick();
            ++ran;
        }
        // Example with the default cap of 5, starting level: 0.21 s is 12.6 ticks. Five run,
        // leaving 7.6 owed; floor gives 7, the clock skips those, and 0.6 of a tick waits for the
        // next frame. Skipped ticks move getTime() but not getTickCount().
        const double behind = state_.now - state_.nextTickTime;
        if (behind + kClockSlack >= kTickSeconds) {
            // Over the cap: drop the whole ticks still owed, keep the fraction.
            state_.nextTickTime += std::floor((behind + kClockSlack) / kTickSeconds) * kTickSeconds;
        }
    }
    // Also needed when no tick ran, since objects may have been autoreleased between frames.
    AutoreleasePool::getInstance().clear();
    return ran;
}

void Director::tick(int count) {
    for (int i = 0; i < count; ++i) runTick();
    // Ticks run by hand can push the game clock past the host time. Without this, mainLoop() would
    // run nothing until the host time had caught up. A host time already ahead is left alone.
    state_.now = std::max(state_.now, state_.nextTickTime);
}

void Director::runTick() {
    // Comes before input, so this tick's touches and keys reach the new scene and not the one
    // being replaced.
    swapScenes();
    const double end = state_.nextTickTime + kTickSeconds;
    applyQueuedInput(end);
    if (tickHook_) tickHook_();
    if (!state_.paused) {
        const float dt = float(kTickSeconds);
        actionManager_->update(dt);
        scheduler_->update(dt);
    }
    // Advanced only after all the work, so getTime() called from a handler, the hook or an action
    // gives the start of the current tick.
    state_.nextTickTime = end;
    ++state_.tickCount;
    AutoreleasePool::getInstance().clear();
}

void Director::drawScene(Renderer& renderer) {
    // Lets a pending scene show up even when no tick ran since the request, for example while the
    // animation is stopped.
    swapScenes();
    if (runningScene_) runningScene_->visit(renderer, AffineTransform::IDENTITY, 255);
    if (overlay_) overlay_->visit(renderer, AffineTransform::IDENTITY, 255);
}

// --- geometry ---------------------------------------------------------------------------

void Director::setDesignResolutionSize(float width, float height) {
    // Written as a negated comparison so NaN is refused along with zero and negatives.
    // updateViewport() divides by this size, and the conversions divide by the scale made from it.
    if (!(width > 0.f) || !(height > 0.f)) return;
    state_.designSize = Size(width, height);
    updateViewport();
}

void Director::setFrameSize(float width, float height) {
    if (!(width > 0.f) || !(height > 0.f)) return;
    state_.frameSize = Size(width, height);
    updateViewport();
}

void Director::updateViewport() {
    // The smaller ratio makes both axes fit. Design 480 x 320 in a 960 x 800 frame gives min(2,
    // 2.5) = 2, so the area is 960 x 640 and the viewport starts at (0, 80), with 80 pixel borders
    // above and below.
    state_.viewScale = std::min(state_.frameSize.width / state_.designSize.width,
                                state_.frameSize.height / state_.designSize.height);
    const float w = state_.designSize.width * state_.viewScale;
    const float h = state_.designSize.height * state_.viewScale;
    state_.viewport =
        Rect((state_.frameSize.width - w) * 0.5f, (state_.frameSize.height - h) * 0.5f, w, h);
}

// Removes the border, scales down, then flips y. With scale 2 and viewport origin (0, 80), pixel
// (100, 180) becomes (50, 320 - 100 / 2) = (50, 270); convertToUI() takes that back to (100, 180).
Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    return {(viewPoint.x - state_.viewport.origin.x) / state_.viewScale,
            state_.designSize.height - (viewPoint.y - state_.viewport.origin.y) / state_.viewScale};
}

Vec2 Director::convertToUI(const Vec2& glPoint) const {
    return {glPoint.x * state_.viewScale + state_.viewport.origin.x,
            (state_.designSize.height - glPoint.y) * state_.viewScale + state_.viewport.origin.y};
}

void Director::setContentScaleFactor(float factor) {
    if (!(factor > 0.f)) return;
    state_.contentScaleFactor = factor;
    // Textures loaded from now on report their size in points of this screen class.
    TextureCache::getInstance().setContentScale(factor);
}

// --- input ------------------------------------------------------------------------------

namespace {

// Keeps the queue sorted by time, which applyQueuedInput() relies on to split it at the first item
// not yet due.
template <class Q>
void insertByTime(std::vector<Q>& queue, Q item) {
    // After every item with the same time: equal times keep the order they came in.
    auto it = std::upper_bound(queue.begin(), queue.end(), item.time,
                               [](double t, const Q& q) { return t < q.time; });
    queue.insert(it, std::move(item));
}

}  // namespace

void Director::queueTouches(TouchPhase phase, const std::vector<ViewTouch>& touches, double time) {
    insertByTime(state_.queue, QueuedInput{QueuedInput::Kind::Touches, time, phase, touches, 0});
}

void Director::queueKeyPressed(int keyCode, double time) {
    // The phase and the empty touch list are fillers: for key kinds only the key code is read on
    // delivery.
    insertByTime(state_.queue,
                 QueuedInput{QueuedInput::Kind::KeyPressed, time, TouchPhase::Began, {}, keyCode});
}

void Director::queueKeyReleased(int keyCode, double time) {
    insertByTime(state_.queue,
                 QueuedInput{QueuedInput::Kind::KeyReleased, time, TouchPhase::Began, {}, keyCode});
}

void Director::handleTouches(TouchPhase phase, const std::vector<ViewTouch>& touches) {
    deliverTouches(phase, touches);
}

void Director::handleKeyPressed(int keyCode) {
    deliverKey(true, keyCode);
}
void Director::handleKeyReleased(int keyCode) {
    deliverKey(false, keyCode);
}

std::size_t Director::activeTouchCount() const {
    return input_->touches.size();
}

void Director::applyQueuedInput(double tickEnd) {
    // Input stamped on a tick boundary belongs to the tick that starts there.
    auto due =
        std::find_if(state_.queue.begin(), state_.queue.end(),
                     [tickEnd](const QueuedInput& q) { return !(q.time + kClockSlack < tickEnd); });
    if (due == state_.queue.begin()) return;
    // Taken out first: handlers may queue more input.
    std::vector<QueuedInput> now(std::make_move_iterator(state_.queue.begin()),
                                 std::make_move_iterator(due));
    // Input queued by a handler during the loop below lands in the remaining queue, so it waits
    // for the next tick even if its time is already past.
    state_.queue.erase(state_.queue.begin(), due);
    for (const QueuedInput& q : now) {
        switch (q.kind) {
            case QueuedInput::Kind::Touches:
                deliverTouches(q.phase, q.touches);
                break;
            case QueuedInput::Kind::KeyPressed:
                deliverKey(true, q.keyCode);
                break;
            case QueuedInput::Kind::KeyReleased:
                deliverKey(false, q.keyCode);
                break;
        }
    }
}

void Director::registerInputLayer(Layer* layer) {
    // A layer is listed once at most; a duplicate would get each event twice. Registration order
    // does not matter, as inputLayers() sorts by drawing order.
    if (layer && std::find(inputLayers_.begin(), inputLayers_.end(), layer) == inputLayers_.end())
        inputLayers_.push_back(layer);
}

void Director::unregisterInputLayer(Layer* layer) {
    std::erase(inputLayers_, layer);
    // Claims go with the layer so none points at a destroyed one. A touch still down becomes
    // unclaimed, and its next event is offered to all eligible layers.
    std::erase_if(input_->claims, [layer](const auto& kv) { return kv.second == layer; });
}

namespace {

// Root first, `node` last.
std::vector<const Node*> pathFromRoot(const Node* node) {
    std::vector<const Node*> path;
    for (const Node* n = node; n; n = n->getParent()) path.push_back(n);
    std::reverse(path.begin(), path.end());
    return path;
}

// The position in the parent's child list stands for the drawing order among siblings.
std::size_t drawIndex(const Node* parent, const Node* child) {
    const auto& children = parent->getChildren();
    return std::size_t(std::find(children.begin(), children.end(), child) - children.begin());
}

// Whether `a` is drawn after (above) `b`; both in one tree.
bool drawnAbove(const std::vector<const Node*>& a, const std::vector<const Node*>& b) {
    // Counts the shared leading nodes. For root/A/X against root/B it stops at 1, and the order of
    // A and B under root decides. Both paths must share a root, or the k - 1 below would
    // underflow. Equal paths give false, as std::sort requires.
    std::size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    // One is an ancestor of the other: a parent draws after its negative-z children and
    // before the rest.
    if (k == a.size()) return k < b.size() && b[k]->getLocalZOrder() < 0;
    if (k == b.size()) return a[k]->getLocalZOrder() >= 0;
    return drawIndex(a[k - 1], a[k]) > drawIndex(b[k - 1], b[k]);
}

// One hidden ancestor is enough to take a layer out of input.
bool visibleUpToRoot(const std::vector<const Node*>& path) {
    return std::all_of(path.begin(), path.end(), [](const Node* n) { return n->isVisible(); });
}

}  // namespace

// Collects the layers that may take this kind of input now, overlay layers ahead of scene layers,
// each group topmost first. The groups are sorted apart because drawnAbove() can only compare
// nodes of one tree. Layers whose root is neither the overlay nor the running scene are left out.
std::vector<Layer*> Director::inputLayers(bool touch) const {
    const bool sceneTakesInput = !(overlay_ && state_.overlayModal);
    struct Candidate {
        Layer* layer;
        std::vector<const Node*> path;
    };
    std::vector<Candidate> overlay, scene;
    for (Layer* layer : inputLayers_) {
        if (!(touch ? layer->isTouchEnabled() : layer->isKeyboardEnabled())) continue;
        if (!layer->isRunning()) continue;
        std::vector<const Node*> path = pathFromRoot(layer);
        if (!visibleUpToRoot(path)) continue;
        if (overlay_ && path.front() == overlay_.get())
            overlay.push_back({layer, std::move(path)});
        else if (sceneTakesInput && runningScene_ && path.front() == runningScene_.get())
            scene.push_back({layer, std::move(path)});
    }
    auto topmostFirst = [](const Candidate& x, const Candidate& y) {
        return drawnAbove(x.path, y.path);
    };
    std::sort(overlay.begin(), overlay.end(), topmostFirst);
    std::sort(scene.begin(), scene.end(), topmostFirst);
    std::vector<Layer*> out;
    out.reserve(overlay.size() + scene.size());
    for (auto& c : overlay) out.push_back(c.layer);
    for (auto& c : scene) out.push_back(c.layer);
    return out;
}

// Updates the touch table first, then offers the batch to the layers from the top down, each
// getting only the touches it is entitled to.
void Director::deliverTouches(TouchPhase phase, const std::vector<ViewTouch>& views) {
    InputState& in = *input_;
    const bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    std::vector<RefPtr<Touch>> batch;
    for (const ViewTouch& v : views) {
        // Converted at delivery and not when queued, so a window resized in between is taken into
        // account.
        const Vec2 location = convertToGL(v.point);
        if (phase == TouchPhase::Began) {
            RefPtr<Touch> touch = makeRef<Touch>();
            touch->setTouchInfo(v.id, location);
            touch->setFromKey(v.fromKey);
            in.touches[v.id] = touch;
            // An id that begins again is a new touch, so a claim left by its earlier use must not
            // carry over.
            in.claims.erase(v.id);
            batch.push_back(std::move(touch));
        } else {
            // Moves and ends of touches that never began are not delivered.
            auto it = in.touches.find(v.id);
            if (it == in.touches.end()) continue;
            it->second->moveTo(location);
            batch.push_back(it->second);
        }
    }
    // Removed before the handlers run, so activeTouchCount() no longer counts them there; the
    // batch keeps the objects alive.
    if (ending)
        for (const auto& t : batch) in.touches.erase(t->getId());
    if (batch.empty()) return;

    const std::vector<Layer*> found = inputLayers(true);
    // Kept alive through the delivery: a handler may remove any of them.
    std::vector<RefPtr<Layer>> layers(found.begin(), found.end());
    // A claim by a layer that no longer takes touches is void.
    std::erase_if(in.claims, [&found](const auto& kv) {
        return std::find(found.begin(), found.end(), kv.second) == found.end();
    });

    Event event(Event::Type::Touch, phase);
    for (const RefPtr<Layer>& layerRef : layers) {
        Layer* layer = layerRef.get();
        // Still wanted? An earlier handler may have disabled or removed it.
        if (!layer->isTouchEnabled() || !layer->isRunning() ||
            std::find(inputLayers_.begin(), inputLayers_.end(), layer) == inputLayers_.end())
            continue;
        // Claims made in this same Began hide a touch from the layers below. If the top layer
        // claims touch 1 of 1 and 2, the next layer sees only 2. In later phases the claimant gets
        // 1 and 2, and the others still only 2.
        std::vector<Touch*> mine;
        for (const auto& t : batch) {
            auto claim = in.claims.find(t->getId());
            if (claim == in.claims.end() || (phase != TouchPhase::Began && claim->second == layer))
                mine.push_back(t.get());
        }
        if (mine.empty()) continue;
        // The event gathers claims across all layers, so entries from this index on are the ones
        // this layer's handler added.
        const std::size_t claimedBefore = event.claimedTouches().size();
        switch (phase) {
            case TouchPhase::Began:
                layer->onTouchesBegan(mine, &event);
                break;
            case TouchPhase::Moved:
                layer->onTouchesMoved(mine, &event);
                break;
            case TouchPhase::Ended:
                layer->onTouchesEnded(mine, &event);
                break;
            case TouchPhase::Cancelled:
                layer->onTouchesCancelled(mine, &event);
                break;
        }
        const auto& claimed = event.claimedTouches();
        for (std::size_t k = claimedBefore; k < claimed.size(); ++k) {
            const Touch* t = claimed[k];
            // A claim counts only for a touch this layer was given, and only if the layer is still
            // running after its handler.
            if (std::find(mine.begin(), mine.end(), t) != mine.end() && layer->isRunning())
                in.claims[t->getId()] = layer;
        }
        if (event.isPropagationStopped()) break;
    }
    // Claims are dropped only now, because the loop above needs them to find the layer that gets
    // the end of each touch.
    if (ending)
        for (const auto& t : batch) in.claims.erase(t->getId());
}

// Keys have no claims: every eligible layer gets each one, topmost first. The second check skips
// layers that an earlier handler disabled or removed.
void Director::deliverKey(bool pressed, int keyCode) {
    const std::vector<Layer*> found = inputLayers(false);
    std::vector<RefPtr<Layer>> layers(found.begin(), found.end());
    for (const RefPtr<Layer>& layerRef : layers) {
        Layer* layer = layerRef.get();
        if (!layer->isKeyboardEnabled() || !layer->isRunning() ||
            std::find(inputLayers_.begin(), inputLayers_.end(), layer) == inputLayers_.end())
            continue;
        if (pressed)
            layer->onKeyPressed(keyCode);
        else
            layer->onKeyReleased(keyCode);
    }
}

// --- tests ------------------------------------------------------------------------------

void Director::reset() {
    // Dropped first, so a scene still waiting is released without ever being entered.
    nextScene_.reset();
    if (runningScene_) {
        runningScene_->onExit();
        runningScene_->cleanup();
        runningScene_.reset();
    }
    // Goes through the setter so the overlay exits and is cleaned up as usual. That hands it to
    // the autorelease pool, one reason the pool is cleared last.
    setOverlayNode(nullptr);
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    *input_ = InputState();
    EventDispatcher::getInstance().removeAllCustomEventListeners();
    // Also empties the input queue. The tick hook is a separate member, so it survives.
    state_ = State();
    AutoreleasePool::getInstance().clear();
}

}  // namespace eng
