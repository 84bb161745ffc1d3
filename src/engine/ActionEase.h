#pragma once
// Easing: wraps a timed action and reshapes its progress. Every curve maps 0 to 0 and 1
// to 1 exactly, so eased actions end on the same values as plain ones.

#include "engine/Action.h"

namespace eng {

// Each create(inner) is null when inner is.
class ActionEase : public ActionInterval {
  public:
    bool init(ActionInterval* inner);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

    // The curve itself, for t in [0, 1].
    virtual float ease(float t) const = 0;

  protected:
    RefPtr<ActionInterval> inner_;
};

class EaseSineIn : public ActionEase {
  public:
    static EaseSineIn* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseSineIn* clone() const override;
};

class EaseSineOut : public ActionEase {
  public:
    static EaseSineOut* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseSineOut* clone() const override;
};

// Pulls back a little before going forward (overshoot 1.70158).
class EaseBackIn : public ActionEase {
  public:
    static EaseBackIn* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseBackIn* clone() const override;
};

// Overshoots the end a little and settles back on it.
class EaseBackOut : public ActionEase {
  public:
    static EaseBackOut* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseBackOut* clone() const override;
};

}  // namespace eng
