#pragma once
// Touches as the layers see them, and the event handed along with them. Every location is
// in design units (origin bottom-left, y up); the director converts from window pixels.

#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Touch : public Ref {
  public:
    Touch() = default;

    int getId() const { return id_; }
    // Where the touch is now, where it was at the previous event, and where it began.
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // Starts a touch: all three locations become `location`.
    void setTouchInfo(int id, const Vec2& location) {
        id_ = id;
        location_ = previous_ = start_ = location;
    }
    // Moves it: the old location becomes the previous one.
    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }
    // A touch that a key or pad button stands in for (the desktop's centre touch): the
    // game's tap, but no press on a menu button, which takes keys through its focus.
    bool isFromKey() const { return fromKey_; }
    void setFromKey(bool fromKey) { fromKey_ = fromKey; }

  private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
    bool fromKey_ = false;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One delivery of touches or a key to the layers, topmost first. A layer may stop it from
// going further down, and in the began phase it may claim touches: a claimed touch is not
// handed to the layers below, and its later phases go to the claiming layer alone (how a
// menu keeps a press to itself).
class Event {
  public:
    enum class Type { Touch, Keyboard };

    Event(Type type, TouchPhase phase) : type_(type), phase_(phase) {}

    Type getType() const { return type_; }
    // Meaningful for touch events only.
    TouchPhase getPhase() const { return phase_; }

    void stopPropagation() { stopped_ = true; }
    bool isPropagationStopped() const { return stopped_; }

    // Only in the began phase; ignored otherwise.
    void claimTouch(const Touch* touch) {
        if (type_ == Type::Touch && phase_ == TouchPhase::Began) claimed_.push_back(touch);
    }
    // Touches claimed during this delivery so far (by any layer); used by the director.
    const std::vector<const Touch*>& claimedTouches() const { return claimed_; }

  private:
    Type type_;
    TouchPhase phase_;
    bool stopped_ = false;
    std::vector<const Touch*> claimed_;
};

// A touch as a host reports it: an id that stays the same from began to ended, and the
// point in window pixels (origin top-left, y down).
struct ViewTouch {
    int id = 0;
    Vec2 point;
    bool fromKey = false;  // see Touch::isFromKey
};

}  // namespace eng
