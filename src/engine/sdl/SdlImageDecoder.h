#pragma once
// Image files through SDL_image (PNG, JPEG and whatever else the installed library reads),
// for the texture cache. Needs no display and no SDL initialisation.

#include "engine/ImageCodec.h"

namespace eng {

class SdlImageDecoder : public ImageDecoder {
  public:
    Image decode(const std::vector<std::uint8_t>& bytes, const std::string& path) override;
};

}  // namespace eng
