/*
 * Draws two kinds of preview picture from a theme's rendered tile sheet: a numbered grid of its
 * tiles, and a small mock level built from a character map. Both render the sheet at scale 2,
 * paint the theme's backdrop on a new cairo surface, then cut out 64-pixel tiles and composite
 * them on top. The finished surface is turned into an Rgba for the caller before it is released.
 * Tile ids count from 1, left to right and then down, so id 0 is free to mean an empty cell.
 */
#include "Contact.h"

#include <cstdio>

#include "Tiles.h"

namespace assetgen {

// Fills from the origin to w by h with a vertical gradient, so the backdrop must go down before
// any tiles. The context isn't saved: its source, and for Doodle its line width, stay changed, and
// callers set their own afterwards.
void paintBackdrop(cairo_t* cr, Theme theme, double w, double h) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    switch (theme) {
        case Theme::Cartoon:
            cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.78, 1.0);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.8, 0.95, 1.0);
            break;
        case Theme::Futuristic:
            cairo_pattern_add_color_stop_rgb(g, 0, 0.02, 0.02, 0.08);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.12, 0.04, 0.22);
            break;
        case Theme::Doodle:
            cairo_pattern_add_color_stop_rgb(g, 0, 0.96, 0.94, 0.87);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.93, 0.91, 0.84);
            break;
        case Theme::Retro:
            // Equal stops make the gradient a flat colour.
            cairo_pattern_add_color_stop_rgb(g, 0, 0.36, 0.58, 0.99);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.36, 0.58, 0.99);
            break;
    }
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    if (theme == Theme::Doodle) {
        cairo_set_source_rgba(cr, 0.55, 0.7, 0.9, 0.35);
        cairo_set_line_width(cr, 1);
        // Rules start at 24 and stop short of h, so a height of 640 gets 26 lines, the last at
        // 624. They gather in one path and are stroked together.
        for (double y = 24; y < h; y += 24) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, w, y);
        }
        cairo_stroke(cr);
    }
}

static void blitOver(cairo_t* cr, const Rgba& img, double x, double y, double scale) {
    // Premultiply into a cairo surface and paint it.
    cairo_surface_t* s = toSurface(img);
    cairo_save(cr);
    // Translating before scaling keeps x and y in the caller's units; only the image is enlarged.
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s, 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the surface becomes the
    // source. Nearest keeps enlarged pixels hard-edged.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

Rgba contactTiles(Theme theme) {
    const Rgba sheet = renderTileSheet(theme, 2);
    const int rows = sheetHeight(theme) / kTileSize;
    const int cell = 64, gap = 18;
    // Each column takes 70 pixels and each row 82; the 18-pixel gap under a tile holds its number.
    const int w = kTilesPerRow * (cell + 6) + 6, h = rows * (cell + gap) + 6;
    cairo_surface_t* s = makeSurface(w, h);
    cairo_t* cr = cairo_create(s);
    paintBackdrop(cr, theme, w, h);
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 11);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kTilesPerRow; ++c) {
            const int gid = r * kTilesPerRow + c + 1;
            // Row 1, column 2 lands at x = 6 + 2 * 70 = 146 and y = 3 + 82 = 85.
            const double x = 6 + c * (cell + 6), y = 3 + r * (cell + gap);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
            cairo_set_line_width(cr, 1);
            // The half-pixel offset centres the one-pixel stroke on a pixel row, just outside the
            // tile, so the artwork isn't covered.
            cairo_rectangle(cr, x - 0.5, y - 0.5, cell + 1, cell + 1);
            cairo_stroke(cr);
            blitOver(cr, crop(sheet, c * cell, r * cell, cell, cell), x, y, 1);
            char buf[16];
            std::snprintf(buf, sizeof buf, "%d", gid);
            cairo_set_source_rgb(cr, theme == Theme::Futuristic ? 1 : 0,
                                 theme == Theme::Futuristic ? 1 : 0,
                                 theme == Theme::Futuristic ? 1 : 0);
            cairo_move_to(cr, x + 2, y + cell + 13);
            cairo_show_text(cr, buf);
        }
    cairo_destroy(cr);
    Rgba out = fromSurface(s);
    cairo_surface_destroy(s);
    return out;
}

Rgba contactScene(Theme theme, bool alt) {
    // 20 x 10 cells at HD, like a stretch of a level.
    const Rgba sheet = renderTileSheet(theme, 2);
    const int cols = 20, rows = 10, cell = 64;
    // Every row must hold exactly 20 characters, since the loop below indexes all columns without
    // checking length.
    static const char* level[10] = {"....................", "..........96.95.97..",
                                    "...........5..9.....", "..2..2.............e",
                                    ".........X......m...", ".....R........f.....",
                                    "........3....18....K", "....p....2..a.b.c..F",
                                    "1..l.L..4..8.....S.L", "GGGGGGGGGGGHHHHGGGGG"};
    auto gidOf = [&](char ch, int col) -> int {
        switch (ch) {
            case '1':
                return 0;
            case '2':
                return 2;
            case '3':
                return 3;
            case '4':
                return 4;
            case '5':
                return 5;
            case '8':
                return 8;
            case '9':
                return 9;
            case 'p':
                return 15;
            case 'a':
                return 18;
            case 'b':
                return 19;
            case 'c':
                return 20;
            case 'f':
                return 10;
            case 'X':
                return 14;
            case 'F':
                // The column picks one of ten consecutive tiles: the F in column 19 gives 30, or
                // 130 for alt.
                return alt ? 121 + col % 10 : 21 + col % 10;
            case 'e':
                return alt ? 131 : 31;
            case 'm':
                return alt ? 141 : 41;
            case 'R':
                return alt ? 183 : 63;
            case 'l':
                return alt ? 187 : 67;
            case 'L':
                return alt ? 190 : 70;
            case 'K':
                return alt ? 196 : 76;
            case 'S':
                return 58;
            case 'G':
                return col == 0 ? 93 : (col == 19 ? 94 : 91);
            case 'H':
                // Sixteen on from 91 is the tile directly beneath it in the sheet.
                return 91 + 16;  // fill variant
            case '6':
                return 100;
            default:
                return 0;
        }
    };
    // For other themes an alt request falls back to the base tiles.
    const bool useAlt = alt && (theme == Theme::Doodle || theme == Theme::Retro);
    cairo_surface_t* s = makeSurface(cols * cell, rows * cell);
    cairo_t* cr = cairo_create(s);
    paintBackdrop(cr, theme, cols * cell, rows * cell);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            char ch = level[r][c];
            int gid = gidOf(ch, c);
            // In row 1 the characters 9 and 5 stand for different tiles than they do elsewhere in
            // the map.
            if (ch == '9' && r == 1) gid = 97;
            if (ch == '6') gid = 96;
            if (ch == '5' && r == 1) gid = 95;
            // Maps alt ids back to their base tiles: 131 becomes 31, while 183, from the upper
            // range, becomes 63.
            if (!useAlt && gid > 120) gid -= (gid >= 181 ? 120 : 100);
            // Without this skip, id 0 would give a crop at column -1.
            if (gid <= 0) continue;
            // Id 97 is column 96 % 16 = 0 and row 96 / 16 = 6, so its crop starts at (0, 384).
            blitOver(cr, crop(sheet, ((gid - 1) % 16) * cell, ((gid - 1) / 16) * cell, cell, cell),
                     c * cell, r * cell, 1);
        }
    // The ball stand-in: tile 1 over the start cell.
    blitOver(cr, crop(sheet, 0, 0, cell, cell), 1 * cell, 8 * cell, 1);
    cairo_destroy(cr);
    // The pixels must be read out before the surface is destroyed.
    Rgba out = fromSurface(s);
    cairo_surface_destroy(s);
    return out;
}

}  // namespace assetgen
