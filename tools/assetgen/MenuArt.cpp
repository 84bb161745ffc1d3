#include "MenuArt.h"

#include <cairo-ft.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "Contact.h"
#include "Fonts.h"
#include "Painter.h"
#include "Shapes.h"

namespace assetgen {

using namespace shape;

namespace {

constexpr double kTau = 2 * kPi;

// Button pictures. A button's outer end stays at or beyond the screen edge, so it is drawn
// square and runs off the picture (no outline there); the inner end is the theme's corner.
struct ButtonSpec {
    const char* name;
    int w, h;
    bool innerLeft;  // enters from the right: the inner end is on the left
    unsigned cartoon, futuristic, doodle, retro;
};
// The table feeds the frame list, the name lookup in drawFrame and the drawing itself, so a
// further button needs only a further row. The four colours stand in the order pick() takes them.
const ButtonSpec kButtons[] = {
    {"Menu_Button_1.png", 176, 44, true, 0x2E9BEA, 0x00B8D4, 0x90CAF9, 0x0058F8},
    {"Menu_Button_2.png", 104, 44, true, 0xF0503C, 0xFF4081, 0xF48FB1, 0xD82800},
    {"Menu_Button_3.png", 168, 60, false, 0x4CC63A, 0x64FFDA, 0xA5D6A7, 0x00A800},
    {"Menu_Button_4.png", 176, 44, false, 0xFF9F1C, 0xFFD740, 0xFFE082, 0xE45C10},
    {"Menu_Button_5.png", 68, 84, false, 0x9C5BD6, 0xB388FF, 0xCE93D8, 0x6844FC},
    {"Menu_Button_6.png", 68, 84, true, 0x9C5BD6, 0xB388FF, 0xCE93D8, 0x6844FC},
};

unsigned pick(Theme t, unsigned c, unsigned f, unsigned d, unsigned r) {
    switch (t) {
        case Theme::Cartoon:
            return c;
        case Theme::Futuristic:
            return f;
        case Theme::Doodle:
            return d;
        case Theme::Retro:
            return r;
    }
    // Reached only by a value outside the four themes. The switch has no default, so a compiler
    // can warn when a new theme has no case.
    return c;
}

// Entry i names the frame that drawFrame fills with kThemes[i], so the two arrays must keep the
// same order.
const char* kThemeNames[] = {"Cartoon", "Futuristic", "Doodle", "Retro"};
const int kTokenPacks[] = {1, 3, 8, 20};

// snprintf instead of string concatenation, which trips a false warning of g++ 12 at -O3.
std::string format(const char* pattern, int n) {
    // snprintf cuts a result longer than 63 characters instead of overrunning. The longest name
    // built here, "Store_ThemeFuturistic.png", has 25.
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}
std::string format(const char* pattern, const char* text) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, text);
    return buf;
}

void buttonPath(cairo_t* cr, Theme theme, double w, double h, bool innerLeft) {
    const double m = 2.5;   // room for the outline and halo
    const double over = 6;  // the outer end runs past the picture
    // For a 176-point button with innerLeft, x0 is 2.5 and x1 is 182: the outer edge and its
    // outline fall outside the picture and are cut off there.
    const double x0 = innerLeft ? m : -over, x1 = innerLeft ? w + over : w - m;
    const double y0 = m, y1 = h - m, bh = y1 - y0;
    switch (theme) {
        case Theme::Cartoon: {
            const double r = bh / 2;
            cairo_new_sub_path(cr);
            if (innerLeft) {
                // With y pointing down, the arc runs from the bottom over the left to the top, so
                // the next line goes on along the top edge and closing the path draws the bottom
                // one.
                cairo_arc(cr, x0 + r, y0 + r, r, kPi / 2, 3 * kPi / 2);
                cairo_line_to(cr, x1, y0);
                cairo_line_to(cr, x1, y1);
            } else {
                cairo_move_to(cr, x0, y0);
                cairo_arc(cr, x1 - r, y0 + r, r, -kPi / 2, kPi / 2);
                cairo_line_to(cr, x0, y1);
            }
            cairo_close_path(cr);
            break;
        }
        case Theme::Futuristic: {
            const double c = bh * 0.45;  // a chamfer on the inner end's corners
            // The upper corner is cut by c and the lower one by half of it: a 44-point button has
            // bh 39, so the cuts are 17.55 and 8.775 points.
            if (innerLeft)
                poly(cr, {{x0 + c, y0},
                          {x1, y0},
                          {x1, y1},
                          {x0 + c * 0.5, y1},
                          {x0, y1 - c * 0.5},
                          {x0, y0 + c}});
            else
                poly(cr, {{x0, y0},
                          {x1 - c, y0},
                          {x1, y0 + c},
                          {x1, y1 - c * 0.5},
                          {x1 - c * 0.5, y1},
                          {x0, y1}});
            break;
        }
        case Theme::Doodle: {
            // The box is made r longer at its outer end, so the two rounded corners there begin
            // beyond the picture and only the inner pair shows.
            const double r = 9;
            if (innerLeft)
                roundRect(cr, x0, y0, x1 - x0 + r, bh, r);
            else
                roundRect(cr, x0 - r, y0, x1 - x0 + r, bh, r);
            break;
        }
        case Theme::Retro: {
            // Stepped pixel corners on the inner end.
            const double p = Painter::kRetroPixel;
            // Snapping to multiples of p keeps the steps on the pixel grid; l and rr then move the
            // inner end one p inwards. Each corner climbs in two steps of p. Only the value for
            // the inner side is used.
            const double l = std::round(x0 / p) * p + p, rr = std::round(x1 / p) * p - p;
            const double t = std::round(y0 / p) * p, b = std::round(y1 / p) * p;
            if (innerLeft)
                poly(cr, {{l + 2 * p, t},
                          {x1, t},
                          {x1, b},
                          {l + 2 * p, b},
                          {l + 2 * p, b - p},
                          {l + p, b - p},
                          {l + p, b - 2 * p},
                          {l, b - 2 * p},
                          {l, t + 2 * p},
                          {l + p, t + 2 * p},
                          {l + p, t + p},
                          {l + 2 * p, t + p}});
            else
                poly(cr, {{x0, t},
                          {rr - 2 * p, t},
                          {rr - 2 * p, t + p},
                          {rr - p, t + p},
                          {rr - p, t + 2 * p},
                          {rr, t + 2 * p},
                          {rr, b - 2 * p},
                          {rr - p, b - 2 * p},
                          {rr - p, b - p},
                          {rr - 2 * p, b - p},
                          {rr - 2 * p, b},
                          {x0, b}});
            break;
        }
    }
}

void drawButton(Painter& p, const ButtonSpec& b) {
    cairo_t* cr = p.cr();
    const Theme t = p.theme();
    const Color c = hex(pick(t, b.cartoon, b.futuristic, b.doodle, b.retro));
    // Both the body and the Futuristic rail below use Ink::Custom, so the colour has to be set
    // before them.
    p.setCustom(c);
    auto path = [&](cairo_t* cr) { buttonPath(cr, t, b.w, b.h, b.innerLeft); };
    p.body(path, Ink::Custom);
    switch (t) {
        case Theme::Cartoon: {
            // A glossy band across the top half.
            cairo_save(cr);
            // The button's own outline becomes the clip, so the gloss cannot spill over the
            // rounded end. The surrounding save and restore drop the clip again.
            cairo_new_path(cr);
            path(cr);
            cairo_clip(cr);
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 3, 0, b.h * 0.5);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.08);
            cairo_set_source(cr, g);
            cairo_new_path(cr);
            // The band stops 9 points short of the inner end and runs 10 past the outer one: on a
            // 176-point button from 9 to 186 with innerLeft, otherwise from -10 to 167.
            roundRect(cr, b.innerLeft ? 9 : -10, 5, b.w + 1, b.h * 0.42, b.h * 0.2);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            cairo_restore(cr);
            break;
        }
        case Theme::Futuristic: {
            // An inner rail and three ticks towards the outer end.
            const double y = b.h - 8;
            p.line(
                [&](cairo_t* cr) {
                    // The rail keeps 14 points from the inner end, where the corner is cut, and 8
                    // from the outer one.
                    const double a = b.innerLeft ? 14 : 8, z = b.innerLeft ? b.w - 8 : b.w - 14;
                    cairo_move_to(cr, a, y);
                    cairo_line_to(cr, z, y);
                },
                Ink::Custom, 0.8);
            for (int i = 0; i < 3; ++i) {
                // Tick centres lie 10, 16 and 22 points in from the outer edge, on whichever side
                // that is.
                const double x = b.innerLeft ? b.w - 10 - i * 6 : 10 + i * 6;
                p.flat([=](cairo_t* cr) { rect(cr, x - 1.5, 6, 3, 3); }, c.withAlpha(0.8));
            }
            break;
        }
        default:
            break;
    }
}

// A text path fitted into the box (x, y, w, h), centred.
void fittedText(cairo_t* cr, Theme theme, const char* text, double x, double y, double w,
                double h) {
    FT_Face face = openFace(theme);
    // A missing face leaves the path as it was, so callers paint no text.
    if (!face) return;
    cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_set_font_face(cr, ff);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, opt);
    // Starts larger than the box is high, since the ink of a line is usually lower than its font
    // size, and shrinks by 4% a round until width and height both fit: for h 28 that is 39.2, 37.6
    // and so on. Below 6 the size is taken as it is, which ends the loop.
    double size = h * 1.4;
    cairo_text_extents_t e;
    for (;;) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text, &e);
        if ((e.width <= w && e.height <= h) || size < 6) break;
        size *= 0.96;
    }
    // Subtracting the bearings centres the inked box rather than the text origin.
    cairo_move_to(cr, x + (w - e.width) / 2 - e.x_bearing, y + (h - e.height) / 2 - e.y_bearing);
    cairo_text_path(cr, text);
    cairo_font_options_destroy(opt);
    // The context holds its own reference to ff. Returning to the default face releases it, and
    // the destroy below releases ours; the FT_Face stays open, as cairo does not take it over.
    cairo_set_font_face(cr, nullptr);
    cairo_font_face_destroy(ff);
}

// Big display text in the theme's way: Retro as flat pixels over a hard shadow, the others
// as a styled body.
void displayText(Painter& p, const char* text, Ink ink, double x, double y, double w, double h) {
    const Theme t = p.theme();
    if (t == Theme::Retro) {
        const double px = Painter::kRetroPixel;
        // The shadow is laid down at two offsets and the letters go on top last. Each pass fits
        // the text to the same box, so all three get the same size and line up.
        for (double d : {2 * px, px})
            p.flat(
                [=](cairo_t* cr) {
                    cairo_save(cr);
                    // cairo fixes path points as they are added, so the restore below undoes the
                    // shift for later drawing but leaves this text moved.
                    cairo_translate(cr, d, d);
                    fittedText(cr, t, text, x, y, w, h);
                    cairo_restore(cr);
                },
                hex(0));
        p.flat([=](cairo_t* cr) { fittedText(cr, t, text, x, y, w, h); }, p.base(ink));
        return;
    }
    if (t == Theme::Cartoon) {
        // A thick dark rim first, so the letters hold together over any backdrop.
        cairo_t* cr = p.cr();
        // The 6-point line is centred on the letter edges. The body is drawn over it afterwards,
        // so it is the outer 3 points that make the rim.
        cairo_new_path(cr);
        fittedText(cr, t, text, x, y, w, h);
        cairo_set_source_rgb(cr, 0.16, 0.09, 0.05);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    p.body([=](cairo_t* cr) { fittedText(cr, t, text, x, y, w, h); }, ink);
}

// The menu puts the title's frame with its bottom edge a quarter of the emblem's frame
// (34 points) above the window's centre, the emblem's centre on it (Doodle raises the emblem
// and lowers the title by 20, Retro lowers both, the Futuristic badge pulses to 1.1 times);
// when the menu comes in both are halved about the centre and raised by 100 points. So the
// letters take the top of the frame, and the room left below them clears the badge (or
// Cartoon's flame ring) by a margin, while the whole frame, halved and raised, still ends
// four points below the top of the 320-point window.
struct LogoRoom {
    double letters, below;  // points
};

LogoRoom logoRoom(Theme t) {
    switch (t) {
        case Theme::Cartoon:
            return {66, 10};
        case Theme::Futuristic:
            return {60, 17};
        case Theme::Doodle:
            return {60, 38};
        case Theme::Retro:
            return {72, 4};
    }
    return {66, 10};
}

// The emblem's badge: smaller than its frame, so that the title above it stays clear.
double badgeRadius(Theme t) {
    return t == Theme::Futuristic ? 30 : 34;
}

// A soft plate that gives the menu's words clear space over whatever the backdrop holds
// behind them (a sun, hatching, a hill's outline and its flowers, a skyline): solid over the
// middle of the ellipse (w, h) centred at (cx, cy), fading out at its rim.
void softPlate(cairo_t* cr, Theme t, double cx, double cy, double w, double h, double solid) {
    const Color plate = hex(pick(t, 0x0D2B4F, 0x05081A, 0xFFFDF5, 0x000000));
    // Retro's skyline puts lit windows, as yellow as its title, behind the letters: its plate
    // dims them nearly to the night.
    const double alpha = t == Theme::Doodle    ? 0.9
                         : t == Theme::Retro   ? 0.85
                         : t == Theme::Cartoon ? 0.35
                                               : 0.6;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, w / 2, h / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, plate.r, plate.g, plate.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, solid, plate.r, plate.g, plate.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, plate.r, plate.g, plate.b, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void drawLogo(Painter& p, const Frame& f) {
    const Theme t = p.theme();
    const Ink ink = t == Theme::Futuristic ? Ink::Pipe : t == Theme::Doodle ? Ink::Turn : Ink::Star;
    const double letters = logoRoom(t).letters;
    softPlate(p.cr(), t, f.w / 2.0, letters / 2, f.w, letters, 0.7);
    displayText(p, "Rollvex", ink, 6, 4, f.w - 12, letters - 8);
}

// The plate behind "Tap to Start": the menu stretches it to 1.5 times the label's width and
// 2.2 times its height, so that the letters lie in its solid middle and only the empty
// corners of the label's box reach into the fade.
void drawTapPlate(Painter& p, const Frame& f) {
    softPlate(p.cr(), p.theme(), f.w / 2.0, f.h / 2.0, f.w, f.h, 0.75);
}

void drawEmblem(Painter& p, const Frame& f) {
    const Theme t = p.theme();
    // A round badge with a big "3" on it.
    const double cx = f.w / 2.0, cy = f.h / 2.0, r = badgeRadius(t);
    p.setCustom(hex(pick(t, 0xE53935, 0x7C4DFF, 0xFFF59D, 0xD82800)));
    p.body([=](cairo_t* cr) { circle(cr, cx, cy, r); }, Ink::Custom);
    p.line([=](cairo_t* cr) { circle(cr, cx, cy, r - 6); },
           t == Theme::Futuristic ? Ink::Pipe : Ink::White, 1.4);
    displayText(p, "3", t == Theme::Doodle ? Ink::Slower : Ink::Star, cx - r * 0.62, cy - r * 0.72,
                r * 1.24, r * 1.44);
}

void drawFlameRing(Painter& p, const Frame& f) {
    const double cx = f.w / 2.0, cy = f.h / 2.0, R = badgeRadius(Theme::Cartoon) + 11;
    const int tongues = 12;
    auto ring = [=](double outer, double inner, double twist) {
        return [=](cairo_t* cr) {
            for (int i = 0; i < tongues; ++i) {
                const double a = i * kTau / tongues + twist;
                const double a0 = a - kPi / tongues * 0.95, a1 = a + kPi / tongues * 0.95;
                cairo_new_sub_path(cr);
                cairo_move_to(cr, cx + inner * std::cos(a0), cy + inner * std::sin(a0));
                // Each tongue curls a little in the turning direction.
                cairo_curve_to(cr, cx + outer * 0.8 * std::cos(a0 + 0.05),
                               cy + outer * 0.8 * std::sin(a0 + 0.05),
                               cx + outer * std::cos(a - 0.12), cy + outer * std::sin(a - 0.12),
                               cx + outer * std::cos(a + 0.1), cy + outer * std::sin(a + 0.1));
                cairo_curve_to(cr, cx + outer * 0.7 * std::cos(a1), cy + outer * 0.7 * std::sin(a1),
                               cx + inner * std::cos(a1), cy + inner * std::sin(a1),
                               cx + inner * std::cos(a1), cy + inner * std::sin(a1));
                cairo_close_path(cr);
            }
            circle(cr, cx, cy, inner + 2);
        };
    };
    p.body(ring(R, R * 0.45, 0), Ink::Fire);
    p.body(ring(R * 0.74, R * 0.38, kPi / tongues), Ink::Star);
}

void drawPanel(Painter& p, const Frame& f) {
    const Theme t = p.theme();
    const double m = 3;
    p.setCustom(hex(pick(t, 0xFFF1D0, 0x1A2A6C, 0xFFFDF5, 0x0000A8)));
    p.body(
        [=](cairo_t* cr) {
            roundRect(cr, m, m, f.w - 2 * m, f.h - 2 * m, t == Theme::Retro ? 4 : 14);
        },
        Ink::Custom);
    // An inner border, as on a card. The store writes its texts one and two line heights
    // above the card's foot, so the border keeps below the lower text's letters: Retro's
    // pixel face has the shortest lines and the Cartoon face the deepest outline, and the
    // Futuristic border's glow reach lower than Doodle's pencil, so those borders sit nearer the
    // edge.
    p.setCustom(hex(pick(t, 0xE0A44A, 0x00E5FF, 0x90CAF9, 0xFCFCFC)));
    const double inset = t == Theme::Doodle ? 7 : t == Theme::Futuristic ? 2 : 4;
    p.line(
        [=](cairo_t* cr) {
            roundRect(cr, m + inset, m + inset, f.w - 2 * (m + inset), f.h - 2 * (m + inset),
                      t == Theme::Retro ? 2 : 9);
        },
        Ink::Custom, t == Theme::Retro ? 2 : 1.4);
}

void drawStars(Painter& p, const Frame& f) {
    // The layout is made for a 48-point frame and s stretches it to others. The small star comes
    // second, so it overlaps the large one.
    const double s = f.w / 48.0;
    p.body([=](cairo_t* cr) { star(cr, 20 * s, 27 * s, 19 * s, 8.5 * s, 5, 0); }, Ink::Star);
    p.body([=](cairo_t* cr) { star(cr, 38 * s, 11 * s, 9 * s, 4 * s, 5, 0.3); }, Ink::BlueStar);
}

void drawBall(cairo_t* cr, Theme t, const Frame& f, int n, int index) {
    // The ball, three times its size in the game, over a soft floor shadow.
    cairo_save(cr);
    // An alpha of 0 leaves Futuristic without a shadow.
    cairo_set_source_rgba(cr, 0, 0, 0, t == Theme::Futuristic ? 0.0 : 0.22);
    cairo_save(cr);
    cairo_translate(cr, f.w / 2.0, f.h - 8);
    // Flattens the circle into an ellipse. The scale is undone before the fill, but the path keeps
    // its shape: in a 96-point frame it is centred on (48, 88) with radii of about 34.6 and 7.6.
    cairo_scale(cr, 1, 0.22);
    cairo_arc(cr, 0, 0, f.w * 0.36, 0, kTau);
    cairo_restore(cr);
    cairo_fill(cr);
    // Fits the 32-point ball box into the frame less 12 points: for 96 points k is 2.625, so the
    // box is 84 wide and spans 6 to 90 across and 2 to 86 down.
    const double k = (f.w - 12) / 32.0;
    cairo_translate(cr, 6, 2);
    cairo_scale(cr, k, k);
    drawBallPicture(cr, t, n, std::uint64_t(index) * 977 + 3);
    cairo_restore(cr);
}

void drawTokens(Painter& p, const Frame& f, int count) {
    const Theme t = p.theme();
    // A stack of coins: one per token up to five, then a pile.
    const int coins = std::min(count, 5);
    p.setCustom(hex(0xFFB300));
    for (int i = 0; i < coins; ++i) {
        // Coins rise by 10 points and lean 4 left or right in turn: in a 96-point frame three of
        // them lie at y 72, 62 and 52. They are drawn from the bottom up so that each covers part
        // of the one below. Above five tokens the stack moves 10 left to make room for the second
        // pile.
        const double y = f.h - 24 - i * 10,
                     x = f.w / 2.0 + ((i % 2) ? 4 : -4) - (count > 5 ? 10 : 0);
        p.body(
            [=](cairo_t* cr) {
                // The squeeze turns the circle into an ellipse of 24 x 10.8. Restoring inside the
                // path function keeps the squeeze from distorting an outline drawn afterwards.
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_scale(cr, 1, 0.45);
                circle(cr, 0, 0, 24);
                cairo_restore(cr);
            },
            Ink::Custom);
    }
    // The pile does not grow with the count: packs of 8 and 20 get the same coins, and only the
    // label tells them apart.
    if (count > 5)
        for (int i = 0; i < 3; ++i) {
            const double y = f.h - 24 - i * 10, x = f.w / 2.0 + 22;
            p.body(
                [=](cairo_t* cr) {
                    cairo_save(cr);
                    cairo_translate(cr, x, y);
                    cairo_scale(cr, 1, 0.45);
                    circle(cr, 0, 0, 16);
                    cairo_restore(cr);
                },
                Ink::Custom);
        }
    // The face of the top coin: the token's double chevron.
    const double ty = f.h - 24 - (coins - 1) * 10,
                 tx = f.w / 2.0 + ((coins - 1) % 2 ? 4 : -4) - (count > 5 ? 10 : 0);
    // tx and ty repeat the stack's formula for i = coins - 1, so a change to one must be made to
    // both. For three tokens the top coin is at (44, 52) in a 96-point frame.
    p.symbol(
        [=](cairo_t* cr) {
            poly(cr, {{tx - 9, ty - 6}, {tx - 2, ty}, {tx - 9, ty + 6}});
            poly(cr, {{tx + 1, ty - 6}, {tx + 8, ty}, {tx + 1, ty + 6}});
        },
        t == Theme::Doodle ? hex(0x2E2E2E) : hex(0xFFFFFF));
    const std::string label = format("x%d", count);
    displayText(p, label.c_str(), t == Theme::Doodle ? Ink::Turn : Ink::White, f.w - 52, 2, 50, 28);
}

// A small picture of a theme: a stretch of its level art, framed.
Rgba themeScene(Theme t) {
    // Previews of all four themes appear on each menu sheet and at both scales, so a scene is
    // built on first use and kept for the rest of the run. Callers get a copy. Nothing locks the
    // map, so calls must stay on one thread.
    static std::map<int, Rgba> cache;
    auto it = cache.find(int(t));
    if (it == cache.end()) it = cache.emplace(int(t), contactScene(t, false)).first;
    return it->second;
}

void paintRgba(cairo_t* cr, const Rgba& img, double x, double y, double w, double h, double srcW) {
    cairo_surface_t* s = toSurface(img);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    // srcW is the number of source pixels that span w. The same factor serves both axes, so the
    // picture keeps its proportions and the clip cuts off whatever goes beyond the box.
    const double k = w / srcW;
    cairo_scale(cr, k, k);
    // The source is tied to the coordinates in force when it is set, so it must follow the
    // translate and scale. The filter belongs to that source and can only be set after it.
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

// The picture comes from the shown theme, while the corner radius and the frame line follow the
// theme of the sheet it stands on.
void drawThemePreview(cairo_t* cr, Theme sheetTheme, const Frame& f, Theme shown) {
    const Rgba scene = themeScene(shown);
    // The scene is 1280 x 640 pixels; show its left part at the frame's aspect.
    const double m = 4;
    // For a 128 x 96 frame the box is 120 x 88, so srcW is 120 / 88 * 640, about 873 pixels. The
    // scale is then 0.1375, and 640 rows fill the 88 points exactly.
    const double srcW = (f.w - 2 * m) / (f.h - 2 * m) * scene.height;
    cairo_save(cr);
    cairo_new_path(cr);
    roundRect(cr, m, m, f.w - 2 * m, f.h - 2 * m, sheetTheme == Theme::Retro ? 2 : 8);
    cairo_clip(cr);
    paintRgba(cr, scene, m, m, f.w - 2 * m, f.h - 2 * m, srcW);
    cairo_restore(cr);
    // The border is drawn after the restore, because its line is centred on the clip's edge and
    // would otherwise lose its outer half.
    Painter p(cr, sheetTheme, false, 11);
    p.setCustom(hex(pick(sheetTheme, 0x2B1B12, 0x00E5FF, 0x333333, 0xFCFCFC)));
    p.line(
        [=](cairo_t* cr) {
            roundRect(cr, m, m, f.w - 2 * m, f.h - 2 * m, sheetTheme == Theme::Retro ? 2 : 8);
        },
        Ink::Custom, 2);
}

void drawFrame(cairo_t* cr, Theme theme, const Frame& f, int index) {
    Painter p(cr, theme, false, std::uint64_t(index) * 173 + 29);
    const std::string& nm = f.name;
    for (const ButtonSpec& b : kButtons)
        if (nm == b.name) return drawButton(p, b);
    if (nm == "RollvexLogo.png") return drawLogo(p, f);
    if (nm == "TapPlate.png") return drawTapPlate(p, f);
    if (nm == "3Logo.png") return drawEmblem(p, f);
    if (nm == "3Flame.png") return drawFlameRing(p, f);
    if (nm == "Menu_BackgroundTemplate.png") return drawPanel(p, f);
    if (nm == "Store_Stars.png") return drawStars(p, f);
    if (nm.rfind("Store_Ball", 0) == 0) return drawBall(cr, theme, f, nm[10] - '0', index);
    for (int i = 0; i < 4; ++i)
        if (nm == format("Store_Theme%s.png", kThemeNames[i]))
            return drawThemePreview(cr, theme, f, kThemes[std::size_t(i)]);
    for (int n : kTokenPacks)
        if (nm == format("Store_%dToken.png", n)) return drawTokens(p, f, n);
}

bool drawnAtFullScale(const Frame& f) {
    // Previews are pictures of other art: always smooth, even in the pixel theme.
    return f.name.rfind("Store_Theme", 0) == 0;
}

}  // namespace

std::vector<Frame> menuFrames(Theme theme) {
    std::vector<Frame> f;
    for (const ButtonSpec& b : kButtons) f.push_back({b.name, b.w, b.h});
    f.push_back({"RollvexLogo.png", 280, int(logoRoom(theme).letters + logoRoom(theme).below)});
    // Room above and below the badge: the title sits a quarter of this height higher.
    f.push_back({"3Logo.png", 96, 136});
    f.push_back({"3Flame.png", 128, 128});
    f.push_back({"TapPlate.png", 128, 32});
    f.push_back({"Menu_BackgroundTemplate.png", 224, 192});
    f.push_back({"Store_Stars.png", 48, 48});
    for (int n = 1; n <= 9; ++n) f.push_back({format("Store_Ball%d.png", n), 96, 96});
    for (const char* t : kThemeNames) f.push_back({format("Store_Theme%s.png", t), 128, 96});
    for (int n : kTokenPacks) f.push_back({format("Store_%dToken.png", n), 96, 96});
    return f;
}

Rgba renderMenuSheet(Theme theme, int scale, std::vector<Frame>& frames, int& pageW, int& pageH) {
    frames = menuFrames(theme);
    pageW = 1024;
    pageH = shelfPack(frames, pageW);
    Rgba page(pageW * scale, pageH * scale);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        const bool pixels = theme == Theme::Retro && !drawnAtFullScale(f);
        const Rgba img = renderSheetFrame(f, scale, pixels, theme,
                                          [&](cairo_t* cr) { drawFrame(cr, theme, f, int(i)); });
        blit(page, img, f.x * scale, f.y * scale);
    }
    return page;
}

void writeMenuArt(Output& out, Theme theme) {
    // The renderer is called once per scale; it captures the theme by value and passes on the
    // frames and page size that the property list needs.
    writeSpriteSheet(out, std::string(themeName(theme)) + "Menu",
                     [theme](int scale, std::vector<Frame>& frames, int& w, int& h) {
                         return renderMenuSheet(theme, scale, frames, w, h);
                     });
}

Rgba contactMenu(Theme theme) {
    std::vector<Frame> frames;
    int pw = 0, ph = 0;
    // The sheet is rendered at scale 2, hence the factor of 2 on the frame coordinates below.
    const Rgba page = renderMenuSheet(theme, 2, frames, pw, ph);
    cairo_surface_t* s = makeSurface(page.width, page.height);
    cairo_t* cr = cairo_create(s);
    paintBackdrop(cr, theme, page.width, page.height);
    // Width and srcW are equal, so the sheet is painted pixel for pixel.
    paintRgba(cr, page, 0, 0, page.width, page.height, page.width);
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 14);
    for (const Frame& f : frames) {
        cairo_set_source_rgba(cr, 1, 0, 1, 0.6);
        cairo_set_line_width(cr, 1);
        // The half-pixel offset centres the 1-pixel line on whole pixels, which keeps it sharp and
        // inside the frame's rectangle.
        cairo_rectangle(cr, f.x * 2 + 0.5, f.y * 2 + 0.5, f.w * 2 - 1, f.h * 2 - 1);
        cairo_stroke(cr);
        // White names on the Futuristic backdrop, black on the others.
        cairo_set_source_rgb(cr, theme == Theme::Futuristic ? 1 : 0,
                             theme == Theme::Futuristic ? 1 : 0,
                             theme == Theme::Futuristic ? 1 : 0);
        cairo_move_to(cr, f.x * 2 + 3, f.y * 2 + 15);
        cairo_show_text(cr, f.name.c_str());
    }
    cairo_destroy(cr);
    Rgba out = fromSurface(s);
    cairo_surface_destroy(s);
    return out;
}

}  // namespace assetgen
