#pragma once
// The theme backdrops: one sprite sheet per world (two for Doodle, one per variant), with
// the skies, parallax bands, decorations and animation frames the backdrop node builds its
// worlds from. Parallax bands are four 128-point tiles wide on screen (512 points at scale
// 1, 256 points of Retro art enlarged twice) and wrap seamlessly.

#include <string>
#include <vector>

#include "Foreground.h"
#include "Output.h"
#include "Raster.h"

namespace assetgen {

// "CartoonBackground", "FuturisticBackground", "DoodleBackground_1", "DoodleBackground_2",
// "RetroBackground".
std::vector<std::string> backdropSheetNames();
// One sheet's page at a scale (1 SD, 2 HD), with its frames.
Rgba renderBackdropSheet(const std::string& sheet, int scale, std::vector<Frame>& frames,
                         int& pageW, int& pageH);
// Writes every backdrop sheet (.plist + .png) into Graphics/SD and Graphics/HD and, when
// `contact` has a root, a contact sheet of each (every frame over a checkerboard, named).
void writeBackdrops(Output& out, Output& contact);

}  // namespace assetgen
