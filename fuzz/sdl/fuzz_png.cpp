// Any bytes after a PNG signature, decoded the ways the game decodes pictures: libpng
// (ImageDecoder's default, used without a display) and SDL_image (the desktop's decoder).
// Nothing may crash or leak; a picture that decodes is within the pixel limit, and encodes
// and decodes back to itself.

#include <zlib.h>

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

// Every whole chunk gets its right CRC: a mutation almost always breaks one, and both
// decoders then stop at the first chunk, so without this the fuzzer never gets past the
// header. (A CRC that is wrong on purpose is still reached: the input's last, cut chunk
// keeps its bytes.)
void fixChunkCrcs(std::vector<std::uint8_t>& b) {
    std::size_t at = 8;
    while (at + 12 <= b.size()) {
        const std::uint32_t length = std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
                                     std::uint32_t{b[at + 2]} << 8 | b[at + 3];
        if (length > b.size() - at - 12) return;
        const std::size_t end = at + 8 + length;
        const auto crc =
            static_cast<std::uint32_t>(crc32(0, b.data() + at + 4, static_cast<uInt>(length + 4)));
        for (int i = 0; i < 4; ++i) b[end + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at = end + 4;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> bytes;
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) bytes.assign(kSignature, kSignature + 8);
    bytes.insert(bytes.end(), data, data + size);
    fixChunkCrcs(bytes);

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
