/*
 * Converts between UTF-8 and UTF-16 in one pass each way, replacing what is malformed and carrying
 * on. Decoding looks up each lead byte for the sequence length and the range of its second byte,
 * gathers six bits per continuation byte and splits large values into surrogate pairs. Encoding
 * joins such pairs again and writes one to four bytes per code point.
 */
#include "host/Utf16.h"

#include <cstdint>

namespace host {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The allowed range of the second byte depends on the lead byte: that is what rules out
// overlong forms, encoded surrogates and values past U+10FFFF.
struct LeadInfo {
    int length;  // 0: the byte cannot start a sequence
    std::uint8_t secondLo, secondHi;
};

LeadInfo leadInfo(std::uint8_t b) {
    if (b < 0x80) return {1, 0, 0};
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin overlong forms.
    if (b < 0xC2) return {0, 0, 0};
    if (b < 0xE0) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b < 0xF0) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b < 0xF4) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Expects a value up to 0x10FFFF that is no surrogate; the caller sees to both. U+20AC becomes E2
// 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no sequence gives more units than it has bytes.
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const LeadInfo lead = leadInfo(s[i]);
        if (lead.length == 1) {
            out += static_cast<char16_t>(s[i++]);
            continue;
        }
        if (lead.length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        // Strips the length marker from the lead byte: for length 3 the mask is 0x0F, so 0xE2
        // leaves 2.
        char32_t cp = s[i] & (0xFF >> (lead.length + 1));
        std::size_t k = 1;
        for (; k < static_cast<std::size_t>(lead.length); ++k) {
            if (i + k >= n) break;
            const std::uint8_t b = s[i + k];
            const std::uint8_t lo = k == 1 ? lead.secondLo : 0x80;
            const std::uint8_t hi = k == 1 ? lead.secondHi : 0xBF;
            if (b < lo || b > hi) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        // E2 82 41 stops with k at 2: one replacement, then 0x41 is read as "A". ED A0 80 stops
        // with k at 1, and the two bytes left over each give a replacement of their own.
        if (k < static_cast<std::size_t>(lead.length)) {
            // The bytes read so far are the maximal ill-formed part; the byte that broke
            // the sequence is looked at again as a possible start.
            out += kReplacement;
            i += k;
            continue;
        }
        i += k;
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // U+1F600 leaves 0xF600: the top ten bits, 0x3D, give D83D and the low ten, 0x200,
            // give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t c = utf16[i];
        // The bounds test comes before the look at the next unit, so a high surrogate at the very
        // end falls through to the replacement.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

}  // namespace host
