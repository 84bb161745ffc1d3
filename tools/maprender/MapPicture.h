#pragma once
// Pictures of whole maps: every tile of every layer, drawn through the real map classes
// onto a transparent background. The layers' draw commands are axis-aligned quads, copied
// texel by texel straight into the picture on several threads; anything else goes through
// the engine's SDL backend on an off-screen software renderer. Needs no display.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/Texture2D.h"
#include "map/QTMXMap.h"

namespace maprender {

// The map's full extent (width x tile width by height x tile height) times scale, with
// every layer's sprites attached regardless of any window; straight-alpha RGBA, clear
// where no tile is. An empty image when the map has no size, the picture would be too
// large, or SDL cannot make the off-screen renderer. threads: 0 for one per core.
eng::Image drawMapPicture(QTMXMap& map, float scale, int threads = 0);

// The same picture, planned once and drawn a band of rows at a time wherever the caller
// wants the rows: the PNG encoder draws each band straight into the buffer it deflates, while
// it is in the cache, with no whole picture in memory. drawRows fills rows [firstRow, endRow)
// at `rows`, `stride` bytes apart (width * 4 bytes each, clear where no tile is); it may be
// called from several threads at once. A map the copies cannot draw is drawn whole by SDL
// when planned, and drawRows copies its rows. Width and height 0 (and no drawRows) where
// drawMapPicture gives an empty image.
struct PlannedPicture {
    int width = 0;
    int height = 0;
    std::function<void(int firstRow, int endRow, std::uint8_t* rows, std::size_t stride)> drawRows;
};
PlannedPicture planMapPicture(QTMXMap& map, float scale);

}  // namespace maprender
