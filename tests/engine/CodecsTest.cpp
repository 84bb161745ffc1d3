#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Codecs.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

TEST(Base64, DecodesPaddedUnpaddedSpacedAndStopsAtTheFirstBadCharacter) {
    struct Case {
        const char* text;
        Bytes expected;
    };
    // Unpadded tails leave spare bits that must be dropped: "TWE" holds 18 bits, 010011 010110
    // 000100, which make 0x4D 0x61 and leave two over. "TW-_" stops at the dash with 12 bits,
    // enough for 0x4D alone.
    const Case cases[] = {
        {"", {}},
        {"TWFu", bytesOf("Man")},
        {"TWE=", bytesOf("Ma")},
        {"TWE", bytesOf("Ma")},
        {"TQ==", bytesOf("M")},
        {"TQ", bytesOf("M")},
        {"T", {}},                                 // one sextet holds no whole byte
        {" TW\nFu\r\n\tTQ = =", bytesOf("ManM")},  // whitespace anywhere, even in padding
        {"+/+/", {0xFB, 0xFF, 0xBF}},
        {"AAEC/w==", {0x00, 0x01, 0x02, 0xFF}},
        {"TWFu!TWFu", bytesOf("Man")},  // the bytes before the bad character
        {"TWFuTW*Fu", bytesOf("ManM")},
        {"TWE=TWFu", bytesOf("Ma")},  // padding ends the data
        {"TW-_", {0x4D}},             // the URL-safe alphabet is not accepted
        {"TWFu\xC3\xA9", bytesOf("Man")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::base64Decode(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(Base64, EveryByteValueSurvivesARoundTrip) {
    // An encoder written independently of the decoder.
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Bytes all;
    // 256 is 85 * 3 + 1, so the last group holds the single byte 0 and is written "AA==".
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(255 - i));
    std::string text;
    for (std::size_t i = 0; i < all.size(); i += 3) {
        std::uint32_t n = all[i] << 16;
        if (i + 1 < all.size()) n |= all[i + 1] << 8;
        if (i + 2 < all.size()) n |= all[i + 2];
        text += alphabet[(n >> 18) & 63];
        text += alphabet[(n >> 12) & 63];
        text += i + 1 < all.size() ? alphabet[(n >> 6) & 63] : '=';
        text += i + 2 < all.size() ? alphabet[n & 63] : '=';
    }
    EXPECT_EQ(eng::base64Decode(text), all);
}

enum class Format { Zlib, Gzip };

Bytes compress(const Bytes& data, Format format, int strategy = Z_DEFAULT_STRATEGY) {
    z_stream zs{};
    int windowBits = format == Format::Gzip ? 15 + 16 : 15;
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, strategy), Z_OK);
    Bytes out(deflateBound(&zs, data.size()));
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Looks like a layer of tile ids: little-endian 32-bit values, some repeating, some not.
Bytes tileLayer(std::size_t cells) {
    Bytes out;
    // A fixed seed and wrapping unsigned arithmetic give the same layer on every run.
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < cells; ++i) {
        noise = noise * 1103515245u + 12345u;
        // The shift leaves 12 bits, so every seventh cell holds 0 to 4095 and the others stay
        // within 0 to 4.
        std::uint32_t gid = (i % 7 == 0) ? (noise >> 20) : static_cast<std::uint32_t>(i % 5);
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(gid >> (8 * b)));
    }
    return out;
}

bool isPrefix(const Bytes& part, const Bytes& whole) {
    // The size test comes first so that std::equal cannot read past the end of whole.
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

const char* nameOf(Format f) {
    return f == Format::Zlib ? "zlib" : "gzip";
}

TEST(Inflate, ZlibAndGzipWithAnyHint) {
    const Bytes layer = tileLayer(3000);
    const Bytes zeros(1 << 20, 0);  // over a thousand to one: the buffer must grow a lot
    for (Format f : {Format::Zlib, Format::Gzip}) {
        const Bytes z = compress(layer, f);
        // The hint may only affect buffer sizing. The layer is 3000 * 4 = 12000 bytes, and hints
        // from 0 to 120000 must all give the same result.
        for (std::size_t hint :
             {std::size_t{0}, std::size_t{1}, layer.size() - 1, layer.size(), layer.size() * 10}) {
            EXPECT_EQ(eng::inflateBytes(z.data(), z.size(), hint), layer)
                << nameOf(f) << " hint " << hint;
        }
        const Bytes zz = compress(zeros, f);
        EXPECT_EQ(eng::inflateBytes(zz, 16), zeros) << nameOf(f);
        // Empty input still compresses to a header and a trailer, so this is a valid stream that
        // holds no data.
        EXPECT_EQ(eng::inflateBytes(compress({}, f), 100), Bytes{}) << nameOf(f);
    }
}

TEST(Inflate, DamagedStreamsGiveWhatInflatedBeforeTheFault) {
    const Bytes layer = tileLayer(3000);
    for (Format f : {Format::Zlib, Format::Gzip}) {
        const Bytes z = compress(layer, f);
        const std::size_t trailer = f == Format::Zlib ? 4 : 8;  // adler32 / crc32 + size

        // Cut anywhere: always a prefix, longer the later the cut, all of it when only the
        // checksum is missing.
        std::size_t previous = 0;
        // The cuts must be listed in ascending order, because each output is compared with the
        // length of the one before.
        for (std::size_t cut : {std::size_t{0}, std::size_t{1}, z.size() / 4, z.size() / 2,
                                z.size() - trailer - 1, z.size() - trailer, z.size() - 1}) {
            Bytes out = eng::inflateBytes(z.data(), cut, layer.size());
            EXPECT_TRUE(isPrefix(out, layer)) << nameOf(f) << " cut at " << cut;
            EXPECT_GE(out.size(), previous) << nameOf(f) << " cut at " << cut;
            previous = out.size();
        }
        EXPECT_GT(eng::inflateBytes(z.data(), z.size() / 2, 0).size(), 0u) << nameOf(f);
        EXPECT_EQ(eng::inflateBytes(z.data(), z.size() - trailer, 0), layer) << nameOf(f);

        Bytes badChecksum = z;
        // The data is complete before the checksum is reached, so a mismatch there must not
        // discard it.
        badChecksum[z.size() - trailer] ^= 0x55;
        EXPECT_EQ(eng::inflateBytes(badChecksum, 0), layer) << nameOf(f);

        Bytes badHeader = z;
        // The header is read before any block, so a wrong first byte leaves nothing to return.
        badHeader[0] ^= 0xFF;
        EXPECT_TRUE(eng::inflateBytes(badHeader, layer.size()).empty()) << nameOf(f);

        Bytes trailingJunk = z;
        trailingJunk.insert(trailingJunk.end(), {1, 2, 3, 4, 5});
        EXPECT_EQ(eng::inflateBytes(trailingJunk, 0), layer) << nameOf(f);

        // Corruption inside the compressed blocks: whatever comes out, no crash and never
        // more than the limit.
        for (std::size_t at = 10; at < z.size() - trailer; at += z.size() / 13) {
            Bytes bad = z;
            bad[at] ^= 0xA5;
            // A flipped byte can decode to more than the original layer, so only the upper limit
            // is certain.
            EXPECT_LE(eng::inflateBytes(bad, layer.size()).size(), eng::kInflateOutputLimit);
        }
    }
    const Bytes notCompressed = bytesOf("just some text, neither zlib nor gzip");
    EXPECT_TRUE(eng::inflateBytes(notCompressed, 64).empty());
    // A null pointer must give an empty result even when the size claims ten bytes.
    EXPECT_TRUE(eng::inflateBytes(nullptr, 10, 10).empty());
}

// A bomb: a few kilobytes that would inflate to 64 MiB stop at the limit the reader gives,
// whatever the hint, and a stream shorter than the limit comes out whole.
TEST(Inflate, StopsAtTheLimitGiven) {
    // (Run-length matching: the default strategy walks its longest hash chains over 64 MiB
    // of one byte, seconds under the sanitizers and the emulator.)
    const Bytes bomb = compress(Bytes(std::size_t{64} << 20, 0), Format::Zlib, Z_RLE);
    ASSERT_LT(bomb.size(), std::size_t{100} << 10);
    for (const std::size_t limit : {std::size_t{1}, std::size_t{4096}, std::size_t{1} << 20}) {
        SCOPED_TRACE(limit);
        for (const std::size_t hint : {std::size_t{0}, limit, std::size_t{256} << 20}) {
            const Bytes out = eng::inflateBytes(bomb, hint, limit);
            EXPECT_EQ(out.size(), limit);
            EXPECT_LE(out.capacity(), limit);
        }
    }
    const Bytes layer = tileLayer(1000);
    EXPECT_EQ(eng::inflateBytes(compress(layer, Format::Gzip), 0, layer.size() + 1), layer);
    EXPECT_TRUE(eng::inflateBytes(bomb, 16, 0).empty());
}

}  // namespace
