/*
 * Draws three kinds of picture as cairo vector art and hands them to an Output as PNGs. The splash
 * and the advert are laid out in points and go through one helper that owns the surface and scales
 * it, while the icon sets up its own surface, because its scale is a fraction of a 64-unit square.
 * Shapes and text are first added to the context's current path and then painted by a separate
 * call that uses the path up, so the order of those calls matters.
 */
#include "Launch.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <cmath>
#include <string>

#include "Fonts.h"
#include "Foreground.h"
#include "Painter.h"
#include "Theme.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Adds four corner arcs clockwise from the top right; cairo_arc joins each to the last with a
// line, which makes the straight sides. The new sub-path keeps a leftover current point from being
// joined to the first corner. r must not exceed half the shorter side.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Text centred on (cx, cy) in the Cartoon face, fitted into maxW; appended to the path.
void centredText(cairo_t* cr, const char* text, double cx, double cy, double size, double maxW) {
    FT_Face face = openFace(Theme::Cartoon);
    // Without the face the path stays empty, so the inked() call that follows paints nothing and
    // the picture is still made.
    if (!face) return;
    cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_set_font_face(cr, ff);
    cairo_font_options_t* opt = cairo_font_options_create();
    // With hinting off, outlines and metrics scale evenly, so the text fits the same way at SD and
    // HD.
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, opt);
    cairo_text_extents_t e;
    for (;;) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text, &e);
        // The given size is the largest tried and shrinks by 5% a step, as 46, 43.7, 41.5. The
        // floor of 6 ends the loop even if the text is still too wide.
        if (e.width <= maxW || size < 6) break;
        size *= 0.95;
    }
    // The bearings run from the text origin to the ink, so taking them off centres the visible
    // letters. With cx 150, width 100 and bearing 3 the origin is 97 and the ink spans 100 to 200.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text);
    cairo_font_options_destroy(opt);
    cairo_set_font_face(cr, nullptr);
    cairo_font_face_destroy(ff);
}

// A glossy ball of radius r at (cx, cy).
void ball(cairo_t* cr, double cx, double cy, double r, const Color& base) {
    // The inner circle sits up and to the left, which places the highlight. It stays wholly inside
    // the outer one (0.53r + 0.1r is less than r), so the gradient covers the whole disc.
    cairo_pattern_t* g =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 0.25, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, base.r * 0.45, base.g * 0.45, base.b * 0.45);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, hex(0x1b1b2f));
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
}

// Fills the current path with fill and outlines it in dark ink.
void inked(cairo_t* cr, const Color& fill, double line) {
    // The stroke comes second and is centred on the edge, so half of the line covers the fill: a
    // 2.2 line takes 1.1 points off each side of a letter. It also clears the path for the next
    // shape.
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x1b1b2f));
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Draw works in points; a 260 x 150 picture at scale 2 becomes 520 x 300 pixels. The surface is
// flushed before its pixels are read, and freed only after they are copied out.
template <class Draw>
Rgba render(double w, double h, int scale, Draw&& draw) {
    cairo_surface_t* s = makeSurface(static_cast<int>(w * scale), static_cast<int>(h * scale));
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    Rgba out = fromSurface(s);
    cairo_surface_destroy(s);
    return out;
}

}  // namespace

Rgba renderSplash(int scale) {
    // A badge on transparency: it fades, pops or rolls in over black.
    const double w = 260, h = 150;
    return render(w, h, scale, [&](cairo_t* cr) {
        roundedRect(cr, 6, 6, w - 12, h - 12, 28);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 6, 0, h - 6);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.22, 0.20, 0.42);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.10, 0.09, 0.22);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setColor(cr, hex(0xffc83d));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        ball(cr, 52, 64, 26, hex(0xff7a2f));
        centredText(cr, "QORVA", 150, 62, 46, 150);
        inked(cr, hex(0xffffff), 2.2);
        centredText(cr, "play", 150, 108, 26, 120);
        inked(cr, hex(0xffc83d), 1.6);
    });
}

Rgba renderAdvert(int scale) {
    // The game's own advert, as wide as the wide layout (568 points), so that a 16:9 window
    // shows it without bars; everything that matters stays in the middle 480 points, which is
    // what the narrow layout shows of it.
    const double full = 568, w = 480, h = 320, margin = (full - w) / 2;
    return render(full, h, scale, [&](cairo_t* cr) {
        // Puts x = 0 at the left of the narrow layout. The margin is 44, so the full picture runs
        // from -44 to 524.
        cairo_translate(cr, margin, 0);
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.36, 0.72, 0.98);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.80, 0.93, 1.00);
        cairo_rectangle(cr, -margin, 0, full, h);
        cairo_set_source(cr, sky);
        cairo_fill(cr);
        cairo_pattern_destroy(sky);
        // Rolling hills and a track of blocks with stars above it.
        cairo_move_to(cr, -margin - 4, 262);
        cairo_curve_to(cr, -20, 255, -10, 252, 0, 250);
        cairo_curve_to(cr, 120, 200, 220, 270, 330, 225);
        cairo_curve_to(cr, 400, 200, 450, 215, w, 230);
        cairo_curve_to(cr, w + 20, 234, w + 30, 236, w + margin + 4, 240);
        cairo_line_to(cr, w + margin + 4, h + 4);
        cairo_line_to(cr, -margin - 4, h + 4);
        cairo_close_path(cr);
        inked(cr, hex(0x5cc24a), 3);
        // Blocks are 50 wide with gaps of 8. Starting at -1 puts the first at -38, in the left
        // margin, and the last, at 484, runs off the right edge.
        for (int i = -1; i < 9; ++i) {
            cairo_rectangle(cr, 20 + i * 58, 262, 50, 26);
            inked(cr, hex(0xc98a4b), 2.5);
        }
        for (int i = 0; i < 4; ++i) {
            const double cx = 250 + i * 52, cy = 205 - (i % 2) * 18, r = 11;
            cairo_new_path(cr);
            for (int k = 0; k < 10; ++k) {
                // Ten corners 36 degrees apart, starting at the top, alternate between the outer
                // and inner radius to give five points.
                const double a = -kPi / 2 + k * kPi / 5, rr = k % 2 ? r * 0.45 : r;
                cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
            }
            cairo_close_path(cr);
            inked(cr, hex(0xffd23d), 2);
        }
        // The game's own ball, at one and a half times its size in play.
        cairo_save(cr);
        // The 32-point box becomes 48 at this scale, so half of it is 24. That centres the ball on
        // (150, 238) and puts the foot of its box at 262, the top of the blocks.
        cairo_translate(cr, 150 - 24, 238 - 24);
        cairo_scale(cr, 1.5, 1.5);
        drawBallPicture(cr, Theme::Cartoon, 1, 24);
        cairo_restore(cr);
        centredText(cr, "Rollvex 3", w / 2, 86, 78, 420);
        inked(cr, hex(0xffffff), 4);
        centredText(cr, "One tap. Four worlds. 188 levels.", w / 2, 150, 24, 400);
        inked(cr, hex(0xffd23d), 1.8);
    });
}

Rgba renderIcon(int size) {
    // Drawn on a 64-unit square: a rounded tile of sky, a row of blocks and the ball jumping
    // over a star. Below 32 pixels only the tile, the ground and the ball stay: finer lines
    // would blur into the sky.
    const double u = 64;
    const bool small = size < 32;
    const double ink = small ? 64.0 / size * 0.9 : 1.6;
    cairo_surface_t* s = makeSurface(size, size);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, size / u, size / u);
    roundedRect(cr, 2, 2, u - 4, u - 4, 12);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 2, 0, u - 2);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.22, 0.55, 0.95);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.70, 0.89, 1.00);
    cairo_set_source(cr, sky);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sky);
    cairo_save(cr);
    // Uses the tile's path, kept by the fill above, to cut the ground to the rounded corners. The
    // restore below lifts the clip, or the outer half of the rim would be lost.
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 46, u, u - 46);
    inked(cr, hex(0x5cc24a), ink);
    if (!small) {
        for (int i = 0; i < 4; ++i) {
            cairo_rectangle(cr, 4 + i * 15, 46, 13, 8);
            inked(cr, hex(0xc98a4b), ink * 0.8);
        }
        const double cx = 44, cy = 36, r = 6;
        cairo_new_path(cr);
        for (int k = 0; k < 10; ++k) {
            const double a = -kPi / 2 + k * kPi / 5, rr = k % 2 ? r * 0.45 : r;
            cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        }
        cairo_close_path(cr);
        inked(cr, hex(0xffd23d), ink * 0.7);
    }
    cairo_restore(cr);
    ball(cr, small ? 32 : 26, small ? 28 : 24, small ? 15 : 13, hex(0xff5a3c));
    // The rim goes on last, to cover the ground's cut edge. It is centred 2 units in, so even the
    // 3.6-unit line at 16 pixels stays inside the picture.
    roundedRect(cr, 2, 2, u - 4, u - 4, 12);
    setColor(cr, hex(0x1b1b2f));
    cairo_set_line_width(cr, small ? ink : 2.4);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    Rgba out = fromSurface(s);
    cairo_surface_destroy(s);
    return out;
}

void writeLaunchArt(Output& out) {
    // Both folders get the same file names and differ only in pixels: the advert is 568 x 320 in
    // SD and 1136 x 640 in HD.
    for (int scale : {1, 2}) {
        const std::string dir = scale == 1 ? "Graphics/SD/" : "Graphics/HD/";
        out.png(dir + "QorvaSplash.png", renderSplash(scale));
        out.png(dir + "AdvertImage_Android.png", renderAdvert(scale));
    }
    for (int size : kIconSizes)
        out.png("Icons/rollvex3-" + std::to_string(size) + ".png", renderIcon(size));
}

}  // namespace assetgen
