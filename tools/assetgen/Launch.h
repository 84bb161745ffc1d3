#pragma once
// The launch's pictures: the maker's splash "QorvaSplash.png" and the game's own advert
// "AdvertImage_Android.png" (shown when the news feed offers none), in Graphics/SD and
// Graphics/HD. (The news panel template is a frame of the menu sheets.)

#include "Output.h"
#include "Raster.h"

namespace assetgen {

// scale: pixels per point (1 SD, 2 HD).
Rgba renderSplash(int scale);
Rgba renderAdvert(int scale);

void writeLaunchArt(Output& out);

}  // namespace assetgen
