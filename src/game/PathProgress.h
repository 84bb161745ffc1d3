#pragma once
// How much of a level's path the ball has covered: the path runs from the ball's start to
// where it leaves the map, through every turn sign it meets on the way, so a level that
// turns counts the way out and the way back rather than the columns. Only reads what the
// play did; no rule depends on it.

#include <cstdint>
#include <vector>

class PathProgress {
  public:
    // A level's path: `leftSigns[c]` / `rightSigns[c]` say whether column c holds a sign
    // that turns a ball running right / left (on any row); the ball starts at x `startX`
    // (map pixels) running right (direction 0) or left (1).
    void reset(int columns, float tileWidth, float startX, int startDirection,
               const std::vector<std::uint8_t>& leftSigns,
               const std::vector<std::uint8_t>& rightSigns);
    // The ball moved from x `from` to x `to` in one step.
    void advance(float from, float to);
    // The distance covered, e.g. to put it back with a snapshot.
    float covered() const { return covered_; }
    void setCovered(float covered) { covered_ = covered; }
    // The path's length in pixels (at least one cell).
    float length() const { return length_; }
    // 0-1 of the path, for the bar.
    float fraction() const;
    // Whole percent reached, 0-99: 100 is the completion's alone.
    int percent() const;

  private:
    float length_ = 1.f;
    float covered_ = 0.f;
};
