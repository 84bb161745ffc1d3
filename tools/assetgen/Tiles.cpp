/*
 * Draws a theme's tile sheet cell by cell with cairo and tells which object each gid shows. artOf
 * is the common root: it turns a theme and gid into an Art, which drawArt hands to a drawing
 * function and tileCatalogue turns into a name and solidity, so picture and catalogue agree.
 * renderTileSheet runs drawTileAt over the gids, then corrects hazard colours on the finished
 * pixels. A fresh Painter per cell carries glow, bevel and custom ink through one drawing. Hazard
 * drawings depend on their order: body, tint, details, with the finish placed where its rim must
 * cover what came before.
 */
#include "Tiles.h"

#include <algorithm>
#include <cmath>

#include "Painter.h"
#include "Shapes.h"

namespace assetgen {

using namespace shape;

// Channel levels kept per theme: pencil grain tolerates the fewest, neon glows want more.
const int kPosterLevels[4] = {64, 48, 16, 256};

// Height in points. At 32 points per tile, 256 gives 8 rows and 512 gives 16. artOf, tileCatalogue
// and renderTileSheet derive their highest gid from this, so a change here moves the bound in all
// three.
int sheetHeight(Theme theme) {
    return theme == Theme::Cartoon ? 256 : 512;
}

namespace {

// ---------------------------------------------------------------------------------------
// What each gid is.

struct Art {
    // For kinds 15 to 17 and 21 to 50 the animation step is part of the kind number itself, and
    // drawArt subtracts the start of the range; frame stays 0 for them.
    int kind = 0;      // the Cartoon gid whose art this is
    // Reaches the Painter through drawTileAt, and picks the second edge colour of Doodle's hazards
    // in hazardInkFor.
    bool alt = false;  // second-backdrop art
    // Above 0 only for Futuristic's extra gids: stars run to 3, obstacles to 2, signs to 1 or 2.
    int frame = 0;     // animation frame within the kind
};

// Maps a sheet gid to the art it shows; kind 0 = nothing drawn.
Art artOf(Theme theme, int gid) {
    // Rows times tiles per row gives the last gid. Gids start at 1, so 0, negative numbers and
    // gids past the last row come back as kind 0.
    const int maxGid = sheetHeight(theme) / kTileSize * kTilesPerRow;
    if (gid < 1 || gid > maxGid) return {};
    // The first 120 gids mean the same kind in all four themes, which is why a kind number can
    // double as a gid.
    if (gid <= 120) return {gid, false, 0};
    if (theme == Theme::Cartoon) return {gid, false, 0};  // 121..128: more ground
    if (theme == Theme::Futuristic) {
        // Three more frames for each star: 121 to 123 are the yellow star at frames 1 to 3 (121 -
        // 120 = 1), and 124 to 126 the blue one.
        if (gid <= 123) return {2, false, gid - 120};
        if (gid <= 126) return {3, false, gid - 123};
        // Two runs of the eleven obstacles, at frame 1 and then frame 2: gid 133 gives 133 - 123 =
        // 10, the saw blade, and gid 144 gives 144 - 134 = 10 again.
        if (gid <= 137) return {gid - 123, false, 1};
        if (gid <= 148) return {gid - 134, false, 2};
        struct F {
            int gid, kind, frame;
        };
        // Signs come in standing and hanging pairs. The faster signs (65 to 68, 80 to 83) get
        // frames 1 and 2, the slower ones (69 to 72, 84 to 87) frame 1 alone, and the turn signs
        // have no extra frame. Gids missing from the table, such as 163 to 165, stay empty.
        static const F frames[] = {
            {151, 65, 1}, {152, 66, 1}, {153, 65, 2}, {154, 66, 2}, {155, 67, 1}, {156, 68, 1},
            {157, 67, 2}, {158, 68, 2}, {159, 69, 1}, {160, 70, 1}, {161, 71, 1}, {162, 72, 1},
            {166, 80, 1}, {167, 81, 1}, {168, 80, 2}, {169, 81, 2}, {170, 82, 1}, {171, 83, 1},
            {172, 82, 2}, {173, 83, 2}, {174, 84, 1}, {175, 85, 1}, {176, 86, 1}, {177, 87, 1}};
        for (const F& f : frames)
            if (f.gid == gid) return {f.kind, false, f.frame};
        return {};
    }
    // Doodle and Retro: the art of the second backdrop.
    if (gid <= 150) return {gid - 100, true, 0};
    // The offset of 100 above gives fire, orbs and wheels (121 becomes 21, 150 becomes 50); 133
    // here gives the blocks 18 to 20.
    if (gid <= 153) return {gid - 133, true, 0};
    // Retro alone has second art for the decoration and the gravity panel: 155 - 67 = 88 and 156 -
    // 67 = 89. In Doodle both gids are empty.
    if (theme == Theme::Retro && (gid == 155 || gid == 156)) return {gid - 67, true, 0};
    // Both sign ranges share one offset: 181 to 192 become 61 to 72, and 196 to 207 become 76 to
    // 87. Gids 193 to 195 would land on 73 to 75, which are not signs, so they stay empty.
    if (gid >= 181 && gid <= 192) return {gid - 120, true, 0};
    if (gid >= 196 && gid <= 207) return {gid - 120, true, 0};
    return {};
}

// The pointers refer to string literals, so a KindInfo can be copied freely and stays valid after
// infoOf returns.
struct KindInfo {
    const char* kind;
    const char* name;
    bool solid;
};

// Takes a kind, not a gid, and tileCatalogue drops kind 0 before it calls. The last return catches
// whatever no earlier test took, so a new kind left out here is reported as solid ground.
KindInfo infoOf(int k) {
    static const char* obstacleNames[] = {"spike up",
                                          "spike down",
                                          "spike left (on a right wall)",
                                          "spike right (on a left wall)",
                                          "three small spikes up",
                                          "three small spikes down",
                                          "saw blade",
                                          "half saw in the floor",
                                          "half saw in the ceiling",
                                          "two tall spikes up",
                                          "spiked ball"};
    if (k == 1)
        return {"ballstart", "ball start (one per level; the row sets the ball's height)", true};
    if (k == 2) return {"star", "yellow star (1 star, 25 points)", false};
    if (k == 3) return {"star", "blue star (5 stars, 125 points)", false};
    // The eleven names stand in the order of obstaclePath's cases: kind 10 reads index 6, the saw
    // blade. Both have to change together.
    if (k >= 4 && k <= 14) return {"obstacle", obstacleNames[k - 4], true};
    if (k >= 15 && k <= 17) return {"longjump", "long-jump pad", true};
    if (k == 18) return {"block", "crate block", true};
    if (k == 19) return {"block", "stone block", true};
    if (k == 20) return {"block", "steel block", true};
    if (k >= 21 && k <= 30) return {"hazard", "fire pit", true};
    if (k >= 31 && k <= 40) return {"hazard", "electric orb", true};
    if (k >= 41 && k <= 50) return {"hazard", "spinning spiked wheel", true};
    switch (k) {
        case 51:
            return {"trigger", "hidden turn-left trigger", false};
        case 52:
            return {"trigger", "hidden turn-right trigger", false};
        case 53:
        case 54:
            return {"trigger", "hidden speed-up trigger", false};
        case 55:
        case 56:
            return {"trigger", "hidden speed-down trigger", false};
        case 57:
            return {"trigger", "hidden gravity switch", false};
        case 58:
        case 59:
        case 73:
        case 74:
            return {"gravity", "floating gravity switch", false};
        case 60:
            return {"collected", "collected yellow star", false};
        case 75:
            return {"collected", "collected blue star", false};
        case 88:
            return {"decoration", "decoration (passes through)", false};
        case 89:
            return {"gravity", "gravity switch panel (passes through)", false};
        case 90:
            return {"gravity", "gravity switch block (solid)", true};
        default:
            break;
    }
    // The two sign ranges share one name table, and a standing and a hanging sign share one name,
    // hence i / 2: kind 83 gives i = 7 and names[3], a speed-up sign.
    if ((k >= 61 && k <= 72) || (k >= 76 && k <= 87)) {
        const int i = (k >= 76 ? k - 76 : k - 61);
        static const char* names[] = {"turn-left sign", "turn-right sign", "speed-up sign",
                                      "speed-up sign",  "speed-down sign", "speed-down sign"};
        return {"sign", names[i / 2], false};
    }
    return {"ground", "ground, wall or scenery", true};
}

// ---------------------------------------------------------------------------------------
// Drawing helpers.

constexpr double kPi2 = 2 * kPi;

void drawBallStart(Painter& p) {
    p.body([](cairo_t* cr) { circle(cr, 16, 16, 15.4); }, Ink::Turn);
    p.symbol([](cairo_t* cr) { arrow(cr, 16, 16, 18, 5, 1); }, p.base(Ink::White));
}

void drawStar(Painter& p, bool blue, int frame) {
    const Ink ink = blue ? Ink::BlueStar : Ink::Star;
    // Frames run from 0 to 3, so the glow rises from 0 to 1.
    p.glow = frame / 3.0;
    const double ro = 14.5, ri = 6.6;
    p.body([=](cairo_t* cr) { star(cr, 16, 16.8, ro, ri, 5, 0); }, ink);
    if (blue) {
        p.symbol([](cairo_t* cr) { star(cr, 16, 16.8, 5.5, 2.6, 5, 0); }, p.base(Ink::White));
    } else if (p.theme() == Theme::Cartoon || p.theme() == Theme::Futuristic) {
        p.flat(
            [](cairo_t* cr) {
                // Save and restore confine the squashed axes to this circle, which becomes an
                // ellipse 2.4 points wide and 1.44 high from its centre. The path keeps its
                // transformed points after the restore, so the fill that follows still gets the
                // ellipse.
                cairo_save(cr);
                cairo_translate(cr, 12.5, 12);
                cairo_scale(cr, 1.0, 0.6);
                circle(cr, 0, 0, 2.4);
                cairo_restore(cr);
            },
            p.base(Ink::White).withAlpha(0.85));
    } else if (p.theme() == Theme::Retro) {
        p.flat([](cairo_t* cr) { rect(cr, 12, 12, 2, 4); }, p.base(Ink::White));
    }
    // Frame 1 gives a reach of 5.5 points and frame 3 one of 10.5. That is more than the 9 points
    // left to the right side of the cell, and drawTileAt's clip keeps it out of the next tile.
    if (frame > 0) {
        // Twinkle: a sparkle cross that grows with the frame.
        const double s = 3 + 2.5 * frame;
        p.symbol([=](cairo_t* cr) { star(cr, 23, 8, s, s * 0.18, 4, 0); }, p.base(Ink::White));
    }
}

void drawCollected(Painter& p, bool blue) {
    const Color c = p.base(blue ? Ink::BlueStar : Ink::Star);
    p.flat([](cairo_t* cr) { star(cr, 16, 16.8, 13, 6, 5, 0); }, c.withAlpha(0.35));
    for (int i = 0; i < 5; ++i) {
        // Starts straight up, steps by 72 degrees and adds half a step, so the sparkles sit
        // between the star's points: the first lies at -54 degrees, near (23.1, 7.1).
        const double a = i * kPi2 / 5 - kPi / 2 + kPi / 5;
        const double x = 16 + 12 * std::cos(a), y = 16.8 + 12 * std::sin(a);
        p.symbol([=](cairo_t* cr) { star(cr, x, y, 3.5, 0.9, 4, 0); }, p.base(Ink::White));
    }
}

// Every harmful thing wears one finish over its theme's drawing, so that a player tells it
// from scenery at full speed: a dark edge, and just inside it a hot light rim (the edge reads
// on light skies and paper, the rim on night skies and dark glass). It is painted with the
// ATOP operator, which keeps the alpha already drawn: the silhouette, and so the collision
// mask made from it, stays exactly what the shape gives.
struct HazardInk {
    Color edge, rim, tint;       // tint.a 0: the body keeps its paint
    // Measured from the outline inwards: the edge takes the first edgeWidth points, the rim the
    // next rimWidth. restoreHazardRims turns the same two numbers into pixel depths, so stroke and
    // correction stay in step.
    double edgeWidth, rimWidth;  // points inside the outline
    bool edgeOutside;  // also darken what the theme drew outside the outline (not the glow)
};

// Takes theme and alt rather than a Painter, so that restoreHazardRims can ask for the same inks
// when it works on finished pixels. alt changes a colour in Doodle alone.
HazardInk hazardInkFor(Theme theme, bool alt) {
    switch (theme) {
        case Theme::Cartoon:
            // The tint's alpha of 0 makes hazardTint return at once.
            return {hex(0x120303), hex(0xFFD6CF), hex(0, 0), 2.0, 2.5, true};
        case Theme::Futuristic:
            return {hex(0x120006), hex(0xFFD0DA), hex(0xD0103F, 0.9), 2.0, 2.5, false};
        case Theme::Doodle:
            return {alt ? hex(0x141C55) : hex(0x222222),
                    hex(0xFFDCD4),
                    hex(0xD32F2F, 0.45),
                    2.0,
                    2.0,
                    true};
        case Theme::Retro:
            // Two-point pixels leave little room for a rim inside small shapes: the whole
            // body is hot and light inside the one-pixel black outline, the details red on it,
            // and the rim gives the light back where a hub covers it.
            return {hex(0x000000),
                    hex(0xFCFCFC),
                    hex(0xFCD0D8),
                    Painter::kRetroPixel / 2,
                    2 * Painter::kRetroPixel,
                    true};
    }
    return {};
}

HazardInk hazardInk(const Painter& p) {
    return hazardInkFor(p.theme(), p.alt());
}

// The electric orbs' colour: of the hazards' family, never the stars' yellow or blue.
Color electricInk(Theme t) {
    switch (t) {
        case Theme::Cartoon:
            return hex(0xF50057);
        case Theme::Futuristic:
            return hex(0xFF2E63);
        case Theme::Doodle:
            return hex(0xD81B60);
        case Theme::Retro:
            return hex(0xF83878);
    }
    return hex(0xF50057);
}

// The body's hot colour, right after the body and before its details.
void hazardTint(Painter& p, const PathFn& path) {
    const HazardInk h = hazardInk(p);
    if (h.tint.a <= 0) return;
    cairo_t* cr = p.cr();
    cairo_save(cr);
    // ATOP weighs the paint by the alpha already there: full pixels take the tint, empty ones stay
    // empty, and half-covered ones keep their coverage.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    // Drops whatever path the last drawing left, which would otherwise widen the clip. cairo_clip
    // uses the new path up and narrows the cell's clip; cairo_restore undoes both the clip and the
    // operator.
    cairo_new_path(cr);
    path(cr);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, h.tint.r, h.tint.g, h.tint.b, h.tint.a);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Edge and rim, over the details. broad: a shape wide enough everywhere for Retro's edge to
// take a whole pixel inside its outline (fire, orbs).
void hazardFinish(Painter& p, const PathFn& path, bool broad = false) {
    // A copy, because broad changes the edge for this call alone. In Retro the edge then grows
    // from half a pixel inside the outline to a whole one.
    HazardInk h = hazardInk(p);
    if (broad && p.theme() == Theme::Retro) h.edgeWidth = Painter::kRetroPixel;
    cairo_t* cr = p.cr();
    auto source = [cr](const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); };
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    // The saves are nested on purpose: the inner one holds the clip to the shape, the outer one
    // the ATOP operator, which the last stroke still needs once that clip is gone.
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    cairo_clip(cr);
    // Where the shape is cut by its cell (a saw half sunk in a wall) it meets the wall with
    // the same edge and rim as anywhere else.
    auto outlineAndCell = [&] {
        // The rectangle adds the cell's border as a second outline. Where the shape stays clear of
        // the border, that stroke falls outside the clip and shows nothing; for a half saw centred
        // on y = 32 it lays edge and rim along the cut.
        cairo_new_path(cr);
        path(cr);
        rect(cr, 0, 0, kTileSize, kTileSize);
    };
    if (h.rimWidth > 0) {
        outlineAndCell();
        // A stroke straddles its path and the clip hides the outer half, hence the factor 2. With
        // Cartoon's 2.0 and 2.5 the rim is stroked 9 points wide, 4.5 of them inside; the 4-point
        // edge then covers the outer 2 and leaves 2.5 of rim.
        cairo_set_line_width(cr, 2 * (h.edgeWidth + h.rimWidth));
        source(h.rim);
        cairo_stroke(cr);
    }
    // Has to come after the rim: in the other order the wider rim stroke would hide the edge.
    if (h.edgeWidth > 0) {
        outlineAndCell();
        cairo_set_line_width(cr, 2 * h.edgeWidth);
        source(h.edge);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The clip to the shape is gone here, so the outer half of the stroke counts as well. ATOP
    // limits it to pixels that are already painted, such as a theme's own outline.
    if (h.edgeOutside && h.edgeWidth > 0) {
        cairo_new_path(cr);
        path(cr);
        cairo_set_line_width(cr, 2 * h.edgeWidth);
        source(h.edge);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Obstacles: the alpha of these shapes is their collision shape.
void obstaclePath(cairo_t* cr, int k) {
    // Appends the figures for kinds 4 to 14 and adds nothing for another kind. drawObstacle passes
    // this same path to body, tint and finish; if the three got different geometry, the colours
    // would miss the outline.
    switch (k) {
        case 4:
            // The foot lies on the cell's border, so the spike stands flush with the tile below,
            // while the tip stops 2 points short of the far side.
            poly(cr, {{1.5, 32}, {16, 2}, {30.5, 32}});
            break;
        case 5:
            poly(cr, {{1.5, 0}, {16, 30}, {30.5, 0}});
            break;
        case 6:
            poly(cr, {{32, 1.5}, {2, 16}, {32, 30.5}});
            break;
        case 7:
            poly(cr, {{0, 1.5}, {30, 16}, {0, 30.5}});
            break;
        case 8:
            // Three teeth on a pitch of 32 / 3 = 10.67 points: the first runs from 0.8 to 9.87
            // with its tip at 5.33, and the second starts at 11.47, which leaves a gap of 1.6
            // between them.
            for (int i = 0; i < 3; ++i)
                poly(cr, {{i * 32.0 / 3 + 0.8, 32},
                          {i * 32.0 / 3 + 16.0 / 3, 17},
                          {(i + 1) * 32.0 / 3 - 0.8, 32}});
            break;
        case 9:
            for (int i = 0; i < 3; ++i)
                poly(cr, {{i * 32.0 / 3 + 0.8, 0},
                          {i * 32.0 / 3 + 16.0 / 3, 15},
                          {(i + 1) * 32.0 / 3 - 0.8, 0}});
            break;
        case 10:
            saw(cr, 16, 16, 15, 12, 3.2, 0);
            break;
        case 11:
            // Centred on the lower side of the cell, so drawTileAt's clip leaves the upper half.
            // Kind 12 does the same at the upper side.
            saw(cr, 16, 32, 15, 12, 3.2, 0);
            break;
        case 12:
            saw(cr, 16, 0, 15, 12, 3.2, 0);
            break;
        case 13:
            poly(cr, {{3, 32}, {8, 2}, {13, 32}});
            poly(cr, {{19, 32}, {24, 2}, {29, 32}});
            break;
        case 14:
            // Eight points stand 45 degrees apart, and kPi / 8 turns the star by half of that.
            star(cr, 16, 16, 15.5, 8.5, 8, kPi / 8);
            break;
        default:
            break;
    }
}

void drawObstacle(Painter& p, int k, int frame) {
    // glow and bevel are settings of the Painter for the drawing that follows. drawTileAt makes a
    // new Painter per tile, so they do not carry over to the next one. Frames 0 to 2 give a glow
    // of 0, 0.5 and 1.
    p.glow = frame * 0.5;
    p.bevel = false;
    p.body([k](cairo_t* cr) { obstaclePath(cr, k); }, Ink::Danger);
    hazardTint(p, [k](cairo_t* cr) { obstaclePath(cr, k); });
    // Saws get theirs over the hub, which sits on the cut edge of the half saws.
    const bool saw = k >= 10 && k <= 12;
    // Spikes are finished here, so the shine added further down lies on top of the rim. The spiked
    // ball, kind 14, is finished in its own case, between two layers of its hub.
    if (k != 14 && !saw) hazardFinish(p, [k](cairo_t* cr) { obstaclePath(cr, k); });
    const Color hub = p.base(Ink::Dark);
    const Color shine = p.base(Ink::White).withAlpha(0.8);
    auto hubAt = [&](double cx, double cy) {
        p.body([=](cairo_t* cr) { circle(cr, cx, cy, 4.2); }, Ink::Steel);
        // Spokes turn with the frame so the Futuristic saw spins inside its fixed outline.
        const double a = frame * kPi / 9;
        p.flat(
            [=](cairo_t* cr) {
                // Three thin triangles stand 120 degrees apart, from 1.2 points off the centre out
                // to 8.5, past the hub's radius of 4.2 and onto the blade. A frame adds kPi / 9,
                // or 20 degrees, so frame 2 turns them by 40.
                for (int i = 0; i < 3; ++i) {
                    const double b = a + i * kPi2 / 3;
                    cairo_move_to(cr, cx + 1.2 * std::cos(b), cy + 1.2 * std::sin(b));
                    cairo_line_to(cr, cx + 8.5 * std::cos(b + 0.25), cy + 8.5 * std::sin(b + 0.25));
                    cairo_line_to(cr, cx + 8.5 * std::cos(b - 0.25), cy + 8.5 * std::sin(b - 0.25));
                    cairo_close_path(cr);
                }
            },
            p.shade(Ink::Danger));
        p.flat([=](cairo_t* cr) { circle(cr, cx, cy, 1.6); }, hub);
    };
    switch (k) {
        case 4:
        case 13:
            if (p.theme() != Theme::Doodle)
                p.flat(
                    [k](cairo_t* cr) {
                        if (k == 4)
                            poly(cr, {{16, 5}, {17.8, 12}, {14.6, 18}});
                        else {
                            poly(cr, {{8, 5}, {9, 11}, {7.2, 14}});
                            poly(cr, {{24, 5}, {25, 11}, {23.2, 14}});
                        }
                    },
                    shine);
            break;
        case 10:
            hubAt(16, 16);
            break;
        case 11:
            hubAt(16, 32);
            break;
        case 12:
            hubAt(16, 0);
            break;
        case 14:
            // The ball is drawn twice: at radius 8 before the finish, whose rim then covers part
            // of it, and at 4.4 afterwards, so that steel shows in the middle.
            p.body([](cairo_t* cr) { circle(cr, 16, 16, 8); }, Ink::Steel);
            // The rim runs round the spikes and over the ball's edge; the ball shows inside.
            hazardFinish(p, [k](cairo_t* cr) { obstaclePath(cr, k); });
            p.body([](cairo_t* cr) { circle(cr, 16, 16, 4.4); }, Ink::Steel);
            p.flat([](cairo_t* cr) { circle(cr, 14.8, 14.8, 1.3); }, shine);
            break;
        default:
            break;
    }
    if (saw) hazardFinish(p, [k](cairo_t* cr) { obstaclePath(cr, k); });
}

void drawPad(Painter& p, int frame) {
    // The long-jump pad: a solid block with rising chevrons that pulse over three frames.
    p.glow = frame * 0.5;
    p.body([](cairo_t* cr) { roundRect(cr, 1, 1, 30, 30, 4); }, Ink::Jump);
    const Color on = p.base(Ink::White);
    const Color off = p.light(Ink::Jump);
    for (int i = 0; i < 3; ++i) {
        // Frame 0 lights i = 2 alone, frame 1 adds i = 1, and frame 2 lights all three.
        const bool lit = (2 - i) <= frame;  // bottom chevron first
        // The chevrons stand 7 points apart and rise by one point per frame: the bottom one sits
        // at y = 24 in frame 0 and at 22 in frame 2.
        const double y = 10 + i * 7 - frame * 1.0;
        p.symbol([=](cairo_t* cr) { chevron(cr, 16, y, 20, 6, 3.4, -1); },
                 lit ? on : off.withAlpha(0.8));
    }
}

void drawBlock(Painter& p, int k) {
    // Futuristic draws the details in the block's own ink. The other themes take a partly
    // transparent outline colour, for which the steel block borrows Stone.
    const Color line = p.theme() == Theme::Futuristic
                           ? p.base(k == 18   ? Ink::Wood
                                    : k == 19 ? Ink::Stone
                                              : Ink::Steel)
                           : p.outline(k == 18 ? Ink::Wood : Ink::Stone).withAlpha(0.75);
    if (k == 18) {
        p.body([](cairo_t* cr) { rect(cr, 1, 1, 30, 30); }, Ink::Wood);
        p.flat(
            [](cairo_t* cr) {
                rect(cr, 4, 4, 24, 2);
                rect(cr, 4, 26, 24, 2);
                rect(cr, 4, 4, 2, 24);
                rect(cr, 26, 4, 2, 24);
                // The diagonal brace is a narrow four-sided figure that runs from the frame's
                // lower left corner to its upper right one.
                cairo_move_to(cr, 6, 24.5);
                cairo_line_to(cr, 24.5, 6);
                cairo_line_to(cr, 26, 7.5);
                cairo_line_to(cr, 7.5, 26);
                cairo_close_path(cr);
            },
            line);
    } else if (k == 19) {
        p.body([](cairo_t* cr) { rect(cr, 1, 1, 30, 30); }, Ink::Stone);
        p.flat(
            [](cairo_t* cr) {
                rect(cr, 1, 15, 30, 2);
                rect(cr, 15, 1, 2, 14);
                rect(cr, 8, 17, 2, 14);
                rect(cr, 22, 17, 2, 14);
            },
            line);
    } else {
        p.body([](cairo_t* cr) { roundRect(cr, 1, 1, 30, 30, 2); }, Ink::Steel);
        p.flat([](cairo_t* cr) { roundRect(cr, 6, 6, 20, 20, 2); }, line.withAlpha(0.35));
        for (auto corner : {std::pair{5.0, 5.0}, {27.0, 5.0}, {5.0, 27.0}, {27.0, 27.0}})
            p.body([=](cairo_t* cr) { circle(cr, corner.first, corner.second, 1.9); }, Ink::Steel);
    }
}

// Flame silhouette with three tongues whose heights move with the frame.
// join: continue the current path with a line instead of starting a new one, and leave it
// open (the fire's outline with its grate).
void flamePath(cairo_t* cr, int frame, double scale, double base, bool join = false) {
    // Ten frames make one full turn at 36 degrees each, so frame 9 leads back into frame 0. The
    // sway below runs at twice that rate and closes over the ten frames as well.
    const double t = frame * kPi2 / 10;
    // The phases 2.1 and 4.2 set the tongues about a third of a turn apart, so they do not rise
    // together. The middle one ranges from 17 to 25; in frame 0 it is 21 + 4 * sin(2.1), about
    // 24.5, which puts its tip near y = 3.5 with scale 1 and a base of 28.
    const double h[3] = {15 + 4 * std::sin(t), 21 + 4 * std::sin(t + 2.1),
                         16 + 4 * std::sin(t + 4.2)};
    const double xs[3] = {8, 16, 24};
    const double sway = 1.6 * std::sin(t * 2);
    auto tipY = [&](int i) { return base - h[i] * scale; };
    // At scale 1 the foot runs from x = 1.5 to 30.5. drawFire writes the same 16 - 14.5 and 16 +
    // 14.5 where it joins the flame to the grate, so these numbers have to change together.
    const double left = 16 - 14.5 * scale, right = 16 + 14.5 * scale;
    // Joining needs a current point on the path; the line from there to the left foot becomes part
    // of the outline.
    if (join)
        cairo_line_to(cr, left, base);
    else
        cairo_move_to(cr, left, base);
    // Six curves run from left to right: up to the first tip, down to a notch at x = 12, up to the
    // middle tip, down to a notch at 20.5, up to the third tip and down to the right foot. Each
    // starts where the last one ended, so the outline has no gaps.
    cairo_curve_to(cr, left - 1, base - 6 * scale, xs[0] - 4 * scale, tipY(0) + 6 * scale,
                   xs[0] + sway, tipY(0));
    cairo_curve_to(cr, xs[0] + 2 * scale, tipY(0) + 7 * scale, 11 + sway * 0.5, base - 9 * scale,
                   12, base - 10 * scale);
    cairo_curve_to(cr, 12, tipY(1) + 8 * scale, xs[1] - 3 * scale, tipY(1) + 3 * scale,
                   xs[1] + sway, tipY(1));
    cairo_curve_to(cr, xs[1] + 4 * scale, tipY(1) + 5 * scale, 20, tipY(1) + 10 * scale, 20.5,
                   base - 10 * scale);
    cairo_curve_to(cr, 21, base - 11 * scale, xs[2] - 2 * scale, tipY(2) + 5 * scale, xs[2] + sway,
                   tipY(2));
    cairo_curve_to(cr, xs[2] + 4 * scale, tipY(2) + 7 * scale, right + 1, base - 6 * scale, right,
                   base);
    if (!join) cairo_close_path(cr);
}

void drawFire(Painter& p, int frame) {
    p.body([=](cairo_t* cr) { flamePath(cr, frame, 1.0, 28); }, Ink::Fire);
    hazardTint(p, [=](cairo_t* cr) { flamePath(cr, frame, 1.0, 28); });
    // The inner flame is white-hot where the stars are yellow, so that no hazard shares their
    // hue. Only its colour changes: the alpha, and so the mask, stays the same.
    Ink core = Ink::Electric;
    // Retro keeps the Electric ink for the core. The other themes put a pale colour into the
    // custom slot, which has to be filled before body is asked for Ink::Custom.
    if (p.theme() != Theme::Retro) {
        p.setCustom(hex(p.theme() == Theme::Cartoon      ? 0xFFF1E6
                        : p.theme() == Theme::Futuristic ? 0xFFE8EE
                                                         : 0xFFEEE8));
        core = Ink::Custom;
    }
    // The core reads three frames ahead, so its tongues move out of step with the outer ones, and
    // % 10 keeps it on the same cycle: frame 8 draws the core of frame 1.
    p.body([=](cairo_t* cr) { flamePath(cr, (frame + 3) % 10, 0.55, 28); }, core);
    // The grate the fire burns on: edge and rim make its bars.
    p.body([](cairo_t* cr) { rect(cr, 0.5, 26, 31, 5.5); }, Ink::Dark);
    // The outline of flame and grate together, without the grate's top edge inside the
    // flame.
    hazardFinish(
        p,
        [=](cairo_t* cr) {
            // The outline goes up the grate's left side, along its top to the flame's foot at x =
            // 1.5, down 2 points to y = 28, over the tongues, and back to the grate on the right.
            // flamePath leaves the figure open here, and cairo_close_path adds the bottom.
            cairo_move_to(cr, 0.5, 31.5);
            cairo_line_to(cr, 0.5, 26);
            cairo_line_to(cr, 16 - 14.5, 26);
            flamePath(cr, frame, 1.0, 28, true);
            cairo_line_to(cr, 16 + 14.5, 26);
            cairo_line_to(cr, 31.5, 26);
            cairo_line_to(cr, 31.5, 31.5);
            cairo_close_path(cr);
        },
        true);
}

void drawElectric(Painter& p, int frame) {
    // Seeded by the frame alone, so the sparks jump from frame to frame but come out the same on
    // each run. An arc uses five random numbers in any theme, so Retro shows the first two of the
    // four arcs the others draw.
    Rng r(1000 + frame);
    p.setCustom(electricInk(p.theme()));
    // The custom ink is one slot used twice here, first for the orb and later for the sparks. arc
    // holds on to the orb's colour for the core and the bolt, which are drawn after the slot has
    // changed.
    const Color arc = p.base(Ink::Custom);
    // Sparks reach out to the cell's edge in new places every frame.
    p.body([](cairo_t* cr) { circle(cr, 16, 16, 12.5); }, Ink::Custom);
    hazardTint(p, [](cairo_t* cr) { circle(cr, 16, 16, 12.5); });
    p.body([](cairo_t* cr) { circle(cr, 16, 16, 7); }, Ink::Dark);
    // The sparks are white-hot, in the rim's colour, so that they read on any ground.
    p.setCustom(hazardInk(p).rim.a > 0 && hazardInk(p).rimWidth > 0 ? hazardInk(p).rim
                                                                    : hex(0xFCFCFC));
    const int arcs = p.theme() == Theme::Retro ? 2 : 4;
    for (int i = 0; i < arcs; ++i) {
        const double a0 = r.range(0, kPi2);
        std::vector<std::pair<double, double>> pts;
        double x = 16, y = 16;
        pts.emplace_back(x, y);
        for (int s = 1; s <= 4; ++s) {
            // Steps of 3.8 points end at 15.2, past the orb's radius of 12.5 and just short of the
            // 16 points to the cell's side. Each joint strays up to 0.5 radians from the arc's
            // main direction a0, which makes the zigzag.
            const double rad = s * 3.8;
            const double a = a0 + r.range(-0.5, 0.5);
            pts.emplace_back(16 + rad * std::cos(a), 16 + rad * std::sin(a));
        }
        p.line(
            [pts](cairo_t* cr) {
                cairo_move_to(cr, pts[0].first, pts[0].second);
                for (std::size_t j = 1; j < pts.size(); ++j)
                    cairo_line_to(cr, pts[j].first, pts[j].second);
            },
            Ink::Custom, 1.3);
    }
    p.flat([](cairo_t* cr) { circle(cr, 16, 16, 3); }, arc.mix(hex(0xFFFFFF), 0.7));
    // Warning bolt on the core.
    p.symbol(
        [](cairo_t* cr) {
            poly(cr, {{17, 10.5}, {12.5, 17}, {15.5, 17}, {14.5, 21.5}, {19.5, 15}, {16.5, 15}});
        },
        arc);
    // Over the sparks as well: they leave the orb through its edge and rim.
    hazardFinish(
        p, [](cairo_t* cr) { circle(cr, 16, 16, 12.5); }, true);
}

void drawMace(Painter& p, int frame) {
    // An eight-pointed star looks the same after 45 degrees. A frame turns it by 45 * 0.3 = 13.5
    // degrees, so ten frames make 135, exactly three spikes, and the loop closes without a jump.
    const double rot = frame * (kPi2 / 8) * 0.3;  // three spikes' worth per cycle
    p.body([=](cairo_t* cr) { star(cr, 16, 16, 15.5, 9, 8, rot); }, Ink::Mace);
    hazardTint(p, [=](cairo_t* cr) { star(cr, 16, 16, 15.5, 9, 8, rot); });
    p.body([](cairo_t* cr) { circle(cr, 16, 16, 8.5); }, Ink::Dark);
    // The rim runs over the hub's edge, which leaves it its width between the spikes.
    hazardFinish(p, [=](cairo_t* cr) { star(cr, 16, 16, 15.5, 9, 8, rot); });
    // The finish has just painted over the outer part of the hub. This smaller disc gives it a
    // plain dark middle before the dots go on.
    p.flat([](cairo_t* cr) { circle(cr, 16, 16, 4.8); }, p.base(Ink::Dark));
    p.flat(
        [=](cairo_t* cr) {
            for (int i = 0; i < 8; ++i) {
                // The dots take the star's rotation and its 45-degree spacing, so they turn as one
                // with the spikes and close the loop with them.
                const double a = rot + i * kPi2 / 8 - kPi / 2;
                circle(cr, 16 + 3.3 * std::cos(a), 16 + 3.3 * std::sin(a), 0.8);
            }
        },
        p.base(Ink::Mace));
    p.flat([](cairo_t* cr) { circle(cr, 16, 16, 1.6); }, p.base(Ink::Mace));
}

void drawTrigger(Painter& p, int k) {
    // Editor art only: these cells are hidden when a level starts.
    const Color c = p.base(Ink::Trigger);
    cairo_t* cr = p.cr();
    p.flat([](cairo_t* cr) { rect(cr, 1, 1, 30, 30); }, c.withAlpha(0.22));
    // Dash pattern and line width belong to cairo's state. Without the save and restore, strokes
    // drawn later on this context could come out dashed.
    cairo_save(cr);
    const double dash[] = {3.0, 2.0};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, 1.5, 1.5, 29, 29);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
    const Color s = c.mix(hex(0x000000), 0.35);
    switch (k) {
        case 51:
            p.flat([](cairo_t* cr) { arrow(cr, 16, 16, 20, 6, -1); }, s);
            break;
        case 52:
            p.flat([](cairo_t* cr) { arrow(cr, 16, 16, 20, 6, 1); }, s);
            break;
        case 53:
            p.flat([](cairo_t* cr) { plus(cr, 16, 16, 16, 5); }, s);
            break;
        case 54:
            p.flat(
                [](cairo_t* cr) {
                    plus(cr, 11, 16, 10, 3.5);
                    plus(cr, 21, 16, 10, 3.5);
                },
                s);
            break;
        case 55:
            p.flat([](cairo_t* cr) { rect(cr, 8, 13.5, 16, 5); }, s);
            break;
        case 56:
            p.flat(
                [](cairo_t* cr) {
                    rect(cr, 6, 14, 9, 4);
                    rect(cr, 17, 14, 9, 4);
                },
                s);
            break;
        case 57:
            p.flat(
                [](cairo_t* cr) {
                    arrowV(cr, 11, 16, 20, 4.5, -1);
                    arrowV(cr, 21, 16, 20, 4.5, 1);
                },
                s);
            break;
        default:
            break;
    }
}

void drawFloatingSwitch(Painter& p, int k) {
    // Drawn high in the cell: at level start the game lowers floating sprites before they bob.
    const bool fut = p.theme() == Theme::Futuristic;
    // Futuristic places the centre at (18, 10), the other themes at (16, 13). The shapes and the
    // arrow below are positioned from cx and cy, so the switch moves as a whole.
    const double cx = fut ? 18 : 16, cy = fut ? 10 : 13, r = 8.5;
    switch (k) {
        case 58:
            p.body([=](cairo_t* cr) { circle(cr, cx, cy, r); }, Ink::Gravity);
            break;
        case 59:
            p.line([=](cairo_t* cr) { circle(cr, cx, cy, r + 1.2); }, Ink::Gravity, 1.6);
            p.body([=](cairo_t* cr) { circle(cr, cx, cy, r - 1.8); }, Ink::Gravity);
            break;
        case 73:
            p.body(
                [=](cairo_t* cr) {
                    poly(cr, {{cx, cy - r - 1.5},
                              {cx + r + 1.5, cy},
                              {cx, cy + r + 1.5},
                              {cx - r - 1.5, cy}});
                },
                Ink::Gravity);
            break;
        // Of the kinds drawArt sends here, 74 is the one left for this branch. It gets a hexagon
        // with one corner pointing to the right, since the first angle is 0.
        default:
            p.body(
                [=](cairo_t* cr) {
                    for (int i = 0; i < 6; ++i) {
                        const double a = i * kPi2 / 6;
                        if (i == 0)
                            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
                        else
                            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
                    }
                    cairo_close_path(cr);
                },
                Ink::Gravity);
            break;
    }
    p.symbol([=](cairo_t* cr) { arrowV(cr, cx, cy, 11, 3.2, -1); }, p.base(Ink::White));
}

void drawSign(Painter& p, int k, int frame) {
    const bool second = k >= 76;
    // Both sign ranges fold onto 0 to 11: the lowest bit tells standing from hanging, the rest
    // gives the meaning. Kind 83 gives i = 7, a round hanging sign with what = 3, the double plus.
    const int i = second ? k - 76 : k - 61;
    const bool hanging = i % 2 == 1;
    const int what = i / 2;  // 0 left, 1 right, 2/3 faster, 4/5 slower
    const Ink ink = what < 2 ? Ink::Turn : what < 4 ? Ink::Faster : Ink::Slower;
    p.glow = frame * 0.5;
    // Post first, board over it.
    const double py0 = hanging ? 0 : 18, py1 = hanging ? 14 : 32;
    p.line(
        [=](cairo_t* cr) {
            // The end under the board is pulled back by one point (19 for a standing post, 13 for
            // a hanging one), while the other end runs to the cell's border and meets the floor or
            // ceiling.
            cairo_move_to(cr, 16, py0 + (hanging ? 0 : 1));
            cairo_line_to(cr, 16, py1 - (hanging ? 1 : 0));
        },
        Ink::Post, 3);
    double cx = 16, cy;
    if (!second) {
        cy = hanging ? 21 : 11.5;
        p.body([=](cairo_t* cr) { roundRect(cr, 2.5, cy - 9, 27, 18, 3.5); }, ink);
    } else {
        cy = hanging ? 19.5 : 12.5;
        p.body([=](cairo_t* cr) { circle(cr, cx, cy, 11.5); }, ink);
    }
    const Color w = p.base(Ink::White);
    switch (what) {
        case 0:
            p.symbol([=](cairo_t* cr) { arrow(cr, cx, cy, second ? 17 : 20, 5.2, -1); }, w);
            break;
        case 1:
            p.symbol([=](cairo_t* cr) { arrow(cr, cx, cy, second ? 17 : 20, 5.2, 1); }, w);
            break;
        case 2:
            p.symbol([=](cairo_t* cr) { plus(cr, cx, cy, 13, 4.6); }, w);
            break;
        case 3:
            p.symbol(
                [=](cairo_t* cr) {
                    plus(cr, cx - 5, cy, 9, 3.4);
                    plus(cr, cx + 5, cy, 9, 3.4);
                },
                w);
            break;
        case 4:
            p.symbol([=](cairo_t* cr) { rect(cr, cx - 7, cy - 2.3, 14, 4.6); }, w);
            break;
        default:
            p.symbol(
                [=](cairo_t* cr) {
                    rect(cr, cx - 9.5, cy - 2, 8, 4);
                    rect(cr, cx + 1.5, cy - 2, 8, 4);
                },
                w);
            break;
    }
    if (frame > 0 && p.theme() == Theme::Futuristic) {
        // A scan line sweeping down the board.
        const double y = cy - 6 + frame * 4;
        p.flat([=](cairo_t* cr) { rect(cr, cx - 9, y, 18, 1.2); }, w.withAlpha(0.55));
    }
}

void drawDeco(Painter& p) {
    // Passes through: kept small, light and without outline weight so it never reads as a wall.
    p.line(
        [](cairo_t* cr) {
            cairo_move_to(cr, 16, 31);
            cairo_curve_to(cr, 16, 26, 14, 22, 15, 18);
        },
        Ink::Grass, 1.6);
    p.line(
        [](cairo_t* cr) {
            cairo_move_to(cr, 16, 28);
            cairo_curve_to(cr, 19, 26, 21, 25, 23, 25);
        },
        Ink::Grass, 1.4);
    for (int i = 0; i < 5; ++i) {
        // Petals of radius 3 sit 72 degrees apart on a circle of radius 4. Their centres are about
        // 4.7 points apart, so neighbours overlap; the middle goes on last and covers where they
        // meet.
        const double a = i * kPi2 / 5 - kPi / 2;
        p.body([=](cairo_t* cr) { circle(cr, 15 + 4 * std::cos(a), 14 + 4 * std::sin(a), 3); },
               Ink::Deco);
    }
    p.body([](cairo_t* cr) { circle(cr, 15, 14, 2.4); }, Ink::Star);
}

void drawGravityPanel(Painter& p, bool solid) {
    // The solid block gets a full body; the panel gets a 30 percent fill under a thin line.
    // drawArt passes k == 90, which agrees with infoOf: 90 is solid there and 89 is not.
    if (solid) {
        p.body([](cairo_t* cr) { rect(cr, 1, 1, 30, 30); }, Ink::Gravity);
    } else {
        p.flat([](cairo_t* cr) { roundRect(cr, 3, 2, 26, 28, 4); },
               p.base(Ink::Gravity).withAlpha(0.3));
        p.line([](cairo_t* cr) { roundRect(cr, 3, 2, 26, 28, 4); }, Ink::Gravity, 1.5);
    }
    p.symbol([](cairo_t* cr) { arrowV(cr, 16, 16, 22, 6, -1); }, p.base(Ink::White));
}

// ---------------------------------------------------------------------------------------
// Ground, walls and scenery: every one fills its cell, because all of them are solid.

enum Edge { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8 };

// Appends one closed cell outline to the current path. A side without its edge bit lies on the
// cell's border and meets the neighbour without a gap; an exposed side is drawn in by 0.8 point.
// With kTop | kLeft and r = 7 the top-left corner is round, the top and left sides lie at 0.8 and
// the other two at 32.
void terrainShape(cairo_t* cr, int edges, double r) {
    // Round only the corners where two exposed edges meet.
    const double rtl = (edges & kTop) && (edges & kLeft) ? r : 0;
    const double rtr = (edges & kTop) && (edges & kRight) ? r : 0;
    const double rbl = (edges & kBottom) && (edges & kLeft) ? r : 0;
    const double rbr = (edges & kBottom) && (edges & kRight) ? r : 0;
    const double x0 = (edges & kLeft) ? 0.8 : 0, x1 = (edges & kRight) ? 31.2 : 32;
    const double y0 = (edges & kTop) ? 0.8 : 0, y1 = (edges & kBottom) ? 31.2 : 32;
    // cairo_arc first draws a line from the current point to its own start. A new sub-path has no
    // current point, so an earlier figure is not connected to this one.
    cairo_new_sub_path(cr);
    // y grows downwards, so rising angles run clockwise on the sheet. The corners go top right,
    // bottom right, bottom left, top left, and the lines that cairo_arc adds supply the straight
    // sides between them.
    if (rtr > 0)
        cairo_arc(cr, x1 - rtr, y0 + rtr, rtr, -kPi / 2, 0);
    else
        cairo_move_to(cr, x1, y0);
    if (rbr > 0)
        cairo_arc(cr, x1 - rbr, y1 - rbr, rbr, 0, kPi / 2);
    else
        cairo_line_to(cr, x1, y1);
    if (rbl > 0)
        cairo_arc(cr, x0 + rbl, y1 - rbl, rbl, kPi / 2, kPi);
    else
        cairo_line_to(cr, x0, y1);
    if (rtl > 0)
        cairo_arc(cr, x0 + rtl, y0 + rtl, rtl, kPi, 1.5 * kPi);
    else
        cairo_line_to(cr, x0, y0);
    cairo_close_path(cr);
}

// Adds one open line per exposed side, from border to border of the cell, so that the lines of
// neighbouring cells meet. With edges = 0 the path stays as it was.
void strokeEdges(cairo_t* cr, int edges, double inset) {
    const double a = inset, b = 32 - inset;
    if (edges & kTop) {
        cairo_move_to(cr, 0, a);
        cairo_line_to(cr, 32, a);
    }
    if (edges & kBottom) {
        cairo_move_to(cr, 0, b);
        cairo_line_to(cr, 32, b);
    }
    if (edges & kLeft) {
        cairo_move_to(cr, a, 0);
        cairo_line_to(cr, a, 32);
    }
    if (edges & kRight) {
        cairo_move_to(cr, b, 0);
        cairo_line_to(cr, b, 32);
    }
}

void setRgba(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Seamless texture dots: positions depend on the local cell only, away from the edges.
void pebbles(Painter& p, Color c, int seed, double size) {
    // The generator starts anew with each call, so a seed gives the same five dots in whichever
    // cell it is used. drawTerrain adds the variant to the seed of its two basic layers to make
    // the variants differ.
    Rng r(seed);
    p.flat(
        [&](cairo_t* cr) {
            for (int i = 0; i < 5; ++i) {
                // The order x, y, s is part of the picture: swapping the calls hands the random
                // numbers to other quantities and changes the sheet. Even at the largest size
                // used, 3.5, a dot at x = 5 ends 1.5 points from the side, so no dot is cut at a
                // seam.
                const double x = r.range(5, 27), y = r.range(9, 28), s = r.range(0.7, 1.0) * size;
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_scale(cr, 1.0, 0.7);
                circle(cr, 0, 0, s);
                cairo_restore(cr);
            }
        },
        c);
}

// edges says which sides are exposed, and variant picks the surface: 0 is plain, 1 adds stones or
// similar marks, 2 is darker. Each theme has its own branch, which lays down the fill first and
// builds on it.
void drawTerrain(Painter& p, int edges, int variant) {
    cairo_t* cr = p.cr();
    const Theme t = p.theme();
    const Color soil = p.base(Ink::Soil);
    switch (t) {
        case Theme::Cartoon: {
            cairo_save(cr);
            cairo_new_path(cr);
            terrainShape(cr, edges, 7);
            // Keeps the path for the fill and leaves the clip in force until the matching restore,
            // so pebbles and turf stop at the rounded corners.
            cairo_clip_preserve(cr);
            setRgba(cr, variant == 2 ? soil.mix(hex(0x000000), 0.25) : soil);
            cairo_fill(cr);
            pebbles(p, soil.mix(hex(0x000000), 0.3), 11 + variant, 2.2);
            pebbles(p, soil.mix(hex(0xFFFFFF), 0.25), 37 + variant, 1.3);
            if (variant == 1) pebbles(p, p.base(Ink::Rock), 5, 3.5);
            if (edges & kTop) {
                const Color g = p.base(Ink::Grass);
                cairo_new_path(cr);
                cairo_move_to(cr, 0, 0);
                cairo_line_to(cr, 32, 0);
                cairo_line_to(cr, 32, 8);
                // The scalloped lower border of the turf, built from right to left: centres at x =
                // 28, 20, 12 and 4, each half circle of radius 4 ending where the next begins.
                // Angles from 0 to kPi bulge downwards, so the turf reaches y = 12, where the
                // gradient ends.
                for (int i = 4; i > 0; --i) cairo_arc(cr, (i - 0.5) * 8, 8, 4, 0, kPi);
                cairo_close_path(cr);
                cairo_pattern_t* gr = cairo_pattern_create_linear(0, 0, 0, 12);
                const Color l = g.mix(hex(0xFFFFFF), 0.35);
                cairo_pattern_add_color_stop_rgb(gr, 0, l.r, l.g, l.b);
                cairo_pattern_add_color_stop_rgb(gr, 1, g.r, g.g, g.b);
                cairo_set_source(cr, gr);
                // Preserve keeps the turf's path for the stroke below. The context holds its own
                // reference to the pattern, so it can be released right after the fill.
                cairo_fill_preserve(cr);
                cairo_pattern_destroy(gr);
                setRgba(cr, g.mix(hex(0x0F2A08), 0.6));
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
            }
            cairo_restore(cr);
            cairo_new_path(cr);
            terrainShape(cr, edges, 7);
            cairo_new_path(cr);
            // Outline only the exposed sides (inner seams stay invisible).
            cairo_save(cr);
            cairo_rectangle(cr, 0, 0, 32, 32);
            cairo_clip(cr);
            terrainShape(cr, edges, 7);
            cairo_set_line_width(cr, 2.4);
            setRgba(cr, p.outline(Ink::Soil));
            cairo_stroke(cr);
            cairo_restore(cr);
            break;
        }
        case Theme::Futuristic: {
            cairo_new_path(cr);
            terrainShape(cr, edges, 4);
            setRgba(cr, hex(variant == 2 ? 0x070A1C : 0x0C1433));
            cairo_fill(cr);
            cairo_save(cr);
            cairo_set_line_width(cr, 0.6);
            setRgba(cr, soil.withAlpha(0.16));
            // Lines at 8, 16 and 24 in both directions are gathered into one path and stroked
            // once. Separate strokes would double the low alpha where the lines cross.
            for (int i = 8; i < 32; i += 8) {
                cairo_move_to(cr, i, 0);
                cairo_line_to(cr, i, 32);
                cairo_move_to(cr, 0, i);
                cairo_line_to(cr, 32, i);
            }
            cairo_stroke(cr);
            cairo_restore(cr);
            if (variant == 1) {
                p.flat(
                    [](cairo_t* cr) {
                        rect(cr, 6, 10, 3, 12);
                        rect(cr, 12, 14, 3, 8);
                        rect(cr, 18, 8, 3, 14);
                    },
                    p.base(Ink::Rock).withAlpha(0.6));
            }
            if (edges) {
                p.line(
                    [=](cairo_t* cr) {
                        cairo_rectangle(cr, 0, 0, 32, 32);
                        cairo_clip(cr);
                        terrainShape(cr, edges, 4);
                    },
                    Ink::Soil, 1.4);
                // The path callback above narrows the clip. Resetting drops every clip on the
                // context, drawTileAt's among them, so the cell's clip has to be set again at
                // once; drawTileAt's own restore ends it.
                cairo_reset_clip(cr);
                cairo_rectangle(cr, 0, 0, 32, 32);
                cairo_clip(cr);
                if (edges & kTop)
                    p.flat([](cairo_t* cr) { rect(cr, 0, 3, 32, 1.2); }, soil.withAlpha(0.5));
            }
            break;
        }
        case Theme::Doodle: {
            cairo_new_path(cr);
            terrainShape(cr, edges, 5);
            // Card, not paper: the ground stands out from the page it is drawn on.
            setRgba(cr, hex(0xD8C49A));
            cairo_fill(cr);
            // Even graphite hatching on a 4-point pitch, so neighbouring cells join up.
            Rng r(77 + variant);
            cairo_save(cr);
            cairo_new_path(cr);
            terrainShape(cr, edges, 5);
            cairo_clip(cr);
            cairo_set_line_width(cr, 0.8);
            // Strokes run at 45 degrees from (k, 32) to (k + 32, 0). As 32 is a multiple of the
            // pitch, a stroke that leaves on the right at height k goes on at the same height in
            // the next cell, give or take the wobble of 0.3. The range from -32 to 64 covers the
            // cell from corner to corner.
            for (int k = -32; k <= 64; k += 4) {
                cairo_move_to(cr, k + r.range(-0.3, 0.3), 32);
                cairo_line_to(cr, k + 32 + r.range(-0.3, 0.3), 0);
                // The alpha changes from line to line, so each line needs its own cairo_stroke. It
                // lies within 0.06 of 0.42, or of 0.6 for variant 2.
                setRgba(cr, hex(0x444444, (variant == 2 ? 0.6 : 0.42) + r.range(-0.06, 0.06)));
                cairo_stroke(cr);
            }
            cairo_restore(cr);
            if (variant == 1)
                p.line(
                    [](cairo_t* cr) {
                        circle(cr, 12, 18, 3.5);
                        circle(cr, 22, 24, 2.5);
                    },
                    Ink::Rock, 0.9);
            if (edges) {
                p.line([=](cairo_t* cr) { strokeEdges(cr, edges, 1.2); }, Ink::Dark, 1.3);
                p.line([=](cairo_t* cr) { strokeEdges(cr, edges, 1.8); }, Ink::Dark, 0.7);
            }
            if (edges & kTop) {
                for (int i = 0; i < 8; ++i) {
                    // Eight tufts on the same 4-point pitch. The last one spans x = 30 to 32.5 and
                    // is cut off at the cell's side.
                    const double x = 2 + i * 4;
                    p.line(
                        [=](cairo_t* cr) {
                            cairo_move_to(cr, x, 6);
                            cairo_line_to(cr, x + 1.5, 1.2);
                            cairo_line_to(cr, x + 2.5, 6);
                        },
                        Ink::Grass, 1.2);
                }
            }
            break;
        }
        case Theme::Retro: {
            // Bricks: 8 x 4 pixel blocks on the coarse grid, offset every other row.
            const double px = Painter::kRetroPixel;
            // px is 2 points, one pixel at the half scale renderTileSheet uses for Retro. The
            // rectangles in this branch start and end on multiples of 2, so they fill whole
            // pixels.
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 0, 32, 32);
            setRgba(cr, variant == 2 ? soil.mix(hex(0), 0.35) : soil);
            cairo_fill(cr);
            const Color mortar = soil.mix(hex(0), 0.55);
            const Color hi = soil.mix(hex(0xFCFCFC), 0.3);
            for (int row = 0; row < 4; ++row) {
                const double y = row * 8;
                p.flat([=](cairo_t* cr) { rect(cr, 0, y + 8 - px, 32, px); }, mortar);
                p.flat([=](cairo_t* cr) { rect(cr, 0, y, 32, px); }, hi);
                const double off = (row % 2) ? 8 : 0;
                for (double x = off; x < 32; x += 16)
                    p.flat([=](cairo_t* cr) { rect(cr, x + 16 - px, y, px, 8); }, mortar);
            }
            if (variant == 1)
                p.flat(
                    [](cairo_t* cr) {
                        rect(cr, 10, 12, 4, 2);
                        rect(cr, 20, 22, 4, 2);
                    },
                    hi);
            if (edges & kTop) {
                const Color g = p.base(Ink::Grass);
                p.flat([](cairo_t* cr) { rect(cr, 0, 0, 32, 8); }, g);
                p.flat([](cairo_t* cr) { rect(cr, 0, 0, 32, 2); }, g.mix(hex(0xFCFCFC), 0.5));
                p.flat(
                    [=](cairo_t* cr) {
                        for (int i = 0; i < 4; ++i) rect(cr, 2 + i * 8, 8, 4, px);
                    },
                    g);
                p.flat(
                    [=](cairo_t* cr) {
                        for (int i = 0; i < 4; ++i) rect(cr, 6 + i * 8, 6, 2, px);
                    },
                    g.mix(hex(0), 0.4));
            }
            // Drawn last, so the black border lies over bricks and turf. A side that is not
            // exposed gets no line, which lets neighbouring ground run on.
            p.flat(
                [=](cairo_t* cr) {
                    if (edges & kTop) rect(cr, 0, 0, 32, px);
                    if (edges & kBottom) rect(cr, 0, 32 - px, 32, px);
                    if (edges & kLeft) rect(cr, 0, 0, px, 32);
                    if (edges & kRight) rect(cr, 32 - px, 0, px, 32);
                },
                hex(0));
            break;
        }
    }
}

void drawBricks(Painter& p, bool cap) {
    const Color b = p.base(Ink::Stone).mix(p.base(Ink::Soil), 0.55);
    const Color mortar = p.theme() == Theme::Futuristic ? p.base(Ink::Stone) : b.mix(hex(0), 0.45);
    p.flat([](cairo_t* cr) { rect(cr, 0, 0, 32, 32); }, p.theme() == Theme::Futuristic
                                                            ? hex(0x0C1433)
                                                        : p.theme() == Theme::Doodle ? hex(0xFFFDF5)
                                                                                     : b);
    const bool doodle = p.theme() == Theme::Doodle;
    for (int row = 0; row < 4; ++row) {
        const double y = row * 8, off = (row % 2) ? 8 : 0;
        auto lines = [=](cairo_t* cr) {
            cairo_move_to(cr, 0, y + 8);
            cairo_line_to(cr, 32, y + 8);
            // Even courses put upright joints at 0, 16 and 32, odd ones at 8 and 24. A joint on
            // the cell's border is half cut off by the clip, and a brick cell next to it supplies
            // the other half.
            for (double x = off; x <= 32; x += 16) {
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x, y + 8);
            }
        };
        if (doodle)
            p.line(lines, Ink::Dark, 0.8);
        else {
            cairo_t* cr = p.cr();
            // lines appends to whatever path is current, so the path is emptied first. This branch
            // strokes on the context itself with a fixed width, while Doodle's joints go through
            // p.line.
            cairo_new_path(cr);
            lines(cr);
            setRgba(cr, mortar);
            cairo_set_line_width(cr, p.theme() == Theme::Retro ? Painter::kRetroPixel : 1.4);
            cairo_stroke(cr);
        }
    }
    // The cap goes on after the joints and covers nearly all of the top course.
    if (cap) p.body([](cairo_t* cr) { rect(cr, 0.5, 0.5, 31, 7); }, Ink::Stone);
}

void drawPlate(Painter& p, bool grate) {
    p.body([](cairo_t* cr) { rect(cr, 0.8, 0.8, 30.4, 30.4); }, Ink::Steel);
    if (grate) {
        p.flat(
            [](cairo_t* cr) {
                for (int i = 0; i < 4; ++i) roundRect(cr, 6, 5 + i * 6, 20, 3, 1.5);
            },
            p.shade(Ink::Steel).mix(hex(0), 0.4));
    } else {
        for (auto corner : {std::pair{4.5, 4.5}, {27.5, 4.5}, {4.5, 27.5}, {27.5, 27.5}})
            p.body([=](cairo_t* cr) { circle(cr, corner.first, corner.second, 1.8); }, Ink::Steel);
    }
}

void drawPipe(Painter& p, int kind) {
    // 0 horizontal, 1 vertical, 2 junction box; the pipe fills its cell so it reads solid.
    if (kind == 0) {
        // The pipe runs 2 points past both sides of the cell, so its end faces are clipped away
        // and pipes placed side by side join up. The second body is a collar across the middle.
        p.body([](cairo_t* cr) { rect(cr, -2, 3, 36, 26); }, Ink::Pipe);
        p.body([](cairo_t* cr) { rect(cr, 12, 1, 8, 30); }, Ink::Pipe);
    } else if (kind == 1) {
        p.body([](cairo_t* cr) { rect(cr, 3, -2, 26, 36); }, Ink::Pipe);
        p.body([](cairo_t* cr) { rect(cr, 1, 12, 30, 8); }, Ink::Pipe);
    } else {
        p.body([](cairo_t* cr) { roundRect(cr, 1, 1, 30, 30, 5); }, Ink::Pipe);
        p.body([](cairo_t* cr) { circle(cr, 16, 16, 7); }, Ink::Steel);
    }
}

// Takes a kind from 91 up, which equals the gid in this range. The edge bits name the open sides:
// 100 is a lone block with all four, 102 a strip open above and below, and 92 the inside of a mass
// with none.
void drawPlain(Painter& p, int gid) {
    switch (gid) {
        case 91:
            drawTerrain(p, kTop, 0);
            break;
        case 92:
            drawTerrain(p, 0, 0);
            break;
        case 93:
            drawTerrain(p, kTop | kLeft, 0);
            break;
        case 94:
            drawTerrain(p, kTop | kRight, 0);
            break;
        case 95:
            drawTerrain(p, kBottom, 0);
            break;
        case 96:
            drawTerrain(p, kBottom | kLeft, 0);
            break;
        case 97:
            drawTerrain(p, kBottom | kRight, 0);
            break;
        case 98:
            drawTerrain(p, kLeft, 0);
            break;
        case 99:
            drawTerrain(p, kRight, 0);
            break;
        case 100:
            drawTerrain(p, kTop | kBottom | kLeft | kRight, 0);
            break;
        case 101:
            drawTerrain(p, kTop | kBottom | kLeft, 0);
            break;
        case 102:
            drawTerrain(p, kTop | kBottom, 0);
            break;
        case 103:
            drawTerrain(p, kTop | kBottom | kRight, 0);
            break;
        case 104:
            drawTerrain(p, kTop | kLeft | kRight, 0);
            break;
        case 105:
            drawTerrain(p, kLeft | kRight, 0);
            break;
        case 106:
            drawTerrain(p, kBottom | kLeft | kRight, 0);
            break;
        case 107:
            drawTerrain(p, 0, 1);
            break;
        case 108:
            drawTerrain(p, 0, 2);
            break;
        case 109:
            drawBricks(p, false);
            break;
        case 110:
            drawBricks(p, true);
            break;
        case 111:
            drawPlate(p, false);
            break;
        case 112:
            drawPlate(p, true);
            break;
        case 113:
            drawPipe(p, 0);
            break;
        case 114:
            drawPipe(p, 1);
            break;
        case 115:
            drawPipe(p, 2);
            break;
        case 116:
            drawTerrain(p, kTop, 1);
            break;
        case 117:
            drawTerrain(p, kTop | kBottom | kLeft | kRight, 1);
            break;
        case 118:
            p.body([](cairo_t* cr) { rect(cr, 0.8, 0.8, 30.4, 30.4); }, Ink::Glass);
            p.flat(
                [](cairo_t* cr) {
                    poly(cr, {{5, 24}, {22, 5}, {26, 5}, {9, 24}});
                },
                p.base(Ink::White).withAlpha(0.6));
            break;
        case 119:
            p.body([](cairo_t* cr) { rect(cr, 0.8, 0.8, 30.4, 30.4); }, Ink::Wood);
            p.flat(
                [](cairo_t* cr) {
                    rect(cr, 0, 10, 32, 1.5);
                    rect(cr, 0, 21, 32, 1.5);
                },
                p.shade(Ink::Wood));
            break;
        case 120:
            drawBricks(p, false);
            p.body([](cairo_t* cr) { roundRect(cr, 9, 8, 14, 16, 2); }, Ink::Star);
            break;
        // Cartoon only (these gids are animation frames in other themes).
        case 121:
            drawTerrain(p, kTop, 1);
            drawDeco(p);
            break;
        case 122:
            drawTerrain(p, kTop | kLeft | kRight, 1);
            break;
        case 123:
            drawTerrain(p, kTop | kBottom | kLeft | kRight, 2);
            break;
        case 124:
            drawPlate(p, true);
            break;
        case 125:
            drawPipe(p, 0);
            break;
        case 126:
            drawPipe(p, 1);
            break;
        case 127:
            drawBricks(p, true);
            break;
        case 128:
            p.body([](cairo_t* cr) { rect(cr, 0.8, 0.8, 30.4, 30.4); }, Ink::Glass);
            break;
        default:
            break;
    }
}

// Kinds 15 to 17 and 21 to 50 carry their frame in the number, so the start of the range is
// subtracted: 24 is fire at frame 3. Stars, obstacles and signs get a.frame instead. The ranges
// have to match those in infoOf, or a tile is drawn as one thing and listed as another.
void drawArt(Painter& p, const Art& a) {
    const int k = a.kind;
    if (k == 1)
        drawBallStart(p);
    else if (k == 2 || k == 3)
        drawStar(p, k == 3, a.frame);
    else if (k >= 4 && k <= 14)
        drawObstacle(p, k, a.frame);
    else if (k >= 15 && k <= 17)
        drawPad(p, k - 15);
    else if (k >= 18 && k <= 20)
        drawBlock(p, k);
    else if (k >= 21 && k <= 30)
        drawFire(p, k - 21);
    else if (k >= 31 && k <= 40)
        drawElectric(p, k - 31);
    else if (k >= 41 && k <= 50)
        drawMace(p, k - 41);
    else if (k >= 51 && k <= 57)
        drawTrigger(p, k);
    else if (k == 58 || k == 59 || k == 73 || k == 74)
        drawFloatingSwitch(p, k);
    else if (k == 60 || k == 75)
        drawCollected(p, k == 75);
    else if ((k >= 61 && k <= 72) || (k >= 76 && k <= 87))
        drawSign(p, k, a.frame);
    else if (k == 88)
        drawDeco(p);
    else if (k == 89 || k == 90)
        drawGravityPanel(p, k == 90);
    else if (k >= 91)
        drawPlain(p, k);
}

void drawTileAt(cairo_t* cr, Theme theme, int gid) {
    const Art a = artOf(theme, gid);
    if (a.kind == 0) return;
    cairo_save(cr);
    // Gids count from 1, row by row, hence gid - 1 on both axes: the first gid of the second row
    // has gid - 1 = kTilesPerRow, which gives column 0 and row 1. The move puts the origin at the
    // cell's top-left corner, from which the drawing functions measure.
    cairo_translate(cr, ((gid - 1) % kTilesPerRow) * kTileSize,
                    ((gid - 1) / kTilesPerRow) * kTileSize);
    // Without this clip, strokes on the border, half saws and long sparkles would run into
    // neighbouring cells.
    cairo_rectangle(cr, 0, 0, kTileSize, kTileSize);
    cairo_clip(cr);
    // The seed depends on gid and theme alone, so a tile's wobble does not change when other tiles
    // are added or drawn in another order.
    Painter p(cr, theme, a.alt, std::uint64_t(gid) * 7919 + std::uint64_t(theme));
    drawArt(p, a);
    cairo_restore(cr);
}

}  // namespace

// Lists the drawn gids in rising order and leaves out empty ones, so an index into the result is
// not a gid. kindId shows that several gids are one object: Futuristic's 2, 121, 122 and 123 all
// have kind 2.
std::vector<TileEntry> tileCatalogue(Theme theme) {
    std::vector<TileEntry> out;
    const int maxGid = sheetHeight(theme) / kTileSize * kTilesPerRow;
    for (int gid = 1; gid <= maxGid; ++gid) {
        const Art a = artOf(theme, gid);
        if (a.kind == 0) continue;
        const KindInfo info = infoOf(a.kind);
        TileEntry e;
        e.gid = gid;
        e.kind = info.kind;
        e.name = info.name;
        e.solid = info.solid;
        e.kindId = a.kind;
        out.push_back(e);
    }
    return out;
}

// Gives 0 for an empty cell and for a gid outside the sheet. One gid can differ by theme: 127 is
// kind 4 in Futuristic, 27 in Doodle and Retro, and stays 127 in Cartoon.
int kindOfGid(Theme theme, int gid) {
    return artOf(theme, gid).kind;
}

// Retro's hazards: black that the drawing leaves a pixel or two inside a hazard's outline
// (flame tongues, sparks, the teeth of a mace, too narrow for the rim) turns to the rim's
// light, so that a hazard shows a one-pixel black outline round a light body on the night
// sky and the bricks alike (fire burns red-orange inside that). `img` is the sheet at one
// pixel per grid cell; only colours change, never the alpha the masks come from.
void lightenRetroHazardBands(Rgba& img) {
    // Holds for the sheet as drawn at half scale, before renderTileSheet enlarges it: 32 points
    // are 16 pixels.
    const int n = kTileSize / 2;  // pixels per tile
    const Color rim = hex(0xFCFCFC);
    const int maxGid = img.height / n * kTilesPerRow;
    for (int gid = 1; gid <= maxGid; ++gid) {
        const int kind = artOf(Theme::Retro, gid).kind;
        // Obstacles, and the fire, orbs and wheels from 21 to 50; the pads and blocks between them
        // are left alone. artOf maps the gids of the second backdrop to the same kinds, so they
        // are treated too.
        if (!((kind >= 4 && kind <= 14) || (kind >= 21 && kind <= 50))) continue;
        const int x0 = (gid - 1) % kTilesPerRow * n, y0 = (gid - 1) / kTilesPerRow * n;
        // A pixel belongs to the shape from half alpha, 128, upwards. The range tests come first,
        // so a neighbouring tile's pixels are not read.
        auto opaque = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < n && y < n && img.alpha(x0 + x, y0 + y) >= 128;
        };
        // Chessboard distance to the outside of the silhouette (the cell's border counts
        // as outside, as the finish draws an edge along it too).
        auto depth = [&](int x, int y) {
            // The first square around the pixel that holds an outside pixel gives the depth: 1 for
            // a pixel that touches the outside, even at a corner, and 4 for whatever lies deeper
            // than 3.
            for (int d = 1; d <= 3; ++d)
                for (int dy = -d; dy <= d; ++dy)
                    for (int dx = -d; dx <= d; ++dx)
                        if (!opaque(x + dx, y + dy)) return d;
            return 4;
        };
        std::vector<std::pair<int, int>> lit;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                if (!opaque(x, y)) continue;
                const std::uint8_t* c = img.at(x0 + x, y0 + y);
                const int d = depth(x, y);
                // Depth 1 is the black outline and stays. At 2 and 3 a pixel counts as black when
                // its brightest channel is below 48, so a strong red passes as coloured. Dark
                // parts at depth 4, such as the middle of a hub, are kept.
                if (d >= 2 && d <= 3 && std::max({c[0], c[1], c[2]}) < 48) lit.emplace_back(x, y);
            }
        for (const auto& [x, y] : lit) {
            std::uint8_t* c = img.at(x0 + x, y0 + y);
            // Color channels run from 0 to 1, so 0xFC comes back as 252.
            c[0] = std::uint8_t(std::lround(rim.r * 255));
            c[1] = std::uint8_t(std::lround(rim.g * 255));
            c[2] = std::uint8_t(std::lround(rim.b * 255));
        }
        // A light body alone reads as a white mound with a face, not as fire: inside the
        // black outline and one pixel of light, the fire burns red-orange, orange at its
        // heart (both far from the stars' yellow).
        if (kind < 21 || kind > 30) continue;
        // Fire is repainted by depth alone, whatever colour was there: 3 becomes red-orange and 4
        // the paler orange, while 1 and 2 keep outline and light. It has to follow the loop above,
        // which may have turned depth 3 light.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                if (!opaque(x, y)) continue;
                const int d = depth(x, y);
                if (d < 3) continue;
                const Color hot = hex(d >= 4 ? 0xFC8040 : 0xF83800);
                std::uint8_t* c = img.at(x0 + x, y0 + y);
                c[0] = std::uint8_t(std::lround(hot.r * 255));
                c[1] = std::uint8_t(std::lround(hot.g * 255));
                c[2] = std::uint8_t(std::lround(hot.b * 255));
            }
    }
}

// The rim where the drawing left it dark: a flame's notch, the root of a spark or a tooth
// narrower than the rim the finish strokes along the outline, or a detail drawn after it.
// Every pixel of a hazard (Cartoon, Futuristic, Doodle) between the dark edge and the
// rim's inner side that is darker than half the rim gets the rim, and every darkish pixel of
// the edge the edge's full dark, so that each stretch of the outline shows both on any
// backdrop. Only colours change, never the alpha.
void restoreHazardRims(Rgba& img, Theme theme, int scale) {
    const int n = kTileSize * scale;
    const int maxGid = img.height / n * kTilesPerRow;
    // Weighted brightness from 0 to 1, taken from the stored channel values as they are, with no
    // gamma step.
    auto lum = [](double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; };
    for (int gid = 1; gid <= maxGid; ++gid) {
        const Art a = artOf(theme, gid);
        if (!((a.kind >= 4 && a.kind <= 14) || (a.kind >= 21 && a.kind <= 50))) continue;
        // alt has to be passed on, or Doodle's second backdrop, with its dark blue edge, would be
        // corrected with the grey edge of the first.
        const HazardInk h = hazardInkFor(theme, a.alt);
        const bool spark = a.kind >= 31 && a.kind <= 40;
        // The depths in pixels at which edge and rim end. Cartoon at scale 2 has edge = 4 and
        // inner = 9, so depths 5 to 9 are rim; at scale 1 the 4.5 points round up to inner = 5.
        const int edge = int(std::lround(h.edgeWidth * scale));
        const int inner = int(std::lround((h.edgeWidth + h.rimWidth) * scale));
        // Half of this value divides dark from light. Cartoon's rim 0xFFD6CF has about 0.87, so
        // pixels below roughly 0.44 count as dark; the orb colour 0xF50057, at about 0.23, is one
        // of them.
        const double rimLum = lum(h.rim.r, h.rim.g, h.rim.b);
        const int x0 = (gid - 1) % kTilesPerRow * n, y0 = (gid - 1) / kTilesPerRow * n;
        auto opaque = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < n && y < n && img.alpha(x0 + x, y0 + y) >= 128;
        };
        // Chessboard distance to the outside (the cell's border counts, as in the finish).
        std::vector<int> depth(std::size_t(n) * n, 0);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                if (!opaque(x, y)) continue;
                // inner + 1 stands for anything deeper than the rim, and the 0 the vector starts
                // with for a pixel outside the shape. No distance beyond inner is worked out,
                // since nothing below needs it.
                int d = inner + 1;
                // The squares grow from r = 1, and the first outside pixel found ends the search.
                // Only the border of a square is looked up, because the smaller squares before it
                // held no outside pixel: 8 * r lookups at most instead of (2r + 1) squared.
                for (int r = 1; r <= inner && d > inner; ++r)
                    for (int dy = -r; dy <= r && d > inner; ++dy)
                        for (int dx = -r; dx <= r; ++dx)
                            if ((std::abs(dx) == r || std::abs(dy) == r) &&
                                !opaque(x + dx, y + dy)) {
                                d = r;
                                break;
                            }
                depth[std::size_t(y) * n + x] = d;
            }
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const int d = depth[std::size_t(y) * n + x];
                std::uint8_t* c = img.at(x0 + x, y0 + y);
                // Taken once, before anything is painted. The three tests below exclude each
                // other, the first by depth and the other two by brightness, so a pixel is painted
                // at most once.
                const double l = lum(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
                auto paint = [c](const Color& k) {
                    c[0] = std::uint8_t(std::lround(k.r * 255));
                    c[1] = std::uint8_t(std::lround(k.g * 255));
                    c[2] = std::uint8_t(std::lround(k.b * 255));
                };
                // Pixels in the rim's band that are already light stay as drawn, with whatever
                // shading they have.
                if (d > edge && d <= inner && l < rimLum / 2) paint(h.rim);
                // The edge full dark where the drawing half-covered it (small sizes, a shape
                // meeting the cell's border).
                if (d <= edge && l < rimLum / 2) paint(h.edge);
                // An orb's sparks leave it through the edge: they take the edge's dark
                // there, and the orb's outline stays whole where they cross it.
                if (spark && d <= edge && l >= rimLum / 2) paint(h.edge);
            }
    }
}

Rgba renderTileSheet(Theme theme, int scale) {
    const int h = sheetHeight(theme);
    // Retro is drawn on a grid of 2 x 2 points and blown up, so its pixels stay square.
    const double drawScale = theme == Theme::Retro ? 0.5 : scale;
    cairo_surface_t* s = makeSurface(int(kSheetWidth * drawScale), int(h * drawScale));
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, drawScale, drawScale);
    const int maxGid = h / kTileSize * kTilesPerRow;
    for (int gid = 1; gid <= maxGid; ++gid) drawTileAt(cr, theme, gid);
    cairo_destroy(cr);
    // The pixels are read out before cairo_surface_destroy gives up this function's hold on the
    // surface.
    Rgba img = fromSurface(s);
    cairo_surface_destroy(s);
    if (theme == Theme::Retro) {
        // Works on one pixel per grid cell, so it has to run before the enlargement. At half scale
        // a 32-point tile is 16 pixels wide, and the factor 2 * scale brings it to 32 * scale, the
        // size the other themes are drawn at directly.
        lightenRetroHazardBands(img);
        img = upscaleNearest(img, 2 * scale);
    } else {
        // Runs before posterize, so the edge and rim colours it paints go through the same
        // reduction as the rest of the sheet. The level table is indexed by the order of Theme's
        // enumerators.
        restoreHazardRims(img, theme, scale);
        posterize(img, kPosterLevels[int(theme)]);
    }
    return img;
}

// Renders the whole sheet and cuts one cell out, so the tile carries the same pixel corrections as
// it does there, at the cost of a full sheet per call. gid is not checked here and has to lie on
// the sheet, from 1 up.
Rgba renderTile(Theme theme, int gid, int scale) {
    const Rgba sheet = renderTileSheet(theme, scale);
    return crop(sheet, ((gid - 1) % kTilesPerRow) * kTileSize * scale,
                ((gid - 1) / kTilesPerRow) * kTileSize * scale, kTileSize * scale,
                kTileSize * scale);
}

}  // namespace assetgen
