#pragma once
// Splits host time (seconds, any monotonic origin) into the director's fixed ticks. Each
// displayed frame asks advance() how many ticks are due; when more are due than the cap
// allows (a stall), the OLDEST are dropped, so the ticks that do run cover the most recent
// stretch of time and input stamped during it still lands in the tick it happened in.

namespace eng {

class FrameClock {
  public:
    explicit FrameClock(double tickSeconds);

    // The next tick begins at hostNow (start of the run, or back from the background).
    void restart(double hostNow);
    // Ticks due at hostNow, at most maxTicks (at least 1 is taken as the cap).
    int advance(double hostNow, int maxTicks);
    // Where the first of the ticks of the last advance() begins, in host time.
    double firstTickHostTime() const { return firstTick_; }
    // Host time to the director's clock, given the director's time at that first tick
    // (Director::getTime() before running them).
    double toDirectorTime(double hostTime, double directorTimeAtFirstTick) const {
        return directorTimeAtFirstTick + (hostTime - firstTick_);
    }
    double nextTickHostTime() const { return nextTick_; }

  private:
    double tick_;
    double nextTick_ = 0.0;
    double firstTick_ = 0.0;
};

}  // namespace eng
