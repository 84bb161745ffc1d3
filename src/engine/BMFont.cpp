/*
 * Reads a text font description into glyph, kerning and page tables and caches the result by full
 * path. parseBMFont() cuts the text into lines, LineReader splits each into a tag and pairs, and
 * numbers pass through parseNumber() and then a clamp or a range check before they are stored.
 * BMFontConfiguration::create() loads the file, rejects data without a positive line height or a
 * page 0, and works out the image path. BMFontCache::getConfiguration() calls it only when the
 * path is not cached yet.
 */
#include "engine/BMFont.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

namespace {

// Metrics beyond this are not a font we made; clamping keeps layout arithmetic sane.
constexpr std::int64_t kMaxMetric = 1 << 16;
// The last Unicode code point; ids up to here fit the 32-bit glyph keys and each half of a kerning
// key.
constexpr std::int64_t kMaxGlyphId = 0x10FFFF;
constexpr int kMaxPages = 256;

// Sizes and positions pass lo = 0, while offsets and advances may be negative. The range fits in
// an int, so the cast loses nothing.
int clampMetric(std::int64_t v, std::int64_t lo = -kMaxMetric) {
    return static_cast<int>(std::clamp(v, lo, kMaxMetric));
}

// Numbers are read as 64 bits on every CPU (long is 32 bits on the 32-bit ones), and one too
// large for that counts as the largest, so an absurd value is rejected or clamped the same
// everywhere.
std::int64_t parseNumber(std::string_view s) {
    std::int64_t value = 0;
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // std::from_chars accepts a minus sign but not a plus. It stops at the first character that
    // does not fit an integer, so 12.5 reads as 12.
    if (begin != end && *begin == '+') ++begin;
    const auto res = std::from_chars(begin, end, value);
    if (res.ec == std::errc::result_out_of_range)
        return *begin == '-' ? std::numeric_limits<std::int64_t>::min()
                             : std::numeric_limits<std::int64_t>::max();
    if (res.ec != std::errc()) return 0;
    return value;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Splits "tag key=value key="quoted value" ..." into its tag and pairs.
struct LineReader {
    // The words and values handed out are views into this text, so they are valid only as long as
    // it is.
    std::string_view line;
    std::size_t pos = 0;

    void skipSpace() {
        while (pos < line.size() && isSpace(line[pos])) ++pos;
    }
    // Stops at a space or '=' without consuming it, so an empty result before the end of the line
    // means an '=' comes next.
    std::string_view word() {
        skipSpace();
        const std::size_t start = pos;
        while (pos < line.size() && !isSpace(line[pos]) && line[pos] != '=') ++pos;
        return line.substr(start, pos - start);
    }
    // Next key=value; false at the end of the line.
    bool next(std::string_view& key, std::string_view& value) {
        while (true) {
            skipSpace();
            if (pos >= line.size()) return false;
            key = word();
            // word() does not step over an '=', so without the increment this loop would never
            // end.
            if (key.empty()) {
                ++pos;  // a stray '='
                continue;
            }
            // A key with no '=' right behind it keeps an empty value, which reads as 0 for a
            // number. So x =5 gives x with no value, then a key named 5.
            value = {};
            if (pos < line.size() && line[pos] == '=') {
                ++pos;
                if (pos < line.size() && line[pos] == '"') {
                    // There are no escapes: the value runs to the next quote, or to the end of the
                    // line if none follows.
                    const std::size_t start = ++pos;
                    while (pos < line.size() && line[pos] != '"') ++pos;
                    value = line.substr(start, pos - start);
                    if (pos < line.size()) ++pos;
                } else {
                    const std::size_t start = pos;
                    while (pos < line.size() && !isSpace(line[pos])) ++pos;
                    value = line.substr(start, pos - start);
                }
            }
            return true;
        }
    }
};

std::uint64_t kerningKey(std::uint32_t first, std::uint32_t second) {
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. The pair
    // 65, 86 gives 65 x 2^32 + 86, and 86, 65 a different key.
    return (static_cast<std::uint64_t>(first) << 32) | second;
}

}  // namespace

const BMFontGlyph* BMFontData::findGlyph(std::uint32_t id) const {
    const auto it = glyphs.find(id);
    return it == glyphs.end() ? nullptr : &it->second;
}

int BMFontData::kerningAmount(std::uint32_t first, std::uint32_t second) const {
    if (kernings.empty()) return 0;
    const auto it = kernings.find(kerningKey(first, second));
    return it == kernings.end() ? 0 : it->second;
}

// Tags may come in any order, as no line depends on an earlier one. A repeated glyph id overwrites
// the earlier entry. Whether the font is usable is left to isValid().
BMFontData parseBMFont(std::string_view text) {
    BMFontData font;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        LineReader reader{text.substr(lineStart, lineEnd - lineStart)};
        // Steps over the newline; after a last line without one this lands past the end and ends
        // the loop.
        lineStart = lineEnd + 1;

        const std::string_view tag = reader.word();
        std::string_view key, value;
        if (tag == "info") {
            while (reader.next(key, value)) {
                if (key == "face")
                    font.face = std::string(value);
                else if (key == "size")
                    font.size = clampMetric(parseNumber(value));
            }
        } else if (tag == "common") {
            while (reader.next(key, value)) {
                const std::int64_t v = parseNumber(value);
                if (key == "lineHeight")
                    font.lineHeight = clampMetric(v, 0);
                else if (key == "base")
                    font.base = clampMetric(v);
                else if (key == "scaleW")
                    font.scaleW = clampMetric(v, 0);
                else if (key == "scaleH")
                    font.scaleH = clampMetric(v, 0);
            }
        } else if (tag == "page") {
            // Stays -1 when the line has no id, which the check below rejects.
            std::int64_t id = -1;
            std::string file;
            bool hasFile = false;
            while (reader.next(key, value)) {
                if (key == "id")
                    id = parseNumber(value);
                else if (key == "file") {
                    file = std::string(value);
                    hasFile = true;
                }
            }
            if (id >= 0 && id < kMaxPages && hasFile && !file.empty()) {
                font.pages[static_cast<int>(id)] = std::move(file);
            }
        } else if (tag == "char") {
            BMFontGlyph g;
            std::int64_t id = -1;
            while (reader.next(key, value)) {
                const std::int64_t v = parseNumber(value);
                if (key == "id")
                    id = v;
                else if (key == "x")
                    g.x = clampMetric(v, 0);
                else if (key == "y")
                    g.y = clampMetric(v, 0);
                else if (key == "width")
                    g.width = clampMetric(v, 0);
                else if (key == "height")
                    g.height = clampMetric(v, 0);
                else if (key == "xoffset")
                    g.xoffset = clampMetric(v);
                else if (key == "yoffset")
                    g.yoffset = clampMetric(v);
                else if (key == "xadvance")
                    g.xadvance = clampMetric(v);
                else if (key == "page")
                    g.page = clampMetric(v, 0);
            }
            // An id out of range is dropped, not clamped, since clamping would file different
            // glyphs under one id.
            if (id >= 0 && id <= kMaxGlyphId) {
                g.id = static_cast<std::uint32_t>(id);
                font.glyphs[g.id] = g;
            }
        } else if (tag == "kerning") {
            std::int64_t first = -1, second = -1, amount = 0;
            while (reader.next(key, value)) {
                if (key == "first")
                    first = parseNumber(value);
                else if (key == "second")
                    second = parseNumber(value);
                else if (key == "amount")
                    amount = parseNumber(value);
            }
            // A zero amount needs no entry, as kerningAmount() returns 0 for unknown pairs.
            if (first >= 0 && first <= kMaxGlyphId && second >= 0 && second <= kMaxGlyphId &&
                amount != 0) {
                font.kernings[kerningKey(static_cast<std::uint32_t>(first),
                                         static_cast<std::uint32_t>(second))] = clampMetric(amount);
            }
        }
    }
    return font;
}

namespace {

// The page image's path: next to the font, never outside its folder tree.
std::string resolvePage(const std::string& fntFullPath, const std::string& page) {
    std::string name = page;
    // Leaves one kind of separator, so the checks below need to look only for '/'.
    std::replace(name.begin(), name.end(), '\\', '/');
    bool unsafe = name.empty() || name.front() == '/' || name.find(':') != std::string::npos;
    // Compares whole path segments: ../a.png is caught, while a..b.png passes.
    for (std::size_t start = 0; !unsafe && start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) unsafe = true;
        start = end + 1;
    }
    if (unsafe) {
        // For example C:\art\a.png, by now C:/art/a.png, becomes a.png.
        const std::size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        if (name == ".." || name == ".") name.clear();
        const std::size_t colon = name.find_last_of(':');
        if (colon != std::string::npos) name = name.substr(colon + 1);
    }
    if (name.empty()) return {};
    return FileUtils::directoryOf(fntFullPath) + name;
}

}  // namespace

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile) {
    const FileUtils& files = FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(fntFile);
    const std::string text = files.getStringFromFile(fullPath);
    if (text.empty()) {
        warn("missing font: %s", fntFile.c_str());
        return nullptr;
    }
    BMFontData data = parseBMFont(text);
    if (!data.isValid()) {
        warn("unreadable font: %s", fullPath.c_str());
        return nullptr;
    }
    return createAutoreleased<BMFontConfiguration>(initBy, [&](BMFontConfiguration& config) {
        // isValid() has made sure that page 0 exists, so [] adds no entry. The page name must be
        // read before the next line moves data away.
        config.atlasPath_ = resolvePage(fullPath, data.pages[0]);
        config.data_ = std::move(data);
        return true;
    });
}

BMFontCache& BMFontCache::getInstance() {
    static BMFontCache cache;
    return cache;
}

BMFontConfiguration* BMFontCache::getConfiguration(const std::string& fntFile) {
    const std::string key = FileUtils::getInstance().fullPathForFilename(fntFile);
    const auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    BMFontConfiguration* config = BMFontConfiguration::create(key);
    // The map's RefPtr keeps the configuration alive for later calls.
    if (config) fonts_.emplace(key, config);
    return config;
}

void BMFontCache::removeConfiguration(const std::string& fntFile) {
    // Drops only the cache's reference; a holder with its own RefPtr keeps the configuration.
    fonts_.erase(FileUtils::getInstance().fullPathForFilename(fntFile));
}

void BMFontCache::clear() {
    fonts_.clear();
}

}  // namespace eng
