#include "map/TMXTileData.h"

#include <algorithm>
#include <cstring>

#include "engine/Codecs.h"

TMXDataFormat tmxDataFormatFor(const char* encoding, const char* compression) {
    if (encoding == nullptr) return TMXDataFormat::Base64Compressed;
    if (std::strcmp(encoding, "csv") == 0)
        return compression == nullptr ? TMXDataFormat::Csv : TMXDataFormat::Unsupported;
    if (std::strcmp(encoding, "base64") != 0) return TMXDataFormat::Unsupported;
    // For base64 an empty compression attribute counts the same as an absent one.
    if (compression == nullptr || compression[0] == '\0') return TMXDataFormat::Base64;
    if (std::strcmp(compression, "zlib") == 0 || std::strcmp(compression, "gzip") == 0)
        return TMXDataFormat::Base64Compressed;
    return TMXDataFormat::Unsupported;  // zstd and whatever comes later
}

namespace {

void unpackLittleEndian(const std::vector<std::uint8_t>& bytes, std::vector<std::uint32_t>& gids) {
    // Only whole groups of four bytes count: 10 bytes fill 2 cells and the last 2 bytes are
    // dropped.
    const std::size_t whole = std::min(gids.size(), bytes.size() / 4);
    for (std::size_t i = 0; i < whole; ++i) {
        const std::uint8_t* b = &bytes[i * 4];
        // Each byte is widened to unsigned before its shift, since 128 or more shifted by 24 as an
        // int would run into the sign bit. Bytes 2, 1, 0, 0 give 2 + 256 = 258.
        gids[i] = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                  std::uint32_t{b[3]} << 24;
    }
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A token that is not a plain decimal number that fits 32 bits reads as an empty cell;
// the cells after it keep their places.
std::uint32_t parseCsvGid(std::string_view token) {
    while (!token.empty() && isSpace(token.front())) token.remove_prefix(1);
    while (!token.empty() && isSpace(token.back())) token.remove_suffix(1);
    if (token.empty()) return 0;
    std::uint64_t value = 0;
    for (char c : token) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Tested after each digit, so value is below 2^32 before the next multiplication and
        // cannot overflow 64 bits.
        if (value > 0xFFFFFFFFu) return 0;
    }
    return static_cast<std::uint32_t>(value);
}

void parseCsv(std::string_view text, std::vector<std::uint32_t>& gids) {
    std::size_t cell = 0;
    while (cell < gids.size()) {
        const std::size_t comma = text.find(',');
        const std::string_view token = text.substr(0, comma);
        // Tiled ends every row but the last with a comma; a blank tail is no cell.
        if (comma == std::string_view::npos &&
            token.find_first_not_of(" \t\r\n") == std::string_view::npos)
            break;
        // A blank token in front of a comma does take a cell: "5,,7" fills 5, 0, 7.
        gids[cell++] = parseCsvGid(token);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

std::vector<std::uint32_t> decodeTileData(std::string_view text, TMXDataFormat format,
                                          std::size_t cellCount) {
    std::vector<std::uint32_t> gids(cellCount, 0u);
    if (cellCount == 0) return gids;
    switch (format) {
        case TMXDataFormat::Base64Compressed: {
            const std::vector<std::uint8_t> packed = eng::base64Decode(text);
            // Nothing past the layer's own cells is inflated: a stream that runs on is a
            // bomb, not more map.
            unpackLittleEndian(eng::inflateBytes(packed, cellCount * 4, cellCount * 4), gids);
            break;
        }
        case TMXDataFormat::Base64:
            unpackLittleEndian(eng::base64Decode(text), gids);
            break;
        case TMXDataFormat::Csv:
            parseCsv(text, gids);
            break;
        case TMXDataFormat::Unsupported:
            break;
    }
    return gids;
}
