// Stars are what a player runs for and hazards what kills: in no theme may a hazard wear the
// stars' colour. Colours are compared in OKLab (a perceptual space): the stars' colour is the
// mean of their saturated pixels, one for the yellow star and one for the blue, and a pixel of
// a hazard is star-coloured when it is saturated and its hue lies within kNearHue of a star's
// (an orange flame or a pink orb is far enough from a yellow star; a golden or lemon one is
// not). A hazard may hold a few such pixels where its edge blends with what it lies on, never
// a patch that reads as the star's colour.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/ImageCodec.h"

namespace {

const std::string kAssets = ROLLVEX_ASSETS;
constexpr int kCell = 32;  // points
// Hue angles (degrees) nearer than this to a star's are the star's colour; both colours must
// be saturated (OKLab chroma) for the hue to mean anything.
constexpr double kNearHue = 25;
constexpr double kSaturated = 0.06;
// The share of a hazard's pixels that may be star-coloured.
constexpr double kMostStarPixels = 0.02;

struct Lab {
    double l, a, b;
    double chroma() const { return std::hypot(a, b); }
    double hue() const { return std::atan2(b, a) * 180 / M_PI; }
};

double linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Lab oklab(const std::uint8_t* px) {
    const double r = linear(px[0] / 255.0), g = linear(px[1] / 255.0), b = linear(px[2] / 255.0);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

double hueDistance(double h1, double h2) {
    const double d = std::fmod(std::abs(h1 - h2), 360.0);
    return std::min(d, 360 - d);
}

struct Sheet {
    eng::Image image;
    int scale = 1;
    // The opaque pixels of a gid's cell, in OKLab.
    std::vector<Lab> cell(int gid) const {
        std::vector<Lab> out;
        const int n = kCell * scale, sx = (gid - 1) % 16 * n, sy = (gid - 1) / 16 * n;
        if (sy + n > image.height) return out;
        for (int y = sy; y < sy + n; ++y)
            for (int x = sx; x < sx + n; ++x) {
                const std::uint8_t* px = &image.rgba[(std::size_t(y) * image.width + x) * 4];
                if (px[3] >= 128) out.push_back(oklab(px));
            }
        return out;
    }
};

// The star gids and the hazard gids a theme's sheet draws (its second backdrop's art and the
// Futuristic animation frames included).
struct ThemeGids {
    const char* theme;
    std::vector<int> stars[2];  // yellow, blue
    std::vector<int> hazards;
};

std::vector<ThemeGids> themeGids() {
    auto range = [](std::vector<int>& v, int from, int to) {
        for (int g = from; g <= to; ++g) v.push_back(g);
    };
    std::vector<ThemeGids> all;
    for (const char* theme : {"Cartoon", "Futuristic", "Doodle", "Retro"}) {
        ThemeGids t{theme, {{2}, {3}}, {}};
        range(t.hazards, 4, 14);
        range(t.hazards, 21, 50);
        const std::string name = theme;
        if (name == "Futuristic") {
            range(t.stars[0], 121, 123);
            range(t.stars[1], 124, 126);
            range(t.hazards, 127, 148);
        } else if (name != "Cartoon") {
            t.stars[0].push_back(102);
            t.stars[1].push_back(103);
            range(t.hazards, 121, 150);
        }
        all.push_back(t);
    }
    return all;
}

// The mean colour of the saturated pixels of the cells.
Lab starColour(const Sheet& sheet, const std::vector<int>& gids) {
    Lab sum{0, 0, 0};
    int count = 0;
    for (int gid : gids)
        for (const Lab& c : sheet.cell(gid))
            if (c.chroma() >= kSaturated) sum.l += c.l, sum.a += c.a, sum.b += c.b, ++count;
    if (count == 0) return sum;
    return {sum.l / count, sum.a / count, sum.b / count};
}

TEST(HazardHues, NoHazardWearsTheStarsColourInAnyTheme) {
    for (const ThemeGids& t : themeGids())
        for (const auto& [folder, scale] : {std::pair{"SD", 1}, {"HD", 2}}) {
            SCOPED_TRACE(std::string(t.theme) + " " + folder);
            Sheet sheet;
            sheet.scale = scale;
            sheet.image = eng::decodePng(eng::FileUtils::getInstance().getDataFromFile(
                kAssets + "/Graphics/" + folder + "/" + t.theme + "SpriteSheet.png"));
            ASSERT_GT(sheet.image.height, 0);
            for (const std::vector<int>& stars : t.stars) {
                const Lab star = starColour(sheet, stars);
                // The mean of the star's saturated pixels has a hue (pencil hatching spreads
                // them, so the mean is less saturated than the pixels).
                ASSERT_GE(star.chroma(), kSaturated / 2) << "star gid " << stars.front();
                for (int gid : t.hazards) {
                    const std::vector<Lab> cell = sheet.cell(gid);
                    if (cell.empty()) continue;
                    const auto near = std::count_if(cell.begin(), cell.end(), [&](const Lab& c) {
                        return c.chroma() >= kSaturated &&
                               hueDistance(c.hue(), star.hue()) < kNearHue;
                    });
                    EXPECT_LE(double(near) / double(cell.size()), kMostStarPixels)
                        << "gid " << gid << " has " << near << " of " << cell.size()
                        << " pixels in the hue of star gid " << stars.front();
                }
            }
        }
}

}  // namespace
