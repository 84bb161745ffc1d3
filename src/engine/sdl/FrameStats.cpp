/*
 * Collects one sample per call and turns the samples into text when report() is called. The four
 * lists are independent, so ticks and draws need not match frames in number. The helpers take
 * their lists by value because nth_element reorders them, which leaves the stored samples in the
 * order they were added. Times come in as seconds and are printed as milliseconds.
 */
#include "engine/sdl/FrameStats.h"

#include <algorithm>
#include <cstdio>

namespace eng {

namespace {

// The middle value (the lower of the two middle ones for an even count) and the largest.
template <typename T>
bool medianAndWorst(std::vector<T> values, T& median, T& worst) {
    // Must come first: with no values, size() - 1 would wrap around.
    if (values.empty()) return false;
    // Four values give index 1, the second smallest; five give index 2.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
    std::nth_element(values.begin(), middle, values.end());
    median = *middle;
    worst = *std::max_element(values.begin(), values.end());
    return true;
}

// The value that 95 % of the values are at or under (nearest rank).
float percentile95(std::vector<float> values) {
    // Rounds 95 % of the count up to a rank starting at 1: 20 values give 19, 10 give 10, the
    // worst one. An empty list would give rank 0, so callers must rule it out, as timeLine does
    // through medianAndWorst.
    const std::size_t rank = (values.size() * 95 + 99) / 100;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(rank - 1);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

std::string timeLine(const char* what, const std::vector<float>& seconds) {
    float median = 0, worst = 0;
    char line[160];
    if (!medianAndWorst(seconds, median, worst)) {
        std::snprintf(line, sizeof line, "%s: none\n", what);
    } else {
        std::snprintf(line, sizeof line,
                      "%s: median %.3f ms, 95th percentile %.3f ms, worst %.3f ms\n", what,
                      static_cast<double>(median) * 1000.0,
                      static_cast<double>(percentile95(seconds)) * 1000.0,
                      static_cast<double>(worst) * 1000.0);
    }
    return line;
}

}  // namespace

void FrameStats::addFrame(double seconds) {
    frameTimes_.push_back(static_cast<float>(seconds));
}

void FrameStats::addPresent(double seconds) {
    presentTimes_.push_back(static_cast<float>(seconds));
}

void FrameStats::addDrawCalls(int calls) {
    drawCalls_.push_back(calls);
}

void FrameStats::addTick(double seconds) {
    tickTimes_.push_back(static_cast<float>(seconds));
}

std::string FrameStats::report() const {
    char line[128];
    // The buffer is copied into out before the draw call line reuses it.
    std::snprintf(line, sizeof line, "frames %lld, ticks %lld\n", getFrames(), getTicks());
    std::string out = line;
    out += timeLine("frame time", frameTimes_);
    out += timeLine("present time", presentTimes_);
    out += timeLine("tick time", tickTimes_);
    int median = 0, worst = 0;
    if (!medianAndWorst(drawCalls_, median, worst)) {
        out += "draw calls per frame: none\n";
    } else {
        std::snprintf(line, sizeof line, "draw calls per frame: median %d, worst %d\n", median,
                      worst);
        out += line;
    }
    return out;
}

}  // namespace eng
