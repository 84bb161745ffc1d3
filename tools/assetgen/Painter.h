#pragma once
// Theme styles over cairo. Drawing code describes WHAT to draw (a path and the kind of thing
// it is, an Ink); the Painter decides HOW: Cartoon fills with bright gradients and a thick
// dark outline, Futuristic glows in neon over dark glass, Doodle hatches in coloured pencil
// over paper and outlines in wobbly graphite, Retro fills flat palette colours with a
// one-pixel bevel and outline (drawn on a coarse pixel grid, antialiasing off).

#include <cairo.h>

#include <functional>

#include "Theme.h"

namespace assetgen {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
    Color mix(const Color& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    Color withAlpha(double na) const { return {r, g, b, na}; }
};
Color hex(unsigned rgb, double a = 1);

enum class Ink {
    Danger,    // spikes, saws: must read as harmful at a glance
    Fire,      // flame hazard
    Electric,  // electric hazard
    Mace,      // spinning spiked hazard
    Star,
    BlueStar,
    Wood,
    Stone,
    Steel,
    Jump,  // long-jump pad
    Soil,
    Grass,
    Rock,
    Turn,     // direction signs
    Faster,   // speed-up signs
    Slower,   // speed-down signs
    Gravity,  // gravity switches
    Trigger,  // editor-only markers
    Deco,     // pass-through decoration
    Post,     // sign posts
    Pipe,
    Glass,
    White,
    Dark,
    Custom,  // the colour set with Painter::setCustom
};

using PathFn = std::function<void(cairo_t*)>;

class Painter {
  public:
    // alt: the second backdrop's variant of the art (Doodle and Retro).
    Painter(cairo_t* cr, Theme theme, bool alt, std::uint64_t seed);

    Color base(Ink ink) const;
    Color light(Ink ink) const;
    Color shade(Ink ink) const;
    Color outline(Ink ink) const;

    // The theme's main way of drawing a solid thing.
    void body(const PathFn& path, Ink ink);
    // A styled line without fill (posts, sparks, symbols drawn as strokes).
    void line(const PathFn& path, Ink ink, double width);
    // A symbol printed on a sign or block: light on dark boards, always high contrast.
    void symbol(const PathFn& path, Color c);
    // Plain fill without any styling.
    void flat(const PathFn& path, Color c);

    void setCustom(Color c) { custom_ = c; }
    cairo_t* cr() const { return cr_; }
    Theme theme() const { return theme_; }
    bool alt() const { return alt_; }
    Rng& rng() { return rng_; }
    // 0..1, brightens neon (animation frames of the Futuristic theme).
    double glow = 0;
    // Retro: shade and light rims inside shapes; off for thin shapes that would break up.
    bool bevel = true;
    // Retro: one pixel of the coarse grid, in points.
    static constexpr double kRetroPixel = 2.0;

  private:
    void pencilStroke(const PathFn& path, Color c, double width, int passes, double wobble);
    void hatch(const PathFn& path, Color c, double spacing, double angle);
    cairo_t* cr_;
    Theme theme_;
    bool alt_;
    Rng rng_;
    Color custom_;
};

}  // namespace assetgen
