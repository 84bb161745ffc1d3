// The score label's number: legitimate scores round half away from zero; what a hand-edited
// save can hold (infinities, NaN, values beyond the integer range) shows a clamped number.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/ScoreText.h"

namespace {

TEST(ScoreText, RoundsHalfAwayFromZeroAndClampsWhatNoIntegerHolds) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        long long shown;
    };
    const Case cases[] = {
        {0.0, 0},
        {1234.4, 1234},
        {2.5, 3},
        {-2.5, -3},
        {static_cast<double>(16777216.f), 16777216},
        {9223372036854774784.0, 9223372036854774784},  // the last double below 2^63
        {9223372036854775808.0, kMax},
        {-9223372036854775808.0, kMin},
        {1e300, kMax},
        {-1e300, kMin},
        {static_cast<double>(std::numeric_limits<float>::max()), kMax},
        {inf, kMax},
        {-inf, kMin},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(wholeScore(c.value), c.shown);
    }
    EXPECT_EQ(scoreText(41.5), "Score 42");
    EXPECT_EQ(scoreText(inf), "Score 9223372036854775807");
}

}  // namespace
