#pragma once
// The PNG file of a map picture: RGBA8, unfiltered rows, deflated with libdeflate in bands of
// rows on several threads and joined into the one zlib stream a PNG holds. The bands and the
// level each is deflated at are set by the picture alone, so the file is the same for any
// number of threads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Texture2D.h"

namespace maprender {

// Fills rows [firstRow, endRow) of a picture at `rows`, `stride` bytes apart, width * 4 bytes
// of straight-alpha RGBA each (PlannedPicture::drawRows); called from several threads at once,
// for bands apart.
using RowSource =
    std::function<void(int firstRow, int endRow, std::uint8_t* rows, std::size_t stride)>;

// The PNG of a width x height picture whose rows `source` gives, band by band as each is
// deflated, so a picture can be drawn straight into the encoder's buffers. An empty vector
// when the size is 0 or too large (eng::kMaxImagePixels). threads: 0 for one per core the
// process may run on.
std::vector<std::uint8_t> encodeMapPng(int width, int height, const RowSource& source,
                                       int threads = 0);
// The same for a picture in memory; empty when it is empty, too large or its pixel buffer too
// short.
std::vector<std::uint8_t> encodeMapPng(const eng::Image& picture, int threads = 0);

// Where the last block of a raw deflate stream starts and where its end-of-block code ends,
// in bits from the stream's start (the first bit is bit 0 of byte 0). False when the bytes
// are not a whole deflate stream ending in a final block. Exposed for the tests.
bool findFinalBlock(const std::uint8_t* data, std::size_t size, std::size_t& headerBit,
                    std::size_t& endBit);

}  // namespace maprender
