// The map renderer's PNG files: bands deflated apart and chained into one stream, the same
// bytes for any number of threads, drawn straight into the encoder's rows as the tool does;
// and the walk over a deflate stream's blocks that the chaining rests on.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "engine/ImageCodec.h"
#include "maprender/MapPicture.h"
#include "maprender/MapPng.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

int idatChunks(const Bytes& png) {
    int idat = 0;  // chunks: length, type, data, crc
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::size_t length = std::size_t(png[at]) << 24 | std::size_t(png[at + 1]) << 16 |
                                   std::size_t(png[at + 2]) << 8 | png[at + 3];
        idat += std::memcmp(&png[at + 4], "IDAT", 4) == 0;
        at += length + 12;
    }
    return idat;
}

// Rows of three kinds, so that bands both take the sparse level and the busy one, and
// libdeflate writes stored blocks as well as Huffman-coded ones: clear rows with a small
// pattern repeated now and then (a sparse level), rows of pattern and noise (busy tile art),
// and rows of noise alone (nothing to find).
eng::Image mixedPicture(int w, int h) {
    eng::Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(std::size_t(w) * h * 4, 0);
    std::uint32_t seed = 1;
    for (int y = 0; y < h; ++y) {
        const int kind = y * 3 / h;
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &image.rgba[(std::size_t(y) * w + x) * 4];
            seed = seed * 1664525u + 1013904223u;
            const bool tile = x % 97 < 32;
            if (kind == 0 && !tile) continue;
            if (kind == 2 || (kind == 1 && !tile)) {
                std::memcpy(p, &seed, 4);
                continue;
            }
            p[0] = std::uint8_t(x % 97 * 8), p[1] = std::uint8_t(y % 32 * 8), p[2] = 90, p[3] = 255;
        }
    }
    return image;
}

TEST(MapPng, BandsMakeOneFileWhateverTheThreads) {
    struct Case {
        int width, height;
        bool manyBands;
    };
    const Case cases[] = {
        {2400, 1340, true},  // 12.9 MB: three bands
        {700, 4600, true},   // narrow rows, many to a band
        {40000, 3, false},   // one band of long rows
        {1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const eng::Image image = mixedPicture(c.width, c.height);
        const Bytes one = maprender::encodeMapPng(image, 1);
        ASSERT_FALSE(one.empty());
        EXPECT_EQ(maprender::encodeMapPng(image, 3), one);
        EXPECT_EQ(maprender::encodeMapPng(image, 0), one);
        // Rows given band by band, as the tool draws them, make the same file.
        const std::size_t rowBytes = std::size_t(c.width) * 4;
        EXPECT_EQ(maprender::encodeMapPng(
                      c.width, c.height,
                      [&](int first, int end, std::uint8_t* rows, std::size_t stride) {
                          for (int y = first; y < end; ++y)
                              std::memcpy(rows + std::size_t(y - first) * stride,
                                          &image.rgba[std::size_t(y) * rowBytes], rowBytes);
                      },
                      2),
                  one);
        if (c.manyBands) {
            EXPECT_GT(idatChunks(one), 2);
        }
        // libpng checks every chunk's CRC and the stream's Adler-32 as it reads.
        const eng::Image back = eng::decodePng(one);
        EXPECT_EQ(back.width, c.width);
        EXPECT_EQ(back.height, c.height);
        EXPECT_TRUE(back.rgba == image.rgba);
    }
}

TEST(MapPng, NothingForPicturesItCannotWrite) {
    eng::Image shortBuffer;
    shortBuffer.width = 4;
    shortBuffer.height = 4;
    shortBuffer.rgba.resize(4 * 4 * 4 - 1);
    EXPECT_TRUE(maprender::encodeMapPng(shortBuffer).empty());
    EXPECT_TRUE(maprender::encodeMapPng(eng::Image{}).empty());
    auto clear = [](int, int, std::uint8_t*, std::size_t) {};
    EXPECT_TRUE(maprender::encodeMapPng(0, 10, clear).empty());
    EXPECT_TRUE(maprender::encodeMapPng(1 << 14, 1 << 13, clear).empty());  // over the limit
}

Bytes text(std::size_t n, std::uint32_t seed) {
    static const char* words[] = {"tile ", "map ", "level ", "star ", "jump ", "gravity "};
    Bytes out;
    while (out.size() < n) {
        seed = seed * 1664525u + 1013904223u;
        const char* w = words[(seed >> 16) % 6];
        out.insert(out.end(), w, w + std::strlen(w));
    }
    out.resize(n);
    return out;
}

// zlib, a deflater of its own, marks where a block must start: after a sync flush the next
// block begins on the byte the flush ended at.
TEST(MapPng, FinalBlockFoundInStreamsOfEveryBlockKind) {
    struct Case {
        const char* name;
        int level, strategy;
        std::size_t before, last;  // bytes before the flush, bytes in the final part
    };
    const Case cases[] = {
        {"stored", 0, Z_DEFAULT_STRATEGY, 5000, 3000},
        {"fixed codes", 6, Z_FIXED, 5000, 3000},
        {"dynamic codes", 9, Z_DEFAULT_STRATEGY, 5000, 3000},
        {"many blocks before", 6, Z_DEFAULT_STRATEGY, 2000000, 3000},
        {"nothing before", 6, Z_DEFAULT_STRATEGY, 0, 3000},
        {"empty final block", 6, Z_DEFAULT_STRATEGY, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        z_stream z{};
        ASSERT_EQ(deflateInit2(&z, c.level, Z_DEFLATED, -15, 8, c.strategy), Z_OK);
        Bytes first = text(c.before, 1), last = text(c.last, 2);
        Bytes out(deflateBound(&z, uLong(c.before + c.last)) + 64);
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        std::size_t flushedAt = 0;
        if (c.before > 0) {
            z.next_in = first.data();
            z.avail_in = uInt(first.size());
            ASSERT_EQ(deflate(&z, Z_SYNC_FLUSH), Z_OK);
            flushedAt = out.size() - z.avail_out;
        }
        z.next_in = last.data();
        z.avail_in = uInt(last.size());
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        out.resize(out.size() - z.avail_out);
        deflateEnd(&z);

        std::size_t header = 1, end = 0;
        ASSERT_TRUE(maprender::findFinalBlock(out.data(), out.size(), header, end));
        EXPECT_EQ(header, flushedAt * 8);
        EXPECT_EQ((out[header / 8] >> (header % 8)) & 1, 1);  // the final mark
        EXPECT_EQ((end + 7) / 8, out.size());                 // zlib pads to the byte
        EXPECT_GT(end, header + 3);

        // Cut short, the stream has no final block to find.
        if (out.size() > flushedAt + 4) {
            EXPECT_FALSE(maprender::findFinalBlock(out.data(), out.size() - 3, header, end));
        }
    }
}

TEST(MapPng, DamagedStreamsHaveNoFinalBlock) {
    std::size_t header = 0, end = 0;
    const Bytes cases[] = {
        {},
        {0x07},                          // final, reserved block type 3
        {0x01, 0x05, 0x00, 0x05, 0x00},  // stored, length and complement disagree
        {0x01, 0x05, 0x00, 0xFA, 0xFF},  // stored, five bytes promised, none there
        {0x05, 0xFF, 0xFF, 0xFF},        // dynamic, 32 distance codes of the 30 there are
    };
    for (const Bytes& bytes : cases) {
        SCOPED_TRACE(testing::Message() << bytes.size() << " bytes");
        EXPECT_FALSE(maprender::findFinalBlock(bytes.data(), bytes.size(), header, end));
    }
    // Noise is read to an end either way, never past its last byte.
    std::uint32_t seed = 9;
    for (int round = 0; round < 200; ++round) {
        Bytes noise(1 + round * 7);
        for (std::uint8_t& b : noise)
            b = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
        if (maprender::findFinalBlock(noise.data(), noise.size(), header, end)) {
            EXPECT_LE(end, noise.size() * 8);
            EXPECT_LT(header, end);
        }
    }
}

class MapPngOfMap : public mtest::MapTest {};

// The tool draws each band straight into the encoder's rows: its file holds the picture that
// drawMapPicture draws whole, for flipped and turned tiles at a scale, for a long map of
// several bands, and for a smoothed tile set, which SDL draws whole and the bands copy.
TEST_F(MapPngOfMap, BandsDrawnIntoTheEncoderAreThePicture) {
    dir_.writeSheet("sheet.png", 64, 64);
    std::vector<std::uint32_t> gids(300 * 12);
    std::uint32_t seed = 3;
    const std::uint32_t turns[4] = {0, 0x80000000u, 0x40000000u, 0x20000000u};
    for (std::uint32_t& gid : gids) {
        seed = seed * 1664525u + 1013904223u;
        gid = (seed >> 16) % 3 == 0 ? 0 : (1 + (seed >> 8) % 4) | turns[(seed >> 4) % 4];
    }
    struct Case {
        std::string map;
        float scale;
        bool smoothed;
    };
    const Case cases[] = {
        {mtest::fixture("flips_zlib.tmx"), 3.f, false},
        {dir_.write("long.tmx", mtest::simpleMap(300, 12, "sheet.png", gids)), 1.f, false},
        {mtest::fixture("flips_zlib.tmx"), 2.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map << (c.smoothed ? ", smoothed" : ""));
        QTMXMap* map = load(c.map);
        if (c.smoothed) {
            eng::Texture2D* tiles =
                eng::TextureCache::getInstance().getTextureForKey(mtest::fixture("tiles.png"));
            ASSERT_NE(tiles, nullptr);
            tiles->setAntiAliasTexParameters();
        }
        const eng::Image whole = maprender::drawMapPicture(*map, c.scale);
        ASSERT_FALSE(whole.empty());
        const maprender::PlannedPicture planned = maprender::planMapPicture(*map, c.scale);
        ASSERT_EQ(planned.width, whole.width);
        ASSERT_EQ(planned.height, whole.height);
        const Bytes png =
            maprender::encodeMapPng(planned.width, planned.height, planned.drawRows, 3);
        EXPECT_EQ(png, maprender::encodeMapPng(whole, 1));
        const eng::Image back = eng::decodePng(png);
        EXPECT_TRUE(back.rgba == whole.rgba);
    }
}

}  // namespace
