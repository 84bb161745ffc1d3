#include "engine/ImageCodec.h"

#include <png.h>
#include <zlib.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <thread>

namespace eng {

Image decodePng(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return {};
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        png_image_free(&img);
        return {};
    }
    std::uint64_t pixels = std::uint64_t{img.width} * img.height;
    if (img.width == 0 || img.height == 0 || pixels > kMaxImagePixels) {
        png_image_free(&img);
        return {};
    }
    img.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.rgba.resize(static_cast<std::size_t>(pixels) * 4);
    // A transparent background colour and no colormap: plain straight-alpha RGBA rows.
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&img);
        return {};
    }
    png_image_free(&img);
    return out;
}

namespace {

std::uint32_t be16(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 8 | p[1];
}
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint32_t le16(const std::uint8_t* p) {
    return std::uint32_t{p[1]} << 8 | p[0];
}
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

bool jpegSize(const std::vector<std::uint8_t>& b, std::uint32_t& w, std::uint32_t& h) {
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return false;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // data before any frame
        const std::size_t length = be16(&b[at + 2]);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || at + 9 > b.size()) return false;
            h = be16(&b[at + 5]);
            w = be16(&b[at + 7]);
            return true;
        }
        if (length < 2) return false;
        at += 2 + length;
    }
    return false;
}

bool gifSize(const std::vector<std::uint8_t>& b, std::uint32_t& w, std::uint32_t& h) {
    if (b.size() < 13) return false;
    w = le16(&b[6]);
    h = le16(&b[8]);
    std::size_t at = 13;
    if (b[10] & 0x80) at += 3 * (std::size_t{2} << (b[10] & 7));  // global colour table
    // Extensions until the first image, whose own size may be larger than the screen's.
    while (at < b.size()) {
        if (b[at] == 0x21) {
            at += 2;
            while (at < b.size() && b[at] != 0) at += 1 + std::size_t{b[at]};
            ++at;
        } else if (b[at] == 0x2C) {
            if (at + 9 > b.size()) return false;
            w = std::max(w, le16(&b[at + 5]));
            h = std::max(h, le16(&b[at + 7]));
            return true;
        } else {
            break;
        }
    }
    return true;  // no image: the screen's size is all there is
}

bool bmpSize(const std::vector<std::uint8_t>& b, std::uint32_t& w, std::uint32_t& h) {
    if (b.size() < 26) return false;
    if (le32(&b[14]) == 12) {  // the old OS/2 header: 16-bit sizes
        w = le16(&b[18]);
        h = le16(&b[20]);
        return true;
    }
    const auto sw = static_cast<std::int32_t>(le32(&b[18]));
    const auto sh = static_cast<std::int32_t>(le32(&b[22]));  // negative: top row first
    w = sw < 0 ? 0u : static_cast<std::uint32_t>(sw);
    h = sh == INT32_MIN ? 0x80000000u
                        : static_cast<std::uint32_t>(sh < 0 ? -std::int64_t{sh} : std::int64_t{sh});
    return true;
}

}  // namespace

bool readImageSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width,
                   std::uint32_t& height) {
    width = height = 0;
    const std::uint8_t* b = bytes.data();
    if (bytes.size() >= 24 && png_sig_cmp(b, 0, 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0) {
        width = be32(b + 16);
        height = be32(b + 20);
        return true;
    }
    if (bytes.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return jpegSize(bytes, width, height);
    if (bytes.size() >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0))
        return gifSize(bytes, width, height);
    if (bytes.size() >= 2 && b[0] == 'B' && b[1] == 'M') return bmpSize(bytes, width, height);
    return false;
}

bool imageSizeAllowed(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t w = 0, h = 0;
    if (!readImageSize(bytes, w, h)) return false;
    const std::uint64_t pixels = std::uint64_t{w} * h;
    return pixels > 0 && pixels <= kMaxImagePixels;
}

namespace {

// Picked by measuring level pictures (bench/bench_maprender.cpp and
// bench/maprender_vs_tiled.py): unfiltered rows at zlib's level 6 encode twice as fast as
// libpng's defaults (adaptive filters, level 6) on one thread, and the file comes out
// smaller than Tiled's own of the same picture: 0.76-0.90 of it on random tiles, 0.92 on
// the shipped levels on average and 0.995 at worst. Level 4 is a fifth faster but up to
// 14 % larger, over Tiled's on some levels; a shorter match search than level 6's loses
// most of what it gains on the long levels; the filters give larger files at every level
// on tile art.
constexpr int kLevel = 6;

constexpr std::size_t kWindow = 32768;

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.insert(out.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                           std::uint8_t(v)});
}

// One PNG row with its filter byte in front.
void filterRow(const std::uint8_t* row, std::size_t bytes, std::uint8_t* out) {
    out[0] = 0;  // no filter
    std::memcpy(out + 1, row, bytes);
}

// A run of rows, deflated on its own: raw deflate ending in a sync flush (the last band
// finishes the stream), primed with the window of filtered bytes before it so the band
// edge costs next to nothing.
struct Band {
    int firstRow = 0;
    int endRow = 0;
    std::vector<std::uint8_t> deflated;
    std::uint32_t adler = 0;
    std::size_t rawBytes = 0;
    bool ok = false;
};

void deflateBand(const Image& image, Band& band, bool last) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    const std::size_t lineBytes = rowBytes + 1;
    const std::uint8_t* pixels = image.rgba.data();
    auto rowAt = [&](int y) { return pixels + static_cast<std::size_t>(y) * rowBytes; };

    z_stream z{};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    std::vector<std::uint8_t> line(lineBytes);
    // The previous band's last filtered bytes, as the decoder will have them.
    if (band.firstRow > 0) {
        const int rows = static_cast<int>(std::min<std::size_t>(
            (kWindow + lineBytes - 1) / lineBytes, static_cast<std::size_t>(band.firstRow)));
        std::vector<std::uint8_t> dict;
        dict.reserve(static_cast<std::size_t>(rows) * lineBytes);
        for (int y = band.firstRow - rows; y < band.firstRow; ++y) {
            filterRow(rowAt(y), rowBytes, line.data());
            dict.insert(dict.end(), line.begin(), line.end());
        }
        const std::size_t keep = std::min(dict.size(), kWindow);
        deflateSetDictionary(&z, dict.data() + dict.size() - keep, static_cast<uInt>(keep));
    }
    const std::size_t raw = static_cast<std::size_t>(band.endRow - band.firstRow) * lineBytes;
    band.deflated.resize(deflateBound(&z, static_cast<uLong>(raw)) + 64);
    z.next_out = band.deflated.data();
    z.avail_out = static_cast<uInt>(band.deflated.size());
    std::uint32_t adler = static_cast<std::uint32_t>(adler32(0, nullptr, 0));
    bool ok = true;
    for (int y = band.firstRow; y < band.endRow && ok; ++y) {
        filterRow(rowAt(y), rowBytes, line.data());
        adler =
            static_cast<std::uint32_t>(adler32(adler, line.data(), static_cast<uInt>(lineBytes)));
        z.next_in = line.data();
        z.avail_in = static_cast<uInt>(lineBytes);
        const int flush = y + 1 < band.endRow ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
        const int rc = deflate(&z, flush);
        ok = z.avail_in == 0 && (rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR);
        if (flush == Z_FINISH) ok = ok && rc == Z_STREAM_END;
    }
    band.deflated.resize(band.deflated.size() - z.avail_out);
    deflateEnd(&z);
    band.adler = adler;
    band.rawBytes = raw;
    band.ok = ok;
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* head,
              std::size_t headSize, const std::uint8_t* data, std::size_t size,
              const std::uint8_t* tail, std::size_t tailSize) {
    putU32(out, static_cast<std::uint32_t>(headSize + size + tailSize));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), head, head + headSize);
    out.insert(out.end(), data, data + size);
    out.insert(out.end(), tail, tail + tailSize);
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    putU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

int pngThreads(int threads) {
    if (threads > 0) return threads;
    unsigned cores = std::thread::hardware_concurrency();
#if defined(__linux__)
    // The cores this process may run on (taskset, a container's share), not all the
    // machine's: more threads than those only take turns.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        cores = static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    return cores > 0 ? static_cast<int>(std::min(cores, 64u)) : 1;
}

std::vector<std::uint8_t> encodePng(const Image& image, int threads) {
    if (image.empty()) return {};
    std::uint64_t pixels = std::uint64_t(image.width) * std::uint64_t(image.height);
    if (pixels > kMaxImagePixels || image.rgba.size() < pixels * 4) return {};
    const std::size_t lineBytes = static_cast<std::size_t>(image.width) * 4 + 1;

    // Bands of 4 MB of rows: enough for every core on a long picture, few enough that
    // the cost of each band's fresh start (some 70 bytes) stays under a percent of a
    // sparse level's picture, and set by the image alone, so the file is the same whatever
    // the number of threads.
    threads = pngThreads(threads);
    const std::size_t byRows = static_cast<std::size_t>(image.height);
    const std::size_t bandCount =
        std::clamp<std::size_t>(lineBytes * byRows / (std::size_t{1} << 22), 1, byRows);
    std::vector<Band> bands(bandCount);
    for (std::size_t i = 0; i < bandCount; ++i) {
        bands[i].firstRow = static_cast<int>(byRows * i / bandCount);
        bands[i].endRow = static_cast<int>(byRows * (i + 1) / bandCount);
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < bandCount;)
            deflateBand(image, bands[i], i + 1 == bandCount);
    };
    const int helpers = static_cast<int>(std::min<std::size_t>(bandCount, threads)) - 1;
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(std::max(helpers, 0)));
    for (int t = 0; t < helpers; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    std::size_t size = 64;
    std::uint32_t adler = static_cast<std::uint32_t>(adler32(0, nullptr, 0));
    for (const Band& band : bands) {
        if (!band.ok) return {};
        size += band.deflated.size() + 12;
        adler = static_cast<std::uint32_t>(
            adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawBytes)));
    }
    std::vector<std::uint8_t> out;
    out.reserve(size);
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), signature, signature + 8);
    std::vector<std::uint8_t> header;
    putU32(header, static_cast<std::uint32_t>(image.width));
    putU32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no interlace
    putChunk(out, "IHDR", nullptr, 0, header.data(), header.size(), nullptr, 0);
    // The zlib header: deflate with a 32 KiB window, and the level class it was made with.
    const int levelClass = kLevel <= 1 ? 0 : kLevel <= 5 ? 1 : kLevel == 6 ? 2 : 3;
    std::uint8_t zhead[2] = {0x78, static_cast<std::uint8_t>(levelClass << 6)};
    zhead[1] = static_cast<std::uint8_t>(zhead[1] + (31 - (zhead[0] * 256 + zhead[1]) % 31) % 31);
    std::vector<std::uint8_t> ztail;
    putU32(ztail, adler);
    for (std::size_t i = 0; i < bandCount; ++i) {
        const bool first = i == 0, last = i + 1 == bandCount;
        putChunk(out, "IDAT", zhead, first ? 2 : 0, bands[i].deflated.data(),
                 bands[i].deflated.size(), ztail.data(), last ? 4 : 0);
    }
    putChunk(out, "IEND", nullptr, 0, nullptr, 0, nullptr, 0);
    return out;
}

Image PngImageDecoder::decode(const std::vector<std::uint8_t>& bytes, const std::string&) {
    return decodePng(bytes);
}

}  // namespace eng
