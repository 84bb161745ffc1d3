#pragma once
// The menu sheet per theme, "<Theme>Menu.plist" with its page: the six button pictures, the
// title logo, the "3" emblem and the flame behind it, the panel the store, news and level
// screens put their content on, and the store's pictures (stars, balls, themes, token
// packs), which the store description (StoreArt.h) names.
//
// Button sizes follow from the menu layout: the longest label at half size (or "Play" at
// full size) fits between the label inset and the part of the button that stays beyond
// the screen edge, and seven buttons stack in two columns under the shrunken title.

#include <vector>

#include "Foreground.h"
#include "Output.h"
#include "Raster.h"
#include "Theme.h"

namespace assetgen {

// The frame names and sizes (points), in a fixed order.
std::vector<Frame> menuFrames(Theme theme);
Rgba renderMenuSheet(Theme theme, int scale, std::vector<Frame>& frames, int& pageW, int& pageH);
void writeMenuArt(Output& out, Theme theme);
// The menu page at HD over the theme's backdrop stand-in, every frame outlined and named.
Rgba contactMenu(Theme theme);

}  // namespace assetgen
