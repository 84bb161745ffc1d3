#pragma once
// The game scene's foreground sheet per theme: logos, HUD icons, the nine balls (a rolling
// back image and an upright front image each), the dust puffs and the speed flame. Written
// as a sprite-sheet property list (format 2, pixel rectangles, nothing rotated or trimmed)
// with its page image.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Output.h"
#include "Raster.h"
#include "Theme.h"

namespace assetgen {

struct Frame {
    std::string name;
    int w = 0, h = 0;  // points
    int x = 0, y = 0;  // points, in the packed sheet
};

// The frame names and sizes, in a fixed order.
std::vector<Frame> foregroundFrames();
// Places frames on shelves (tallest first) inside a page `width` points wide; returns the
// page height in points. Frames keep a 2-point gap from each other and from the border.
int shelfPack(std::vector<Frame>& frames, int width);
// Format-2 sprite-sheet property list with rectangles in pixels of a page drawn at `scale`.
std::string spriteSheetPlist(const std::vector<Frame>& frames, const std::string& texture,
                             int pageW, int pageH, int scale);

// One frame of a sheet drawn by `draw` in points at `scale` pixels per point. Pixel art is
// drawn at half a pixel per point and blown up with hard edges; anything else is
// posterized (Doodle's pencil to fewer levels).
Rgba renderSheetFrame(const Frame& frame, int scale, bool pixelArt, Theme theme,
                      const std::function<void(cairo_t*)>& draw);
// Draws a sheet at SD and HD and writes "Graphics/SD/<name>.png" and ".plist", and the same
// under "Graphics/HD/".
using SheetRenderer =
    std::function<Rgba(int scale, std::vector<Frame>& frames, int& pageW, int& pageH)>;
void writeSpriteSheet(Output& out, const std::string& name, const SheetRenderer& render);

void writeForeground(Output& out, Theme theme);
// Ball n (1..9) as the game shows it, rolling image under the upright one, in a 32 x 32
// point box at the context's origin (the store's ball pictures draw it larger).
void drawBallPicture(cairo_t* cr, Theme theme, int n, std::uint64_t seed);
// The drawn frames of one theme at one scale (contact sheets reuse them).
Rgba renderForeground(Theme theme, int scale, std::vector<Frame>& frames, int& pageW, int& pageH);

}  // namespace assetgen
