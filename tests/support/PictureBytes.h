#pragma once
// Picture files built byte by byte for the tests of the decoders' limits: a PNG of any
// declared size, colour type and bit depth (its rows all zero, so a huge picture is a
// small file), and the bare headers of JPEG, GIF and BMP files that declare a size.
// Header-only; needs zlib.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace support {

using Bytes = std::vector<std::uint8_t>;

inline void putBe32(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
inline void putLe16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void putLe32(Bytes& out, std::uint32_t v) {
    putLe16(out, v);
    putLe16(out, v >> 16);
}

inline void pngChunk(Bytes& out, const char* type, const Bytes& data) {
    putBe32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBe32(out, static_cast<std::uint32_t>(
                     crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A whole, valid PNG of w x h zero pixels (not interlaced). With `withData` false the
// image data stops after its first row: the header still declares the full size.
inline Bytes zeroPng(std::uint32_t w, std::uint32_t h, int colourType, int bitDepth,
                     bool withData = true) {
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const std::uint64_t rowBytes = (std::uint64_t{w} * channels * bitDepth + 7) / 8 + 1;
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    putBe32(ihdr, w);
    putBe32(ihdr, h);
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(bitDepth),
                             static_cast<std::uint8_t>(colourType), 0, 0, 0});
    pngChunk(out, "IHDR", ihdr);
    if (colourType == 3) pngChunk(out, "PLTE", Bytes(3 * 2, 0x40));
    // Deflated a row at a time, so even a gigabyte of rows never sits in memory.
    z_stream zs{};
    deflateInit(&zs, 1);
    const Bytes row(static_cast<std::size_t>(rowBytes), 0);
    Bytes idat;
    std::uint8_t buffer[1 << 16];
    const std::uint32_t rows = withData ? h : 1;
    for (std::uint32_t y = 0; y < rows; ++y) {
        zs.next_in = const_cast<Bytef*>(row.data());
        zs.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == rows ? Z_FINISH : Z_NO_FLUSH;
        do {
            zs.next_out = buffer;
            zs.avail_out = sizeof buffer;
            deflate(&zs, flush);
            idat.insert(idat.end(), buffer, buffer + (sizeof buffer - zs.avail_out));
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    pngChunk(out, "IDAT", idat);
    if (withData) pngChunk(out, "IEND", {});
    return out;
}

// A JPEG start: SOI, an APP0 segment, then a baseline frame header declaring w x h.
inline Bytes jpegHeader(std::uint32_t w, std::uint32_t h) {
    Bytes out = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    out.insert(out.end(), {0xFF, 0xC0, 0, 11, 8, static_cast<std::uint8_t>(h >> 8),
                           static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(w >> 8),
                           static_cast<std::uint8_t>(w), 1, 1, 0x11, 0});
    return out;
}

// A GIF with a screen of sw x sh and a first image of iw x ih, both declared only.
inline Bytes gifHeader(std::uint32_t sw, std::uint32_t sh, std::uint32_t iw, std::uint32_t ih) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    putLe16(out, sw);
    putLe16(out, sh);
    out.insert(out.end(), {0x80, 0, 0});  // a global colour table of two entries
    out.insert(out.end(), 6, 0);
    out.insert(out.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});  // a graphic control extension
    out.push_back(0x2C);
    putLe16(out, 0);
    putLe16(out, 0);
    putLe16(out, iw);
    putLe16(out, ih);
    out.insert(out.end(), {0, 2, 2, 0x4C, 0x01, 0, 0x3B});
    return out;
}

// A BMP header (BITMAPINFOHEADER, 24 bits) declaring w x h; h negative is top row first.
inline Bytes bmpHeader(std::int32_t w, std::int32_t h) {
    Bytes out = {'B', 'M'};
    putLe32(out, 54);
    putLe32(out, 0);
    putLe32(out, 54);
    putLe32(out, 40);
    putLe32(out, static_cast<std::uint32_t>(w));
    putLe32(out, static_cast<std::uint32_t>(h));
    putLe16(out, 1);
    putLe16(out, 24);
    out.insert(out.end(), 24, 0);
    return out;
}

}  // namespace support
