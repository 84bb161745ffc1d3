#pragma once
// Collision masks: the SD sheet at half resolution, one character per 2 x 2 pixels, '1' where
// the sheet is solid. The rule: a 2 x 2 block is solid when its four alpha values add up to
// at least 512 (mean alpha at least one half), so soft glows and antialiased fringes stay
// empty while every opaque part of a shape counts.

#include <string>

#include "Raster.h"

namespace assetgen {

inline constexpr int kMaskRowWidth = 256;

std::string maskFromSheet(const Rgba& sdSheet);

}  // namespace assetgen
