#include "engine/Codecs.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace eng {

namespace {

constexpr std::uint8_t kSkip = 0xFE;     // whitespace
constexpr std::uint8_t kInvalid = 0xFF;  // anything else outside the alphabet

constexpr std::array<std::uint8_t, 256> makeBase64Table() {
    std::array<std::uint8_t, 256> t{};
    for (auto& v : t) v = kInvalid;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        t[static_cast<std::uint8_t>(alphabet[i])] = static_cast<std::uint8_t>(i);
    for (char c : {' ', '\t', '\n', '\r', '\v', '\f'}) t[static_cast<std::uint8_t>(c)] = kSkip;
    return t;
}

constexpr auto kBase64 = makeBase64Table();

}  // namespace

std::vector<std::uint8_t> base64Decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int count = 0;  // sextets gathered in the current group
    for (char ch : text) {
        std::uint8_t v = kBase64[static_cast<std::uint8_t>(ch)];
        if (v == kSkip) continue;
        if (v == kInvalid) break;  // '=' included: padding ends the data
        bits = (bits << 6) | v;
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // A partial group: 2 sextets hold one byte, 3 hold two, 1 holds none.
    if (count == 2) {
        out.push_back(static_cast<std::uint8_t>(bits >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return out;
}

std::vector<std::uint8_t> inflateBytes(const std::uint8_t* data, std::size_t size,
                                       std::size_t sizeHint, std::size_t limit) {
    std::vector<std::uint8_t> out;
    limit = std::min(limit, kInflateOutputLimit);
    if (!data || size == 0 || limit == 0) return out;

    z_stream zs{};
    // 15 window bits, +32: detect zlib or gzip from the header.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return out;

    std::size_t capacity = std::clamp<std::size_t>(sizeHint, 64, kInflateOutputLimit);
    if (sizeHint == 0) capacity = std::clamp<std::size_t>(size * 4, 256, kInflateOutputLimit);
    out.resize(std::min(capacity, limit));

    std::size_t produced = 0;
    std::size_t consumed = 0;
    for (;;) {
        if (produced == out.size()) {
            if (out.size() >= limit) break;
            out.resize(std::min(out.size() * 2, limit));
        }
        // zlib counts in uInt; feed and drain in chunks that fit.
        std::size_t inChunk = std::min<std::size_t>(size - consumed, UINT_MAX);
        std::size_t outChunk = std::min<std::size_t>(out.size() - produced, UINT_MAX);
        zs.next_in = const_cast<Bytef*>(data + consumed);
        zs.avail_in = static_cast<uInt>(inChunk);
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(outChunk);
        int rc = inflate(&zs, Z_NO_FLUSH);
        consumed += inChunk - zs.avail_in;
        produced += outChunk - zs.avail_out;
        if (rc == Z_STREAM_END) break;
        if (rc == Z_BUF_ERROR) {
            // No progress possible: either the output is full (grow and go on) or the
            // input ran out before the end of the stream (truncated).
            if (produced == out.size()) continue;
            break;
        }
        if (rc != Z_OK) break;  // data, dictionary or memory error: keep what came before
        if (consumed == size && zs.avail_out != 0) break;  // input used up, stream unfinished
    }
    inflateEnd(&zs);
    out.resize(produced);
    out.shrink_to_fit();
    return out;
}

}  // namespace eng
