#pragma once
// The whole number a score label shows. A score comes from the saved progress, which a
// player may have edited by hand: a value beyond the integer range shows as the nearest
// end of it and NaN shows as 0, instead of a conversion that has no defined result.

#include <string>

// Rounded half away from zero, clamped to the range of long long; NaN gives 0.
long long wholeScore(double v);

// "Score " and wholeScore(v).
std::string scoreText(double v);
