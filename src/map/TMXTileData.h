#pragma once
// Turning the text of a layer's data element into its gids. Whatever the text holds, the
// result has exactly the number of cells asked for: cells the data does not reach are 0
// (empty) and anything beyond the last cell is ignored.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

enum class TMXDataFormat {
    // Base64 of a zlib or gzip stream, told apart by its header: what level files hold,
    // and what a data element without an "encoding" attribute is taken to be.
    Base64Compressed,
    // Base64 of the raw little-endian gids.
    Base64,
    // Decimal gids separated by commas.
    Csv,
    // An encoding or compression this reader does not know: every cell reads empty.
    Unsupported,
};

// From the data element's "encoding" and "compression" attributes (nullptr when absent).
TMXDataFormat tmxDataFormatFor(const char* encoding, const char* compression);

std::vector<std::uint32_t> decodeTileData(std::string_view text, TMXDataFormat format,
                                          std::size_t cellCount);
