#pragma once
// The one source of random numbers for the game. The generator is PCG32 (XSH-RR), written
// out here, so a seed gives the same sequence on every platform and library version.
// Unseeded, it starts from a fixed seed; the application seeds it from the clock at launch,
// tests and the level solver with a number of their own.

#include <cstdint>

namespace eng {

class Random {
  public:
    static constexpr std::uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;

    static Random& getInstance();
    explicit Random(std::uint64_t seed = kDefaultSeed) { this->seed(seed); }

    void seed(std::uint64_t seed);
    std::uint32_t nextU32();
    // Uniform in [lo, hi], both included; the bounds may come in either order.
    int nextInt(int lo, int hi);
    // Uniform in [0, 1), 24 bits of resolution.
    float nextFloat();
    // Uniform in [lo, hi) for lo < hi; lo when they are equal; the bounds may be swapped.
    float nextFloat(float lo, float hi);
    bool nextBool();

  private:
    std::uint64_t state_ = 0;
    // The stream (must be odd): sequence 54 of the reference, so its published output for
    // a seed can be checked.
    static constexpr std::uint64_t kIncrement = (54u << 1) | 1u;
};

}  // namespace eng
