#pragma once
// What frames cost on this machine, for --stats: every frame's and every tick's time and
// each drawn frame's draw calls, summed up as medians and worst cases when the game ends.
// A frame's time is the game's own work on it (events, ticks and drawing), without any
// wait for the display.

#include <string>
#include <vector>

namespace eng {

class FrameStats {
  public:
    void addFrame(double seconds);
    void addTick(double seconds);
    // The draw calls of a frame that was drawn (headless runs draw only their last one).
    void addDrawCalls(int calls);

    long long getFrames() const { return static_cast<long long>(frameTimes_.size()); }
    long long getTicks() const { return static_cast<long long>(tickTimes_.size()); }

    // Lines such as
    //   frames 600, ticks 600
    //   frame time: median 0.410 ms, worst 2.100 ms
    //   tick time: median 0.050 ms, worst 0.310 ms
    //   draw calls per frame: median 14, worst 17
    // with "none" where nothing was measured.
    std::string report() const;

  private:
    std::vector<float> frameTimes_;
    std::vector<float> tickTimes_;
    std::vector<int> drawCalls_;
};

}  // namespace eng
