#pragma once
// The one director: runs the scene, owns the scheduler and the action manager, keeps the
// window geometry, and turns host time and host input into fixed ticks.
//
// Time. The game advances in ticks of exactly kTickSeconds. A host calls mainLoop() once
// per displayed frame with the time since the previous frame; the director adds it to an
// accumulator and runs as many whole ticks as fit, at most getMaxTicksPerFrame() (surplus
// whole ticks are dropped, a fraction of a tick is kept for the next frame). Headless code
// calls tick(n). Each tick: a pending replaceScene takes effect; queued input that falls
// within the tick is delivered; then, unless paused, the actions step and then the
// scheduler (update steps, then call-backs), each with dt = kTickSeconds; last the
// autorelease pool is drained.
//
// The director's clock (getTime()) is the start of the next tick. Hosts stamp queued input
// in the same clock; input stamped before the next tick's end is delivered in that tick.
//
// Geometry. The design resolution is shown whole (show-all): one uniform scale, centred,
// with borders on the spare axis. Window sizes are in pixels, everything else in design
// units.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class Layer;
class Node;
class Renderer;
class Scene;
class Scheduler;

class Director {
  public:
    static constexpr double kTickSeconds = 1.0 / 60.0;
    static constexpr int kDefaultMaxTicksPerFrame = 5;

    static Director* getInstance();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const;

    // --- scenes -----------------------------------------------------------------------
    // Starts the first scene at once (a later call acts like replaceScene).
    void runWithScene(Scene* scene);
    // Takes effect at the start of the next tick (or the next drawScene): the old scene
    // exits, is cleaned up and released, then the new one enters. No transition.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }

    // A tree drawn above every scene and kept across replaceScene; it is running on its
    // own while set. Its layers get input before the scene's; when modal, the scene's
    // layers get none. Setting another one (or nullptr) makes the old one exit.
    void setOverlayNode(Node* node);
    Node* getOverlayNode() const { return overlay_.get(); }
    void setOverlayModal(bool modal) { state_.overlayModal = modal; }
    bool isOverlayModal() const { return state_.overlayModal; }

    // --- running ----------------------------------------------------------------------
    // Paused: ticks go on (input is delivered, scenes are replaced) but no action or
    // scheduled work advances.
    void pause();
    void resume();
    bool isPaused() const { return state_.paused; }
    // The frame loop. While stopped, mainLoop() runs no ticks and the time passes unused.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return state_.animating; }
    // Asks the host to quit.
    void end() { state_.shouldEnd = true; }
    bool shouldEnd() const { return state_.shouldEnd; }

    // The host's frame rate hint (seconds per displayed frame); the tick stays fixed.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return state_.animationInterval; }

    // Returns the number of ticks run.
    int mainLoop(double elapsedSeconds);
    void tick(int count = 1);
    void setMaxTicksPerFrame(int count) { state_.maxTicksPerFrame = count > 0 ? count : 1; }
    int getMaxTicksPerFrame() const { return state_.maxTicksPerFrame; }
    double getTime() const { return state_.nextTickTime; }
    std::uint64_t getTickCount() const { return state_.tickCount; }

    // Visits the running scene, then the overlay, into the renderer (design units).
    void drawScene(Renderer& renderer);

    // --- geometry ---------------------------------------------------------------------
    void setDesignResolutionSize(float width, float height);
    const Size& getWinSize() const { return state_.designSize; }
    // With show-all the whole design area is visible.
    Size getVisibleSize() const { return state_.designSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return state_.frameSize; }
    // Window pixels per design unit, and where the design area lies in the window (pixels,
    // origin top-left).
    float getViewScale() const { return state_.viewScale; }
    Rect getViewportRect() const { return state_.viewport; }
    // Window pixels (origin top-left, y down) to design units (origin bottom-left, y up),
    // and back.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;
    // 1 for SD assets, 2 for HD: texture pixels per point. Also the texture cache's scale.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return state_.contentScaleFactor; }

    // --- input ------------------------------------------------------------------------
    // Points are in window pixels. Queued input is delivered in the tick its time falls
    // in (director clock); handle* delivers at once.
    void queueTouches(TouchPhase phase, const std::vector<ViewTouch>& touches, double time);
    void queueKeyPressed(int keyCode, double time);
    void queueKeyReleased(int keyCode, double time);
    void handleTouches(TouchPhase phase, const std::vector<ViewTouch>& touches);
    void handleKeyPressed(int keyCode);
    void handleKeyReleased(int keyCode);
    std::size_t queuedInputCount() const { return state_.queue.size(); }
    // Touches down at the moment.
    std::size_t activeTouchCount() const;
    // Whether the player's latest input came from a gamepad, as the host tells it (hints
    // then name the pad's buttons). False until a host says otherwise.
    void setLastInputFromPad(bool fromPad) { state_.lastInputFromPad = fromPad; }
    bool isLastInputFromPad() const { return state_.lastInputFromPad; }

    // Used by Layer: a running layer with input enabled registers itself.
    void registerInputLayer(Layer* layer);
    void unregisterInputLayer(Layer* layer);

    // Work run at the start of every tick, after its input and whether or not the director
    // is paused: answers handed over from other threads arrive through it. Kept by reset().
    void setTickHook(std::function<void()> hook) { tickHook_ = std::move(hook); }

    // For tests: drops the scene (exit + cleanup), the overlay, every scheduled call-back
    // and action, queued input and touches, every custom event listener; restores the
    // defaults (design and frame 480 x 320, scale factor 1, 1/60 s interval, running and
    // animating, clock 0) and drains the autorelease pool.
    void reset();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

  private:
    Director();
    ~Director();

    struct QueuedInput {
        enum class Kind { Touches, KeyPressed, KeyReleased } kind;
        double time;
        TouchPhase phase;
        std::vector<ViewTouch> touches;
        int keyCode;
    };
    struct InputState;

    void runTick();
    void swapScenes();
    void applyQueuedInput(double tickEnd);
    void updateViewport();
    std::vector<Layer*> inputLayers(bool touch) const;
    void deliverTouches(TouchPhase phase, const std::vector<ViewTouch>& touches);
    void deliverKey(bool pressed, int keyCode);

    // Everything reset() puts back; the defaults here are the constructor's too.
    struct State {
        bool overlayModal = false;
        bool paused = false;
        bool animating = true;
        bool shouldEnd = false;
        bool lastInputFromPad = false;
        double animationInterval = 1.0 / 60.0;
        int maxTicksPerFrame = kDefaultMaxTicksPerFrame;
        double now = 0.0;           // host time handed in so far
        double nextTickTime = 0.0;  // start of the next tick
        std::uint64_t tickCount = 0;

        Size designSize{480.f, 320.f};
        Size frameSize{480.f, 320.f};
        float viewScale = 1.f;
        Rect viewport{0.f, 0.f, 480.f, 320.f};
        float contentScaleFactor = 1.f;

        std::vector<QueuedInput> queue;
    };

    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    std::function<void()> tickHook_;

    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    RefPtr<Node> overlay_;
    State state_;

    std::vector<Layer*> inputLayers_;  // registered, not retained
    std::unique_ptr<InputState> input_;
};

}  // namespace eng
