// Any bytes after a PNG signature, decoded the ways the game decodes pictures: libpng
// (ImageDecoder's default, used without a display) and SDL_image (the desktop's decoder).
// Nothing may crash or leak; a picture that decodes is within the pixel limit, and encodes
// and decodes back to itself.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/ImageCodec.h"
#include "engine/sdl/SdlImageDecoder.h"

namespace {

void check(const eng::Image& image) {
    if (image.rgba.empty()) return;
    const std::uint64_t pixels = static_cast<std::uint64_t>(image.width) * image.height;
    if (image.width <= 0 || image.height <= 0 || pixels > eng::kMaxImagePixels ||
        image.rgba.size() != pixels * 4)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> bytes;
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) bytes.assign(kSignature, kSignature + 8);
    bytes.insert(bytes.end(), data, data + size);

    eng::Image viaPng = eng::decodePng(bytes);
    check(viaPng);
    static eng::SdlImageDecoder sdl;
    check(sdl.decode(bytes, "fuzz.png"));

    // Small pictures only: the round trip is about correctness, not throughput.
    if (!viaPng.rgba.empty() && viaPng.rgba.size() <= (1u << 20)) {
        std::vector<std::uint8_t> again = eng::encodePng(viaPng);
        eng::Image back = eng::decodePng(again);
        if (back.width != viaPng.width || back.height != viaPng.height || back.rgba != viaPng.rgba)
            __builtin_trap();
    }
    return 0;
}
