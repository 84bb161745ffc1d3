#pragma once
// The launch's pictures: the maker's splash "QorvaSplash.png", the game's own advert
// "AdvertImage_Android.png" (shown when the news feed offers none) and the news panel
// template "Menu_BackgroundTemplate.png", in Graphics/SD and Graphics/HD.

#include "Output.h"
#include "Raster.h"

namespace assetgen {

// scale: pixels per point (1 SD, 2 HD).
Rgba renderSplash(int scale);
Rgba renderAdvert(int scale);
Rgba renderNewsTemplate(int scale);

void writeLaunchArt(Output& out);

}  // namespace assetgen
