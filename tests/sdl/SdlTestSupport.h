#pragma once
// Helpers shared by the SDL backend tests: pixel access to images; temporary folders and
// the off-screen renderer come from support/.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Texture2D.h"
#include "support/SoftwareTarget.h"
#include "support/TempDir.h"

using support::TempDir;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline Rgb pixelAt(const eng::Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {-1, -1, -1};
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

inline bool near(const Rgb& a, const Rgb& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string describe(const Rgb& c) {
    std::string s = "(";
    s += std::to_string(c.r);
    s += ", ";
    s += std::to_string(c.g);
    s += ", ";
    s += std::to_string(c.b);
    s += ")";
    return s;
}
