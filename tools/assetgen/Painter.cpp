/*
 * Turns a path and an Ink into fills and strokes on one cairo context, branching on theme_ inside
 * the drawing methods. A colour starts in base(), and light(), shade() and outline() mix from it
 * before body() and line() paint. A path callback may run several times for one shape, once per
 * layer, so it must add the same geometry on each run. hatch() and pencilStroke() draw numbers
 * from the shared rng_, so adding or moving a call changes later wobbles. glow and bevel are read
 * while drawing and must be set beforehand.
 */
#include "Painter.h"

#include <cmath>
#include <vector>

namespace assetgen {

// Unpacks 0xRRGGBB into 0..1 channels: 0xFF6F00 gives r = 1, g = 111 / 255 = 0.435 and b = 0.
Color hex(unsigned rgb, double a) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

namespace {

// Dark must stay the last ink with a table entry. The rows hold 24 colours in enum order, so a new
// ink placed before Dark needs a colour at the same position in all five tables; a row left short
// would be filled with 0, which is black.
constexpr int kInks = int(Ink::Dark) + 1;

// One row per theme, indexed by Ink.
const unsigned kCartoon[kInks] = {0xE53935, 0xFF6F00, 0xFFEA00, 0xE53935, 0xFFD600, 0x29B6F6,
                                  0xD4893B, 0xB9A68F, 0x90A4AE, 0x00BFA5, 0xA0602D, 0x5CCB3C,
                                  0x8D8D99, 0x1E88E5, 0x43A047, 0xFB8C00, 0x8E5CE6, 0xFF00FF,
                                  0xF06292, 0x8D6E63, 0x5C6BC0, 0xB3E5FC, 0xFFFFFF, 0x2B1B12};
const unsigned kFuturistic[kInks] = {0xFF1744, 0xFF6D00, 0xFFEA00, 0xFF1744, 0xFFE600, 0x00B0FF,
                                     0xB388FF, 0x536DFE, 0x90A4AE, 0x76FF03, 0x00E5FF, 0x00E5FF,
                                     0x7C4DFF, 0x00E5FF, 0x76FF03, 0xFF9100, 0xD500F9, 0xFF00FF,
                                     0x1DE9B6, 0x607D8B, 0x18FFFF, 0x80D8FF, 0xFFFFFF, 0x05081A};
const unsigned kDoodle[kInks] = {0xD32F2F, 0xF57C00, 0xF9A825, 0xD32F2F, 0xF9A825, 0x1E88E5,
                                 0xA1887F, 0x9E9E9E, 0x78909C, 0x2E9E4F, 0x8D6E63, 0x689F38,
                                 0x757575, 0x1976D2, 0x388E3C, 0xEF6C00, 0x7B1FA2, 0xE040FB,
                                 0xEC407A, 0x6D4C41, 0x5C6BC0, 0x4FC3F7, 0xFFFDF5, 0x333333};
const unsigned kRetro[kInks] = {0xD82800, 0xFC7400, 0xF8D800, 0xD82800, 0xF8D800, 0x3CBCFC,
                                0xAC7C00, 0xBCBCBC, 0x7C7C7C, 0x00B800, 0xC84C0C, 0x00A800,
                                0x747474, 0x0058F8, 0x00A800, 0xF87858, 0x9878F8, 0xF878F8,
                                0x58D854, 0x885818, 0x00A844, 0xA4E4FC, 0xFCFCFC, 0x000000};
// Retro at night (second backdrop): cooler ground, hot hazards, bright boards.
const unsigned kRetroNight[kInks] = {0xF83800, 0xFCA044, 0x00E8D8, 0xF83800, 0xF8D800, 0x3CBCFC,
                                     0x6844FC, 0x6888FC, 0x9878F8, 0x00E8D8, 0x3C3CBC, 0x00E8D8,
                                     0x6844FC, 0xF8B800, 0x58F898, 0xF87858, 0xD878F8, 0xF878F8,
                                     0x00E8D8, 0x6888FC, 0x0078F8, 0xA4E4FC, 0xFCFCFC, 0x000000};

// Starting a new path drops leftovers from earlier drawing, which would otherwise be filled or
// stroked along with this shape.
void drawPath(cairo_t* cr, const PathFn& path) {
    cairo_new_path(cr);
    path(cr);
}

void setColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

}  // namespace

Painter::Painter(cairo_t* cr, Theme theme, bool alt, std::uint64_t seed)
    : cr_(cr), theme_(theme), alt_(alt), rng_(seed) {
    // Joins, caps and antialiasing are set once and stay on the context, so later strokes inherit
    // them. A caller that changes them through cr() without restoring them alters the shapes drawn
    // afterwards.
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    if (theme_ == Theme::Retro) {
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    }
}

Color Painter::base(Ink ink) const {
    // Custom sits after Dark and has no table entry, so it must leave before the lookup; its index
    // 24 would read past the row.
    if (ink == Ink::Custom) return custom_;
    const unsigned* row = kCartoon;
    switch (theme_) {
        case Theme::Cartoon:
            row = kCartoon;
            break;
        case Theme::Futuristic:
            row = kFuturistic;
            break;
        case Theme::Doodle:
            row = kDoodle;
            break;
        case Theme::Retro:
            row = alt_ ? kRetroNight : kRetro;
            break;
    }
    return hex(row[int(ink)]);
}

// mix() blends alpha as well as colour, and the hex() target is opaque. A custom colour with alpha
// 0.5 therefore comes back at 0.75 outside Retro.
Color Painter::light(Ink ink) const {
    if (theme_ == Theme::Retro) return base(ink).mix(hex(0xFCFCFC), 0.55);
    return base(ink).mix(hex(0xFFFFFF), 0.5);
}

// Each channel keeps 65 percent of its value, so 255 drops to about 166.
Color Painter::shade(Ink ink) const {
    return base(ink).mix(hex(0x000000), 0.35);
}

Color Painter::outline(Ink ink) const {
    switch (theme_) {
        case Theme::Cartoon:
            return ink == Ink::Dark ? hex(0x000000) : base(ink).mix(hex(0x1A0F0A), 0.7);
        case Theme::Futuristic:
            // The blend towards white runs from 0.15 at glow 0 to 0.60 at glow 1, which is how an
            // edge brightens without changing its width.
            return base(ink).mix(hex(0xFFFFFF), 0.15 + 0.45 * glow);
        case Theme::Doodle:
            return alt_ ? hex(0x1A2A80) : hex(0x2E2E2E);
        case Theme::Retro:
            return hex(0x000000);
    }
    return hex(0);
}

void Painter::flat(const PathFn& path, Color c) {
    drawPath(cr_, path);
    setColor(cr_, c);
    cairo_fill(cr_);
}

void Painter::symbol(const PathFn& path, Color c) {
    switch (theme_) {
        case Theme::Futuristic: {
            drawPath(cr_, path);
            // The wide faint stroke goes down first and the fill covers its inner half, leaving a
            // halo 1.25 points wide outside the shape. The preserved path serves both steps.
            setColor(cr_, c.withAlpha(0.35));
            cairo_set_line_width(cr_, 2.5);
            cairo_stroke_preserve(cr_);
            setColor(cr_, c);
            cairo_fill(cr_);
            break;
        }
        case Theme::Doodle: {
            // Symbols are pencilled in solid graphite (or ink): white would vanish on paper.
            const bool whiteish = c.r + c.g + c.b > 2.6;
            // The three channels sum to at most 3. Paper white 0xFFFDF5 reaches about 2.95 and
            // turns into the dark outline colour, while a yellow such as 0xF9A825 reaches only
            // 1.78 and keeps its own.
            const Color ink = whiteish ? outline(Ink::Dark) : c;
            flat(path, ink.withAlpha(0.88));
            pencilStroke(path, ink, 0.8, 1, 0.25);
            break;
        }
        default:
            flat(path, c);
    }
}

void Painter::line(const PathFn& path, Ink ink, double width) {
    switch (theme_) {
        case Theme::Cartoon: {
            drawPath(cr_, path);
            // The outline is a wider stroke under the coloured one: 2 extra points of width leave
            // 1 point showing on each side.
            cairo_set_line_width(cr_, width + 2.0);
            setColor(cr_, outline(ink));
            cairo_stroke_preserve(cr_);
            cairo_set_line_width(cr_, width);
            setColor(cr_, base(ink));
            cairo_stroke(cr_);
            break;
        }
        case Theme::Futuristic: {
            const Color c = base(ink);
            drawPath(cr_, path);
            // Three strokes are stacked from wide to narrow, adding 6, 4 and 2 points to the
            // width. The alphas build up towards the middle, so at glow 0 the halo fades from
            // about 0.27 beside the core to 0.10 at its rim.
            for (int i = 3; i >= 1; --i) {
                cairo_set_line_width(cr_, width + 2.0 * i);
                setColor(cr_, c.withAlpha(0.10 + 0.05 * glow));
                cairo_stroke_preserve(cr_);
            }
            cairo_set_line_width(cr_, width);
            setColor(cr_, c.mix(hex(0xFFFFFF), 0.2 + 0.4 * glow));
            cairo_stroke(cr_);
            break;
        }
        case Theme::Doodle:
            pencilStroke(path, base(ink).mix(outline(ink), 0.35), width, 2, 0.35);
            break;
        case Theme::Retro: {
            drawPath(cr_, path);
            // The core is at least one coarse pixel wide, since a thinner line could drop out
            // without antialiasing. A width of 1 becomes a core of 2 points on an outline stroke
            // of 6, so 2 points of outline show on each side.
            cairo_set_line_width(cr_, std::max(width, kRetroPixel) + 2 * kRetroPixel);
            setColor(cr_, outline(ink));
            cairo_stroke_preserve(cr_);
            cairo_set_line_width(cr_, std::max(width, kRetroPixel));
            setColor(cr_, base(ink));
            cairo_stroke(cr_);
            break;
        }
    }
}

// Fills come first and the outline last, because a stroke is centred on the edge and its inner
// half has to lie over the fill.
void Painter::body(const PathFn& path, Ink ink) {
    cairo_t* cr = cr_;
    const Color b = base(ink);
    switch (theme_) {
        case Theme::Cartoon: {
            drawPath(cr, path);
            double x0, y0, x1, y1;
            // The gradient spans the shape's own height, so a low slab and a tall post both run
            // through the full range from light to shade. The extents have to be read while the
            // path is still current.
            cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
            cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
            const Color l = light(ink), s = shade(ink);
            cairo_pattern_add_color_stop_rgb(g, 0.0, l.r, l.g, l.b);
            cairo_pattern_add_color_stop_rgb(g, 0.45, b.r, b.g, b.b);
            cairo_pattern_add_color_stop_rgb(g, 1.0, s.r, s.g, s.b);
            cairo_set_source(cr, g);
            cairo_fill_preserve(cr);
            // The context holds its own reference to the pattern, so dropping this one right after
            // use is correct and prevents a leak.
            cairo_pattern_destroy(g);
            cairo_set_line_width(cr, 2.0);
            setColor(cr, outline(ink));
            cairo_stroke(cr);
            break;
        }
        case Theme::Futuristic: {
            // Dark glass inside, the shape's edge lit in neon with a soft halo.
            drawPath(cr, path);
            // Stars are lit from inside so they stand out at full speed.
            const bool lit = ink == Ink::Star || ink == Ink::BlueStar;
            // The weight is the share of dark glass. At glow 0 a star keeps 55 percent of its own
            // colour and other inks 22 percent; at glow 1 these rise to 85 and 52 percent.
            setColor(cr, b.mix(hex(0x070B22), (lit ? 0.45 : 0.78) - 0.3 * glow).withAlpha(0.96));
            cairo_fill_preserve(cr);
            // The halo's alpha never changes with the glow, only its colour: animation frames
            // keep exactly the silhouette (and so the collision shape) of their first frame.
            for (int i = 3; i >= 1; --i) {
                // The widths are 6.0, 4.4 and 2.8 points, so the halo reaches 3 points beyond the
                // path. A shape drawn closer than that to the edge of its surface gets its halo
                // cut off.
                cairo_set_line_width(cr, 1.2 + 1.6 * i);
                setColor(cr, b.mix(hex(0xFFFFFF), 0.35 * glow).withAlpha(0.11));
                cairo_stroke_preserve(cr);
            }
            cairo_set_line_width(cr, 1.4);
            setColor(cr, outline(ink));
            cairo_stroke(cr);
            break;
        }
        case Theme::Doodle: {
            // Paper cut-out, hatched in coloured pencil, outlined twice in graphite.
            const bool hot = ink == Ink::Danger || ink == Ink::Fire || ink == Ink::Mace;
            flat(path, hex(0xFFFDF5));
            // A smaller spacing means denser pencil lines, so hot inks at 1.5 look darker than the
            // usual 2.0. The angle is in radians and differs between the two variants, about 46
            // degrees against -52.
            hatch(path, alt_ ? b.mix(hex(0x1A2A80), 0.2) : b, hot ? 1.5 : (alt_ ? 1.7 : 2.0),
                  alt_ ? -0.9 : 0.8);
            // Harmful things get a second, crossing layer: they read darker and busier.
            if (hot) hatch(path, b.mix(hex(0), 0.15), 2.2, alt_ ? 0.7 : -0.8);
            pencilStroke(path, outline(ink), alt_ ? 1.3 : 1.0, 2, 0.45);
            break;
        }
        case Theme::Retro: {
            const double p = kRetroPixel;
            cairo_save(cr);
            drawPath(cr, path);
            cairo_clip(cr);
            // The whole shape starts in the shade colour, and the two fills that follow cover all
            // but its bottom and right rims. With bevel off the three colours are equal and the
            // shape comes out flat.
            setColor(cr, bevel ? shade(ink) : b);
            cairo_paint(cr);
            // Base colour where the shape shifted up-left by one pixel still covers it.
            cairo_save(cr);
            cairo_translate(cr, -p, -p);
            drawPath(cr, path);
            // Cairo converts points to device space as they are added, and save and restore leave
            // the path alone. The shifted path therefore stays in place when the translation is
            // undone.
            cairo_restore(cr);
            setColor(cr, b);
            cairo_fill(cr);
            // Light one-pixel rim on the top-left edges.
            cairo_save(cr);
            cairo_new_path(cr);
            // The large rectangle and the shifted shape together, filled by the even-odd rule,
            // cover everything outside the shifted shape; the clip then leaves just the top-left
            // rim. For a square from 0 to 32 shifted to 2..34, that is the band where x or y is
            // below 2. The rectangle is added before the translation and must enclose the shape,
            // so geometry has to stay within -1000..2000.
            cairo_rectangle(cr, -1000, -1000, 3000, 3000);
            cairo_translate(cr, p, p);
            path(cr);
            cairo_restore(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            setColor(cr, bevel ? light(ink) : b);
            cairo_fill(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_restore(cr);
            // The outline is stroked after the clip is gone, since the clip would cut away its
            // outer half.
            drawPath(cr, path);
            cairo_set_line_width(cr, p);
            setColor(cr, outline(ink));
            cairo_stroke(cr);
            break;
        }
    }
}

// Covers the shape with parallel lines and lets the clip trim them to its outline. The spacing
// must be above zero, or the loop would never end.
void Painter::hatch(const PathFn& path, Color c, double spacing, double angle) {
    cairo_t* cr = cr_;
    cairo_save(cr);
    drawPath(cr, path);
    cairo_clip(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Half the diagonal of the bounds reaches the corners at any angle, and 2 more points cover
    // the jitter. A 32 by 32 box gives r = 24.6, so a spacing of 2 draws about 25 lines.
    const double r = std::hypot(x1 - x0, y1 - y0) / 2 + 2;
    const double ca = std::cos(angle), sa = std::sin(angle);
    cairo_set_line_width(cr, 1.05);
    for (double d = -r; d <= r; d += spacing) {
        const double jitter = rng_.range(-0.35, 0.35);
        // The line direction is (ca, sa) and its normal is (-sa, ca). Moving the centre along the
        // normal by d places each line beside the previous one.
        const double px = cx - sa * (d + jitter), py = cy + ca * (d + jitter);
        cairo_move_to(cr, px - ca * r, py - sa * r);
        cairo_line_to(cr, px + ca * r + rng_.range(-0.5, 0.5), py + sa * r + rng_.range(-0.5, 0.5));
        // Each line is stroked on its own because one stroke call has a single alpha, and the
        // uneven pressure comes from varying it.
        setColor(cr, c.withAlpha(rng_.range(0.75, 0.95)));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Redraws the outline as wavering polylines: curves are flattened, split into subpaths, resampled
// and pushed sideways. Each pass takes a new phase and frequency, so two passes drift apart like
// repeated pencil strokes.
void Painter::pencilStroke(const PathFn& path, Color c, double width, int passes, double wobble) {
    cairo_t* cr = cr_;
    drawPath(cr, path);
    cairo_path_t* flatPath = cairo_copy_path_flat(cr);
    cairo_new_path(cr);
    // Split into polylines.
    std::vector<std::vector<std::pair<double, double>>> lines;
    bool closedFlag = false;
    std::vector<bool> closed;
    // A path element is a header followed by its points, and header.length counts both, so it is
    // the step to the next header.
    for (int i = 0; i < flatPath->num_data; i += flatPath->data[i].header.length) {
        const cairo_path_data_t* d = &flatPath->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                lines.emplace_back();
                closed.push_back(false);
                lines.back().emplace_back(d[1].point.x, d[1].point.y);
                break;
            case CAIRO_PATH_LINE_TO:
                if (lines.empty()) {
                    lines.emplace_back();
                    closed.push_back(false);
                }
                lines.back().emplace_back(d[1].point.x, d[1].point.y);
                break;
            case CAIRO_PATH_CLOSE_PATH:
                if (!lines.empty() && !lines.back().empty()) {
                    // Repeating the first point makes the closing edge an ordinary segment that
                    // gets wobbled like the others.
                    lines.back().push_back(lines.back().front());
                    closed.back() = true;
                }
                break;
            default:
                break;
        }
    }
    (void)closedFlag;
    cairo_path_destroy(flatPath);
    cairo_set_line_width(cr, width);
    for (int pass = 0; pass < passes; ++pass) {
        for (const auto& pl : lines) {
            // Cairo puts a move after each close, which leaves a polyline of a single point with
            // nothing to draw.
            if (pl.size() < 2) continue;
            // Resample every ~1.5 points and push each point sideways a little.
            bool first = true;
            double phase = rng_.range(0, 6.28), freq = rng_.range(0.25, 0.45);
            double along = 0;
            for (std::size_t k = 0; k + 1 < pl.size(); ++k) {
                const double ax = pl[k].first, ay = pl[k].second;
                const double bx = pl[k + 1].first, by = pl[k + 1].second;
                const double len = std::hypot(bx - ax, by - ay);
                // A segment of 6 points gets 4 steps of 1.5, and one shorter than 3 points gets a
                // single step. A zero-length segment has a zero normal, so it adds no offset and
                // avoids a division by zero.
                const int steps = std::max(1, int(len / 1.5));
                const double nx = len > 0 ? -(by - ay) / len : 0,
                             ny = len > 0 ? (bx - ax) / len : 0;
                for (int s = 0; s <= steps; ++s) {
                    // The start of a later segment is the end of the one before, already emitted.
                    // Adding it again with another offset would put a kink at each joint.
                    if (s == 0 && !first) continue;
                    const double t = double(s) / steps;
                    // The offset is at most 1.4 times wobble, so 0.45 moves a point by up to 0.63.
                    // Distance is carried over in along, which keeps the wave continuous across
                    // corners.
                    const double off = wobble * (std::sin(phase + (along + t * len) * freq) +
                                                 rng_.range(-0.4, 0.4));
                    const double x = ax + (bx - ax) * t + nx * off;
                    const double y = ay + (by - ay) * t + ny * off;
                    if (first)
                        cairo_move_to(cr, x, y);
                    else
                        cairo_line_to(cr, x, y);
                    first = false;
                }
                along += len;
            }
            setColor(cr, c.withAlpha(pass == 0 ? 0.92 : 0.55));
            cairo_stroke(cr);
        }
    }
}

}  // namespace assetgen
