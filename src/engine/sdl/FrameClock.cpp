#include "engine/sdl/FrameClock.h"

#include <cmath>

namespace eng {

FrameClock::FrameClock(double tickSeconds) : tick_(tickSeconds > 0.0 ? tickSeconds : 1.0 / 60.0) {}

void FrameClock::restart(double hostNow) {
    nextTick_ = firstTick_ = hostNow;
}

int FrameClock::advance(double hostNow, int maxTicks) {
    if (maxTicks < 1) maxTicks = 1;
    // A hair of slack so that a frame exactly on a tick boundary counts that tick.
    double due = std::floor((hostNow - nextTick_) / tick_ + 1e-7);
    int count = due > 0.0 ? (due > 1e9 ? 1000000000 : static_cast<int>(due)) : 0;
    if (count > maxTicks) {
        nextTick_ += static_cast<double>(count - maxTicks) * tick_;
        count = maxTicks;
    }
    firstTick_ = nextTick_;
    nextTick_ += static_cast<double>(count) * tick_;
    return count;
}

}  // namespace eng
