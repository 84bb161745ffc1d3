#include "game/ScoreText.h"

#include <cmath>
#include <limits>

long long wholeScore(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    // 2^63 is exactly a double; every double below it (and at or above -2^63) converts.
    constexpr double kLimit = 9223372036854775808.0;
    if (r >= kLimit) return std::numeric_limits<long long>::max();
    if (r < -kLimit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

std::string scoreText(double v) {
    return std::string("Score ") + std::to_string(wholeScore(v));
}
