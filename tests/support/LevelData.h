#pragma once
// Layer data as level files hold it, for tests and benchmarks that write maps: base64 of
// zlib-compressed little-endian gids. Header-only; needs zlib.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace support {

inline std::vector<std::uint8_t> littleEndian(const std::vector<std::uint32_t>& gids) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t g : gids)
        for (int s = 0; s < 32; s += 8) bytes.push_back(static_cast<std::uint8_t>(g >> s));
    return bytes;
}

inline std::vector<std::uint8_t> zlibCompress(const std::vector<std::uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

inline std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = std::uint32_t{bytes[i]} << 16 |
                                (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += i + 1 < bytes.size() ? kAlphabet[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

// The layer data of level files: base64 of zlib-compressed little-endian gids.
inline std::string levelData(const std::vector<std::uint32_t>& gids) {
    return base64(zlibCompress(littleEndian(gids)));
}

}  // namespace support
