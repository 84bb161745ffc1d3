/*
 * Estimates the length of the ball's path by walking from sign to sign, then measures progress as
 * distance covered over that length. Call reset before a level, as it sets the length and clears
 * the distance; advance adds each move.
 */
#include "game/PathProgress.h"

#include <algorithm>
#include <cmath>

// With 10 columns of 32 and a start at 48, a plain run is 336 - 48 = 288. A left sign in column 5
// turns the ball at 176: 128 out and 192 back make 320.
void PathProgress::reset(int columns, float tileWidth, float startX, int startDirection,
                         const std::vector<std::uint8_t>& leftSigns,
                         const std::vector<std::uint8_t>& rightSigns) {
    covered_ = 0.f;
    const float tw = tileWidth > 0.f ? tileWidth : 1.f;
    // The ball leaves the map once its left edge is past the far end (right) or a whole
    // cell before the first column (left).
    const float exitRight = static_cast<float>(columns) * tw + tw / 2.f;
    const float exitLeft = -tw / 2.f;
    // Columns beyond a short sign list count as having no sign.
    const auto has = [&](const std::vector<std::uint8_t>& signs, int c) {
        return c >= 0 && c < static_cast<int>(signs.size()) && signs[static_cast<std::size_t>(c)];
    };
    std::vector<std::uint8_t> used(static_cast<std::size_t>(std::max(columns, 0)), 0);
    float x = startX;
    int direction = startDirection == 1 ? 1 : 0;
    double total = 0.0;
    // Each sign column turns the ball at most once on this estimate, so the walk ends.
    for (int leg = 0; leg <= columns + 1; ++leg) {
        int found = -1;
        if (direction == 0) {
            for (int c = 0; c < columns && found < 0; ++c)
                if (has(leftSigns, c) && !used[static_cast<std::size_t>(c)] &&
                    (static_cast<float>(c) + 0.5f) * tw > x)
                    found = c;
        } else {
            for (int c = columns - 1; c >= 0 && found < 0; --c)
                if (has(rightSigns, c) && !used[static_cast<std::size_t>(c)] &&
                    (static_cast<float>(c) + 0.5f) * tw < x)
                    found = c;
        }
        if (found < 0) {
            total += direction == 0 ? exitRight - x : x - exitLeft;
            break;
        }
        const float turnAt = (static_cast<float>(found) + 0.5f) * tw;
        total += std::fabs(turnAt - x);
        x = turnAt;
        used[static_cast<std::size_t>(found)] = 1;
        direction = 1 - direction;
    }
    // At least one cell, so fraction never divides by zero.
    length_ = std::max(static_cast<float>(total), tw);
}

// Distance adds up in both directions, so a turn never lowers it.
void PathProgress::advance(float from, float to) {
    covered_ += std::fabs(to - from);
}

float PathProgress::fraction() const {
    return std::clamp(covered_ / length_, 0.f, 1.f);
}

int PathProgress::percent() const {
    return std::clamp(static_cast<int>(std::floor(fraction() * 100.f)), 0, 99);
}
