/*
 * Checks the path a picture takes from bytes to a cached texture: PNG encoding and decoding, the
 * size read from a header alone, then loading, sharing and releasing through the texture cache.
 * The codec and header tests work on byte vectors in memory and need no set-up. The cache tests
 * write files to a temporary folder and load them through process-wide objects (cache, search
 * paths, autorelease pool, destroy hook), so their fixture resets those around each test. Lifetime
 * is observed by counting destroy hook calls, which makes the moment the autorelease pool is
 * cleared part of what is tested.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodec.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/TextureCache.h"
#include "support/PictureBytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The state under test outlives a test, so it is reset on both sides: before, against what other
// tests left behind, and after, even when a body returned early at a failed ASSERT.
class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        // The hook goes first: one left by a test body may refer to locals that are gone by
        // TearDown, and the removals below can destroy textures.
        eng::Texture2D::setDestroyHook(nullptr);
        auto& cache = eng::TextureCache::getInstance();
        cache.removeAllTextures();
        cache.setContentScale(1.f);
        cache.setImageDecoder(nullptr);
        eng::FileUtils::getInstance().setSearchPaths({});
        // The pool can hold the last reference to a texture the cache has let go. Clearing it here
        // keeps that destruction out of the next test's count.
        eng::AutoreleasePool::getInstance().clear();
    }
    support::TempDir dir_;
};

// A PNG in another layout than RGBA8, written with libpng directly.
Bytes pngWithFormat(png_uint_32 format, int w, int h, const Bytes& pixels) {
    // libpng's simplified API wants the struct zeroed and the version set before any call; the
    // write fails otherwise.
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = format;
    // Written in two passes: with a null buffer the call only reports the size needed, then the
    // second fills the buffer and sets size to the bytes used. The row stride of 0 means tightly
    // packed rows.
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, pixels.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

TEST(PngCodec, DecodesEveryLayoutToStraightRgbaAndRefusesDamage) {
    // Alpha drops below 255 away from the first pixel, so premultiplying would show: at x = 4, y =
    // 2 alpha is 241, and red 28 would come back as about 26.
    const eng::Image pattern = rtest::patternImage(5, 3);
    const Bytes encoded = eng::encodePng(pattern);
    eng::Image back = eng::decodePng(encoded);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgba, pattern.rgba);  // straight alpha, nothing premultiplied

    struct Case {
        const char* name;
        png_uint_32 format;
        Bytes pixels;    // two pixels in the file's layout
        Bytes expected;  // the same two as RGBA
    };
    // Layouts without alpha must come back with 255. Pixels with alpha 0 must keep their colour:
    // gray 10 with alpha 0 gives 10, 10, 10, 0, not four zeros.
    const Case cases[] = {
        {"gray", PNG_FORMAT_GRAY, {0, 200}, {0, 0, 0, 255, 200, 200, 200, 255}},
        {"gray+alpha", PNG_FORMAT_GA, {10, 0, 90, 128}, {10, 10, 10, 0, 90, 90, 90, 128}},
        {"rgb", PNG_FORMAT_RGB, {1, 2, 3, 250, 251, 252}, {1, 2, 3, 255, 250, 251, 252, 255}},
        {"bgra", PNG_FORMAT_BGRA, {3, 2, 1, 40, 9, 8, 7, 0}, {1, 2, 3, 40, 7, 8, 9, 0}},
    };
    for (const Case& c : cases) {
        eng::Image img = eng::decodePng(pngWithFormat(c.format, 2, 1, c.pixels));
        EXPECT_EQ(img.width, 2) << c.name;
        EXPECT_EQ(img.rgba, c.expected) << c.name;
    }

    Bytes truncated(encoded.begin(), encoded.begin() + static_cast<long>(encoded.size() / 2));
    Bytes corrupt = encoded;
    // Flipping all bits guarantees a changed byte while the length stays right, so the damage has
    // to be found in the content.
    corrupt[encoded.size() / 2] ^= 0xFF;
    for (const Bytes& bad : {Bytes{}, Bytes{0x89, 'P', 'N', 'G'}, truncated, corrupt}) {
        EXPECT_TRUE(eng::decodePng(bad).empty());
    }

    // 5 x 3 pixels need 60 bytes and 59 are left. The encoder has to compare the buffer with the
    // declared size, not trust width and height.
    eng::Image shortBuffer = pattern;
    shortBuffer.rgba.pop_back();
    EXPECT_TRUE(eng::encodePng(shortBuffer).empty());
    EXPECT_TRUE(eng::encodePng(eng::Image{}).empty());
}

// Large images are deflated in bands, on several threads: the file is the same for any
// number of threads, libpng reads back every pixel, and the width may pass 32,767.
// The size in the header, read without decoding, for every format the decoders take; and
// the one pixel limit that both decoders apply from it.
TEST(PictureHeader, SizeIsReadBeforeAnyDecodeInEveryFormat) {
    using support::Bytes;
    // width and height are compared only when known is true; allowed is checked in every case, so
    // an unreadable size must count as not allowed.
    struct Case {
        const char* what;
        Bytes bytes;
        bool known;
        std::uint32_t width, height;
        bool allowed;
    };
    const Bytes png = support::zeroPng(3, 2, 6, 8);
    Bytes cut = png;
    // 20 bytes cover the signature (8), the first chunk's length and type (8) and the width (4),
    // and end just before the height.
    cut.resize(20);
    // The limit is on pixels, not on a side: 8192 x 8192 = 67,108,864 passes and one more row does
    // not. A negative BMP height means top row first, so its magnitude counts; for INT32_MIN that
    // is 2^31, which fits only unsigned, and 4 x 2^31 needs more than 32 bits.
    const Case cases[] = {
        {"a PNG", png, true, 3, 2, true},
        {"a PNG declaring 65535 x 65535", support::zeroPng(65535, 65535, 0, 1, false), true, 65535,
         65535, false},
        {"a PNG of exactly the limit", support::zeroPng(8192, 8192, 0, 1, false), true, 8192, 8192,
         true},
        {"a PNG one row past the limit", support::zeroPng(8192, 8193, 0, 1, false), true, 8192,
         8193, false},
        {"a PNG of width 0", support::zeroPng(0, 5, 0, 8, false), true, 0, 5, false},
        {"a PNG cut inside its header", cut, false, 0, 0, false},
        {"a JPEG", support::jpegHeader(640, 480), true, 640, 480, true},
        {"a JPEG declaring 65535 x 65535", support::jpegHeader(65535, 65535), true, 65535, 65535,
         false},
        {"a GIF", support::gifHeader(20, 10, 20, 10), true, 20, 10, true},
        {"a GIF whose first image is larger than its screen",
         support::gifHeader(8, 8, 60000, 60000), true, 60000, 60000, false},
        {"a BMP top row first", support::bmpHeader(100, -50), true, 100, 50, true},
        {"a BMP declaring 2^31 rows", support::bmpHeader(4, INT32_MIN), true, 4, 0x80000000u,
         false},
        {"a TGA (no header we read)",
         Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 16, 0, 32, 8}, false, 0, 0, false},
        {"nothing", Bytes{}, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No known case has a side of 1, so a size that was never written fails the comparison.
        std::uint32_t w = 1, h = 1;
        EXPECT_EQ(eng::readImageSize(c.bytes, w, h), c.known);
        if (c.known) {
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
        }
        EXPECT_EQ(eng::imageSizeAllowed(c.bytes), c.allowed);
    }
}

TEST(PngCodec, BandedEncodingIsOneFileWhateverTheThreads) {
    for (const auto& [w, h] : {std::pair{3000, 801}, std::pair{40000, 3}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        eng::Image image;
        image.width = w;
        image.height = h;
        image.rgba.resize(std::size_t(w) * h * 4);
        std::uint32_t seed = 1;
        for (std::size_t i = 0; i < image.rgba.size(); ++i) {
            // Unsigned arithmetic wraps, so the fixed start gives the same noise on every run. The
            // seed advances for the smooth blocks too.
            seed = seed * 1664525u + 1013904223u;
            // Runs of repeats and noise, so the bands both match and miss.
            image.rgba[i] = (i / 4096) % 2 ? std::uint8_t(seed >> 24) : std::uint8_t(i / 7);
        }
        // The one-thread file is the reference; the other thread counts must match it byte for
        // byte.
        const Bytes one = eng::encodePng(image, 1);
        ASSERT_FALSE(one.empty());
        EXPECT_EQ(eng::encodePng(image, 3), one);
        EXPECT_EQ(eng::encodePng(image, 0), one);
        int idat = 0;  // chunks: length, type, data, crc
        // Starts after the 8-byte signature. Each step adds 12 to the data length for the length,
        // type and CRC fields: IHDR has 13 data bytes, so the walk goes from 8 to 33. The loop
        // condition keeps the length and type reads inside the file.
        for (std::size_t at = 8; at + 8 <= one.size();) {
            const std::size_t length = std::size_t(one[at]) << 24 | std::size_t(one[at + 1]) << 16 |
                                       std::size_t(one[at + 2]) << 8 | one[at + 3];
            idat += std::memcmp(&one[at + 4], "IDAT", 4) == 0;
            at += length + 12;
        }
        // More than one IDAT chunk shows the data was written in pieces. This is asked only of the
        // 801-row picture, not of the one with three rows.
        if (h > 100) {
            EXPECT_GT(idat, 1);
        }
        const eng::Image back = eng::decodePng(one);
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_TRUE(back.rgba == image.rgba);
    }
}

TEST_F(TextureCacheTest, LoadsOnceByFullPathWithSizeInPointsOfTheScaleAtLoad) {
    support::writeFile(dir_.file("a.png"), eng::encodePng(rtest::patternImage(64, 32)));
    support::writeFile(dir_.file("b.png"), eng::encodePng(rtest::patternImage(10, 6)));
    eng::FileUtils::getInstance().addSearchPath(dir_.path());
    auto& cache = eng::TextureCache::getInstance();

    cache.setContentScale(2.f);
    eng::Texture2D* a = cache.addImage("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 64);
    EXPECT_EQ(a->getContentSize(), eng::Size(32, 16));
    EXPECT_EQ(a->getPath(), dir_.file("a.png"));
    EXPECT_EQ(a->getImage().rgba, rtest::patternImage(64, 32).rgba);
    // The same file by another name is the same texture.
    EXPECT_EQ(cache.addImage(dir_.file("a.png")), a);
    EXPECT_EQ(cache.getTextureForKey("a.png"), a);
    EXPECT_EQ(cache.getTextureForKey(dir_.file("a.png")), a);

    // The texture already cached keeps 32 x 16 points from its load at scale 2; b.png is first
    // loaded now, so its 10 x 6 pixels are 10 x 6 points.
    cache.setContentScale(1.f);
    EXPECT_EQ(cache.addImage("a.png")->getContentSize(), eng::Size(32, 16));
    EXPECT_EQ(cache.addImage("b.png")->getContentSize(), eng::Size(10, 6));

    // Pixels are divided by the scale to get points, so 0 must not be taken over.
    cache.setContentScale(0.f);
    EXPECT_EQ(cache.getContentScale(), 1.f);
}

TEST_F(TextureCacheTest, MissingOrUndecodableFilesGiveNull) {
    support::writeFile(dir_.file("text.png"), std::string("not png"));
    support::writeFile(dir_.file("empty.png"), std::string());
    auto& cache = eng::TextureCache::getInstance();
    // A failed load must leave no entry behind, hence the lookup after each attempt.
    for (const std::string& name :
         {std::string(), dir_.file("missing.png"), dir_.file("text.png"), dir_.file("empty.png")}) {
        EXPECT_EQ(cache.addImage(name), nullptr) << name;
        EXPECT_EQ(cache.getTextureForKey(name), nullptr) << name;
    }
    eng::Image shortBuffer = rtest::patternImage(4, 4);
    shortBuffer.rgba.resize(10);
    EXPECT_EQ(cache.addImage(shortBuffer, "short"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("short"), nullptr);
}

TEST_F(TextureCacheTest, RemovingUnusedTexturesKeepsThoseHeldElsewhere) {
    auto& cache = eng::TextureCache::getInstance();
    int destroyed = 0;
    eng::Texture2D::setDestroyHook([&](std::uint64_t) { ++destroyed; });

    // Each new texture is held by the cache and by the autorelease pool; the frame and the handle
    // below add a further owner to two of them.
    eng::Texture2D* unused = cache.addImage(rtest::patternImage(2, 2), "unused");
    eng::Texture2D* byFrame = cache.addImage(rtest::patternImage(2, 2), "byFrame");
    eng::Texture2D* byHandle = cache.addImage(rtest::patternImage(2, 2), "byHandle");
    eng::RefPtr<eng::SpriteFrame> frame(eng::SpriteFrame::create(byFrame, {0, 0, 1, 1}));
    eng::RefPtr<eng::Texture2D> handle(byHandle);

    cache.removeUnusedTextures();  // still in this frame's autorelease pool: all stay
    EXPECT_EQ(cache.getTextureForKey("unused"), unused);
    // With the pool empty, the cache is the only owner of "unused", which is what
    // removeUnusedTextures looks for.
    eng::AutoreleasePool::getInstance().clear();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("unused"), nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(cache.getTextureForKey("byFrame"), byFrame);
    EXPECT_EQ(cache.getTextureForKey("byHandle"), byHandle);

    // Out of the cache, alive while held.
    cache.removeTextureForKey("byHandle");
    cache.removeTexture(byFrame);
    EXPECT_EQ(cache.getTextureForKey("byHandle"), nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(frame->getTexture()->getPixelsWide(), 2);
    // These were the last owners, so both textures die at once and the count goes from 1 to 3.
    frame = nullptr;
    handle = nullptr;
    EXPECT_EQ(destroyed, 3);

    // Replacing a key drops the old texture; removeAll drops the rest.
    cache.addImage(rtest::patternImage(3, 3), "k");
    cache.addImage(rtest::patternImage(4, 4), "k");
    // The replaced 3 x 3 texture is still in the pool until this clear; the 4 x 4 one survives it
    // because the cache holds it.
    eng::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(cache.getTextureForKey("k")->getPixelsWide(), 4);
    cache.removeAllTextures();
    EXPECT_EQ(destroyed, 5);
    // The hook writes to the local counter, so it must be gone before the test returns.
    eng::Texture2D::setDestroyHook(nullptr);
}

TEST_F(TextureCacheTest, AnInstalledDecoderReplacesPngUntilReset) {
    struct SolidDecoder : eng::ImageDecoder {
        std::vector<std::string>* seen;
        explicit SolidDecoder(std::vector<std::string>* s) : seen(s) {}
        eng::Image decode(const std::vector<std::uint8_t>& bytes,
                          const std::string& path) override {
            seen->push_back(path);
            eng::Image img;
            // The width is the file's byte count, so the 3-byte file gives a 3 x 1 picture and
            // proves that the file's bytes reached the decoder.
            img.width = static_cast<int>(bytes.size());
            img.height = 1;
            img.rgba.assign(bytes.size() * 4, 7);
            return img;
        }
    };
    support::writeFile(dir_.file("x.bmp"), std::vector<std::uint8_t>{1, 2, 3});
    support::writeFile(dir_.file("y.png"), eng::encodePng(rtest::patternImage(2, 2)));
    std::vector<std::string> seen;
    auto& cache = eng::TextureCache::getInstance();
    // The cache takes ownership of the decoder, so the paths it saw are recorded in a vector that
    // stays with the test.
    cache.setImageDecoder(std::make_unique<SolidDecoder>(&seen));
    eng::Texture2D* x = cache.addImage(dir_.file("x.bmp"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->getPixelsWide(), 3);
    EXPECT_EQ(seen, std::vector<std::string>{dir_.file("x.bmp")});

    cache.setImageDecoder(nullptr);
    EXPECT_EQ(cache.addImage(dir_.file("y.png"))->getPixelsWide(), 2);
    // Without this, x.bmp would be answered from the cache with the texture the other decoder
    // made, and never reach the PNG decoder.
    cache.removeAllTextures();
    EXPECT_EQ(cache.addImage(dir_.file("x.bmp")), nullptr);
}

}  // namespace
