#pragma once
// Timed actions: moves, scales, rotations, fades, blinking, delays, and the composites
// that run other actions one after another (Sequence), together (Spawn) or again (Repeat,
// RepeatForever). The "By" actions change the target relative to where it was at start;
// the "To" actions end on the given value exactly.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace eng {

class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    // Moves made by others while this runs (another MoveBy, game code) are kept: the
    // offset is applied on top of them.
    void update(float t) override;
    MoveBy* clone() const override;

  protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

  private:
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

  protected:
    float argX_ = 1.f, argY_ = 1.f;  // as given to create
    float startX_ = 1.f, startY_ = 1.f;
    float endX_ = 1.f, endY_ = 1.f;
};

// Multiplies the scale at start by the factor.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
};

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float deltaDegrees);
    bool init(float duration, float deltaDegrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;

  private:
    float delta_ = 0.f;
    float start_ = 0.f;
};

// Opacity from the value at start to the given one.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool init(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

  protected:
    std::uint8_t to_ = 255;
    std::uint8_t from_ = 255;
};

// To 255.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

// To 0.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

// Toggles visibility `times` times over the duration (each blink: hidden for the first
// half of its slice, shown for the second); the visibility at start is restored at stop.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, unsigned times);
    bool init(float duration, unsigned times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;

  private:
    unsigned times_ = 1;
    bool originalVisible_ = true;
};

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    void update(float) override {}
    DelayTime* clone() const override;
};

// The ways to create an action made of parts: create({a, b}), create(vector), create(a, b,
// c) and the traditional create(a, b, c, nullptr). Null parts are skipped by init.
template <class Derived>
class CreatedFromParts {
  public:
    static Derived* create(const std::vector<FiniteTimeAction*>& parts) {
        return createAutoreleased<Derived>(parts);
    }
    static Derived* create(std::initializer_list<FiniteTimeAction*> parts) {
        return create(std::vector<FiniteTimeAction*>(parts));
    }
    template <class... Rest>
    requires(std::is_convertible_v<Rest, FiniteTimeAction*>&&...) static Derived* create(
        FiniteTimeAction* first, Rest... rest) {
        return create(
            std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
};

// Where a run of parts one after another stands (Sequence's parts, Repeat's runs).
struct PartsInOrder {
    struct Part {
        FiniteTimeAction* action;
        double start;  // seconds from the start of the whole
    };
    std::size_t current = 0;  // first part not yet finished
    bool started = false;     // whether `current` has been started on the target

    void restart() {
        current = 0;
        started = false;
    }
    // Brings the parts up to `now` (seconds; t >= 1 finishes them all): a part is started
    // when reached; a finished one gets update(1) and stop() and the next runs within the
    // same update. Stops early once `target` is cleared (a part stopped the whole).
    void run(Node* const& target, float t, double now, std::size_t count,
             const std::function<Part(std::size_t)>& partAt);
    // Stops the part that is running, if any.
    void stop(const std::function<Part(std::size_t)>& partAt, std::size_t count);
};

// Runs its parts one after another; its duration is their sum. Parts that take no time
// run within the same update as the part before them, in order, so a sequence of
// zero-length parts finishes on its first step. Null parts are skipped.
class Sequence : public ActionInterval, public CreatedFromParts<Sequence> {
  public:
    bool init(const std::vector<FiniteTimeAction*>& parts);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Sequence* clone() const override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    std::vector<double> starts_;  // start time of each part
    PartsInOrder run_;
};

// Runs its parts together; its duration is the longest part's. Null parts are skipped.
class Spawn : public ActionInterval, public CreatedFromParts<Spawn> {
  public:
    bool init(const std::vector<FiniteTimeAction*>& parts);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Spawn* clone() const override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    std::vector<bool> finished_;
};

// Runs the inner action `times` times; each run restarts it on the target.
class Repeat : public ActionInterval {
  public:
    // Null when action is.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Repeat* clone() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

  private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    PartsInOrder run_;  // one part per run
};

// Runs the inner action again and again until stopped. Time left over when a run ends is
// carried into the next run; an inner action of zero length runs once per tick.
class RepeatForever : public Action {
  public:
    // Null when action is.
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

  private:
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace eng
