#pragma once
// Input waiting for the tick it falls in. The host stamps every input in the director's
// clock and hands it over just before running the tick whose end lies after the stamp, so
// the director delivers it in exactly that tick; nothing is delivered early or a frame late.

#include <cstddef>
#include <deque>
#include <vector>

#include "engine/Touch.h"

namespace eng {

class Director;

struct TimedInput {
    enum class Kind { Touches, KeyPressed, KeyReleased };
    Kind kind = Kind::Touches;
    double time = 0.0;  // director clock
    TouchPhase phase = TouchPhase::Began;
    std::vector<ViewTouch> touches;
    int keyCode = 0;
};

class InputTimeline {
  public:
    // Kept in time order; equal times keep the order they were added in.
    void push(TimedInput input);
    // Removes and returns the inputs stamped before `tickEnd`, oldest first.
    std::vector<TimedInput> takeBefore(double tickEnd);
    // Queues the inputs stamped before `tickEnd` on the director with their stamps.
    void deliverBefore(Director& director, double tickEnd);

    std::size_t size() const { return pending_.size(); }
    bool empty() const { return pending_.empty(); }
    const std::deque<TimedInput>& pending() const { return pending_; }
    void clear() { pending_.clear(); }

  private:
    std::deque<TimedInput> pending_;
};

}  // namespace eng
