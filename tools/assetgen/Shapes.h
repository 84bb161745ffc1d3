/*
 * Adds closed outlines to the path of a cairo context and leaves filling or stroking to the
 * caller. rect(), roundRect() and circle() use cairo's own primitives, star() and saw() step
 * around a centre, and the arrows, chevron and plus list their corners for poly(). Shapes can be
 * combined in one path, since each starts its own subpath.
 */
#pragma once
// Path builders in a tile's local points (0..32, y down). Each only adds to the current path.

#include <cairo.h>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace assetgen::shape {

inline constexpr double kPi = 3.14159265358979323846;

inline void rect(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
}

// Four quarter arcs run clockwise on screen, and cairo joins them with the straight sides. The
// radius should not exceed half the shorter side, or the arcs overlap.
inline void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Without a new subpath the first arc would be joined by a line to the point where the
    // previous shape ended.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

inline void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

inline void poly(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
    bool first = true;
    for (auto [x, y] : pts) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

// A star with `points` tips; rot in radians, 0 = first tip straight up.
inline void star(cairo_t* cr, double cx, double cy, double ro, double ri, int points, double rot) {
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between outer and inner radius at half a tip's spacing. With 5 points
        // the step is 36 degrees: a tip at -90, a notch at -54, the next tip at -18.
        const double a = rot - kPi / 2 + i * kPi / points;
        const double r = (i % 2) ? ri : ro;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// A saw blade: `teeth` hooked teeth between radius r - depth and r.
inline void saw(cairo_t* cr, double cx, double cy, double r, int teeth, double depth, double rot) {
    for (int i = 0; i < teeth; ++i) {
        const double a0 = rot + i * 2 * kPi / teeth;
        // The tip sits at 80 percent of the tooth, giving a long rise and a steep drop. With 8
        // teeth of 45 degrees, the edge climbs for 36 and falls in 9.
        const double a1 = a0 + 2 * kPi / teeth * 0.8;
        const double a2 = a0 + 2 * kPi / teeth;
        const double ri = r - depth;
        if (i == 0) cairo_move_to(cr, cx + ri * std::cos(a0), cy + ri * std::sin(a0));
        cairo_line_to(cr, cx + r * std::cos(a1), cy + r * std::sin(a1));
        cairo_line_to(cr, cx + ri * std::cos(a2), cy + ri * std::sin(a2));
    }
    cairo_close_path(cr);
}

// A block arrow pointing left (dir -1) or right (+1), centred, size = total length.
inline void arrow(cairo_t* cr, double cx, double cy, double len, double thick, int dir) {
    // For len 20 and thick 4, the shaft runs from -10 to 1 with half-height 2, and the head from 1
    // to 10 with half-height 5. A dir of -1 mirrors x and so reverses the winding, which matters
    // where shapes overlap in one path.
    const double h = len / 2, head = len * 0.45, hw = thick * 1.25;
    const double s = dir;
    poly(cr, {{cx - s * h, cy - thick / 2},
              {cx + s * (h - head), cy - thick / 2},
              {cx + s * (h - head), cy - hw},
              {cx + s * h, cy},
              {cx + s * (h - head), cy + hw},
              {cx + s * (h - head), cy + thick / 2},
              {cx - s * h, cy + thick / 2}});
}

// A block arrow pointing up (dir -1) or down (+1).
inline void arrowV(cairo_t* cr, double cx, double cy, double len, double thick, int dir) {
    // Same proportions as arrow(), with the length along y.
    const double h = len / 2, head = len * 0.45, hw = thick * 1.25;
    const double s = dir;
    poly(cr, {{cx - thick / 2, cy - s * h},
              {cx - thick / 2, cy + s * (h - head)},
              {cx - hw, cy + s * (h - head)},
              {cx, cy + s * h},
              {cx + hw, cy + s * (h - head)},
              {cx + thick / 2, cy + s * (h - head)},
              {cx + thick / 2, cy - s * h}});
}

// A chevron pointing up (dir -1) or down (+1), apex at (cx, cy).
inline void chevron(cairo_t* cr, double cx, double cy, double w, double h, double t, int dir) {
    const double s = dir;
    // The arms trail behind the apex, and t is measured vertically. Pointing up with h = 6 and t =
    // 3, the inner corner lies at cy + 3 and the arm ends span cy + 6 to cy + 9.
    poly(cr, {{cx, cy},
              {cx + w / 2, cy - s * h},
              {cx + w / 2, cy - s * (h + t)},
              {cx, cy - s * t},
              {cx - w / 2, cy - s * (h + t)},
              {cx - w / 2, cy - s * h}});
}

inline void plus(cairo_t* cr, double cx, double cy, double size, double t) {
    // The bar thickness t should stay below size; when they are equal the notches vanish and a
    // square remains.
    const double h = size / 2, k = t / 2;
    poly(cr, {{cx - k, cy - h},
              {cx + k, cy - h},
              {cx + k, cy - k},
              {cx + h, cy - k},
              {cx + h, cy + k},
              {cx + k, cy + k},
              {cx + k, cy + h},
              {cx - k, cy + h},
              {cx - k, cy + k},
              {cx - h, cy + k},
              {cx - h, cy - k},
              {cx - k, cy - k}});
}

}  // namespace assetgen::shape
