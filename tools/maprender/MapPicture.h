#pragma once
// Pictures of whole maps: every tile of every layer, drawn through the real map classes
// onto a transparent background. The layers' draw commands are axis-aligned quads, copied
// texel by texel straight into the picture on several threads; anything else goes through
// the engine's SDL backend on an off-screen software renderer. Needs no display.

#include "engine/Texture2D.h"
#include "map/QTMXMap.h"

namespace maprender {

// The map's full extent (width x tile width by height x tile height) times scale, with
// every layer's sprites attached regardless of any window; straight-alpha RGBA, clear
// where no tile is. An empty image when the map has no size, the picture would be too
// large, or SDL cannot make the off-screen renderer. threads: 0 for one per core.
eng::Image drawMapPicture(QTMXMap& map, float scale, int threads = 0);

}  // namespace maprender
