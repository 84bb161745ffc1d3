#pragma once
// What frames cost on this machine, for --stats: every frame's, present's and tick's time
// and each drawn frame's draw calls, summed up as medians, 95th percentiles and worst cases
// when the game ends. A frame's time is all the work on it: events, ticks, drawing and the
// present (where a GL renderer does its drawing); with vsync on, the present also holds the
// wait for the display.

#include <string>
#include <vector>

namespace eng {

class FrameStats {
  public:
    void addFrame(double seconds);
    // The present of a drawn frame, also part of that frame's time.
    void addPresent(double seconds);
    void addTick(double seconds);
    // The draw calls of a frame that was drawn.
    void addDrawCalls(int calls);

    long long getFrames() const { return static_cast<long long>(frameTimes_.size()); }
    long long getTicks() const { return static_cast<long long>(tickTimes_.size()); }

    // Lines such as
    //   frames 600, ticks 600
    //   frame time: median 0.410 ms, 95th percentile 0.900 ms, worst 2.100 ms
    //   present time: median 0.020 ms, 95th percentile 0.030 ms, worst 0.100 ms
    //   tick time: median 0.050 ms, 95th percentile 0.080 ms, worst 0.310 ms
    //   draw calls per frame: median 14, worst 17
    // with "none" where nothing was measured.
    std::string report() const;

  private:
    std::vector<float> frameTimes_;
    std::vector<float> presentTimes_;
    std::vector<float> tickTimes_;
    std::vector<int> drawCalls_;
};

}  // namespace eng
