#pragma once
// The four looks of the game. Every drawing routine takes a theme and asks the Painter for
// colours and strokes, so that one description of a tile gives four coherent styles.

#include <array>
#include <cstdint>
#include <string>

namespace assetgen {

enum class Theme { Cartoon, Futuristic, Doodle, Retro };

inline constexpr std::array<Theme, 4> kThemes = {Theme::Cartoon, Theme::Futuristic, Theme::Doodle,
                                                 Theme::Retro};

inline const char* themeName(Theme t) {
    switch (t) {
        case Theme::Cartoon:
            return "Cartoon";
        case Theme::Futuristic:
            return "Futuristic";
        case Theme::Doodle:
            return "Doodle";
        case Theme::Retro:
            return "Retro";
    }
    return "";
}

// Small deterministic generator: every random-looking detail (pencil wobble, sparks) comes
// from a seed fixed by what is being drawn, so regenerating gives the same bytes.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t next() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return s_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

  private:
    std::uint64_t s_;
};

}  // namespace assetgen
