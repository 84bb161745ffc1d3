// Base64 text and zlib/gzip streams as level files carry them. The input is used three
// ways: as base64 text whose bytes are then inflated, as a compressed stream directly, and
// as plain data that must survive compress + inflate unchanged with any size hint.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose a size hint, from far too small to far too large.
    std::size_t hint = (std::size_t{data[0]} << 8 | data[1]) * 4;
    data += 2;
    size -= 2;

    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint8_t> decoded = eng::base64Decode(text);
    if (decoded.size() > size / 4 * 3 + 2) __builtin_trap();
    std::vector<std::uint8_t> inflated = eng::inflateBytes(decoded, hint);
    if (inflated.size() > eng::kInflateOutputLimit) __builtin_trap();

    inflated = eng::inflateBytes(data, size, hint);
    if (inflated.size() > eng::kInflateOutputLimit) __builtin_trap();

    uLongf bound = compressBound(static_cast<uLong>(size));
    std::vector<std::uint8_t> packed(bound);
    if (compress2(packed.data(), &bound, data, static_cast<uLong>(size), 1) == Z_OK) {
        packed.resize(bound);
        std::vector<std::uint8_t> back = eng::inflateBytes(packed, hint);
        if (back != std::vector<std::uint8_t>(data, data + size)) __builtin_trap();
    }
    return 0;
}
