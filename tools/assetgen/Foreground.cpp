/*
 * Draws a theme's titles, icons, balls, dust and flames and packs them into one sprite sheet,
 * written as an image and a plist at SD and HD. writeForeground passes renderForeground to
 * writeSpriteSheet, which runs it per scale; it lists and packs the frames, renders each on a
 * surface of its own and copies it to the page. Layout and drawing use points, equal to SD pixels,
 * and the scale comes in when a frame is rendered or placed, the page is allocated or the plist is
 * written.
 */
#include "Foreground.h"

#include <cairo-ft.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "Fonts.h"
#include "Painter.h"
#include "Shapes.h"

namespace assetgen {

using namespace shape;

// The names end up in the plist and also steer drawFrame, which reads a single digit at a fixed
// position, so a series cannot go beyond 9. The index in this list seeds the drawing, so inserting
// a frame reseeds those after it. Sizes must be even, because Retro frames are drawn at half size.
std::vector<Frame> foregroundFrames() {
    std::vector<Frame> f;
    f.push_back({"ReadyLogo.png", 300, 76});
    f.push_back({"CompletedLogo.png", 340, 76});
    f.push_back({"TokenIcon.png", 22, 22});
    f.push_back({"StarIcon.png", 22, 22});
    f.push_back({"PauseIcon.png", 26, 26});
    for (int n = 1; n <= 9; ++n) {
        f.push_back({"Ball_" + std::to_string(n) + "_Back.png", 32, 32});
        f.push_back({"Ball_" + std::to_string(n) + "_Front.png", 32, 32});
    }
    for (int n = 1; n <= 6; ++n) f.push_back({"Dust" + std::to_string(n) + ".png", 44, 24});
    for (int n = 1; n <= 7; ++n) f.push_back({"Flame" + std::to_string(n) + ".png", 48, 28});
    return f;
}

// Sets x and y in frames without reordering it and returns the page height. In a 512 page the two
// titles do not fit side by side (304 + 340 + 2), so the second opens a shelf at y = 2 + 76 + 2 =
// 80, and four ball frames follow it there. width must exceed the widest frame by both gaps, as a
// wider one is placed all the same.
int shelfPack(std::vector<Frame>& frames, int width) {
    std::vector<Frame*> order;
    for (auto& f : frames) order.push_back(&f);
    std::stable_sort(order.begin(), order.end(),
                     [](const Frame* a, const Frame* b) { return a->h > b->h; });
    const int gap = 2;
    int x = gap, y = gap, shelf = 0;
    for (Frame* f : order) {
        if (x + f->w + gap > width) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        f->x = x;
        f->y = y;
        x += f->w + gap;
        shelf = std::max(shelf, f->h);
    }
    return (y + shelf + gap + 3) / 4 * 4;
}

std::string spriteSheetPlist(const std::vector<Frame>& frames, const std::string& texture,
                             int pageW, int pageH, int scale) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    // Sorting pointers gives the plist name order and leaves frames as it is. Points become pixels
    // here: a ball at 344, 80 is written as {{688,160},{64,64}} in HD. Frames are neither trimmed
    // nor rotated, hence the zero offset and a source size equal to the frame.
    std::vector<const Frame*> byName;
    for (const auto& f : frames) byName.push_back(&f);
    std::sort(byName.begin(), byName.end(),
              [](const Frame* a, const Frame* b) { return a->name < b->name; });
    for (const Frame* f : byName) {
        const int x = f->x * scale, y = f->y * scale, w = f->w * scale, h = f->h * scale;
        o << "        <key>" << f->name << "</key>\n        <dict>\n"
          << "            <key>frame</key>\n            <string>{{" << x << "," << y << "},{" << w
          << "," << h << "}}</string>\n"
          << "            <key>offset</key>\n            <string>{0,0}</string>\n"
          << "            <key>rotated</key>\n            <false/>\n"
          << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << w << "," << h
          << "}}</string>\n"
          << "            <key>sourceSize</key>\n            <string>{" << w << "," << h
          << "}</string>\n"
          << "        </dict>\n";
    }
    o << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
      << "        <key>format</key>\n        <integer>2</integer>\n"
      << "        <key>realTextureFileName</key>\n        <string>" << texture << "</string>\n"
      << "        <key>size</key>\n        <string>{" << pageW * scale << "," << pageH * scale
      << "}</string>\n"
      << "        <key>textureFileName</key>\n        <string>" << texture << "</string>\n"
      << "    </dict>\n</dict>\n</plist>\n";
    return o.str();
}

namespace {

constexpr double kTau = 2 * kPi;

// Adds the text's outline to the path, centred in w by h, for the caller to paint. Without the
// font nothing is added and the title stays blank. The size starts at 0.8 of the height and
// shrinks by 5% until 9 points at either side and 7 above and below are free, or until it is under
// 8.
void textPath(cairo_t* cr, Theme theme, const char* text, double w, double h) {
    FT_Face face = openFace(theme);
    if (!face) return;
    cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_set_font_face(cr, ff);
    cairo_font_options_t* opt = cairo_font_options_create();
    // Without hinting, shapes and measured widths scale evenly, so a title keeps the same layout
    // in SD and HD.
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, opt);
    double size = h * 0.8;
    cairo_text_extents_t e;
    for (;;) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text, &e);
        if ((e.width <= w - 18 && e.height <= h - 14) || size < 8) break;
        size *= 0.95;
    }
    // Centres the ink rather than the pen: the bearings lead from the origin to the inked box, so
    // they are subtracted.
    cairo_move_to(cr, (w - e.width) / 2 - e.x_bearing, (h - e.height) / 2 - e.y_bearing);
    cairo_text_path(cr, text);
    cairo_font_options_destroy(opt);
    cairo_set_font_face(cr, nullptr);
    cairo_font_face_destroy(ff);
}

void drawLogo(Painter& p, Theme theme, const char* text, Ink ink, double w, double h) {
    if (theme == Theme::Retro) {
        // Pixel titles: flat colour over a hard one-pixel shadow; an outline would eat the
        // thin strokes of the pixel face.
        const double px = Painter::kRetroPixel;
        p.flat(
            [=](cairo_t* cr) {
                // The path keeps its offset after the restore, because cairo stores points in
                // device space. This copy and the next, two pixels off, form the shadow, so the
                // title itself has to come last.
                cairo_save(cr);
                cairo_translate(cr, px, px);
                textPath(cr, theme, text, w, h);
                cairo_restore(cr);
            },
            hex(0));
        p.flat(
            [=](cairo_t* cr) {
                cairo_save(cr);
                cairo_translate(cr, 2 * px, 2 * px);
                textPath(cr, theme, text, w, h);
                cairo_restore(cr);
            },
            hex(0));
        p.flat([=](cairo_t* cr) { textPath(cr, theme, text, w, h); }, p.base(ink));
        return;
    }
    p.body([=](cairo_t* cr) { textPath(cr, theme, text, w, h); }, ink);
}

struct BallLook {
    unsigned base, second;
};
const BallLook kBalls[9] = {{0xE53935, 0xFFFFFF}, {0xFAFAFA, 0x263238}, {0xF57C00, 0x3E2723},
                            {0xC6E03A, 0xFFFFFF}, {0x1E63D6, 0xFFFFFF}, {0x1E88E5, 0x43A047},
                            {0xF06292, 0xFFFFFF}, {0x9EA7AD, 0x546E7A}, {0xFFC107, 0xFFF59D}};

// The layer that turns with the ball, so it holds the pattern and no lighting. n must be 1 to 9,
// as it picks the row in kBalls.
void ballBack(Painter& p, int n) {
    cairo_t* cr = p.cr();
    const BallLook look = kBalls[n - 1];
    const Color a = hex(look.base), b = hex(look.second);
    const double R = 15.2;
    p.flat([=](cairo_t* cr) { circle(cr, 16, 16, R); }, a);
    // Patterns may run past the edge and are cut to the disc. The restore after the switch has to
    // undo this clip, because drawBallPicture draws the front layer on the same context.
    cairo_save(cr);
    cairo_new_path(cr);
    circle(cr, 16, 16, R);
    cairo_clip(cr);
    auto fill = [&](const PathFn& f, Color c) { p.flat(f, c); };
    auto stroke = [&](const PathFn& f, Color c, double wdt) {
        cairo_new_path(cr);
        f(cr);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_set_line_width(cr, wdt);
        cairo_stroke(cr);
    };
    switch (n) {
        case 1:  // beach ball: alternating wedges
            // Six wedges of 60 degrees in three colours, so opposite wedges match. Radius R + 1
            // passes the clip, which leaves no base colour showing at the rim.
            for (int i = 0; i < 6; ++i) {
                const Color c = i % 3 == 0 ? a : i % 3 == 1 ? b : hex(0x1E88E5);
                fill(
                    [=](cairo_t* cr) {
                        cairo_move_to(cr, 16, 16);
                        cairo_arc(cr, 16, 16, R + 1, i * kTau / 6, (i + 1) * kTau / 6);
                        cairo_close_path(cr);
                    },
                    c);
            }
            fill([](cairo_t* cr) { circle(cr, 16, 16, 3); }, hex(0xFFFFFF));
            break;
        case 2:  // football: a centre pentagon and five around the rim
            // With an inner radius of cos 36 degrees times the outer, here 4.45 for 5.5, the
            // star's inner corners lie on the edges of a regular pentagon, so it draws as one.
            fill([](cairo_t* cr) { star(cr, 16, 16, 5.5, 5.5 * std::cos(kPi / 5), 5, 0); }, b);
            for (int i = 0; i < 5; ++i) {
                // Starts at -90 + 36 = -54 degrees and goes round in steps of 72. The patches are
                // centred 15 from the middle, almost on the rim, and the clip cuts off their outer
                // part.
                const double ang = i * kTau / 5 - kPi / 2 + kPi / 5;
                fill(
                    [=](cairo_t* cr) {
                        star(cr, 16 + 15 * std::cos(ang), 16 + 15 * std::sin(ang), 5.2,
                             5.2 * std::cos(kPi / 5), 5, ang + kPi / 2);
                    },
                    b);
                stroke(
                    [=](cairo_t* cr) {
                        cairo_move_to(cr, 16 + 5.5 * std::cos(ang), 16 + 5.5 * std::sin(ang));
                        cairo_line_to(cr, 16 + 11 * std::cos(ang), 16 + 11 * std::sin(ang));
                    },
                    b, 1.2);
            }
            break;
        case 3:  // basketball
            stroke(
                [](cairo_t* cr) {
                    cairo_move_to(cr, 16, 0);
                    cairo_line_to(cr, 16, 32);
                    cairo_move_to(cr, 0, 16);
                    cairo_line_to(cr, 32, 16);
                },
                b, 1.6);
            // The two arcs are centred outside the ball, at -3 and 35, and bulge inwards to x = 11
            // and x = 21, five from the middle on either side. The tennis ball below works the
            // same way.
            stroke([](cairo_t* cr) { cairo_arc(cr, -3, 16, 14, -kPi / 2, kPi / 2); }, b, 1.6);
            stroke(
                [](cairo_t* cr) {
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, 35, 16, 14, kPi / 2, 3 * kPi / 2);
                },
                b, 1.6);
            break;
        case 4:  // tennis
            stroke([](cairo_t* cr) { cairo_arc(cr, -4, 16, 13, -kPi / 2, kPi / 2); }, b, 2.4);
            stroke(
                [](cairo_t* cr) {
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, 36, 16, 13, kPi / 2, 3 * kPi / 2);
                },
                b, 2.4);
            break;
        case 5:  // star ball
            fill([](cairo_t* cr) { star(cr, 16, 16.5, 10, 4.3, 5, 0); }, b);
            fill(
                [](cairo_t* cr) {
                    cairo_rectangle(cr, 0, 27, 32, 2.5);
                    cairo_rectangle(cr, 0, 2.5, 32, 2.5);
                },
                b);
            break;
        case 6:  // little planet
            fill(
                [](cairo_t* cr) {
                    circle(cr, 10, 10, 5);
                    circle(cr, 14, 12, 4);
                    circle(cr, 22, 21, 6);
                    circle(cr, 18, 24, 4);
                    circle(cr, 25, 8, 2.5);
                    circle(cr, 7, 22, 3);
                },
                b);
            break;
        case 7:  // candy stripes
            // Stripes 3.5 wide, 7 apart, move right by 32 on their way down 32. Starting at i = -4
            // fills the lower left: that stripe begins at x = -28 and reaches x = 4 at the bottom.
            for (int i = -4; i < 6; ++i)
                fill(
                    [=](cairo_t* cr) {
                        poly(cr, {{i * 7.0, 0},
                                  {i * 7.0 + 3.5, 0},
                                  {i * 7.0 + 3.5 + 32, 32},
                                  {i * 7.0 + 32, 32}});
                    },
                    b);
            break;
        case 8:  // steel with bolts
            stroke([](cairo_t* cr) { circle(cr, 16, 16, 9); }, b, 1.6);
            for (int i = 0; i < 4; ++i) {
                // Bolts on the diagonals, 12.3 out, span 10.5 to 14.1: clear of the ring, whose
                // outer edge is at 9.8, and inside the ball's rim.
                const double ang = i * kTau / 4 + kPi / 4;
                fill(
                    [=](cairo_t* cr) {
                        circle(cr, 16 + 12.3 * std::cos(ang), 16 + 12.3 * std::sin(ang), 1.8);
                    },
                    b);
            }
            fill([](cairo_t* cr) { cairo_rectangle(cr, 14.5, 8, 3, 16); }, b);
            break;
        default:  // gold with a cut gem
            fill([](cairo_t* cr) { poly(cr, {{16, 7}, {24, 16}, {16, 25}, {8, 16}}); }, b);
            fill([](cairo_t* cr) { poly(cr, {{16, 7}, {24, 16}, {16, 16}}); }, hex(0xFFFFFF, 0.7));
            break;
    }
    cairo_restore(cr);
    if (p.theme() == Theme::Doodle) {
        // Pencil shading keeps even the bright balls on paper.
        p.setCustom(a);
        p.line([=](cairo_t* cr) { circle(cr, 16, 16, R - 0.6); }, Ink::Dark, 1.1);
    }
}

void ballFront(Painter& p, int n) {
    cairo_t* cr = p.cr();
    const double R = 15.2;
    const Theme t = p.theme();
    if (t == Theme::Retro) {
        p.flat(
            [](cairo_t* cr) {
                rect(cr, 8, 6, 4, 2);
                rect(cr, 6, 8, 2, 4);
            },
            hex(0xFFFFFF));
        // Under the even-odd rule two circles fill just the band between them, 2 points wide,
        // which is one pixel at Retro's half-size drawing. The rule stays in the context, so it is
        // set back afterwards.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        p.flat(
            [=](cairo_t* cr) {
                circle(cr, 16, 16, R);
                circle(cr, 16, 16, R - 2);
            },
            hex(0));
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        return;
    }
    // Shade the lower right, light the upper left: the light stays put while the ball rolls.
    cairo_pattern_t* g = cairo_pattern_create_radial(11, 10, 2, 16, 16, R + 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, t == Theme::Doodle ? 0.0 : 0.35);
    cairo_pattern_add_color_stop_rgba(g, 0.55, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.8, 0, 0, 0, 0.06);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, t == Theme::Futuristic ? 0.5 : 0.35);
    cairo_new_path(cr);
    circle(cr, 16, 16, R);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    p.flat(
        [](cairo_t* cr) {
            cairo_save(cr);
            // These act on the circle in reverse order: squashed to 4 by 2.2, turned about 40
            // degrees anticlockwise, then moved to the upper left. Scaling last would squash the
            // tilt as well.
            cairo_translate(cr, 10.5, 9);
            cairo_rotate(cr, -0.7);
            cairo_scale(cr, 1, 0.55);
            circle(cr, 0, 0, 4);
            cairo_restore(cr);
        },
        hex(0xFFFFFF, t == Theme::Doodle ? 0.0 : 0.75));
    switch (t) {
        case Theme::Cartoon: {
            cairo_new_path(cr);
            // Half of the 1.6 line lies outside R and reaches 15.2 + 0.8 = 16, exactly the edge of
            // the 32-point frame. A larger radius or a wider line would be cut off.
            circle(cr, 16, 16, R);
            cairo_set_source_rgb(cr, 0.12, 0.07, 0.04);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
            break;
        }
        case Theme::Futuristic: {
            p.setCustom(hex(kBalls[n - 1].base).mix(hex(0xFFFFFF), 0.35));
            p.line([=](cairo_t* cr) { circle(cr, 16, 16, R - 0.5); }, Ink::Custom, 1.2);
            break;
        }
        case Theme::Doodle:
            p.line([=](cairo_t* cr) { circle(cr, 16, 16, R - 0.4); }, Ink::Dark, 1.2);
            p.line([](cairo_t* cr) { cairo_arc(cr, 16, 16, 10.5, kPi * 1.05, kPi * 1.45); },
                   Ink::Dark, 0.8);
            break;
        default:
            break;
    }
}

void drawDust(Painter& p, int n) {
    // Frames 1-3 grow the cloud behind the ball, 4-6 roll it backwards in a loop.
    p.setCustom(p.theme() == Theme::Futuristic ? hex(0x80DEEA)
                : p.theme() == Theme::Doodle   ? hex(0xBDBDBD)
                                               : hex(0xE6D6B0));
    struct Puff {
        double x, y, r;
    };
    std::vector<Puff> puffs;
    if (n <= 3) {
        // k is 1/3, 2/3, then 1. The third puff grows with its square and so lags: its radius is
        // 0.5 in frame 1, under the 0.6 limit below and not drawn, then 2 and 4.5.
        const double k = n / 3.0;
        puffs = {{38, 16, 4.5 * k + 1.5}, {30, 14, 5.5 * k}, {21, 16, 4.5 * k * k}};
    } else {
        const double s = (n - 4) / 3.0;  // 0, 1/3, 2/3
        for (int i = 0; i < 4; ++i) {
            // The puffs sit a quarter of the trail apart and move a twelfth per frame. One step
            // after frame 6, a puff would stand where the next one stood in frame 4, so the loop
            // closes without a jump.
            const double u = i / 4.0 + s / 4.0;  // 0..1 along the trail
            puffs.push_back({38 - u * 34, 16 - u * 3.5, 6.2 * (1 - u) + 1.2});
        }
    }
    for (const Puff& q : puffs)
        if (q.r > 0.6 && p.theme() == Theme::Futuristic)
            p.flat([=](cairo_t* cr) { circle(cr, q.x, q.y, q.r); },
                   p.base(Ink::Custom).withAlpha(0.75));
        else if (q.r > 0.6)
            p.body([=](cairo_t* cr) { circle(cr, q.x, q.y, q.r); }, Ink::Custom);
}

void flameShape(cairo_t* cr, int n, double s, double cy) {
    const double t = n * kTau / 7;
    const double tail = 2 + 3 * (1 - s) + 2.5 * std::sin(t);
    const double h = 11 * s + 1.2 * std::sin(t * 2);
    const double head = 44;
    cairo_move_to(cr, head, cy - h * 0.8);
    cairo_curve_to(cr, 32, cy - h * 1.1, 22, cy - h * 0.4 + 2 * std::sin(t), tail + 8,
                   cy - 3.5 * s);
    cairo_curve_to(cr, tail + 4, cy - 4 * s - 3, tail, cy - 1, tail, cy);
    // The lower edge sways with the cosine and the upper with the sine, a quarter turn apart, so
    // the two edges do not move together.
    cairo_curve_to(cr, tail + 6, cy + 2 * s, 22, cy + h * 0.5 + 2 * std::cos(t), 30, cy + h * 0.9);
    cairo_curve_to(cr, 38, cy + h * 1.05, head + 3, cy + h * 0.6, head + 3, cy);
    cairo_curve_to(cr, head + 3, cy - h * 0.4, head + 1, cy - h * 0.7, head, cy - h * 0.8);
    cairo_close_path(cr);
}

void drawFlame(Painter& p, int n) {
    if (p.theme() == Theme::Futuristic) {
        // Plasma: bright fills under a neon rim, never dark glass.
        p.flat([=](cairo_t* cr) { flameShape(cr, n, 1.0, 14); }, p.base(Ink::Fire).withAlpha(0.9));
        p.line([=](cairo_t* cr) { flameShape(cr, n, 1.0, 14); }, Ink::Fire, 1.0);
        // The core runs two phases ahead of the flame around it, so they flicker out of step. For
        // n = 5 the phase is 0, which equals 7.
        p.flat([=](cairo_t* cr) { flameShape(cr, (n + 2) % 7, 0.55, 14); },
               p.base(Ink::Electric).mix(hex(0xFFFFFF), 0.4));
        return;
    }
    p.body([=](cairo_t* cr) { flameShape(cr, n, 1.0, 14); }, Ink::Fire);
    p.body([=](cairo_t* cr) { flameShape(cr, (n + 2) % 7, 0.55, 14); }, Ink::Electric);
}

// A name other than the star's or token's gets the pause button, including one that drawFrame does
// not recognise.
void drawIcon(Painter& p, const std::string& name) {
    if (name == "StarIcon.png") {
        p.body([](cairo_t* cr) { star(cr, 11, 11.8, 10.2, 4.6, 5, 0); }, Ink::Star);
    } else if (name == "TokenIcon.png") {
        p.setCustom(hex(0xFFB300));
        p.body([](cairo_t* cr) { circle(cr, 11, 11, 9.8); }, Ink::Custom);
        p.line([](cairo_t* cr) { circle(cr, 11, 11, 6.8); }, Ink::Custom, 1.0);
        p.symbol(
            [](cairo_t* cr) {
                poly(cr, {{7, 7}, {11, 11}, {7, 15}});
                poly(cr, {{11, 7}, {15, 11}, {11, 15}});
            },
            p.theme() == Theme::Doodle ? hex(0x2E2E2E) : hex(0xFFFFFF));
    } else {
        p.body([](cairo_t* cr) { roundRect(cr, 2, 2, 22, 22, 5); }, Ink::Turn);
        p.symbol(
            [](cairo_t* cr) {
                rect(cr, 8, 7, 3.6, 12);
                rect(cr, 14.4, 7, 3.6, 12);
            },
            hex(0xFFFFFF));
    }
}

void drawFrame(cairo_t* cr, Theme theme, const Frame& f, int index) {
    // The seed comes from the index alone, so a frame gets the same one in SD and HD.
    Painter p(cr, theme, false, std::uint64_t(index) * 131 + 7);
    const std::string& nm = f.name;
    if (nm == "ReadyLogo.png")
        drawLogo(p, theme, "Get Ready!", Ink::Star, f.w, f.h);
    else if (nm == "CompletedLogo.png")
        drawLogo(p, theme, "Completed!", Ink::Faster, f.w, f.h);
    else if (nm.rfind("Ball_", 0) == 0) {
        const int n = nm[5] - '0';
        if (nm.find("Back") != std::string::npos)
            ballBack(p, n);
        else
            ballFront(p, n);
    } else if (nm.rfind("Dust", 0) == 0)
        drawDust(p, nm[4] - '0');
    else if (nm.rfind("Flame", 0) == 0)
        drawFlame(p, nm[5] - '0');
    else
        drawIcon(p, nm);
}

}  // namespace

// Draws both layers of a ball into 32 by 32 points at the context's origin. The front must come
// second, because its shading and outline lie over the pattern.
void drawBallPicture(cairo_t* cr, Theme theme, int n, std::uint64_t seed) {
    Painter p(cr, theme, false, seed);
    ballBack(p, n);
    ballFront(p, n);
}

// frames, pageW and pageH come back in points, while the page itself is in pixels: in HD it is
// 1024 wide for a pageW of 512.
Rgba renderForeground(Theme theme, int scale, std::vector<Frame>& frames, int& pageW, int& pageH) {
    frames = foregroundFrames();
    pageW = 512;
    pageH = shelfPack(frames, pageW);
    Rgba page(pageW * scale, pageH * scale);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        const Rgba img = renderSheetFrame(f, scale, theme == Theme::Retro, theme,
                                          [&](cairo_t* cr) { drawFrame(cr, theme, f, int(i)); });
        blit(page, img, f.x * scale, f.y * scale);
    }
    return page;
}

Rgba renderSheetFrame(const Frame& frame, int scale, bool pixelArt, Theme theme,
                      const std::function<void(cairo_t*)>& draw) {
    // Pixel art is drawn at half size and its pixels are then repeated 2 * scale times: a 32-point
    // ball is drawn 16 pixels wide and becomes 32 in SD and 64 in HD. Nearest-neighbour copying
    // keeps the edges hard.
    const double ds = pixelArt ? 0.5 : scale;
    cairo_surface_t* s = makeSurface(int(frame.w * ds), int(frame.h * ds));
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, ds, ds);
    draw(cr);
    cairo_destroy(cr);
    Rgba img = fromSurface(s);
    cairo_surface_destroy(s);
    if (pixelArt)
        img = upscaleNearest(img, 2 * scale);
    else
        posterize(img, theme == Theme::Doodle ? 24 : 48);
    return img;
}

void writeSpriteSheet(Output& out, const std::string& name, const SheetRenderer& render) {
    for (int scale : {1, 2}) {
        // render fills a fresh list for the scale, with w and h in points, and spriteSheetPlist
        // multiplies them. The plist names its texture without a folder, as the two files lie side
        // by side.
        std::vector<Frame> frames;
        int w = 0, h = 0;
        const Rgba page = render(scale, frames, w, h);
        const std::string dir = scale == 2 ? "Graphics/HD/" : "Graphics/SD/";
        out.png(dir + name + ".png", page);
        out.text(dir + name + ".plist", spriteSheetPlist(frames, name + ".png", w, h, scale));
    }
}

void writeForeground(Output& out, Theme theme) {
    writeSpriteSheet(out, std::string(themeName(theme)) + "Foreground",
                     [theme](int scale, std::vector<Frame>& frames, int& w, int& h) {
                         return renderForeground(theme, scale, frames, w, h);
                     });
}

}  // namespace assetgen
