/*
 * Steps one 64-bit PCG32 state in nextU32() and shapes its 32-bit output into integers, floats and
 * booleans, so a result depends on the seed and on how many draws came before it.
 */
#include "engine/Random.h"

#include <cmath>
#include <utility>

namespace eng {

Random& Random::getInstance() {
    static Random* instance = new Random();
    return *instance;
}

void Random::seed(std::uint64_t seed) {
    state_ = 0;
    nextU32();
    state_ += seed;
    nextU32();
}

std::uint32_t Random::nextU32() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + kIncrement;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::nextInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    // From INT_MIN to INT_MAX the span is 2^32, which would become 0 in 32 bits and make the
    // modulo below divide by zero.
    if (span > 0xFFFFFFFFULL) return static_cast<int>(static_cast<std::int64_t>(lo) + nextU32());
    // Reject the top values that would make some results one draw more likely.
    auto range = static_cast<std::uint32_t>(span);
    // For a range of 6 the limit is 4: draws 0 to 3 are rejected, which leaves 4294967292 values,
    // a multiple of 6.
    std::uint32_t limit = static_cast<std::uint32_t>(-range) % range;  // 2^32 mod range
    std::uint32_t r;
    do {
        r = nextU32();
    } while (r < limit);
    return static_cast<int>(static_cast<std::int64_t>(lo) + r % range);
}

float Random::nextFloat() {
    return static_cast<float>(nextU32() >> 8) * (1.f / 16777216.f);
}

float Random::nextFloat(float lo, float hi) {
    if (lo > hi) std::swap(lo, hi);
    if (!(lo < hi)) return lo;
    float v = lo + (hi - lo) * nextFloat();
    // Rounding can land on hi itself; keep the interval half-open.
    return v < hi ? v : std::nextafter(hi, lo);
}

bool Random::nextBool() {
    return (nextU32() >> 31) != 0;
}

}  // namespace eng
