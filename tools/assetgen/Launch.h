#pragma once
// The launch's pictures: the maker's splash "QorvaSplash.png" and the game's own advert
// "AdvertImage_Android.png" (shown when the news feed offers none), in Graphics/SD and
// Graphics/HD (the news panel template is a frame of the menu sheets); and the game's icon,
// for the menu entry and the window, at the desktop's usual sizes in Icons/.

#include "Output.h"
#include "Raster.h"

namespace assetgen {

// scale: pixels per point (1 SD, 2 HD).
Rgba renderSplash(int scale);
Rgba renderAdvert(int scale);
// The icon, size x size pixels.
Rgba renderIcon(int size);

// The icon sizes written: those of the hicolor icon theme, 16 to 512 pixels.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

void writeLaunchArt(Output& out);

}  // namespace assetgen
