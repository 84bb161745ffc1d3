#pragma once
// Image files for the texture cache: PNG through libpng (decodePng), JPEG, GIF and BMP
// through SDL_image. A file is decoded only when its header declares 1 to kMaxImagePixels
// pixels (readImageSize), so nothing is allocated for a picture the engine would refuse.
// Needs no display and no SDL initialisation. SDL_image is loaded at run time, on the first
// picture that is not a PNG; without it such pictures do not decode.

#include "engine/ImageCodec.h"

namespace eng {

class SdlImageDecoder : public ImageDecoder {
  public:
    Image decode(const std::vector<std::uint8_t>& bytes, const std::string& path) override;
};

}  // namespace eng
