#pragma once
// Timed changes of a node. An action is started on a target (startWithTarget), stepped
// once per tick with the tick's dt (step), and maps its progress to update(t) with t in
// [0, 1] (easing may briefly push it outside). The last update of a finite action is
// always update(1), and update(1) lands on the end value exactly, free of rounding.
// Zero-length actions complete on their first step. clone() gives a fresh, unstarted copy.
//
// Every create() hands back an autoreleased object, never null, except the ones that wrap
// another action (an ease, Repeat, RepeatForever), which are null without it; runAction (or
// a containing action) keeps it. Grouped declarations: ActionInterval.h (timed), ActionInstant.h
// (immediate), ActionEase.h (easing); Actions.h includes all of them.

#include "engine/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const = 0;

    virtual void startWithTarget(Node* target);
    // Ends the action early or after its last update; the target is forgotten.
    virtual void stop();
    virtual void step(float dt) = 0;
    virtual void update(float t);
    virtual bool isDone() const;

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    // The node the action was started on; it stays set after stop().
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration > 0.f ? duration : 0.f; }

    FiniteTimeAction* clone() const override = 0;

  protected:
    float duration_ = 0.f;
};

// An action that runs over its duration. Elapsed time is kept in double precision and the
// action completes on the tick where it reaches the duration (within a microsecond), so a
// one-second action at 60 ticks a second ends on tick 60.
class ActionInterval : public FiniteTimeAction {
  public:
    static constexpr double kTimeEpsilon = 1e-6;

    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    // Time since start; may run past the duration on the last tick.
    double getElapsed() const { return elapsed_; }

    ActionInterval* clone() const override = 0;

  protected:
    double elapsed_ = 0.0;
    bool done_ = false;
};

// An action that does its work at once, on its first step.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

    ActionInstant* clone() const override = 0;

  protected:
    bool done_ = false;
};

}  // namespace eng
