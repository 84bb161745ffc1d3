#include "maprender/MapPng.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "engine/ImageCodec.h"

namespace maprender {

namespace {

// ---- Walking a deflate stream's blocks, to find where its final block starts ----------------
//
// libdeflate deflates a whole buffer into a stream whose last block is marked final. To chain
// the bands' streams into one, every band but the last has that mark cleared and an empty
// stored block put after its end, which brings it to a byte boundary as zlib's sync flush
// does. Blocks are not byte-aligned, so finding the last one means reading every block's
// codes (their lengths, not the bytes they make).

class BitReader {
  public:
    BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // The next 32 bits or more (zeros past the end), without taking them.
    std::uint64_t peek() const {
        const std::size_t byte = bit_ >> 3;
        std::uint64_t v = 0;
        if (byte + 8 <= size_) {
            std::memcpy(&v, data_ + byte, 8);
            if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
        } else {
            for (std::size_t i = 0; byte + i < size_; ++i)
                v |= std::uint64_t{data_[byte + i]} << (8 * i);
        }
        return v >> (bit_ & 7);
    }
    std::uint32_t take(int n) {
        const auto v = static_cast<std::uint32_t>(peek() & ((std::uint64_t{1} << n) - 1));
        bit_ += static_cast<std::size_t>(n);
        return v;
    }
    void skip(std::size_t n) { bit_ += n; }
    void alignToByte() { bit_ = (bit_ + 7) & ~std::size_t{7}; }
    std::size_t bit() const { return bit_; }
    bool overrun() const { return bit_ > size_ * 8; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t bit_ = 0;
};

// A canonical Huffman code, read a code at a time: codes of up to kFastBits bits through a
// table, longer ones bit by bit.
class Huffman {
  public:
    static constexpr int kFastBits = 11;

    // False for lengths that over-fill the code; an incomplete code is allowed (a distance
    // code of one symbol is).
    bool build(const std::uint8_t* lengths, int n) {
        std::memset(count_, 0, sizeof count_);
        for (int s = 0; s < n; ++s) ++count_[lengths[s]];
        count_[0] = 0;
        int left = 1;
        for (int len = 1; len <= 15; ++len) {
            left = left * 2 - count_[len];
            if (left < 0) return false;
        }
        std::uint16_t offset[16] = {};
        for (int len = 1; len < 15; ++len) offset[len + 1] = offset[len] + count_[len];
        for (int s = 0; s < n; ++s)
            if (lengths[s] != 0) symbol_[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);
        std::memset(fast_, 0, sizeof fast_);
        unsigned code = 0;
        int index = 0;
        for (int len = 1; len <= kFastBits; ++len, code <<= 1) {
            for (int i = 0; i < count_[len]; ++i, ++code, ++index) {
                unsigned reversed = 0;
                for (int b = 0; b < len; ++b) reversed |= ((code >> b) & 1u) << (len - 1 - b);
                for (unsigned r = reversed; r < (1u << kFastBits); r += 1u << len)
                    fast_[r] = static_cast<std::uint16_t>(symbol_[index] << 4 | len);
            }
        }
        return true;
    }

    // The next symbol, or -1 when the bits are no code.
    int decode(BitReader& in) const {
        const std::uint64_t bits = in.peek();
        const std::uint16_t hit = fast_[bits & ((1u << kFastBits) - 1)];
        if (hit != 0) {
            in.skip(hit & 15u);
            return hit >> 4;
        }
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= 15; ++len) {
            code |= static_cast<int>((bits >> (len - 1)) & 1u);
            const int count = count_[len];
            if (code - first < count) {
                in.skip(static_cast<std::size_t>(len));
                return symbol_[index + (code - first)];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

  private:
    std::uint16_t count_[16] = {};
    std::uint16_t symbol_[288] = {};
    std::uint16_t fast_[1u << kFastBits] = {};  // symbol << 4 | length; 0: not a short code
};

constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

int distanceExtra(int symbol) {
    return symbol < 4 ? 0 : symbol / 2 - 1;
}

// Reads a block's codes up to its end-of-block code.
bool skipCodes(BitReader& in, const Huffman& literals, const Huffman& distances) {
    for (;;) {
        const int symbol = literals.decode(in);
        if (symbol < 0 || in.overrun()) return false;
        if (symbol < 256) continue;
        if (symbol == 256) return true;
        if (symbol > 285) return false;
        in.skip(kLengthExtra[symbol - 257]);
        const int distance = distances.decode(in);
        if (distance < 0 || distance >= 30) return false;
        in.skip(static_cast<std::size_t>(distanceExtra(distance)));
    }
}

bool readDynamicCodes(BitReader& in, Huffman& literals, Huffman& distances) {
    const int nLiterals = static_cast<int>(in.take(5)) + 257;
    const int nDistances = static_cast<int>(in.take(5)) + 1;
    const int nLengthCodes = static_cast<int>(in.take(4)) + 4;
    if (nLiterals > 286 || nDistances > 30) return false;
    static constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                11, 4,  12, 3, 13, 2, 14, 1, 15};
    std::uint8_t lengthLengths[19] = {};
    for (int i = 0; i < nLengthCodes; ++i)
        lengthLengths[kOrder[i]] = static_cast<std::uint8_t>(in.take(3));
    Huffman lengthCode;
    if (!lengthCode.build(lengthLengths, 19)) return false;
    std::uint8_t lengths[286 + 30] = {};
    const int total = nLiterals + nDistances;
    for (int i = 0; i < total;) {
        const int symbol = lengthCode.decode(in);
        if (symbol < 0 || in.overrun()) return false;
        if (symbol < 16) {
            lengths[i++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint8_t value = 0;
        int repeat = 0;
        if (symbol == 16) {
            if (i == 0) return false;
            value = lengths[i - 1];
            repeat = 3 + static_cast<int>(in.take(2));
        } else if (symbol == 17) {
            repeat = 3 + static_cast<int>(in.take(3));
        } else {
            repeat = 11 + static_cast<int>(in.take(7));
        }
        if (i + repeat > total) return false;
        std::memset(lengths + i, value, static_cast<std::size_t>(repeat));
        i += repeat;
    }
    if (lengths[256] == 0) return false;  // no end-of-block code
    return literals.build(lengths, nLiterals) && distances.build(lengths + nLiterals, nDistances);
}

// ---- The bands ---------------------------------------------------------------------------

// Picked by measuring the shipped levels and maps of random tiles against Tiled's own
// pictures of them (bench/maprender_vs_tiled.py): libdeflate at level 6 deflates tile art
// twice as fast as zlib at its level 6 and as small or smaller on busy pictures, but up to
// 7 % larger on the shipped levels, which are mostly clear with a few tiles repeated; there
// its level 8 is as small as zlib's 6 and still faster. On busy pictures level 8 is slower
// than zlib, so each band takes the level its own bytes call for: a trial deflate of a
// sample of its rows at level 1 tells the sparse from the busy.
constexpr int kBusyLevel = 6;
constexpr int kSparseLevel = 8;
constexpr int kTrialLevel = 1;
// A sample that deflates to under 1.8 % of itself (18 per mille) at the trial level is
// sparse: the shipped levels' bands come to 0.1-1.5 %, bands of random tiles to 2 % and more,
// even with only one cell in seven filled.
constexpr std::size_t kSparsePerMille = 18;
// Every this many rows of a band are in its trial sample.
constexpr int kSampleEvery = 16;

// Bands of at most 4 MB of rows: enough for every core on a long picture, few enough that
// each band's fresh start costs next to nothing, and set by the picture alone. More than one
// band are made a multiple of eight, so that two, four or eight threads end together.
constexpr std::size_t kBandBytes = std::size_t{1} << 22;
constexpr std::size_t kBandMultiple = 8;

struct Band {
    int firstRow = 0;
    int endRow = 0;
    std::vector<std::uint8_t> deflated;
    std::uint32_t adler = 1;
    std::size_t rawBytes = 0;
    bool ok = false;
};

// A growable buffer that, unlike a vector, does not clear what it is about to be written.
struct Buffer {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0;
    std::uint8_t* reserve(std::size_t n) {
        if (n > capacity) {
            bytes.reset(new std::uint8_t[n]);
            capacity = n;
        }
        return bytes.get();
    }
};

// One thread's compressors (made when first wanted: a picture may need only one level) and
// buffers, kept from band to band.
class Worker {
  public:
    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() {
        for (libdeflate_compressor* c : compressors_)
            if (c) libdeflate_free_compressor(c);
    }

    // Deflates in[0, size) into out(); 0 when it cannot.
    std::size_t deflate(int level, const std::uint8_t* in, std::size_t size) {
        libdeflate_compressor*& c = compressors_[static_cast<std::size_t>(level)];
        if (!c) c = libdeflate_alloc_compressor(level);
        if (!c) return 0;
        std::uint8_t* to = out_.reserve(libdeflate_deflate_compress_bound(c, size));
        return libdeflate_deflate_compress(c, in, size, to, out_.capacity);
    }
    const std::uint8_t* out() const { return out_.bytes.get(); }

    Buffer raw;
    std::vector<std::uint8_t> sample;

  private:
    libdeflate_compressor* compressors_[13] = {};  // by level
    Buffer out_;
};

// Clears the final mark of the stream's last block and puts an empty stored block after it,
// so another stream can follow from the next byte.
bool unfinish(std::vector<std::uint8_t>& stream) {
    std::size_t header = 0, end = 0;
    if (!findFinalBlock(stream.data(), stream.size(), header, end)) return false;
    stream[header >> 3] = static_cast<std::uint8_t>(stream[header >> 3] & ~(1u << (header & 7)));
    // Three zero bits (not final, stored), then zeros up to the byte boundary.
    const std::size_t bytes = (end + 3 + 7) / 8;
    stream.resize(bytes, 0);
    for (std::size_t b = end; b < bytes * 8; ++b)
        stream[b >> 3] = static_cast<std::uint8_t>(stream[b >> 3] & ~(1u << (b & 7)));
    stream.insert(stream.end(), {0x00, 0x00, 0xFF, 0xFF});  // length 0 and its complement
    return true;
}

void deflateBand(int width, const RowSource& source, Band& band, bool last, Worker& worker) {
    const std::size_t lineBytes = static_cast<std::size_t>(width) * 4 + 1;
    const int rows = band.endRow - band.firstRow;
    band.rawBytes = static_cast<std::size_t>(rows) * lineBytes;
    // Each row behind its filter byte (0: none).
    std::uint8_t* raw = worker.raw.reserve(band.rawBytes);
    source(band.firstRow, band.endRow, raw + 1, lineBytes);
    worker.sample.clear();
    for (int i = 0; i < rows; ++i) {
        std::uint8_t* line = raw + static_cast<std::size_t>(i) * lineBytes;
        line[0] = 0;
        if (i % kSampleEvery == 0)
            worker.sample.insert(worker.sample.end(), line, line + lineBytes);
    }
    const std::size_t trial =
        worker.deflate(kTrialLevel, worker.sample.data(), worker.sample.size());
    const bool sparse = trial != 0 && trial * 1000 < worker.sample.size() * kSparsePerMille;
    const std::size_t size = worker.deflate(sparse ? kSparseLevel : kBusyLevel, raw, band.rawBytes);
    if (size == 0) return;
    band.deflated.assign(worker.out(), worker.out() + size);
    band.adler = libdeflate_adler32(1, raw, band.rawBytes);
    band.ok = last || unfinish(band.deflated);
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.insert(out.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                           std::uint8_t(v)});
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
    putU32(out, libdeflate_crc32(0, out.data() + start, out.size() - start));
}

}  // namespace

bool findFinalBlock(const std::uint8_t* data, std::size_t size, std::size_t& headerBit,
                    std::size_t& endBit) {
    BitReader in(data, size);
    static const auto fixed = [] {
        std::pair<Huffman, Huffman> codes;
        std::uint8_t lengths[288];
        std::fill(lengths, lengths + 144, 8);
        std::fill(lengths + 144, lengths + 256, 9);
        std::fill(lengths + 256, lengths + 280, 7);
        std::fill(lengths + 280, lengths + 288, 8);
        codes.first.build(lengths, 288);
        std::fill(lengths, lengths + 30, 5);
        codes.second.build(lengths, 30);
        return codes;
    }();
    auto dynamic = std::make_unique<std::pair<Huffman, Huffman>>();
    for (;;) {
        const std::size_t header = in.bit();
        const bool final = in.take(1) != 0;
        const std::uint32_t type = in.take(2);
        if (type == 0) {
            in.alignToByte();
            const std::uint32_t length = in.take(16);
            const std::uint32_t check = in.take(16);
            if ((length ^ check) != 0xFFFF) return false;
            in.skip(std::size_t{length} * 8);
        } else if (type == 1) {
            if (!skipCodes(in, fixed.first, fixed.second)) return false;
        } else if (type == 2) {
            if (!readDynamicCodes(in, dynamic->first, dynamic->second) ||
                !skipCodes(in, dynamic->first, dynamic->second))
                return false;
        } else {
            return false;
        }
        if (in.overrun()) return false;
        if (final) {
            headerBit = header;
            endBit = in.bit();
            return true;
        }
    }
}

std::vector<std::uint8_t> encodeMapPng(const eng::Image& picture, int threads) {
    if (picture.empty()) return {};
    const std::uint64_t pixels = std::uint64_t(picture.width) * std::uint64_t(picture.height);
    if (pixels > eng::kMaxImagePixels || picture.rgba.size() < pixels * 4) return {};
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
    return encodeMapPng(
        picture.width, picture.height,
        [&](int firstRow, int endRow, std::uint8_t* rows, std::size_t stride) {
            for (int y = firstRow; y < endRow; ++y)
                std::memcpy(rows + static_cast<std::size_t>(y - firstRow) * stride,
                            picture.rgba.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
        },
        threads);
}

std::vector<std::uint8_t> encodeMapPng(int width, int height, const RowSource& source,
                                       int threads) {
    if (width <= 0 || height <= 0 || !source) return {};
    if (std::uint64_t(width) * std::uint64_t(height) > eng::kMaxImagePixels) return {};
    const std::size_t lineBytes = static_cast<std::size_t>(width) * 4 + 1;
    const std::size_t rowCount = static_cast<std::size_t>(height);
    std::size_t bandCount = (lineBytes * rowCount + kBandBytes - 1) / kBandBytes;
    if (bandCount > 1) bandCount = (bandCount + kBandMultiple - 1) / kBandMultiple * kBandMultiple;
    bandCount = std::min(bandCount, rowCount);
    std::vector<Band> bands(bandCount);
    for (std::size_t i = 0; i < bandCount; ++i) {
        bands[i].firstRow = static_cast<int>(rowCount * i / bandCount);
        bands[i].endRow = static_cast<int>(rowCount * (i + 1) / bandCount);
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        Worker worker;
        for (std::size_t i; (i = next.fetch_add(1)) < bandCount;)
            deflateBand(width, source, bands[i], i + 1 == bandCount, worker);
    };
    const std::size_t helpers =
        std::min<std::size_t>(bandCount, static_cast<std::size_t>(eng::pngThreads(threads))) - 1;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    std::size_t size = 64;
    std::uint32_t adler = 1;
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
    putU32(header, static_cast<std::uint32_t>(width));
    putU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no interlace
    putChunk(out, "IHDR", nullptr, 0, header.data(), header.size(), nullptr, 0);
    // The zlib header: deflate with a 32 KiB window, "default" level class (the bands' levels
    // differ; a decoder does not read it), and its check bits.
    const std::uint8_t zhead[2] = {0x78, 0x9C};
    std::uint8_t ztail[4];
    for (int i = 0; i < 4; ++i) ztail[i] = static_cast<std::uint8_t>(adler >> (24 - 8 * i));
    for (std::size_t i = 0; i < bandCount; ++i) {
        const bool first = i == 0, last = i + 1 == bandCount;
        putChunk(out, "IDAT", zhead, first ? 2 : 0, bands[i].deflated.data(),
                 bands[i].deflated.size(), ztail, last ? 4 : 0);
    }
    putChunk(out, "IEND", nullptr, 0, nullptr, 0, nullptr, 0);
    return out;
}

}  // namespace maprender
