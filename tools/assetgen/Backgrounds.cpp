/*
 * Draws the background pictures of the themes, as vector art through cairo or as pixel art on
 * small canvases, and packs them into one sprite sheet per backdrop. sheetArt pairs each frame's
 * name and size with a drawing function, renderBackdropSheet packs the frames and draws each into
 * its place, and writeBackdrops does so at scales 1 and 2. Drawing functions work in points with y
 * down. Scattered details come from generators with fixed seeds, so adding, removing or reordering
 * a random draw changes whatever is drawn later from the same generator.
 */
#include "Backgrounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>

#include "Painter.h"
#include "Shapes.h"

namespace assetgen {

using namespace shape;

namespace {

constexpr double kTau = 2 * kPi;

// --- shared helpers ---------------------------------------------------------------------

void setRgba(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Starts from an empty path, so leftovers of earlier drawing are not filled along. The operator,
// clip and fill rule are taken from the context as the caller set them: the night sky's moon
// relies on this to erase with the same helper.
void fillPath(cairo_t* cr, const PathFn& path, const Color& c) {
    cairo_new_path(cr);
    path(cr);
    setRgba(cr, c);
    cairo_fill(cr);
}

// The width is applied after the path is built and stays set on the context afterwards. It is
// measured under the transformation in force here, not under one that the path function set and
// restored for itself.
void strokePath(cairo_t* cr, const PathFn& path, const Color& c, double width) {
    cairo_new_path(cr);
    path(cr);
    setRgba(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A vertical gradient over (0, y0) .. (0, y1) with evenly spaced stops.
void fillVertical(cairo_t* cr, const PathFn& path, double y0, double y1,
                  std::initializer_list<Color> stops) {
    // Offsets run evenly from 0 to 1: four stops land at 0, 1/3, 2/3 and 1, and a single stop at
    // 0, which also avoids dividing by zero. Above y0 and below y1 cairo carries the end colours
    // on, so the path may reach past the gradient.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    const int n = int(stops.size());
    int i = 0;
    for (const Color& c : stops)
        cairo_pattern_add_color_stop_rgba(g, n > 1 ? double(i++) / (n - 1) : 0, c.r, c.g, c.b, c.a);
    cairo_new_path(cr);
    path(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern as its source, so this gives up just the
    // local one.
    cairo_pattern_destroy(g);
}

// Draws `fn` three times, shifted by -period, 0 and +period, so that whatever leaves one
// side of a band comes back on the other: the band tiles without a seam.
void wrapped(cairo_t* cr, double period, const std::function<void()>& fn) {
    // With a period of 512, a shape spanning 500 to 530 is also drawn at -12 to 18, which supplies
    // the part cut off at the right. `fn` runs three times and must draw the same thing each time,
    // so random numbers have to be taken before the call, never inside it.
    for (int k = -1; k <= 1; ++k) {
        cairo_save(cr);
        cairo_translate(cr, k * period, 0);
        fn();
        cairo_restore(cr);
    }
}

// A circle of a cloud's outline: centre and radius in points.
struct Puff {
    double x, y, r;
};

// The top edge of a row of overlapping circles, repeating every `period` points: the
// smallest y any circle reaches at x, or `floor` where none does.
double puffTop(const std::vector<Puff>& puffs, double period, double x, double floor) {
    // The circle's upper half at distance dx from its centre is at y - sqrt(r² - dx²): a puff at y
    // 46 with r 20 gives 46 - 16 = 30 for dx 12. Smaller y is higher on the picture, hence the
    // minimum.
    double top = floor;
    for (const Puff& p : puffs)
        for (int k = -1; k <= 1; ++k) {
            // The shifted copies let a puff near one side count at the other: with a period of
            // 512, a puff at 0 is 7 points away from x = 505 through its copy at 512.
            const double dx = x - (p.x + k * period);
            if (std::abs(dx) < p.r) top = std::min(top, p.y - std::sqrt(p.r * p.r - dx * dx));
        }
    return top;
}

// A closed silhouette under a periodic top edge, reaching past both sides and the bottom
// so that only the top edge is ever stroked.
void bandPath(cairo_t* cr, double period, double h, const std::function<double(double)>& top) {
    // The outline runs 6 points past the left, right and bottom of the frame, so a stroke along
    // those sides falls outside the picture.
    cairo_move_to(cr, -6, h + 6);
    for (double x = -6; x <= period + 6; x += 0.5) {
        // Folds x into one period, so the overshoot repeats the opposite side: with a period of
        // 512, x = -6 asks for top(506) and x = 514 for top(2). fmod keeps the sign of x, which is
        // why negative results need the extra period.
        double u = std::fmod(x, period);
        if (u < 0) u += period;
        cairo_line_to(cr, x, top(u));
    }
    cairo_line_to(cr, period + 6, h + 6);
    cairo_close_path(cr);
}

// --- Cartoon ------------------------------------------------------------------------------

// A round-crowned tree standing at (x, y): nothing pointed stands near the track line, where
// it would pass for a spike.
void roundTree(cairo_t* c, double x, double y, double s) {
    // Both circles go into one path and overlap: at s = 1 the lower one spans y - 19 to y - 1 and
    // the upper one y - 25.5 to y - 12.5. Without a new sub-path cairo_arc would first draw a line
    // from the end of the previous circle.
    cairo_new_sub_path(c);
    cairo_arc(c, x, y - 10 * s, 9 * s, 0, 2 * kPi);
    cairo_new_sub_path(c);
    cairo_arc(c, x, y - 19 * s, 6.5 * s, 0, 2 * kPi);
}

// Layers are painted from back to front: sky gradient, glow, sun disc, clouds. The sun's centre is
// 10 points below the top and its radius 26, so the frame cuts off its upper part.
void cartoonSkyDay(cairo_t* cr, double w, double h) {
    fillVertical(cr, [=](cairo_t* c) { rect(c, 0, 0, w, h); }, 0, h,
                 {hex(0x2F8FE8), hex(0x5DB4F5), hex(0xA8DDFF), hex(0xD8F1FF)});
    // Warm sunlight from the sun, which stands at the top a little left of the middle: clear
    // of the HUD's labels and the menu's title in the top left corner, of the jump hint in
    // the top right, and above the title screen's logo.
    const double sunX = w / 2 - 30, sunY = 10;
    // The glow's alpha falls from 0.75 at the centre to 0.25 at 47.5 points, a quarter of the
    // radius, and to 0 at 190. The rectangle below can therefore cover the whole frame and still
    // leave the distant sky unchanged.
    cairo_pattern_t* g = cairo_pattern_create_radial(sunX, sunY, 0, sunX, sunY, 190);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.97, 0.75, 0.75);
    cairo_pattern_add_color_stop_rgba(g, 0.25, 1, 0.95, 0.7, 0.25);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.95, 0.7, 0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Painter p(cr, Theme::Cartoon, false, 11);
    p.setCustom(hex(0xFFE45C));
    p.body([=](cairo_t* c) { circle(c, sunX, sunY, 26); }, Ink::Custom);
    // A few thin far clouds.
    Rng rng(5);
    for (int i = 0; i < 6; ++i) {
        // Each declarator is finished before the next begins, so cx takes its random number before
        // cy whatever the compiler. Two draws among the arguments of one function call would have
        // no such fixed order.
        const double cx = 120 + i * 80 + rng.range(-20, 20), cy = 40 + rng.range(0, 90);
        const double len = rng.range(40, 80);
        fillPath(
            cr,
            [=](cairo_t* c) {
                // A unit circle scaled to len / 2 by 4 becomes an ellipse len wide and 8 high.
                // Cairo does not keep the path in the saved state, so the ellipse survives the
                // restore and is filled by fillPath afterwards.
                cairo_save(c);
                cairo_translate(c, cx, cy);
                cairo_scale(c, len / 2, 4);
                circle(c, 0, 0, 1);
                cairo_restore(c);
            },
            hex(0xFFFFFF, 0.55));
    }
}

// Paints the gradient, then 110 small dots in the upper nine tenths and 9 larger stars in the
// upper seven tenths, and the moon last, so that it covers any star behind it. Dots and stars
// share one generator: changing the number of dots moves the stars.
void cartoonSkyNight(cairo_t* cr, double w, double h) {
    fillVertical(cr, [=](cairo_t* c) { rect(c, 0, 0, w, h); }, 0, h,
                 {hex(0x0B1240), hex(0x1B2466), hex(0x3B3486), hex(0x6A4C9C)});
    Rng rng(17);
    for (int i = 0; i < 110; ++i) {
        const double x = rng.range(0, w), y = rng.range(0, h * 0.9);
        const double r = rng.range(0.4, 1.1);
        fillPath(
            cr, [=](cairo_t* c) { circle(c, x, y, r); }, hex(0xFFFFFF, rng.range(0.5, 1.0)));
    }
    for (int i = 0; i < 9; ++i) {
        const double x = rng.range(10, w - 10), y = rng.range(8, h * 0.7);
        fillPath(
            cr, [=](cairo_t* c) { star(c, x, y, 4.5, 1.1, 4, 0); }, hex(0xFFF7C0));
    }
    // The moon, a cartoon crescent: a full disc with a second disc cut out of it, outlined
    // along what is left.
    cairo_push_group(cr);
    // The moon is built in a group of its own, opened just above. Cutting its bite straight out of
    // the picture would also erase the sky behind it.
    Painter p(cr, Theme::Cartoon, false, 23);
    p.setCustom(hex(0xFFF3B0));
    p.body([](cairo_t* c) { circle(c, 470, 44, 22); }, Ink::Custom);
    // The clear operator removes whatever the fill covers, so the colour passed along has no
    // effect. The bite is a disc of radius 20 at (481, 36), up and to the right of the moon's
    // centre at (470, 44).
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    fillPath(
        cr, [](cairo_t* c) { circle(c, 481, 36, 20); }, hex(0));
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Clipping to the moon's disc, one point wider than its body, keeps the inner outline from
    // running on around the rest of the bite. The stroke at radius 19 is 2 wide and covers 18 to
    // 20, so it lies inside the bite and touches the crescent that is left.
    cairo_save(cr);
    cairo_new_path(cr);
    circle(cr, 470, 44, 23);
    cairo_clip(cr);
    strokePath(
        cr, [](cairo_t* c) { circle(c, 481, 36, 19); }, p.outline(Ink::Custom), 2.0);
    cairo_restore(cr);
    // Ending the group also brings back the graphics state from before it began; the finished
    // crescent is then laid over the sky in one piece.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Cloud banks: a bumpy top edge over a solid base that fills the band to its bottom.
void cartoonCloudBank(cairo_t* cr, double w, double h, int which) {
    // `which` runs from 1 to 3 and picks the seed, the base height, the largest puff and the
    // colours. The banks are drawn with w = 512, which is also the period at which their top edge
    // repeats.
    Rng rng(100 + which);
    std::vector<Puff> puffs;
    const double baseTop = which == 1 ? 46 : which == 2 ? 40 : 34;
    // Neighbouring puffs always overlap, so the edge never drops to the base between them.
    for (double x = 0; x < w - 12; x += rng.range(22, 36)) {
        const double r = rng.range(20, which == 3 ? 34 : 30);
        // A puff's top is at baseTop + offset - 0.65 * r. The highest possible one, in bank 3 with
        // offset -6 and r 34, is at 34 - 6 - 22.1 = 5.9 and still inside the frame. The gradient
        // below starts at baseTop - 30, here 4, above any puff of the bank.
        puffs.push_back({x, baseTop + rng.range(-6, 14) + r * 0.35, r});
    }
    const Color top = which == 1 ? hex(0xE4F3FF) : which == 2 ? hex(0xF6FBFF) : hex(0xFFFFFF);
    const Color bottom = which == 1 ? hex(0x9CC6EE) : which == 2 ? hex(0xB9D7F2) : hex(0xCFE3F5);
    const Color edge = which == 1 ? hex(0x6E9BC8) : which == 2 ? hex(0x5A86B8) : hex(0x3E6A9E);
    // Holds the puffs by reference, so it is usable just as long as this function runs. Fill and
    // outline both go through it and therefore follow exactly the same edge.
    auto topAt = [&](double x) { return puffTop(puffs, w, x, baseTop + 22); };
    fillVertical(cr, [&](cairo_t* c) { bandPath(c, w, h, topAt); }, baseTop - 30, h,
                 {top, top.mix(bottom, 0.5), bottom});
    // Soft shading under each puff, then the outline of the top edge.
    for (const Puff& pf : puffs)
        wrapped(cr, w, [&] {
            strokePath(
                cr,
                [&](cairo_t* c) {
                    // With y pointing down, angles between 0 and pi lie below the centre, so this
                    // arc hangs under the puff like a shallow bowl. It is drawn before the
                    // outline, which stays on top where the two meet.
                    cairo_new_sub_path(c);
                    cairo_arc(c, pf.x, pf.y + pf.r * 0.55, pf.r * 0.8, kPi * 0.15, kPi * 0.85);
                },
                bottom.withAlpha(0.55), 2.2);
        });
    strokePath(
        cr, [&](cairo_t* c) { bandPath(c, w, h, topAt); }, edge, 2.0);
    // Highlights near the top of the largest puffs.
    for (const Puff& pf : puffs)
        if (pf.r > 24)
            wrapped(cr, w, [&] {
                strokePath(
                    cr,
                    [&](cairo_t* c) {
                        // Angles from 1.15 pi to 1.45 pi are the upper left of the circle when y
                        // points down, the side the light falls on in the whole bank.
                        cairo_new_sub_path(c);
                        cairo_arc(c, pf.x, pf.y, pf.r * 0.7, kPi * 1.15, kPi * 1.45);
                    },
                    hex(0xFFFFFF, 0.9), 2.0);
            });
}

// Draws one mountain range whose ridge is a sum of waves, `which` running from 1, the far and pale
// one, to 3, the near and dark one. All ranges get a gradient, a rim and an outline; snow is added
// to the first, houses and trees to the third.
void cartoonMountain(cairo_t* cr, double w, double h, int which) {
    Rng rng(200 + which);
    struct Wave {
        int k;
        double a, ph;
    };
    std::vector<Wave> waves;
    const double ridge = which == 1 ? 40 : which == 2 ? 60 : 92;
    const double amp = which == 1 ? 30 : which == 2 ? 26 : 22;
    // Brace initialisation evaluates from left to right, so the height is drawn before the phase
    // on any compiler. Dividing by k makes the fast waves small: for the far range the base height
    // is 30 for k = 1 and about 4.3 for k = 7.
    for (int k : {1, 2, 3, 5, 7})
        waves.push_back({k, amp / k * rng.range(0.6, 1.3), rng.range(0, kTau)});
    // Whole wave numbers make the ridge meet itself at x = w. The two slow waves use half the
    // angle, which advances by k * pi over the width; the absolute cosine repeats after each pi,
    // so these tile as well. Where it reaches 0 the term is at its largest, 1, and the ridge has a
    // sharp peak.
    auto top = [=](double x) {
        double y = ridge;
        for (const Wave& wv : waves) {
            // Sharpened peaks: |sin| turned upside down gives pointed tops.
            const double s = std::sin(kTau * wv.k * x / w + wv.ph);
            y -= wv.a *
                 (wv.k <= 2 ? (1 - 2 * std::abs(std::cos((kTau * wv.k * x / w + wv.ph) / 2))) : s);
        }
        // Keeps the ridge at least 6 points under the top edge and 40 above the bottom, however
        // the random heights add up.
        return std::clamp(y, 6.0, h - 40);
    };
    const Color c0 = which == 1 ? hex(0x6C5BA8) : which == 2 ? hex(0x46408C) : hex(0x333A78);
    const Color c1 = which == 1 ? hex(0x3A3478) : which == 2 ? hex(0x25245A) : hex(0x15173E);
    fillVertical(cr, [&](cairo_t* c) { bandPath(c, w, h, top); }, 0, h, {c0, c1});
    if (which == 1) {
        // Snow caps on the far range, lit by the moon.
        cairo_save(cr);
        cairo_new_path(cr);
        // First the mountain itself becomes the clip. Then a frame-sized rectangle and a copy of
        // the silhouette lowered by 8 to 20 points are filled with the even-odd rule, which leaves
        // out the lowered silhouette. What remains inside the clip is a strip of snow along the
        // ridge. The sine has 9 whole waves across w, so its lower edge tiles too.
        bandPath(cr, w, h, top);
        cairo_clip(cr);
        cairo_new_path(cr);
        bandPath(cr, w, h, [&](double x) { return top(x) + 14 + 6 * std::sin(kTau * 9 * x / w); });
        cairo_rectangle(cr, -10, -10, w + 20, h + 20);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setRgba(cr, hex(0xE8E6FF, 0.95));
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_restore(cr);
    }
    // A moonlit rim just under the ridge, then the cartoon outline.
    cairo_save(cr);
    // The same edge is stroked 2.5 points lower and before the outline, so the dark outline covers
    // the upper part of the rim where they overlap.
    cairo_translate(cr, 0, 2.5);
    strokePath(
        cr, [&](cairo_t* c) { bandPath(c, w, h, top); }, c0.mix(hex(0xFFFFFF), 0.35), 1.5);
    cairo_restore(cr);
    strokePath(
        cr, [&](cairo_t* c) { bandPath(c, w, h, top); }, hex(0x0A0820), 2.0);
    if (which == 3) {
        // Lit windows of a village down the near slope, and a second, darker wood.
        Rng lights(260);
        for (int i = 0; i < 26; ++i) {
            const double x = lights.range(8, w - 8);
            // The waves add up to at most about 62 points here, so the ridge goes no lower than
            // about 154. The upper limit of the range is then at least 220 - 154 - 12 = 54, above
            // its lower limit of 40.
            const double y = top(x) + lights.range(40, h - top(x) - 12);
            const double s = lights.range(0.8, 1.3);
            wrapped(cr, w, [&] {
                fillPath(
                    cr, [=](cairo_t* c) { roundRect(c, x - 5 * s, y - 4 * s, 10 * s, 8 * s, 1.5); },
                    hex(0x101232));
                fillPath(
                    cr, [=](cairo_t* c) { rect(c, x - 3 * s, y - 2 * s, 2.2 * s, 2.6 * s); },
                    hex(0xFFD86B));
                fillPath(
                    cr, [=](cairo_t* c) { rect(c, x + 0.8 * s, y - 2 * s, 2.2 * s, 2.6 * s); },
                    hex(0xFFC04A, 0.9));
            });
        }
        // The step to the next tree is drawn after the tree's own height and size, so the sequence
        // for each round is y, s, step. These trees come before those on the ridge and are covered
        // by them where they meet.
        for (double x = 20; x < w; x += rng.range(30, 60)) {
            const double y = top(x) + 34 + rng.range(0, 30), s = rng.range(0.6, 0.9);
            wrapped(cr, w, [&] {
                // The painter is made anew in each of the three wrapped copies, with a seed that
                // depends on x alone, so the part that leaves one side and the part that returns
                // on the other start from the same seed.
                Painter p(cr, Theme::Cartoon, false, std::uint64_t(x) + 7);
                p.setCustom(hex(0x122A2C));
                p.body([=](cairo_t* c) { roundTree(c, x, y, s); }, Ink::Custom);
            });
        }
        // Pine trees along the near ridge.
        for (double x = 10; x < w; x += rng.range(22, 44)) {
            // The foot is set 4 points below the ridge, so the crown dips about 3 points into the
            // slope and no sky shows between them.
            const double y = top(x) + 4, s = rng.range(0.7, 1.1);
            wrapped(cr, w, [&] {
                Painter p(cr, Theme::Cartoon, false, std::uint64_t(x));
                p.setCustom(hex(0x1C3B3A));
                p.body([=](cairo_t* c) { roundTree(c, x, y, s); }, Ink::Custom);
            });
        }
    }
}

// Draws one of three frames, numbered from 1. The plane's body stays in place; the smoke and the
// propeller change. Parts are painted in order of depth, later ones covering earlier ones.
void cartoonPlane(cairo_t* cr, int frame) {
    Painter p(cr, Theme::Cartoon, false, 300 + frame);
    // Smoke puffs trailing to the left, drifting a little from frame to frame.
    for (int i = 0; i < 5; ++i) {
        const double x = 50 - i * 10.5 - frame * 3.0;
        const double r = 3.2 + i * 0.9 + 0.6 * ((i + frame) % 3);
        const double y = 19 + std::sin(i * 1.7 + frame * 2.1) * 2.2;
        // A puff that would cross the left edge is left out whole rather than cut off straight. In
        // frame 1 the fifth puff has x = 50 - 42 - 3 = 5 and r = 3.2 + 3.6 + 1.2 = 8, so it is
        // skipped.
        if (x - r < 0) continue;
        p.setCustom(hex(0xF4F4F4).mix(hex(0xC8D4E0), i / 5.0).withAlpha(1 - i * 0.12));
        p.body([=](cairo_t* c) { circle(c, x, y, r); }, Ink::Custom);
    }
    // A red biplane facing right.
    p.setCustom(hex(0xE53935));
    p.body([](cairo_t* c) { roundRect(c, 52, 12, 22, 4, 2); }, Ink::Custom);  // top wing
    p.body(
        [](cairo_t* c) {
            cairo_move_to(c, 56, 17);
            cairo_curve_to(c, 66, 13, 82, 14, 87, 19);
            cairo_curve_to(c, 84, 24, 66, 25, 56, 22);
            cairo_close_path(c);
        },
        Ink::Custom);
    p.body([](cairo_t* c) { poly(c, {{54, 22}, {50, 11}, {57, 11}, {60, 19}}); }, Ink::Custom);
    p.setCustom(hex(0xFFC107));
    p.body([](cairo_t* c) { roundRect(c, 60, 21, 22, 4, 2); }, Ink::Custom);  // lower wing
    p.setCustom(hex(0x90CAF9));
    p.body([](cairo_t* c) { circle(c, 70, 15, 3); }, Ink::Custom);
    // Propeller blur, turning with the frame.
    const double len = frame == 1 ? 9 : frame == 2 ? 5 : 2;
    p.setCustom(hex(0x5D4037));
    p.body([=](cairo_t* c) { roundRect(c, 87.5, 19 - len, 2.5, 2 * len, 1.2); }, Ink::Custom);
    p.setCustom(hex(0x263238));
    p.body([](cairo_t* c) { circle(c, 72, 27.5, 2.3); }, Ink::Custom);
}

// `n` must be 1 to 6: it indexes the two colour tables, one for the envelope and one for its
// stripes.
void cartoonBalloon(cairo_t* cr, int n) {
    static const unsigned kA[6] = {0xE53935, 0x1E88E5, 0xFFB300, 0x43A047, 0x8E24AA, 0xFB8C00};
    static const unsigned kB[6] = {0xFFEB3B, 0xFFFFFF, 0xE53935, 0xFFFFFF, 0xFFC107, 0x1E88E5};
    const Color a = hex(kA[n - 1]), b = hex(kB[n - 1]);
    // The envelope's outline serves three times: for the gradient, as the clip for the stripes and
    // for the final stroke, so the three cannot drift apart.
    auto envelope = [](cairo_t* c) {
        cairo_move_to(c, 15, 35);
        cairo_curve_to(c, 9, 30, 1.5, 22, 1.5, 14.5);
        cairo_curve_to(c, 1.5, 6.5, 7.5, 1.5, 15, 1.5);
        cairo_curve_to(c, 22.5, 1.5, 28.5, 6.5, 28.5, 14.5);
        cairo_curve_to(c, 28.5, 22, 21, 30, 15, 35);
        cairo_close_path(c);
    };
    fillVertical(cr, envelope, 0, 35, {a.mix(hex(0xFFFFFF), 0.35), a, a.mix(hex(0), 0.3)});
    cairo_save(cr);
    cairo_new_path(cr);
    envelope(cr);
    cairo_clip(cr);
    // The three stripes start at x = 4, 13.5 and 23 at the top and meet at (15, 36), just below
    // the envelope's lowest point at 35. The clip trims them to the balloon's shape.
    for (int i = 0; i < 3; ++i) {
        const double x = 4 + i * 9.5;
        fillPath(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, 15, 36);
                cairo_curve_to(c, x - 6, 20, x - 4, 4, x, 0);
                cairo_line_to(c, x + 3.5, 0);
                cairo_curve_to(c, x + 1, 4, x - 1, 20, 15, 36);
                cairo_close_path(c);
            },
            b.withAlpha(0.9));
    }
    // The clip has to go before the outline is drawn; otherwise the outer half of the stroke would
    // be cut away.
    cairo_restore(cr);
    strokePath(cr, envelope, hex(0x2B1B12), 1.4);
    strokePath(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 12, 34);
            cairo_line_to(c, 12.5, 39);
            cairo_move_to(c, 18, 34);
            cairo_line_to(c, 17.5, 39);
        },
        hex(0x2B1B12), 0.9);
    Painter p(cr, Theme::Cartoon, false, 400 + n);
    p.body([](cairo_t* c) { roundRect(c, 11, 39, 8, 5.5, 1.2); }, Ink::Wood);
    fillPath(
        cr,
        [](cairo_t* c) {
            cairo_save(c);
            // Transformations apply to the shape in reverse order: the circle is flattened first,
            // then tilted, then moved to (9, 9).
            cairo_translate(c, 9, 9);
            cairo_rotate(c, -0.6);
            cairo_scale(c, 1, 0.55);
            circle(c, 0, 0, 4);
            cairo_restore(c);
        },
        hex(0xFFFFFF, 0.6));
}

void cartoonFallingStar(cairo_t* cr) {
    // Moves down and to the right: the head is at the lower right, the trail behind it.
    cairo_pattern_t* g = cairo_pattern_create_linear(4, 4, 36, 34);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.85, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.95, 0.6, 0.85);
    cairo_new_path(cr);
    poly(cr, {{2, 6}, {6, 2}, {39, 31}, {33, 37}});
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Painter p(cr, Theme::Cartoon, false, 500);
    p.body([](cairo_t* c) { star(c, 37, 36, 9.5, 4.2, 5, 0.3); }, Ink::Star);
}

// --- Futuristic ---------------------------------------------------------------------------

void futuristicSquare(cairo_t* cr, double w, double h) {
    // The outer radius is 30 for a 40-point tile, slightly more than the 28.3 from the centre to a
    // corner, so the corners come close to the darker end colour.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 2, w / 2, h / 2, w * 0.75);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.06, 0.08, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.02, 0.03, 0.1);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Half of each grid line: two neighbours make one full line between them.
    strokePath(
        cr, [=](cairo_t* c) { rect(c, 0.75, 0.75, w - 1.5, h - 1.5); }, hex(0x00E5FF, 0.18), 1.5);
    strokePath(
        cr, [=](cairo_t* c) { rect(c, 0.25, 0.25, w - 0.5, h - 0.5); }, hex(0x18FFFF, 0.6), 0.5);
    // The dots are centred on the corners, so a tile shows a quarter of each, and four tiles that
    // meet complete one.
    for (double x : {0.0, w})
        for (double y : {0.0, h})
            fillPath(
                cr, [=](cairo_t* c) { circle(c, x, y, 1.6); }, hex(0xB2FFFF, 0.9));
    // A faint inner plate.
    strokePath(
        cr, [=](cairo_t* c) { roundRect(c, 7, 7, w - 14, h - 14, 3); }, hex(0x536DFE, 0.16), 1.0);
}

// `k` picks one of seven colours and must be 1 to 7. Each beam is built from soft layers around a
// bright core, with a round glow added at its head.
void futuristicBeam(cairo_t* cr, double w, double h, int k) {
    // Cool hues only: red, pink and orange belong to the hazards, yellow to the stars.
    static const unsigned kColors[7] = {0x00E5FF, 0x7C4DFF, 0x76FF03, 0x18FFFF,
                                        0x1DE9B6, 0x2979FF, 0x40C4FF};
    const Color c = hex(kColors[k - 1]);
    // The head is at the top; the tail fades out downwards.
    for (int i = 3; i >= 0; --i) {
        const double half = 0.6 + i * 0.9;
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
        const Color cc = i == 0 ? c.mix(hex(0xFFFFFF), 0.6) : c;
        const double a = i == 0 ? 1.0 : 0.22;
        cairo_pattern_add_color_stop_rgba(g, 0, cc.r, cc.g, cc.b, a);
        cairo_pattern_add_color_stop_rgba(g, 0.15, cc.r, cc.g, cc.b, a);
        // The last stop keeps the colour and drops just the alpha, so the tail fades without
        // shifting towards black.
        cairo_pattern_add_color_stop_rgba(g, 1, cc.r, cc.g, cc.b, 0);
        cairo_new_path(cr);
        roundRect(cr, w / 2 - half, 1, 2 * half, h - 2, half);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    cairo_pattern_t* head = cairo_pattern_create_radial(w / 2, 4, 0, w / 2, 4, w / 2);
    cairo_pattern_add_color_stop_rgba(head, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(head, 0.4, c.r, c.g, c.b, 0.8);
    cairo_pattern_add_color_stop_rgba(head, 1, c.r, c.g, c.b, 0);
    // The glow reaches 4 points from (4, 4) and is fully transparent beyond, so the rectangle's
    // lower part, down to y = 10, adds nothing.
    cairo_rectangle(cr, 0, 0, w, 10);
    cairo_set_source(cr, head);
    cairo_fill(cr);
    cairo_pattern_destroy(head);
}

// Draws one of four round patterns on a dark disc, `k` from 1 to 4 choosing both the pattern and
// its two colours. The radius stays one point inside the frame to leave room for the smooth edge.
void futuristicDisc(cairo_t* cr, double w, int k) {
    const double cx = w / 2, cy = w / 2, R = w / 2 - 1;
    static const unsigned kMain[4] = {0x00E5FF, 0x7C4DFF, 0x76FF03, 0x1DE9B6};
    static const unsigned kSecond[4] = {0x536DFE, 0x18FFFF, 0x1DE9B6, 0x64FFDA};
    const Color a = hex(kMain[k - 1]), b = hex(kSecond[k - 1]);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, R);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.08, 0.06, 0.22);
    cairo_pattern_add_color_stop_rgb(g, 0.8, 0.03, 0.03, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.01, 0.01, 0.05);
    cairo_new_path(cr);
    circle(cr, cx, cy, R);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_new_path(cr);
    circle(cr, cx, cy, R);
    // The clip holds for the whole pattern: spokes, wedges and the glow around thick lines end
    // cleanly at the disc's edge.
    cairo_clip(cr);
    // Two faint strokes, 5 and 2.5 points wider than the line, go under a brighter one: a width of
    // 1.3 is drawn as 6.3, 3.8 and 1.3. The path function runs three times and has to give the
    // same path each time.
    auto glowStroke = [&](const PathFn& path, Color c, double width) {
        for (int i = 2; i >= 1; --i) strokePath(cr, path, c.withAlpha(0.12), width + 2.5 * i);
        strokePath(cr, path, c.mix(hex(0xFFFFFF), 0.25), width);
    };
    switch (k) {
        case 1:  // radar: rings and ticks
            for (int i = 1; i <= 6; ++i)
                glowStroke([=](cairo_t* c) { circle(c, cx, cy, R * i / 6.5); }, i % 2 ? a : b,
                           i == 6 ? 1.6 : 0.9);
            for (int i = 0; i < 72; ++i) {
                // The ticks are 5 degrees apart and end at 0.93 of the radius. Each sixth one, at
                // steps of 30 degrees, starts further in, at 0.8 instead of 0.88, and so is
                // longer.
                const double an = i * kTau / 72, r0 = R * (i % 6 ? 0.88 : 0.8);
                glowStroke(
                    [=](cairo_t* c) {
                        cairo_move_to(c, cx + r0 * std::cos(an), cy + r0 * std::sin(an));
                        cairo_line_to(c, cx + R * 0.93 * std::cos(an),
                                      cy + R * 0.93 * std::sin(an));
                    },
                    a, 0.6);
            }
            for (int i = 0; i < 4; ++i) {
                const double an = i * kTau / 4;
                glowStroke(
                    [=](cairo_t* c) {
                        cairo_move_to(c, cx, cy);
                        cairo_line_to(c, cx + R * std::cos(an), cy + R * std::sin(an));
                    },
                    b, 0.7);
            }
            break;
        case 2:  // segmented rings
            for (int ring = 0; ring < 5; ++ring) {
                // The rings have 6, 10, 14, 18 and 22 segments at 0.25 to 0.93 of the radius. A
                // segment fills 70 percent of its step, and each ring is turned 0.3 radians
                // further than the one inside it, so the gaps do not line up.
                const double r = R * (0.25 + ring * 0.17);
                const int segs = 6 + ring * 4;
                for (int s = 0; s < segs; ++s) {
                    const double a0 = s * kTau / segs + ring * 0.3, a1 = a0 + kTau / segs * 0.7;
                    glowStroke(
                        [=](cairo_t* c) {
                            cairo_new_sub_path(c);
                            cairo_arc(c, cx, cy, r, a0, a1);
                        },
                        ring % 2 ? a : b, 2.2);
                }
            }
            break;
        case 3:  // spiral arms
            for (int arm = 0; arm < 6; ++arm) {
                glowStroke(
                    [=](cairo_t* c) {
                        // Adding 0.01 repeatedly does not land exactly on 1, so the limit has a
                        // small margin that lets the last point in. The test for t == 0 is exact,
                        // because the first round uses the starting value itself.
                        for (double t = 0; t <= 1.0001; t += 0.01) {
                            const double r = R * (0.08 + 0.9 * t);
                            const double an = arm * kTau / 6 + t * 4.2;
                            if (t == 0)
                                cairo_move_to(c, cx + r * std::cos(an), cy + r * std::sin(an));
                            else
                                cairo_line_to(c, cx + r * std::cos(an), cy + r * std::sin(an));
                        }
                    },
                    arm % 2 ? a : b, 1.3);
            }
            glowStroke([=](cairo_t* c) { circle(c, cx, cy, R * 0.97); }, a, 1.2);
            break;
        default:  // sunburst with hexagon rings
            for (int i = 0; i < 24; ++i) {
                // A wedge covers 7.5 of the 15 degrees to the next one, so wedges and gaps are
                // equally wide.
                const double a0 = i * kTau / 24, a1 = a0 + kTau / 48;
                fillPath(
                    cr,
                    [=](cairo_t* c) {
                        cairo_move_to(c, cx, cy);
                        cairo_arc(c, cx, cy, R, a0, a1);
                        cairo_close_path(c);
                    },
                    (i % 2 ? a : b).withAlpha(0.16));
            }
            for (int ring = 1; ring <= 4; ++ring) {
                const double r = R * ring / 4.3;
                glowStroke(
                    [=](cairo_t* c) {
                        // Seven corners are visited for six sides; the last repeats the first
                        // before the path is closed. Each hexagon is turned 0.25 radians further
                        // than the next smaller one.
                        for (int v = 0; v <= 6; ++v) {
                            const double an = v * kTau / 6 + ring * 0.25;
                            if (v == 0)
                                cairo_move_to(c, cx + r * std::cos(an), cy + r * std::sin(an));
                            else
                                cairo_line_to(c, cx + r * std::cos(an), cy + r * std::sin(an));
                        }
                        cairo_close_path(c);
                    },
                    ring % 2 ? a : b, 1.1);
            }
            break;
    }
    cairo_restore(cr);
    fillPath(
        cr, [=](cairo_t* c) { circle(c, cx, cy, 3.5); }, a.mix(hex(0xFFFFFF), 0.5));
}

// --- Doodle -------------------------------------------------------------------------------

const Color kPaper = {0.975, 0.96, 0.9, 1};

// Coloured-pencil hatching over a region, its strength fading with `fade(y)` (0..1).
void pencilHatch(cairo_t* cr, Rng& rng, const PathFn& region, Color c, double spacing, double angle,
                 const std::function<double(double)>& fade) {
    // Draws parallel lines at `angle`, clipped to the region and broken into dashes. How many
    // dashes appear and how strong they are both follow `fade`. The generator belongs to the
    // caller, so several hatchings in a row depend on each other's draws.
    cairo_save(cr);
    cairo_new_path(cr);
    region(cr);
    cairo_clip(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Half the diagonal of the clipped area, plus a margin: lines centred on the middle and
    // reaching this far cover the region at any angle. For 568 by 280 points it is about 319.
    const double r = std::hypot(x1 - x0, y1 - y0) / 2 + 2;
    const double ca = std::cos(angle), sa = std::sin(angle);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double d = -r; d <= r; d += spacing) {
        // `d` moves across the lines and `t` along them. The small random offset makes the spacing
        // uneven, as by hand.
        const double px = cx - sa * (d + rng.range(-0.4, 0.4)),
                     py = cy + ca * (d + rng.range(-0.4, 0.4));
        // Strokes are broken into short dashes so the fade can follow y.
        for (double t = -r; t < r; t += 6) {
            const double ax = px + ca * t, ay = py + sa * t;
            const double bx = px + ca * (t + 6), by = py + sa * (t + 6);
            // The strength is taken at the middle of the dash, so one dash has one strength even
            // where the line runs steeply.
            const double k = fade((ay + by) / 2);
            // `fade` may return values outside 0 to 1: low or negative ones are skipped here and
            // high ones are capped below. At 0.5 about 65 of 100 dashes are drawn, and from 0.85
            // on nothing is dropped by chance. A dash that fails the first test takes no random
            // number, so changing a fade also changes the dashes after it.
            if (k <= 0.02 || rng.uniform() > k + 0.15) continue;
            cairo_move_to(cr, ax, ay);
            // Separate statements fix the order of the two draws; as arguments of one call their
            // order would be left to the compiler.
            const double jx = rng.range(-0.3, 0.3);
            const double jy = rng.range(-0.3, 0.3);
            cairo_line_to(cr, bx + jx, by + jy);
            setRgba(cr, c.withAlpha(std::min(1.0, k) * rng.range(0.45, 0.8)));
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

void paperWithLines(cairo_t* cr, double w, double h) {
    fillPath(
        cr, [=](cairo_t* c) { rect(c, 0, 0, w, h); }, kPaper);
    cairo_set_line_width(cr, 0.8);
    setRgba(cr, hex(0x8CB4E6, 0.35));
    // The rules are gathered in one path and stroked together. A height of 280 gives 11 of them,
    // from 24 to 264.
    for (double y = 24; y < h; y += 24) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    cairo_stroke(cr);
}

void doodleSky1(cairo_t* cr, double w, double h) {
    paperWithLines(cr, w, h);
    Rng rng(601);
    // The blue weakens from 0.9 at the top to 0.1 at the bottom, so more and more of the ruled
    // paper shows through on the way down.
    pencilHatch(
        cr, rng, [=](cairo_t* c) { rect(c, 0, 0, w, h); }, hex(0x4FA3E8), 2.6, 0.75,
        [=](double y) { return 0.9 - 0.8 * y / h; });
    // A margin line, as on a notebook page.
    strokePath(
        cr,
        [=](cairo_t* c) {
            cairo_move_to(c, 34, 0);
            cairo_line_to(c, 34, h);
        },
        hex(0xE57373, 0.45), 1.0);
}

void doodleBackground2(cairo_t* cr, double w, double h) {
    // The funfair at sunset: warm bands of pencil over the paper.
    paperWithLines(cr, w, h);
    Rng rng(602);
    // Violet ends at two thirds of the height, where its strength reaches 0. The orange after it
    // is strongest at 0.55 of the height and gone 0.3125 above and below that; the yellow begins
    // at 0.55 and passes 1 at the bottom, where it is capped. The overlaps blend the colours, and
    // the three share one generator, so their order matters.
    pencilHatch(
        cr, rng, [=](cairo_t* c) { rect(c, 0, 0, w, h); }, hex(0x7E57C2), 2.8, 0.8,
        [=](double y) { return 0.8 - 1.2 * y / h; });
    pencilHatch(
        cr, rng, [=](cairo_t* c) { rect(c, 0, 0, w, h); }, hex(0xFF8A65), 2.8, -0.8,
        [=](double y) { return 1.0 - std::abs(y / h - 0.55) * 3.2; });
    pencilHatch(
        cr, rng, [=](cairo_t* c) { rect(c, 0, 0, w, h); }, hex(0xFFD54F), 3.0, 0.5,
        [=](double y) { return (y / h - 0.55) * 2.4; });
    // Far tents and trees along the horizon, in blue ink.
    Painter p(cr, Theme::Doodle, true, 603);
    // The horizon just above the grass of the foreground, which covers the rest.
    const double ground = h - 105;
    // The green starts 4 points above the horizon line, so the tents and trees drawn next stand in
    // it rather than on its edge.
    pencilHatch(
        cr, rng, [=](cairo_t* c) { rect(c, 0, ground - 4, w, h - ground + 4); }, hex(0x7CB342), 2.2,
        0.9, [](double) { return 0.9; });
    for (int i = 0; i < 7; ++i) {
        const double x = 30 + i * 84 + rng.range(-10, 10), s = rng.range(0.7, 1.1);
        // Even places hold tents, in turn violet and blue, and odd ones trees. Position and size
        // are drawn before the choice, so both kinds take the same two random numbers.
        if (i % 2 == 0) {
            // Round big tops in cool colours: red and points belong to the hazards.
            p.setCustom(i % 4 == 0 ? hex(0x9575CD) : hex(0x64B5F6));
            p.body(
                [=](cairo_t* c) {
                    cairo_move_to(c, x - 26 * s, ground);
                    cairo_curve_to(c, x - 26 * s, ground - 22 * s, x - 12 * s, ground - 34 * s, x,
                                   ground - 34 * s);
                    cairo_curve_to(c, x + 12 * s, ground - 34 * s, x + 26 * s, ground - 22 * s,
                                   x + 26 * s, ground);
                    cairo_close_path(c);
                },
                Ink::Custom);
            p.line(
                [=](cairo_t* c) {
                    cairo_move_to(c, x, ground - 34 * s);
                    cairo_line_to(c, x, ground - 44 * s);
                },
                Ink::Dark, 1.0);
        } else {
            p.body([=](cairo_t* c) { rect(c, x - 2.5 * s, ground - 12 * s, 5 * s, 12 * s); },
                   Ink::Wood);
            // The crown is drawn after the trunk and reaches down to 9 * s above the ground,
            // hiding the top 3 * s of the trunk, which is 12 * s tall.
            p.body([=](cairo_t* c) { circle(c, x, ground - 22 * s, 13 * s); }, Ink::Grass);
        }
    }
}

// Both Doodle sheets use this sun; `alt` goes to the painter unchanged. Long and short rays
// alternate, ending 31 and 28 points from the centre, and begin 4 points outside the disc.
void doodleSun(cairo_t* cr, bool alt) {
    Painter p(cr, Theme::Doodle, alt, 610);
    for (int i = 0; i < 12; ++i) {
        const double a = i * kTau / 12;
        const double r0 = 21, r1 = i % 2 ? 28 : 31;
        p.line(
            [=](cairo_t* c) {
                cairo_move_to(c, 32 + r0 * std::cos(a), 32 + r0 * std::sin(a));
                cairo_line_to(c, 32 + r1 * std::cos(a), 32 + r1 * std::sin(a));
            },
            Ink::Star, 1.6);
    }
    p.body([](cairo_t* c) { circle(c, 32, 32, 17); }, Ink::Star);
    p.line(
        [](cairo_t* c) {
            circle(c, 26, 29, 0.8);
            circle(c, 38, 29, 0.8);
            cairo_new_sub_path(c);
            // With y pointing down this arc lies below its centre, so the mouth smiles.
            cairo_arc(c, 32, 33, 7, 0.35, kPi - 0.35);
        },
        Ink::Dark, 1.2);
}

// Clouds 1 to 3 belong to the first sheet and 4 to 6 to the second. The number sets both seeds
// and, through 3 + k % 3, the count of puffs: 4, 5 and 3 in either group.
void doodleCloud(cairo_t* cr, double w, double h, int k) {
    Painter p(cr, Theme::Doodle, k >= 4, 620 + k);
    Rng rng(630 + k);
    std::vector<Puff> puffs;
    const int n = 3 + k % 3;
    for (int i = 0; i < n; ++i) {
        const double t = (i + 0.5) / n;
        // The sine makes the middle puffs the largest: with h = 60 a middle one has a radius near
        // 25 before the random tenth either way, and those towards the ends are smaller. Larger
        // puffs also sit higher, since 0.8 * r is taken off the centre's y.
        const double r = h * (0.28 + 0.14 * std::sin(t * kPi)) * rng.range(0.9, 1.1);
        puffs.push_back({6 + r * 0.6 + t * (w - 12 - r * 1.2), h - 8 - r * 0.8, r});
    }
    auto shape = [=](cairo_t* c) {
        for (const Puff& pf : puffs) circle(c, pf.x, pf.y, pf.r);
        roundRect(c, 6, h - 16, w - 12, 12, 6);
    };
    // Pencil every outline, then paper over the inside: only the outer edge stays.
    for (const Puff& pf : puffs)
        p.line([=](cairo_t* c) { circle(c, pf.x, pf.y, pf.r); }, Ink::Dark, 1.0);
    p.line([=](cairo_t* c) { roundRect(c, 6, h - 16, w - 12, 12, 6); }, Ink::Dark, 1.0);
    // The same shapes, drawn in by 1.1 points. Filled as one path they cover the pieces of outline
    // that run through a neighbouring puff, while the outer line lies outside the fill and stays.
    auto inside = [=](cairo_t* c) {
        for (const Puff& pf : puffs) circle(c, pf.x, pf.y, pf.r - 1.1);
        roundRect(c, 7.1, h - 14.9, w - 14.2, 9.8, 4.9);
    };
    fillPath(cr, inside, hex(0xFFFFFF));
    // The blue shading begins at 0.45 of the height and reaches full strength at 0.95, so the
    // cloud stays white on top and darkens towards its flat base.
    pencilHatch(cr, rng, inside, hex(0x64B5F6), 2.2, 0.8,
                [=](double y) { return (y - h * 0.45) / (h * 0.5); });
    p.line(
        [=](cairo_t* c) {
            cairo_move_to(c, 10, h - 4);
            cairo_line_to(c, w - 10, h - 4);
        },
        Ink::Dark, 1.0);
}

// (x, y) is the foot of the stem, and the blossom sits 12 points above it. This changes the
// painter's custom colour, so a caller has to set its own again before drawing with it.
void doodleFlower(Painter& p, double x, double y, Color petal) {
    p.line(
        [=](cairo_t* c) {
            cairo_move_to(c, x, y);
            cairo_line_to(c, x + 0.5, y - 10);
        },
        Ink::Grass, 1.0);
    p.setCustom(petal);
    // Petals of radius 2.3 stand 3.2 points from the middle and overlap their neighbours; the
    // yellow centre is painted last over the place where they meet.
    for (int i = 0; i < 5; ++i) {
        const double a = i * kTau / 5;
        p.body(
            [=](cairo_t* c) { circle(c, x + 3.2 * std::cos(a), y - 12 + 3.2 * std::sin(a), 2.3); },
            Ink::Custom);
    }
    p.body([=](cairo_t* c) { circle(c, x, y - 12, 1.6); }, Ink::Star);
}

void doodleForeground1(cairo_t* cr, double w, double h) {
    // One painter draws the whole picture from back to front, so the order of the calls is also
    // the order of depth. The hills run 4 points past the sides and the bottom, which puts the
    // outline there outside the frame.
    Painter p(cr, Theme::Doodle, false, 640);
    // Back hill, front hill; both reach the bottom edge.
    auto backHill = [=](cairo_t* c) {
        cairo_move_to(c, -4, h + 4);
        cairo_line_to(c, -4, 62);
        cairo_curve_to(c, 90, 20, 200, 30, 290, 64);
        cairo_curve_to(c, 360, 40, 470, 14, w + 4, 50);
        cairo_line_to(c, w + 4, h + 4);
        cairo_close_path(c);
    };
    auto frontHill = [=](cairo_t* c) {
        cairo_move_to(c, -4, h + 4);
        cairo_line_to(c, -4, 100);
        cairo_curve_to(c, 120, 70, 230, 84, 330, 104);
        cairo_curve_to(c, 420, 120, 500, 84, w + 4, 92);
        cairo_line_to(c, w + 4, h + 4);
        cairo_close_path(c);
    };
    p.setCustom(hex(0x9CCC65));
    p.body(backHill, Ink::Custom);
    p.body(frontHill, Ink::Grass);
    // A tree on the back hill. The front hill stays bare: the menu's "Tap to Start" sits
    // over it.
    p.body([](cairo_t* c) { rect(c, 436, 28, 7, 26); }, Ink::Wood);
    p.setCustom(hex(0x43A047));
    p.body(
        [](cairo_t* c) {
            circle(c, 440, 18, 14);
            circle(c, 428, 26, 10);
            circle(c, 452, 26, 10);
        },
        Ink::Custom);
    Rng rng(641);
    const unsigned petals[4] = {0xEC407A, 0xFFCA28, 0xAB47BC, 0xFFFFFF};
    // The flowers stand at y = 110 to 140 for the 150-point frame, on the front hill, about 40
    // points apart with a random shift of up to 8.
    for (int i = 0; i < 14; ++i) {
        const double x = 20 + i * 40 + rng.range(-8, 8);
        const double y = h - 10 - rng.range(0, 30);
        doodleFlower(p, x, y, hex(petals[i % 4]));
    }
}

void doodleForeground2(cairo_t* cr, double w, double h) {
    Painter p(cr, Theme::Doodle, true, 650);
    // The wheel's stand: its hub is at (400, 150) on screen, 50 points below this frame's
    // top edge; the legs stand on the grass in front of the wheel.
    const double hubY = h - 150;
    p.setCustom(hex(0x90A4AE));
    p.body(
        [=](cairo_t* c) {
            poly(c, {{397, hubY}, {403, hubY}, {446, h - 72}, {438, h - 72}});
        },
        Ink::Custom);
    p.body(
        [=](cairo_t* c) {
            poly(c, {{397, hubY}, {403, hubY}, {362, h - 72}, {354, h - 72}});
        },
        Ink::Custom);
    p.setCustom(hex(0xFFCA28));
    p.body([=](cairo_t* c) { circle(c, 400, hubY, 6); }, Ink::Custom);
    // Grass, then the road the cars drive along.
    auto grass = [=](cairo_t* c) {
        cairo_move_to(c, -4, h + 4);
        cairo_line_to(c, -4, h - 74);
        cairo_curve_to(c, 150, h - 84, 380, h - 64, w + 4, h - 76);
        cairo_line_to(c, w + 4, h + 4);
        cairo_close_path(c);
    };
    p.body(grass, Ink::Grass);
    p.setCustom(hex(0xB0BEC5));
    p.body([=](cairo_t* c) { rect(c, -4, h - 58, w + 8, 42); }, Ink::Custom);
    // The dashes are 22 points long with gaps of 24. They lie at h - 37, the middle of the road,
    // which spans h - 58 to h - 16.
    for (double x = 10; x < w; x += 46)
        p.line(
            [=](cairo_t* c) {
                cairo_move_to(c, x, h - 37);
                cairo_line_to(c, x + 22, h - 37);
            },
            Ink::White, 1.6);
    // A striped tent at the left and a ticket booth at the right.
    const double g = h - 66;
    p.setCustom(hex(0x7986CB));
    p.body(
        [=](cairo_t* c) {
            poly(c, {{20, g}, {20, g - 40}, {70, g - 70}, {120, g - 40}, {120, g}});
        },
        Ink::Custom);
    p.setCustom(hex(0xFFFFFF));
    // The slanted tops follow the roof on either side of the peak at x = 70 without crossing it.
    // The left stripe rises from g - 37 at x = 40 to about g - 45 at x = 52, where the roof is at
    // g - 52 and about g - 59.
    for (int i = 0; i < 2; ++i) {
        const double x = 40 + i * 40;
        p.body(
            [=](cairo_t* c) {
                poly(c, {{x, g},
                         {x, g - 52 + std::abs(x - 70) * 0.5},
                         {x + 12, g - 55 + std::abs(x + 12 - 70) * 0.55},
                         {x + 12, g}});
            },
            Ink::Custom);
    }
    p.line(
        [=](cairo_t* c) {
            cairo_move_to(c, 70, g - 70);
            cairo_line_to(c, 70, g - 84);
        },
        Ink::Dark, 1.2);
    p.setCustom(hex(0xFFEB3B));
    p.body([=](cairo_t* c) { poly(c, {{70, g - 84}, {82, g - 80}, {70, g - 76}}); }, Ink::Custom);
    p.body([=](cairo_t* c) { rect(c, 500, g - 40, 44, 40); }, Ink::Wood);
    p.setCustom(hex(0x4FC3F7));
    p.body(
        [=](cairo_t* c) {
            poly(c, {{494, g - 40}, {522, g - 58}, {550, g - 40}});
        },
        Ink::Custom);
    p.body([=](cairo_t* c) { rect(c, 510, g - 32, 24, 14); }, Ink::Glass);
    Rng rng(651);
    const unsigned petals[3] = {0xEC407A, 0xFFCA28, 0xFFFFFF};
    // The flowers span x = 150 to 438, give or take 6, between the tent, which ends at 120, and
    // the booth's roof, which begins at 494.
    for (int i = 0; i < 10; ++i) {
        const double x = 150 + i * 32 + rng.range(-6, 6);
        const double y = h - 62 + rng.range(-2, 2);
        doodleFlower(p, x, y, hex(petals[i % 3]));
    }
}

// Draws the turning part alone; the stand is in Foreground2 and the cabins are frames of their
// own. Everything is centred on the middle of the frame, so the wheel can be turned about its
// centre without wobbling.
void doodleWheel(cairo_t* cr, double w) {
    Painter p(cr, Theme::Doodle, true, 660);
    const double c0 = w / 2;
    // Spokes end where the cabins hang, 11.25 degrees past every 22.5.
    for (int i = 0; i < 16; ++i) {
        const double a = (11.25 + 22.5 * i) * kPi / 180;
        p.line(
            [=](cairo_t* c) {
                cairo_move_to(c, c0, c0);
                cairo_line_to(c, c0 + 79 * std::cos(a), c0 + 79 * std::sin(a));
            },
            Ink::Steel, 1.0);
    }
    p.line([=](cairo_t* c) { circle(c, c0, c0, 79); }, Ink::Turn, 2.2);
    p.line([=](cairo_t* c) { circle(c, c0, c0, 72); }, Ink::Steel, 1.2);
    p.line([=](cairo_t* c) { circle(c, c0, c0, 30); }, Ink::Steel, 1.0);
    for (int i = 0; i < 16; ++i) {
        const double a = (11.25 + 22.5 * i) * kPi / 180;
        p.setCustom(i % 2 ? hex(0xFFEB3B) : hex(0xFFFFFF));
        // The knobs mark the spoke ends and cover the joints with the rim. They reach 81.4 points
        // from the centre, inside the 88 that the frame allows.
        p.body([=](cairo_t* c) { circle(c, c0 + 79 * std::cos(a), c0 + 79 * std::sin(a), 2.4); },
               Ink::Custom);
    }
    p.setCustom(hex(0xFFCA28));
    p.body([=](cairo_t* c) { circle(c, c0, c0, 8); }, Ink::Custom);
}

// The hanger's upper end is at the middle of the 20-point frame, one point below its top. Any
// number other than 1 gives the green cabin.
void doodleCabin(cairo_t* cr, int k) {
    Painter p(cr, Theme::Doodle, true, 670 + k);
    p.line(
        [](cairo_t* c) {
            cairo_move_to(c, 10, 1);
            cairo_line_to(c, 10, 6);
        },
        Ink::Dark, 1.2);
    p.setCustom(k == 1 ? hex(0x42A5F5) : hex(0x66BB6A));
    p.body([](cairo_t* c) { poly(c, {{3, 9}, {10, 5}, {17, 9}}); }, Ink::Custom);
    p.body([](cairo_t* c) { roundRect(c, 3, 12, 14, 9, 2.5); }, Ink::Custom);
    // Two posts bridge the gap between the roof's edge at y = 9 and the body's top at y = 12,
    // leaving an open window.
    p.line(
        [](cairo_t* c) {
            cairo_move_to(c, 5, 9);
            cairo_line_to(c, 5, 12);
            cairo_move_to(c, 15, 9);
            cairo_line_to(c, 15, 12);
        },
        Ink::Dark, 0.9);
}

// Number 2 is a bus, 1 and 3 are the same car in different colours. `k` indexes the colour table
// and must be 1 to 3.
void doodleCar(cairo_t* cr, int k) {
    // Faces left; the backdrop mirrors it for the other direction.
    Painter p(cr, Theme::Doodle, true, 680 + k);
    static const unsigned kBody[3] = {0xAB47BC, 0x42A5F5, 0x66BB6A};
    p.setCustom(hex(kBody[k - 1]));
    if (k == 2) {
        // A little bus.
        p.body([](cairo_t* c) { roundRect(c, 3, 5, 52, 17, 4); }, Ink::Custom);
        for (int i = 0; i < 4; ++i)
            p.body([=](cairo_t* c) { rect(c, 7 + i * 11.5, 8, 8, 6); }, Ink::Glass);
    } else {
        p.body(
            [](cairo_t* c) {
                cairo_move_to(c, 4, 21);
                cairo_line_to(c, 4, 14);
                cairo_line_to(c, 14, 12);
                cairo_line_to(c, 21, 4);
                cairo_line_to(c, 40, 4);
                cairo_line_to(c, 47, 12);
                cairo_line_to(c, 55, 14);
                cairo_line_to(c, 55, 21);
                cairo_close_path(c);
            },
            Ink::Custom);
        p.body([](cairo_t* c) { poly(c, {{17, 12}, {23, 6.5}, {30, 6.5}, {30, 12}}); }, Ink::Glass);
        p.body([](cairo_t* c) { poly(c, {{33, 12}, {33, 6.5}, {39, 6.5}, {44, 12}}); }, Ink::Glass);
        p.setCustom(hex(0xFFEB3B));
        p.body([](cairo_t* c) { circle(c, 6, 16, 1.8); }, Ink::Custom);
    }
    // The wheels come last, over the lower edge of the body. They reach y = 27 in a frame 28
    // points high.
    p.setCustom(hex(0x424242));
    p.body([](cairo_t* c) { circle(c, 15, 22, 5); }, Ink::Custom);
    p.body([](cairo_t* c) { circle(c, 44, 22, 5); }, Ink::Custom);
}

void doodlePaper(cairo_t* cr, double w, double h) {
    // Grain and fibres of the paper, laid over the whole picture: faint, mostly transparent.
    Rng rng(690);
    // One speck per 14 square points: a frame of 284 by 160 gets 3245. Brown and white specks are
    // equally likely, so the grain both darkens and lightens what lies under it.
    for (int i = 0; i < int(w * h / 14); ++i) {
        const double x = rng.range(0, w), y = rng.range(0, h);
        const unsigned rgb = rng.uniform() < 0.5 ? 0x7A6A50 : 0xFFFFFF;
        const double a = rng.range(0.04, 0.12);
        fillPath(
            cr, [=](cairo_t* c) { rect(c, x, y, 0.7, 0.7); }, hex(rgb, a));
    }
    cairo_set_line_width(cr, 0.5);
    for (int i = 0; i < 220; ++i) {
        const double x = rng.range(0, w), y = rng.range(0, h), a = rng.range(0, kTau);
        const double l = rng.range(2, 7);
        cairo_move_to(cr, x, y);
        // The inner control points lean to opposite sides of the fibre's direction, by 0.5 and 0.4
        // radians, which bends it into a slight S.
        cairo_curve_to(cr, x + l * 0.3 * std::cos(a + 0.5), y + l * 0.3 * std::sin(a + 0.5),
                       x + l * 0.7 * std::cos(a - 0.4), y + l * 0.7 * std::sin(a - 0.4),
                       x + l * std::cos(a), y + l * std::sin(a));
        setRgba(cr, hex(0x6D5D45, rng.range(0.06, 0.14)));
        cairo_stroke(cr);
    }
}

// --- Retro --------------------------------------------------------------------------------

// Pixel art on a canvas of whole pixels (one pixel per grid step), enlarged later without
// smoothing. Colour 0 is transparent.
struct Pix {
    // Width and height in canvas pixels. The colours lie row by row from the top, one per pixel.
    int w, h;
    std::vector<std::uint32_t> c;
    Pix(int pw, int ph) : w(pw), h(ph), c(std::size_t(pw) * ph, 0) {}
    void put(int x, int y, std::uint32_t rgb) {
        // Pixels outside the canvas are dropped, so shapes may be drawn partly or wholly off it.
        // The top byte marks a pixel as painted: black is stored as 0xFF000000 and stays distinct
        // from 0, the untouched state.
        if (x >= 0 && y >= 0 && x < w && y < h) c[std::size_t(y) * w + x] = 0xFF000000u | rgb;
    }
    // Wraps horizontally: bands that must tile use it for everything they draw.
    void putWrapped(int x, int y, std::uint32_t rgb) { put(((x % w) + w) % w, y, rgb); }
    // The area is fw by fh with (x, y) as its upper left corner; a size of zero or less paints
    // nothing.
    void fill(int x, int y, int fw, int fh, std::uint32_t rgb, bool wrap = false) {
        for (int j = y; j < y + fh; ++j)
            for (int i = x; i < x + fw; ++i)
                if (wrap)
                    putWrapped(i, j, rgb);
                else
                    put(i, j, rgb);
    }
    void disc(int cx, int cy, int r, std::uint32_t rgb) {
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i)
                if (i * i + j * j <= r * r + r / 2) put(cx + i, cy + j, rgb);
    }
    // Tells whether a pixel was painted, black included. Outside the canvas the answer is no.
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && c[std::size_t(y) * w + x];
    }
    // Splits each stored colour into red, green, blue and alpha bytes. Untouched pixels come out
    // as four zeros, which is fully transparent.
    Rgba rgba(int factor) const {
        Rgba out(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = c[std::size_t(y) * w + x];
                std::uint8_t* p = out.at(x, y);
                p[0] = std::uint8_t(v >> 16);
                p[1] = std::uint8_t(v >> 8);
                p[2] = std::uint8_t(v);
                p[3] = std::uint8_t(v >> 24);
            }
        return upscaleNearest(out, factor);
    }
};

// Buildings with windows, standing on the bottom edge. `wrap` makes the row tile.
void retroSkyline(Pix& px, Rng& rng, int minH, int maxH, int minW, int maxW, std::uint32_t body,
                  std::uint32_t edge, std::uint32_t lit, double litShare, bool wrap) {
    int x = 0;
    while (x < px.w) {
        // The added 1 makes the upper limit reachable: widths from 10 to 22 are 10 plus a whole
        // number from 0 to 12. Heights work the same way.
        const int bw = minW + int(rng.uniform() * (maxW - minW + 1));
        const int bh = minH + int(rng.uniform() * (maxH - minH + 1));
        const int top = px.h - bh;
        // With `wrap`, a last building that runs past the right edge continues at the left, in
        // front of the first one.
        px.fill(x, top, bw, bh, body, wrap);
        for (int j = top; j < px.h; ++j) px.putWrapped(x + bw - 1, j, edge);
        px.fill(x, top, bw, 1, edge, wrap);
        if (rng.uniform() < 0.35) px.fill(x + bw / 2 - 1, top - 3, 1, 3, edge, wrap);  // mast
        // Windows are one pixel wide and two tall, on a grid of 3 by 4 pixels. Each takes one
        // random number whether lit or not, so the share of lit windows can change without moving
        // the buildings.
        for (int j = top + 3; j < px.h - 2; j += 4)
            for (int i = x + 2; i < x + bw - 2; i += 3)
                if (rng.uniform() < litShare) {
                    px.putWrapped(i, j, lit);
                    px.putWrapped(i, j + 1, lit);
                }
        // Buildings touch or stand one or two pixels apart.
        x += bw + int(rng.uniform() * 3);
    }
}

void retroBackground1(Pix& px) {
    const std::uint32_t bands[5] = {0x080828, 0x100C40, 0x181458, 0x241C70, 0x302888};
    for (int y = 0; y < px.h; ++y) {
        // The five bands are 22 rows high, and from row 88 down the last one goes on to the
        // bottom.
        const int b = std::min(4, y * 5 / 110);
        for (int x = 0; x < px.w; ++x) {
            // A checker between bands, the old way of blending two colours.
            const int nb = std::min(4, (y + 3) * 5 / 110);
            // `nb` is the band three rows further down, so the last three rows above a border mix
            // both colours: row 19 has b = 0 but nb = 22 * 5 / 110 = 1.
            px.put(x, y, nb != b && (x + y) % 2 ? bands[nb] : bands[b]);
        }
    }
    Rng rng(700);
    for (int i = 0; i < 90; ++i) {
        const int x = int(rng.range(0, px.w)), y = int(rng.range(0, 95));
        px.put(x, y, rng.uniform() < 0.7 ? 0xFCFCFC : 0xF8D800);
        // About one star in eight gets a cross of four pale pixels. Near the border some of these
        // fall outside the canvas and are dropped.
        if (rng.uniform() < 0.12) {
            px.put(x - 1, y, 0xA4E4FC);
            px.put(x + 1, y, 0xA4E4FC);
            px.put(x, y - 1, 0xA4E4FC);
            px.put(x, y + 1, 0xA4E4FC);
        }
    }
    px.disc(232, 24, 10, 0xFCFCFC);
    px.disc(236, 21, 2, 0xBCBCBC);
    px.disc(228, 28, 3, 0xBCBCBC);
    px.disc(235, 30, 1, 0xBCBCBC);
    Rng far(701), nearR(702);
    // Each row is drawn on a low canvas of its own, because retroSkyline stands its buildings on
    // the canvas's bottom edge. Separate generators keep a change to one row from moving the
    // other.
    Pix farRow(px.w, 70), nearRow(px.w, 55);
    retroSkyline(farRow, far, 25, 65, 10, 22, 0x283070, 0x3C4490, 0x6888FC, 0.25, false);
    retroSkyline(nearRow, nearR, 12, 48, 12, 26, 0x101838, 0x000000, 0xF8D800, 0.35, false);
    // Copies just the painted pixels, so the sky shows between the roofs. The offset lines up both
    // bottom edges: with 160 rows the far row starts at row 90. The near row is copied second and
    // covers it.
    for (int y = 0; y < farRow.h; ++y)
        for (int x = 0; x < px.w; ++x)
            if (farRow.at(x, y))
                px.c[std::size_t(y + px.h - farRow.h) * px.w + x] =
                    farRow.c[std::size_t(y) * px.w + x];
    for (int y = 0; y < nearRow.h; ++y)
        for (int x = 0; x < px.w; ++x)
            if (nearRow.at(x, y))
                px.c[std::size_t(y + px.h - nearRow.h) * px.w + x] =
                    nearRow.c[std::size_t(y) * px.w + x];
    // The launch building (the rocket stands on its roof) and the tall tower (the antenna).
    auto tower = [&](int x0, int x1, int top, std::uint32_t body) {
        px.fill(x0, top, x1 - x0, px.h - top, body);
        px.fill(x0, top, x1 - x0, 1, 0x000000);
        for (int j = top; j < px.h; ++j) {
            px.put(x0, j, 0x000000);
            px.put(x1 - 1, j, 0x000000);
        }
        // Seeding from x0 gives each tower its own windows, independent of the stars and the
        // skylines.
        Rng wr(703 + x0);
        for (int j = top + 4; j < px.h - 2; j += 4)
            for (int i = x0 + 3; i < x1 - 3; i += 4)
                if (wr.uniform() < 0.45)
                    px.fill(i, j, 2, 2, wr.uniform() < 0.8 ? 0xF8D800 : 0xFCA044);
    };
    tower(14, 62, 60, 0x1C2450);
    tower(144, 174, 52, 0x202858);
    px.fill(152, 48, 14, 4, 0x2C3468);
    px.fill(152, 48, 14, 1, 0x000000);
}

void retroBackground2(Pix& px) {
    const std::uint32_t bands[4] = {0x3CBCFC, 0x68CCFC, 0x88D8FC, 0xA4E4FC};
    for (int y = 0; y < px.h; ++y) {
        // Same blending as in the first background, with four bands of 30 rows; from row 90 down
        // the last colour holds.
        const int b = std::min(3, y * 4 / 120);
        const int nb = std::min(3, (y + 3) * 4 / 120);
        for (int x = 0; x < px.w; ++x) px.put(x, y, nb != b && (x + y) % 2 ? bands[nb] : bands[b]);
    }
    Rng rng(710);
    for (int i = 0; i < 6; ++i) {
        const int cx = int(rng.range(10, px.w - 10)), cy = int(rng.range(6, 60));
        const int len = int(rng.range(12, 26));
        // Three stacked strips make a cloud: the body, a narrower cap and a bluish shadow under
        // it. The length is at least 12, so the cap keeps at least 4 pixels.
        px.fill(cx - len / 2, cy, len, 3, 0xFCFCFC);
        px.fill(cx - len / 2 + 3, cy - 2, len - 8, 2, 0xFCFCFC);
        px.fill(cx - len / 2, cy + 3, len, 1, 0xBCD8FC);
    }
    // Far towers with domes and sky bridges.
    Rng t(711);
    for (int x = 0; x < px.w;) {
        // Towers are 8 to 19 pixels wide and 40 to 89 high. Even the narrowest leaves 2 pixels for
        // the upper step of the dome, bw - 6.
        const int bw = 8 + int(t.uniform() * 12), bh = 40 + int(t.uniform() * 50);
        const int top = px.h - bh;
        px.fill(x, top, bw, bh, 0x88A8FC);
        px.fill(x + bw - 2, top, 2, bh, 0x6888FC);
        if (t.uniform() < 0.5) {
            px.fill(x + 1, top - 2, bw - 2, 2, 0x88A8FC);
            px.fill(x + 3, top - 4, bw - 6, 2, 0x88A8FC);
        } else {
            px.fill(x + bw / 2, top - 8, 1, 8, 0x6888FC);
            px.put(x + bw / 2, top - 9, 0xF83800);
        }
        for (int j = top + 3; j < px.h; j += 5) px.fill(x + 2, j, bw - 4, 1, 0xC8E0FC);
        // Leaves 3 to 8 free columns before the next tower.
        x += bw + 3 + int(t.uniform() * 6);
    }
    // The bridge is drawn after the towers and over the full width, so it crosses towers and gaps
    // alike.
    px.fill(0, 100, px.w, 2, 0x6888FC);
    px.fill(0, 102, px.w, 1, 0x3C5CBC);
}

void retroForeground(Pix& px, int which) {
    Rng rng(720 + which);
    if (which == 2)
        retroSkyline(px, rng, 26, 56, 14, 30, 0x6844FC, 0x3C24BC, 0xF8D800, 0.3, true);
    else
        retroSkyline(px, rng, 16, 46, 16, 34, 0x282858, 0x000000, 0x00E8D8, 0.4, true);
    // Street level.
    px.fill(0, px.h - 3, px.w, 3, which == 2 ? 0x3C24BC : 0x000000, true);
    if (which == 1)
        for (int x = 0; x < px.w; x += 16) px.fill(x, px.h - 2, 6, 1, 0xF8D800, true);
}

// Draws one of four frames on a canvas of 16 by 8 pixels. The lamp goes red, dark, green, dark.
void retroSatellite(Pix& px, int frame) {
    px.fill(1, 2, 5, 4, 0x0058F8);
    px.fill(10, 2, 5, 4, 0x0058F8);
    for (int x : {3, 12}) px.fill(x, 2, 1, 4, 0x3CBCFC);
    px.fill(6, 3, 4, 2, 0x7C7C7C);
    px.fill(6, 1, 4, 6, 0xBCBCBC);
    px.fill(7, 0, 2, 1, 0x7C7C7C);
    const std::uint32_t light[4] = {0xF83800, 0x000000, 0x00B800, 0x000000};
    px.put(8, 0, light[frame - 1]);
    // The glint runs along the panels.
    px.put(1 + (frame - 1), 3, 0xFCFCFC);
    px.put(10 + (frame - 1), 4, 0xFCFCFC);
}

void retroUfo(Pix& px, int k) {
    const std::uint32_t dome = k == 1 ? 0x3CBCFC : 0x58F898;
    const std::uint32_t hull = k == 1 ? 0xBCBCBC : 0xF87858;
    px.fill(5, 0, 6, 1, dome);
    px.fill(4, 1, 8, 2, dome);
    px.put(6, 1, 0xFCFCFC);
    px.fill(1, 3, 14, 2, hull);
    // Widens the hull's lower row from 14 to 16 pixels, which gives the saucer its rim; the lights
    // sit on this row.
    px.fill(0, 4, 16, 1, hull);
    px.fill(3, 5, 10, 2, 0x7C7C7C);
    for (int x = 2; x < 15; x += 3) px.put(x, 4, k == 1 ? 0xF8D800 : 0x00E8D8);
}

// `frame` runs from 1 to 12 and indexes the two tables directly, so their first entry is never
// shown. The gantry and the pad stay, while the rocket rises and the smoke comes and goes.
void retroRocket(Pix& px, int frame) {
    // Launch gantry and pad.
    for (int y = 20; y < 58; ++y) {
        px.put(2, y, 0x7C7C7C);
        px.put(6, y, 0x7C7C7C);
        if (y % 4 == 0) px.fill(2, y, 5, 1, 0x7C7C7C);
        if (y % 4 == 2) px.put(4, y, 0xBCBCBC);
    }
    if (frame <= 3) px.fill(6, 30, 5, 1, 0xBCBCBC);  // the arm lets go at lift-off
    px.fill(0, 57, 24, 3, 0x747474);
    px.fill(0, 57, 24, 1, 0xBCBCBC);
    static const int kRise[13] = {0, 0, 0, 0, 3, 8, 15, 24, 36, 52, 80, 80, 80};
    const int off = kRise[frame];
    // The nose is at row 33 on the pad. In frame 8 it is at 33 - 36 = -3, already above the
    // canvas, and in frame 9 just the tail and the flame are left to see; from frame 10 on the
    // rocket is not drawn.
    const int top = 33 - off;
    if (frame <= 9) {
        px.fill(11, top + 4, 6, 18, 0xFCFCFC);
        px.fill(16, top + 4, 1, 18, 0xBCBCBC);
        px.fill(12, top + 1, 4, 3, 0xD82800);
        px.fill(13, top, 2, 1, 0xD82800);
        px.put(13, top + 9, 0x0058F8);
        px.put(14, top + 9, 0x0058F8);
        px.fill(9, top + 17, 2, 5, 0xD82800);
        px.fill(17, top + 17, 2, 5, 0xD82800);
        if (frame >= 3) {
            // The flame is 2 rows long in frame 3 and 5 afterwards; its yellow core is half as
            // wide and 2 rows longer.
            const int fl = frame == 3 ? 2 : 5;
            px.fill(12, top + 22, 4, fl, 0xFC7400);
            px.fill(13, top + 22, 2, fl + 2, 0xF8D800);
        }
    }
    // Smoke billows over the pad after ignition and thins away.
    static const int kSmoke[13] = {0, 0, 2, 4, 6, 7, 8, 8, 7, 6, 4, 2, 0};
    const int s = kSmoke[frame];
    if (s > 0)
        for (int i = -2; i <= 2; ++i)
            px.disc(14 + i * (s / 2 + 2), 56 - s / 2, s / 2 + 1, i % 2 ? 0xBCBCBC : 0xFCFCFC);
}

void retroAntenna(Pix& px, int frame) {
    for (int y = 6; y < 27; ++y) {
        px.put(7, y, 0xBCBCBC);
        if (y % 3 == 0) px.fill(6, y, 3, 1, 0x7C7C7C);
    }
    px.fill(5, 26, 6, 1, 0x7C7C7C);
    px.fill(3, 27, 10, 3, 0x747474);
    px.fill(3, 27, 10, 1, 0xBCBCBC);
    // The lamp is red in frame 1, dark red in 2, red again in 3 to 7 while the signal spreads,
    // then green, yellow and red in 8, 9 and 10.
    std::uint32_t light = 0xF83800;
    if (frame == 2) light = 0x881400;
    if (frame >= 8) light = frame == 8 ? 0x00B800 : frame == 9 ? 0xF8D800 : 0xF83800;
    px.fill(6, 3, 3, 3, light);
    px.put(7, 2, light);
    if (frame >= 3 && frame <= 7) {
        // The signal spreads in rings on both sides.
        const int r = 2 + (frame - 3) * 1 + 2;
        for (int a = -3; a <= 3; ++a) {
            px.put(7 - r, 4 + a, 0x3CBCFC);
            px.put(7 + r, 4 + a, 0x3CBCFC);
        }
    }
}

void retroCar(Pix& px, int k) {
    // Distant traffic the player can ignore: half the frame's size, in colours close to the
    // night sky's, so that it never competes with the track or the HUD.
    static const std::uint32_t kColors[8] = {0x6C5C7C, 0x7C7C6C, 0x5C7C6C, 0x5C6C8C,
                                             0x7C6C8C, 0x8C6C5C, 0x8C8C9C, 0x6C6C9C};
    // Number 18, for example, has 17 % 8 = 1 and 17 / 8 = 2: the second colour on the third kind
    // of car.
    const std::uint32_t body = kColors[(k - 1) % 8];
    const int shape = (k - 1) / 8;  // three kinds of car, eight colours each
    const std::uint32_t glass = 0x4C6C9C, dark = 0x24243C;
    switch (shape) {
        case 0:  // saloon
            px.fill(3, 3, 6, 2, body);
            px.fill(4, 2, 3, 1, glass);
            px.fill(3, 5, 6, 1, dark);
            break;
        case 1:  // van
            px.fill(3, 2, 5, 3, body);
            px.fill(6, 3, 2, 1, glass);
            px.fill(3, 5, 5, 1, dark);
            break;
        default:  // sky racer
            px.fill(3, 3, 6, 1, body);
            px.fill(5, 2, 2, 1, glass);
            px.fill(4, 4, 4, 1, dark);
            break;
    }
    // The lights are the same for the three kinds, whose bodies all begin at column 3, so the
    // thruster at column 2 always touches the back.
    px.put(9, 3, 0xB0A060);  // headlight at the front (right)
    px.put(2, 4, 0x8C5C3C);  // thruster at the back
}

// --- sheets -------------------------------------------------------------------------------

struct Art {
    Frame frame;
    // Vector art, drawn in the frame's points (y down) ...
    std::function<void(cairo_t*)> vector;
    // ... or pixel art, one canvas pixel per `grid` points.
    std::function<void(Pix&)> pixels;
    // Used by pixel art alone. The frame's width and height should be multiples of it, since the
    // canvas size is found by whole-number division.
    int grid = 1;
    // Used by vector art alone; 0 leaves the picture as drawn.
    int posterizeLevels = 0;
};

std::string num(int k) {
    return std::to_string(k);
}

// Lists the pictures of one sheet in the order in which they are later packed and drawn. A name
// that matches no sheet gives an empty list.
std::vector<Art> sheetArt(const std::string& sheet) {
    std::vector<Art> a;
    // The size is given twice, here for the frame and again inside the drawing function, and the
    // two have to agree or the art is cut off or leaves part of the frame bare.
    auto vec = [&](const std::string& name, int w, int h, std::function<void(cairo_t*)> fn,
                   int levels = 0) {
        Art art;
        art.frame = {name, w, h};
        art.vector = std::move(fn);
        art.posterizeLevels = levels;
        a.push_back(std::move(art));
    };
    auto pix = [&](const std::string& name, int w, int h, int grid, std::function<void(Pix&)> fn) {
        Art art;
        art.frame = {name, w, h};
        art.pixels = std::move(fn);
        art.grid = grid;
        a.push_back(std::move(art));
    };
    if (sheet == "CartoonBackground") {
        vec("SkyDay.png", 568, 200, [](cairo_t* cr) { cartoonSkyDay(cr, 568, 200); });
        vec("SkyNight.png", 568, 160, [](cairo_t* cr) { cartoonSkyNight(cr, 568, 160); });
        const int cloudH[3] = {144, 128, 112};
        // The drawing functions run after this loop has ended, so they hold k and h by value;
        // references would be dead by then.
        for (int k = 1; k <= 3; ++k) {
            const int h = cloudH[k - 1];
            vec("Cloud" + num(k) + ".png", 512, h,
                [k, h](cairo_t* cr) { cartoonCloudBank(cr, 512, h, k); });
        }
        const int mountainH[3] = {180, 200, 220};
        for (int k = 1; k <= 3; ++k) {
            const int h = mountainH[k - 1];
            vec("Mountain" + num(k) + ".png", 512, h,
                [k, h](cairo_t* cr) { cartoonMountain(cr, 512, h, k); });
        }
        for (int k = 1; k <= 3; ++k)
            vec("PlaneSmoke" + num(k) + ".png", 96, 36, [k](cairo_t* cr) { cartoonPlane(cr, k); });
        for (int k = 1; k <= 6; ++k)
            vec("Balloon" + num(k) + ".png", 30, 46, [k](cairo_t* cr) { cartoonBalloon(cr, k); });
        vec("FallingStar.png", 48, 48, [](cairo_t* cr) { cartoonFallingStar(cr); });
    } else if (sheet == "FuturisticBackground") {
        vec("Square.png", 40, 40, [](cairo_t* cr) { futuristicSquare(cr, 40, 40); });
        for (int k = 1; k <= 7; ++k)
            vec("Beam" + num(k) + ".png", 8, 96,
                [k](cairo_t* cr) { futuristicBeam(cr, 8, 96, k); });
        for (int k = 1; k <= 4; ++k)
            vec("Background2-" + num(k) + ".png", 332, 332,
                [k](cairo_t* cr) { futuristicDisc(cr, 332, k); });
    } else if (sheet == "DoodleBackground_1") {
        vec(
            "Sky1.png", 568, 280, [](cairo_t* cr) { doodleSky1(cr, 568, 280); }, 24);
        vec(
            "Sun.png", 64, 64, [](cairo_t* cr) { doodleSun(cr, false); }, 24);
        const int cw[3] = {110, 90, 130}, ch[3] = {56, 48, 60};
        for (int k = 1; k <= 3; ++k) {
            const int w = cw[k - 1], h = ch[k - 1];
            vec(
                "Cloud" + num(k) + ".png", w, h, [=](cairo_t* cr) { doodleCloud(cr, w, h, k); },
                24);
        }
        vec(
            "Foreground1.png", 568, 150, [](cairo_t* cr) { doodleForeground1(cr, 568, 150); }, 24);
        vec(
            "PaperTexture.png", 284, 160, [](cairo_t* cr) { doodlePaper(cr, 284, 160); }, 24);
    } else if (sheet == "DoodleBackground_2") {
        vec(
            "Background2.png", 568, 340, [](cairo_t* cr) { doodleBackground2(cr, 568, 340); }, 24);
        vec(
            "Sun.png", 64, 64, [](cairo_t* cr) { doodleSun(cr, true); }, 24);
        const int cw[3] = {120, 96, 136}, ch[3] = {56, 50, 62};
        // Cloud numbers go on from the first sheet, so the size tables are indexed from 4.
        for (int k = 4; k <= 6; ++k) {
            const int w = cw[k - 4], h = ch[k - 4];
            vec(
                "Cloud" + num(k) + ".png", w, h, [=](cairo_t* cr) { doodleCloud(cr, w, h, k); },
                24);
        }
        vec(
            "Wheel.png", 176, 176, [](cairo_t* cr) { doodleWheel(cr, 176); }, 24);
        for (int k = 1; k <= 2; ++k)
            vec(
                "Cabin" + num(k) + ".png", 20, 22, [k](cairo_t* cr) { doodleCabin(cr, k); }, 24);
        vec(
            "Foreground2.png", 568, 200, [](cairo_t* cr) { doodleForeground2(cr, 568, 200); }, 24);
        for (int k = 1; k <= 3; ++k)
            vec(
                "Car" + num(k) + ".png", 60, 28, [k](cairo_t* cr) { doodleCar(cr, k); }, 24);
        vec(
            "PaperTexture.png", 284, 160, [](cairo_t* cr) { doodlePaper(cr, 284, 160); }, 24);
    } else if (sheet == "RetroBackground") {
        // Art shown at scale 2 is drawn one pixel per point, so on screen its pixels are
        // the two-point pixels of the tiles; art shown at scale 1 is drawn on the two-point
        // grid itself.
        pix("Background1.png", 284, 160, 1, [](Pix& p) { retroBackground1(p); });
        pix("Background2.png", 284, 160, 1, [](Pix& p) { retroBackground2(p); });
        pix("Foreground1.png", 256, 52, 1, [](Pix& p) { retroForeground(p, 1); });
        pix("Foreground2.png", 256, 60, 1, [](Pix& p) { retroForeground(p, 2); });
        for (int k = 1; k <= 4; ++k)
            pix("Satellite" + num(k) + ".png", 32, 16, 2, [k](Pix& p) { retroSatellite(p, k); });
        for (int k = 1; k <= 2; ++k)
            pix("Ufo" + num(k) + ".png", 32, 16, 2, [k](Pix& p) { retroUfo(p, k); });
        for (int k = 1; k <= 12; ++k)
            pix("Rocket" + num(k) + ".png", 24, 60, 1, [k](Pix& p) { retroRocket(p, k); });
        for (int k = 1; k <= 10; ++k)
            pix("Antenna" + num(k) + ".png", 16, 30, 1, [k](Pix& p) { retroAntenna(p, k); });
        for (int k = 1; k <= 24; ++k)
            pix("Car" + num(k) + ".png", 12, 6, 1, [k](Pix& p) { retroCar(p, k); });
    }
    return a;
}

// Draws one picture at `scale` pixels per point. Vector art is drawn afresh for each scale and
// gains detail; pixel art is drawn once on its canvas and then enlarged in whole steps.
Rgba renderArt(const Art& art, int scale) {
    const Frame& f = art.frame;
    if (art.pixels) {
        // A satellite of 32 by 16 points with a grid of 2 gets a canvas of 16 by 8. At scale 2 it
        // is enlarged by 4, to 64 by 32 pixels.
        Pix p(f.w / art.grid, f.h / art.grid);
        art.pixels(p);
        return p.rgba(art.grid * scale);
    }
    cairo_surface_t* s = makeSurface(f.w * scale, f.h * scale);
    cairo_t* cr = cairo_create(s);
    // Lets the drawing functions use points whatever the scale.
    cairo_scale(cr, scale, scale);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    art.vector(cr);
    cairo_destroy(cr);
    Rgba img = fromSurface(s);
    cairo_surface_destroy(s);
    if (art.posterizeLevels > 0) posterize(img, art.posterizeLevels);
    return img;
}

// The width of the page in points, before scaling. The wide value leaves 10 points beyond 568 +
// 512; the sheets that use 512 have no frame wider than 332.
int pageWidthFor(const std::string& sheet) {
    // Wide enough for a 568-point sky beside a 512-point band.
    return sheet == "FuturisticBackground" || sheet == "RetroBackground" ? 512 : 1090;
}

// Makes a picture for looking the sheet over: the page on a grey checkerboard, which shows where
// it is transparent, with each frame outlined and named.
Rgba contactSheet(const Rgba& page, const std::vector<Frame>& frames, int scale) {
    const int w = page.width, h = page.height + 8;
    cairo_surface_t* s = makeSurface(w, h);
    cairo_t* cr = cairo_create(s);
    for (int y = 0; y < h; y += 16)
        for (int x = 0; x < w; x += 16) {
            const double v = ((x + y) / 16) % 2 ? 0.8 : 0.65;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_rectangle(cr, x, y, 16, 16);
            cairo_fill(cr);
        }
    cairo_surface_t* img = toSurface(page);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(img);
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 10);
    for (const Frame& f : frames) {
        // Half a pixel inward puts the one-pixel line on pixel centres, so it is sharp and stays
        // inside the frame. Frame positions are in points, hence the scale.
        cairo_rectangle(cr, f.x * scale + 0.5, f.y * scale + 0.5, f.w * scale - 1, f.h * scale - 1);
        cairo_set_source_rgba(cr, 1, 0, 0.4, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_move_to(cr, f.x * scale + 3, f.y * scale + 12);
        cairo_text_path(cr, f.name.c_str());
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 2.5);
        // Keeps the text's path for the white fill that follows; the dark border makes the name
        // readable on any picture.
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    Rgba out = fromSurface(s);
    cairo_surface_destroy(s);
    return out;
}

}  // namespace

std::vector<std::string> backdropSheetNames() {
    return {"CartoonBackground", "FuturisticBackground", "DoodleBackground_1", "DoodleBackground_2",
            "RetroBackground"};
}

// Returns the page at `scale` and hands back the packed frames and the page size in points.
// Whatever was in `frames` before is discarded.
Rgba renderBackdropSheet(const std::string& sheet, int scale, std::vector<Frame>& frames,
                         int& pageW, int& pageH) {
    const std::vector<Art> art = sheetArt(sheet);
    frames.clear();
    for (const Art& a : art) frames.push_back(a.frame);
    pageW = pageWidthFor(sheet);
    // Packing works in points, before scaling, so both scales share one layout. The loop below
    // pairs frames[i] with art[i], so the packing has to leave the order of the list as it is.
    pageH = shelfPack(frames, pageW);
    Rgba page(pageW * scale, pageH * scale);
    for (std::size_t i = 0; i < art.size(); ++i)
        blit(page, renderArt(art[i], scale), frames[i].x * scale, frames[i].y * scale);
    return page;
}

// Writes an image and its frame list per sheet and scale, scale 2 to the HD folder and scale 1 to
// SD. The contact sheet is made from the larger page, and just when `contact` has a root folder
// set.
void writeBackdrops(Output& out, Output& contact) {
    for (const std::string& sheet : backdropSheetNames()) {
        for (int scale : {1, 2}) {
            std::vector<Frame> frames;
            int w = 0, h = 0;
            const Rgba page = renderBackdropSheet(sheet, scale, frames, w, h);
            const std::string dir = scale == 2 ? "Graphics/HD/" : "Graphics/SD/";
            out.png(dir + sheet + ".png", page);
            out.text(dir + sheet + ".plist", spriteSheetPlist(frames, sheet + ".png", w, h, scale));
            if (scale == 2 && !contact.root().empty())
                contact.png(sheet + "Sheet.png", contactSheet(page, frames, scale));
        }
    }
}

}  // namespace assetgen
