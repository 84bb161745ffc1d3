// Any text as a BMFont .fnt file: parsing it and asking for every glyph and kerning pair it
// names must not crash or hang, and what comes out stays inside the clamps the reader
// promises.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/BMFont.h"

namespace {

constexpr int kMetric = 1 << 16;
// Both ends count as inside. The default lower end admits negative values such as offsets; callers
// pass 0 for sizes and positions that must not be negative.
bool inRange(int v, int lo = -kMetric) {
    return v >= lo && v <= kMetric;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::BMFontData font = eng::parseBMFont(text);
    // Being volatile, the sink forces every value added to it to be read, so the compiler cannot
    // drop the reads that a sanitizer build should check.
    volatile long long sink = font.lineHeight + font.base + font.size + font.scaleW + font.scaleH;
    sink = sink + static_cast<long long>(font.isValid()) + static_cast<long long>(font.face.size());
    if (!inRange(font.lineHeight, 0) || !inRange(font.base) || !inRange(font.size) ||
        !inRange(font.scaleW, 0) || !inRange(font.scaleH, 0) || font.pages.size() > 256)
        __builtin_trap();
    for (const auto& [id, page] : font.pages)
        sink = sink + id + static_cast<long long>(page.size());
    for (const auto& [id, glyph] : font.glyphs) {
        // The lookup must agree with the container being walked: the glyph is found under its key
        // and carries that same id, which may not pass 0x10FFFF, the last Unicode code point.
        const eng::BMFontGlyph* found = font.findGlyph(id);
        if (!found || found->id != id || id > 0x10FFFF) __builtin_trap();
        if (!inRange(glyph.x, 0) || !inRange(glyph.y, 0) || !inRange(glyph.width, 0) ||
            !inRange(glyph.height, 0) || !inRange(glyph.xoffset) || !inRange(glyph.yoffset) ||
            !inRange(glyph.xadvance) || !inRange(glyph.page, 0))
            __builtin_trap();
        sink = sink + found->x + found->y + found->width + found->height + found->xadvance +
               found->xoffset + found->yoffset + found->page;
    }
    for (const auto& [pair, amount] : font.kernings) {
        // A pair's key holds the first character in the upper 32 bits and the second in the lower:
        // 65 then 86 is stored as (65 << 32) | 86 and must come apart into the same two numbers.
        const auto first = static_cast<std::uint32_t>(pair >> 32);
        const auto second = static_cast<std::uint32_t>(pair & 0xffffffffu);
        if (font.kerningAmount(first, second) != amount) __builtin_trap();
    }
    (void)sink;
    return 0;
}
