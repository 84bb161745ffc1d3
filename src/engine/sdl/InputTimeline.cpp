/*
 * Holds stamped inputs in a deque sorted by time, so taking what is due means popping from the
 * front. deliverBefore goes through takeBefore, so an input handed to the director is no longer
 * pending.
 */
#include "engine/sdl/InputTimeline.h"

#include <algorithm>

#include "engine/Director.h"

namespace eng {

void InputTimeline::push(TimedInput input) {
    // upper_bound finds the first entry with a later time: pushing 1.0 into {1.0, 2.0} inserts
    // between them.
    auto at = std::upper_bound(pending_.begin(), pending_.end(), input.time,
                               [](double t, const TimedInput& e) { return t < e.time; });
    pending_.insert(at, std::move(input));
}

std::vector<TimedInput> InputTimeline::takeBefore(double tickEnd) {
    std::vector<TimedInput> due;
    // An input stamped exactly tickEnd stays for the next tick.
    while (!pending_.empty() && pending_.front().time < tickEnd) {
        due.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
    return due;
}

void InputTimeline::deliverBefore(Director& director, double tickEnd) {
    for (TimedInput& in : takeBefore(tickEnd)) {
        switch (in.kind) {
            case TimedInput::Kind::Touches:
                director.queueTouches(in.phase, in.touches, in.time);
                break;
            case TimedInput::Kind::KeyPressed:
                director.queueKeyPressed(in.keyCode, in.time);
                break;
            case TimedInput::Kind::KeyReleased:
                director.queueKeyReleased(in.keyCode, in.time);
                break;
        }
    }
}

}  // namespace eng
