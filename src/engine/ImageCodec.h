#pragma once
// Turning image files into Image (straight-alpha RGBA8, top row first) and back. PNG is
// always available through libpng, with no display; a backend may install a decoder that
// reads more formats.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Texture2D.h"

namespace eng {

// Images with more pixels than this are refused rather than allocated.
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 26;

class ImageDecoder {
  public:
    virtual ~ImageDecoder() = default;
    // Decodes a whole file's bytes; an empty Image when it cannot. path is the file's full
    // path, for decoders that go by the extension.
    virtual Image decode(const std::vector<std::uint8_t>& bytes, const std::string& path) = 0;
};

// PNG of any colour type and bit depth, converted to RGBA8.
class PngImageDecoder : public ImageDecoder {
  public:
    Image decode(const std::vector<std::uint8_t>& bytes, const std::string& path) override;
};

// An empty Image when the bytes are not a PNG, are damaged or too large (kMaxImagePixels).
Image decodePng(const std::vector<std::uint8_t>& bytes);
// The picture size a PNG, JPEG, GIF or BMP file declares in its header, read without
// decoding anything (for a GIF, the larger of its screen and first image); false for
// other or truncated files. Decoders check it against kMaxImagePixels before they
// allocate, so a small file claiming a huge picture costs nothing.
bool readImageSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width,
                   std::uint32_t& height);
// True when the header declares a size of 1 to kMaxImagePixels pixels.
bool imageSizeAllowed(const std::vector<std::uint8_t>& bytes);
// An RGBA8 PNG of the image; empty when the image is empty, too large or its pixel buffer
// too short. Large images are deflated in bands on `threads` threads (0: one per core);
// the bytes are the same for any number of threads.
std::vector<std::uint8_t> encodePng(const Image& image, int threads = 0);
// The number of threads encodePng uses for `threads`.
int pngThreads(int threads);

}  // namespace eng
