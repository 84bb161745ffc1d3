#pragma once
// Pictures of whole maps: every tile of every layer, drawn through the real map classes
// and the engine's draw-command list, then rasterised on the CPU onto a transparent
// background.

#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "map/QTMXMap.h"

namespace maprender {

// The map's full extent (width x tile width by height x tile height) times scale, with
// every layer's sprites attached regardless of any window; an empty image when the map
// has no size or the picture would be too large.
eng::Image drawMapPicture(QTMXMap& map, float scale);

// Draws the renderer's textured and solid triangles into target, whose pixels cover world
// units (0, 0) .. (width, height) with the top image row at y = height. Straight-alpha
// "over" blending, nearest-neighbour sampling, and a top-left fill rule so neighbouring
// triangles never paint a pixel twice. Clip commands are ignored (maps have none).
void rasterise(const eng::Renderer& renderer, eng::Image& target);

}  // namespace maprender
