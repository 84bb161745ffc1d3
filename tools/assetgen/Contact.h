#pragma once
// Contact sheets for looking at the art (never shipped): every tile of a theme, enlarged and
// numbered, over a stand-in for that theme's backdrop, and a short mock level built from them.

#include "Raster.h"
#include "Theme.h"

namespace assetgen {

// The backdrop stand-in behind a theme's tiles.
void paintBackdrop(cairo_t* cr, Theme theme, double w, double h);
Rgba contactTiles(Theme theme);
Rgba contactScene(Theme theme, bool alt);

}  // namespace assetgen
