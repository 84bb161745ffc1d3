#include "engine/sdl/SoftwarePixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include <sched.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::softpix {

namespace {

// A pixel's four channels, one in each 16-bit lane of a 64-bit word (blue lowest), so one
// multiplication weighs all four and the lanes have room for a product of two bytes.
constexpr std::uint64_t kLanes = 0x00FF00FF00FF00FFull;

std::uint64_t spread(std::uint32_t p) {
    std::uint64_t x = p;
    x = (x | x << 16) & 0x0000FFFF0000FFFFull;
    return (x | x << 8) & kLanes;
}

std::uint32_t gather(std::uint64_t x) {
    x &= kLanes;
    x = (x | x >> 8) & 0x0000FFFF0000FFFFull;
    return static_cast<std::uint32_t>(x | x >> 16);
}

// Each lane (at most 255 * 255) divided by 255, rounded down.
std::uint64_t div255(std::uint64_t x) {
    return ((x + 0x0001000100010001ull + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// a + (b - a) * f / 256 in every lane, f in 0..256.
[[maybe_unused]] std::uint64_t lerp(std::uint64_t a, std::uint64_t b, unsigned f) {
    return ((a * (256u - f) + b * f) >> 8) & kLanes;
}

unsigned div255(unsigned x) {
    return (x + 1 + (x >> 8)) >> 8;
}

std::uint32_t* rowOf(const Pixels& p, int y) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(p.data) +
                                            static_cast<std::ptrdiff_t>(y) * p.pitch);
}

const std::uint32_t* rowOf(const SourcePixels& p, int y) {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(p.data) +
                                                  static_cast<std::ptrdiff_t>(y) * p.pitch);
}

Box clipped(Box b, int width, int height) {
    b.x0 = std::max(b.x0, 0);
    b.y0 = std::max(b.y0, 0);
    b.x1 = std::min(b.x1, width);
    b.y1 = std::min(b.y1, height);
    return b;
}

// The straight-alpha texel `s` (alpha already faded) over the pixel at `d`.
void blendOver(std::uint32_t* d, std::uint32_t s) {
    const unsigned a = s >> 24;
    if (a == 0) return;
    if (a == 255) {
        *d = s;
        return;
    }
    // The alpha lane takes 255 in the source, so it comes out a + dstAlpha * (255 - a) / 255.
    const std::uint64_t src = spread(s | 0xFF000000u);
    *d = gather(div255(src * a + spread(*d) * (255u - a)));
}

// Narrows the centres x + 0.5 of a row to those where base + slope * x lies in [lo, hi).
void keepWithin(double base, double slope, double lo, double hi, double& from, double& to) {
    if (slope == 0) {
        if (base < lo || base >= hi) to = from;
        return;
    }
    double a = (lo - base) / slope, b = (hi - base) / slope;
    if (a > b) std::swap(a, b);
    from = std::max(from, a);
    to = std::min(to, b);
}

#if defined(__SSE2__)
// The same sums as spread / lerp / div255 above, a pixel's four channels in the low four
// 16-bit lanes of an SSE register.
__m128i lanesOf(std::uint32_t p) {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), _mm_setzero_si128());
}

std::uint32_t pixelOf(__m128i lanes) {
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
}

__m128i div255(__m128i x) {
    const __m128i one = _mm_set1_epi16(1);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// Two texels side by side, each in four 16-bit lanes.
__m128i pairOf(std::uint32_t left, std::uint32_t right) {
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(left)),
                                                _mm_cvtsi32_si128(static_cast<int>(right))),
                             _mm_setzero_si128());
}

// The bilinear texel from the texel pairs above and below the point: the two rows weighed
// by fy, then the two columns by fx (both 0..255, in 256ths).
__m128i bilinear(__m128i top, __m128i bottom, unsigned fx, unsigned fy) {
    const __m128i rows = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - fy))),
                      _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(fy)))),
        8);
    const __m128i weights = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - fx)),
                                               _mm_set1_epi16(static_cast<short>(fx)));
    const __m128i weighed = _mm_mullo_epi16(rows, weights);
    return _mm_srli_epi16(_mm_add_epi16(weighed, _mm_srli_si128(weighed, 8)), 8);
}

// `s` (lanes, alpha `a` in 1..254) over the pixel at `d`.
void blendLanes(std::uint32_t* d, __m128i s, unsigned a) {
    s = _mm_insert_epi16(s, 255, 3);
    const __m128i x =
        _mm_add_epi16(_mm_mullo_epi16(s, _mm_set1_epi16(static_cast<short>(a))),
                      _mm_mullo_epi16(lanesOf(*d), _mm_set1_epi16(static_cast<short>(255 - a))));
    *d = pixelOf(div255(x));
}
#endif

template <bool kNearest, bool kFaded>
void mapRow(std::uint32_t* out, int count, const SourcePixels& source, long long u, long long v,
            long long du, long long dv, int u0, int v0, int u1, int v1, unsigned opacity) {
    // u and v in texels with 16 fraction bits; [u0, u1] x [v0, v1] the part's texels.
#if defined(__SSE2__)
    if constexpr (!kNearest) {
        // Two pixels at a time, one in each half of the registers: their four texels
        // weighed by fy (above against below), then by fx (left against right), then
        // blended; a texel of alpha 0 leaves the pixel as it was, one of 255 replaces it.
        const __m128i zero = _mm_setzero_si128();
        const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
        const __m128i all = _mm_set1_epi16(255), full = _mm_set1_epi16(256);
        const __m128i fade = _mm_set1_epi16(static_cast<short>(opacity));
        auto twoOf = [&](std::uint32_t a, std::uint32_t b) {
            return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)),
                                                        _mm_cvtsi32_si128(static_cast<int>(b))),
                                     zero);
        };
        // Pixels [from, to) two at a time; with kClamp false all their texels lie inside
        // the part, so none needs holding to its edges.
        const long long uStart = u, vStart = v;
        auto pairs = [&](auto clamp, int from, int to) {
            constexpr bool kClamp = decltype(clamp)::value;
            for (int i = from; i + 1 < to; i += 2) {
                std::uint32_t p[2][4];  // per pixel: above-left, above-right, below-left, -right
                unsigned fx[2], fy[2];
                for (int k = 0; k < 2; ++k) {
                    const long long su = uStart + (i + k) * du - 0x8000;
                    const long long sv = vStart + (i + k) * dv - 0x8000;
                    int x = static_cast<int>(su >> 16), y = static_cast<int>(sv >> 16);
                    int xb = x + 1, yb = y + 1;
                    if constexpr (kClamp) {
                        xb = std::clamp(xb, u0, u1);
                        yb = std::clamp(yb, v0, v1);
                        x = std::clamp(x, u0, u1);
                        y = std::clamp(y, v0, v1);
                    }
                    const std::uint32_t* above = rowOf(source, y);
                    const std::uint32_t* below = rowOf(source, yb);
                    p[k][0] = above[x];
                    p[k][1] = above[xb];
                    p[k][2] = below[x];
                    p[k][3] = below[xb];
                    fx[k] = static_cast<unsigned>(su >> 8) & 0xFF;
                    fy[k] = static_cast<unsigned>(sv >> 8) & 0xFF;
                }
                if ((p[0][0] | p[0][1] | p[0][2] | p[0][3] | p[1][0] | p[1][1] | p[1][2] |
                     p[1][3]) < 0x01000000u)
                    continue;  // all clear
                const __m128i wy = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(fy[0])),
                                                      _mm_set1_epi16(static_cast<short>(fy[1])));
                const __m128i wx = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(fx[0])),
                                                      _mm_set1_epi16(static_cast<short>(fx[1])));
                const __m128i wy0 = _mm_sub_epi16(full, wy), wx0 = _mm_sub_epi16(full, wx);
                const __m128i left =
                    _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(twoOf(p[0][0], p[1][0]), wy0),
                                                 _mm_mullo_epi16(twoOf(p[0][2], p[1][2]), wy)),
                                   8);
                const __m128i right =
                    _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(twoOf(p[0][1], p[1][1]), wy0),
                                                 _mm_mullo_epi16(twoOf(p[0][3], p[1][3]), wy)),
                                   8);
                __m128i src = _mm_srli_epi16(
                    _mm_add_epi16(_mm_mullo_epi16(left, wx0), _mm_mullo_epi16(right, wx)), 8);
                __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
                if constexpr (kFaded) a = div255(_mm_mullo_epi16(a, fade));
                src = _mm_or_si128(src, alphaLanes);
                const __m128i dst = _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + i)), zero);
                const __m128i mixed = div255(_mm_add_epi16(
                    _mm_mullo_epi16(src, a), _mm_mullo_epi16(dst, _mm_sub_epi16(all, a))));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                                 _mm_packus_epi16(mixed, mixed));
            }
        };
        // The pixels whose four texels all lie inside the part: a range of the row, as the
        // point moves on a line. Worked out in doubles and narrowed by a pixel each side,
        // which only leaves a pixel or two to the holding way.
        double inFrom = 0, inTo = count;
        auto narrow = [&](long long start, long long step, int lo, int hi) {
            // lo * 65536 <= start - 0x8000 + i * step < hi * 65536
            const double a =
                static_cast<double>(lo) * 65536.0 - static_cast<double>(start - 0x8000);
            const double b =
                static_cast<double>(hi) * 65536.0 - static_cast<double>(start - 0x8000);
            if (step == 0) {
                if (a > 0 || b <= 0) inTo = inFrom;
                return;
            }
            double from = a / static_cast<double>(step), to = b / static_cast<double>(step);
            if (from > to) std::swap(from, to);
            inFrom = std::max(inFrom, from);
            inTo = std::min(inTo, to);
        };
        narrow(u, du, u0, u1);
        narrow(v, dv, v0, v1);
        // Segments of whole pairs, so they meet on the same pixels.
        const int even = count & ~1;
        int inside0 = std::clamp(static_cast<int>(std::ceil(inFrom)) + 1, 0, even);
        inside0 = std::min(inside0 + (inside0 & 1), even);
        int inside1 = std::clamp(static_cast<int>(std::floor(inTo)) - 1, inside0, even);
        inside1 = inside0 + (inside1 - inside0) / 2 * 2;
        pairs(std::true_type{}, 0, inside0);
        pairs(std::false_type{}, inside0, inside1);
        pairs(std::true_type{}, inside1, even);
        int i = even;
        u = uStart + i * du;
        v = vStart + i * dv;
        // The last pixel of an odd row.
        int cellX = -1 << 30, cellY = 0;
        bool clear = true;
        __m128i top = _mm_setzero_si128(), bottom = top;
        for (; i < count; ++i, u += du, v += dv) {
            const long long su = u - 0x8000, sv = v - 0x8000;
            const int x = static_cast<int>(su >> 16), y = static_cast<int>(sv >> 16);
            if (x != cellX || y != cellY) {
                cellX = x;
                cellY = y;
                const int xa = std::clamp(x, u0, u1), xb = std::clamp(x + 1, u0, u1);
                const int ya = std::clamp(y, v0, v1), yb = std::clamp(y + 1, v0, v1);
                const std::uint32_t* above = rowOf(source, ya);
                const std::uint32_t* below = rowOf(source, yb);
                const std::uint32_t p00 = above[xa], p01 = above[xb];
                const std::uint32_t p10 = below[xa], p11 = below[xb];
                clear = (p00 | p01 | p10 | p11) < 0x01000000u;
                top = pairOf(p00, p01);
                bottom = pairOf(p10, p11);
            }
            if (clear) continue;
            const unsigned fx = static_cast<unsigned>(su >> 8) & 0xFF;
            const unsigned fy = static_cast<unsigned>(sv >> 8) & 0xFF;
            const __m128i lanes = bilinear(top, bottom, fx, fy);
            unsigned a = static_cast<unsigned>(_mm_extract_epi16(lanes, 3));
            if constexpr (kFaded) a = div255(a * opacity);
            if (a == 0) continue;
            if (a == 255)
                out[i] = pixelOf(lanes);
            else
                blendLanes(out + i, lanes, a);
        }
        return;
    }
#endif
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        std::uint32_t s;
        if constexpr (kNearest) {
            const int x = std::clamp(static_cast<int>(u >> 16), u0, u1);
            const int y = std::clamp(static_cast<int>(v >> 16), v0, v1);
            s = rowOf(source, y)[x];
        } else {
            // The four texels whose centres surround the point.
            const long long su = u - 0x8000, sv = v - 0x8000;
            const int x = static_cast<int>(su >> 16), y = static_cast<int>(sv >> 16);
            const int xa = std::clamp(x, u0, u1), xb = std::clamp(x + 1, u0, u1);
            const int ya = std::clamp(y, v0, v1), yb = std::clamp(y + 1, v0, v1);
            const std::uint32_t* above = rowOf(source, ya);
            const std::uint32_t* below = rowOf(source, yb);
            const std::uint32_t p00 = above[xa], p01 = above[xb], p10 = below[xa], p11 = below[xb];
            if ((p00 | p01 | p10 | p11) < 0x01000000u) continue;  // all clear
            const unsigned fx = static_cast<unsigned>(su >> 8) & 0xFF;
            const unsigned fy = static_cast<unsigned>(sv >> 8) & 0xFF;
            // Above against below first, then left against right, as the SSE way weighs
            // them, so every machine draws the same pixels.
            s = gather(
                lerp(lerp(spread(p00), spread(p10), fy), lerp(spread(p01), spread(p11), fy), fx));
        }
        if constexpr (kFaded) {
            const unsigned a = (s >> 24) * opacity / 255u;
            s = (s & 0x00FFFFFFu) | a << 24;
        }
        blendOver(out + i, s);
    }
}

// Pictures with fewer pixels than this are not worth waking the helper for.
constexpr long long kSplitPixels = 512 * 512;

bool twoCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed) >= 2;
    return std::thread::hardware_concurrency() >= 2;
}

void runRows(RowSplit* split, const Box& box, const std::function<void(int, int)>& rows) {
    if (split && static_cast<long long>(box.x1 - box.x0) * (box.y1 - box.y0) >= kSplitPixels)
        split->run(box.y0, box.y1, rows);
    else
        rows(box.y0, box.y1);
}

}  // namespace

RowSplit::RowSplit() {
    if (twoCores()) helper_ = std::thread([this] { serve(); });
}

RowSplit::~RowSplit() {
    if (!helper_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    helper_.join();
}

void RowSplit::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || (job_ && next_ < count_); });
        if (quit_) return;
        const auto* job = job_;
        const int k = next_++;
        ++helping_;
        lock.unlock();
        (*job)(bandStart(k), bandStart(k + 1));
        lock.lock();
        --helping_;
        finished_.notify_one();
    }
}

int RowSplit::bandStart(int k) const {
    return y0_ + static_cast<int>(static_cast<long long>(y1_ - y0_) * k / count_);
}

void RowSplit::run(int y0, int y1, const std::function<void(int, int)>& rows) {
    // A few bands, taken in turn by whichever thread is free: when the helper is slow to
    // wake (a busy machine) the caller goes on alone, so sharing never costs more than a
    // band's time.
    constexpr int kBands = 8;
    if (!helper_.joinable() || y1 - y0 < kBands) {
        rows(y0, y1);
        return;
    }
    std::unique_lock lock(mutex_);
    job_ = &rows;
    y0_ = y0;
    y1_ = y1;
    count_ = kBands;
    next_ = 0;
    lock.unlock();
    wake_.notify_one();
    lock.lock();
    while (next_ < count_) {
        const int k = next_++;
        lock.unlock();
        rows(bandStart(k), bandStart(k + 1));
        lock.lock();
    }
    job_ = nullptr;
    finished_.wait(lock, [this] { return helping_ == 0; });
}

void blendFill(const Pixels& target, Box box, Color4B color, RowSplit* split) {
    box = clipped(box, target.width, target.height);
    if (box.x0 >= box.x1 || box.y0 >= box.y1 || color.a == 0) return;
    const unsigned a = color.a, keep = 255u - a;
    // What the colour adds to each byte of a pixel (blue, green, red, alpha in memory
    // order on a little-endian machine), repeated so the loop below runs on whole blocks
    // the compiler can do many bytes at a time.
    constexpr int kBlock = 64;
    std::uint8_t add[kBlock];
    const std::uint32_t addPixel = std::uint32_t{a} << 24 | div255(color.r * a) << 16 |
                                   div255(color.g * a) << 8 | div255(color.b * a);
    for (int i = 0; i < kBlock; i += 4)
        for (int k = 0; k < 4; ++k) add[i + k] = static_cast<std::uint8_t>(addPixel >> (8 * k));
    const int bytes = (box.x1 - box.x0) * 4;
    runRows(split, box, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            auto* p = reinterpret_cast<std::uint8_t*>(rowOf(target, y) + box.x0);
            int i = 0;
#if defined(__SSE2__)
            // Four pixels at a time, each byte in a 16-bit lane: byte * keep / 255 + add.
            const __m128i zero = _mm_setzero_si128();
            const __m128i factor = _mm_set1_epi16(static_cast<short>(keep));
            const __m128i plus =
                _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(addPixel)), zero);
            for (; i + 16 <= bytes; i += 16) {
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                const __m128i lo = _mm_add_epi16(
                    div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), factor)), plus);
                const __m128i hi = _mm_add_epi16(
                    div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), factor)), plus);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
            }
#endif
            for (; i + kBlock <= bytes; i += kBlock)
                for (int k = 0; k < kBlock; ++k)
                    p[i + k] = static_cast<std::uint8_t>(div255(p[i + k] * keep) + add[k]);
            for (; i < bytes; ++i)
                p[i] = static_cast<std::uint8_t>(div255(p[i] * keep) + add[i % kBlock]);
        }
    });
}

void blendCopy(const Pixels& target, Box clip, const SourcePixels& source, int x, int y,
               std::uint8_t opacity, RowSplit* split) {
    clip = clipped(clip, target.width, target.height);
    clip.x0 = std::max(clip.x0, x);
    clip.y0 = std::max(clip.y0, y);
    clip.x1 = std::min(clip.x1, x + source.width);
    clip.y1 = std::min(clip.y1, y + source.height);
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1 || opacity == 0) return;
    const int count = clip.x1 - clip.x0;
    runRows(split, clip, [&](int from, int to) {
        for (int row = from; row < to; ++row) {
            const std::uint32_t* s = rowOf(source, row - y) + (clip.x0 - x);
            std::uint32_t* d = rowOf(target, row) + clip.x0;
            int i = 0;
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
            const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
            const __m128i all = _mm_set1_epi16(255);
            const __m128i fade = _mm_set1_epi16(static_cast<short>(opacity));
            // Two pixels in 16-bit lanes: alpha (faded) spread over each pixel's lanes, the
            // source's alpha lane set to 255, then the blend.
            auto blendTwo = [&](__m128i src, __m128i dst) {
                __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
                if (opacity != 255) a = div255(_mm_mullo_epi16(a, fade));
                src = _mm_or_si128(src, alphaLanes);
                return div255(_mm_add_epi16(_mm_mullo_epi16(src, a),
                                            _mm_mullo_epi16(dst, _mm_sub_epi16(all, a))));
            };
            for (; i + 4 <= count; i += 4) {
                const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                const int clear =
                    _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, alphaBits), zero));
                if (clear == 0xFFFF) continue;
                if (opacity == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(
                                          _mm_and_si128(src, alphaBits), alphaBits)) == 0xFFFF) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
                    continue;
                }
                const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
                const __m128i lo =
                    blendTwo(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
                const __m128i hi =
                    blendTwo(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
            }
#endif
            for (; i < count; ++i) {
                std::uint32_t p = s[i];
                if (opacity != 255) p = (p & 0x00FFFFFFu) | div255((p >> 24) * opacity) << 24;
                blendOver(d + i, p);
            }
        }
    });
}

void drawMapped(const Pixels& target, Box clip, const SourcePixels& source, const TexelRect& part,
                const TexelMap& map, std::uint8_t opacity, bool nearest, RowSplit* split) {
    clip = clipped(clip, target.width, target.height);
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1 || opacity == 0) return;
    // The part's texels; its edges lie on whole texels but for float dust.
    constexpr double kDust = 1e-3;
    const int u0 = std::max(0, static_cast<int>(std::floor(part.u0 + kDust)));
    const int v0 = std::max(0, static_cast<int>(std::floor(part.v0 + kDust)));
    const int u1 = std::min(source.width, static_cast<int>(std::ceil(part.u1 - kDust))) - 1;
    const int v1 = std::min(source.height, static_cast<int>(std::ceil(part.v1 - kDust))) - 1;
    if (u1 < u0 || v1 < v0) return;
    constexpr double kOne = 65536.0;
    const long long du = std::llround(map.dudx * kOne), dv = std::llround(map.dvdx * kOne);
    auto* row = nearest ? (opacity == 255 ? &mapRow<true, false> : &mapRow<true, true>)
                        : (opacity == 255 ? &mapRow<false, false> : &mapRow<false, true>);
    runRows(split, clip, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const double cy = y + 0.5;
            const double uRow = map.u0 + map.dudy * cy, vRow = map.v0 + map.dvdy * cy;
            // The centres of this row that fall inside the part.
            double from = clip.x0 + 0.5, to = clip.x1 + 0.5;
            keepWithin(uRow, map.dudx, part.u0, part.u1, from, to);
            keepWithin(vRow, map.dvdx, part.v0, part.v1, from, to);
            const int x0 = std::max(clip.x0, static_cast<int>(std::ceil(from - 0.5)));
            const int x1 = std::min(clip.x1, static_cast<int>(std::ceil(to - 0.5)));
            if (x0 >= x1) continue;
            const double cx = x0 + 0.5;
            const long long u = std::llround((uRow + map.dudx * cx) * kOne);
            const long long v = std::llround((vRow + map.dvdx * cx) * kOne);
            row(rowOf(target, y) + x0, x1 - x0, source, u, v, du, dv, u0, v0, u1, v1, opacity);
        }
    });
}

}  // namespace eng::softpix
