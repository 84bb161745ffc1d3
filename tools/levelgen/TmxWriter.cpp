/*
 * Turns a grid of tile gids into TMX text and reads such text back. On the way out, the gids
 * become bytes, then a zlib stream, then base64, and tmxText wraps the result in the map, tileset
 * and layer elements. parseTmx undoes those steps in reverse, checking size and characters before
 * it decodes. The two directions share no state, only the format, so a change to the byte order or
 * the data tag on one side needs the same change on the other.
 */
#include "levelgen/TmxWriter.h"

#include <zlib.h>

#include <cctype>
#include <cstring>

namespace levels {

std::string base64ZlibGids(const std::vector<std::uint32_t>& gids) {
    std::vector<unsigned char> raw;
    raw.reserve(gids.size() * 4);
    // Each gid goes out as four bytes, lowest first, whatever the machine's own byte order: 91
    // becomes 91, 0, 0, 0. Flip bits sit at the top and land in the fourth byte.
    for (std::uint32_t g : gids)
        for (int s = 0; s < 32; s += 8) raw.push_back(static_cast<unsigned char>(g >> s));
    // compressBound gives the worst-case size; compress2 then overwrites size with the real
    // length, and the buffer is cut to it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(size);
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(size);
    static const char* kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < packed.size(); i += 3) {
        // Three bytes make four characters. Missing bytes at the end count as zero and their
        // characters become '=', so one leftover byte gives two characters and "==".
        const std::uint32_t n = std::uint32_t{packed[i]} << 16 |
                                (i + 1 < packed.size() ? std::uint32_t{packed[i + 1]} << 8 : 0u) |
                                (i + 2 < packed.size() ? std::uint32_t{packed[i + 2]} : 0u);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += i + 1 < packed.size() ? kAlphabet[n >> 6 & 63] : '=';
        out += i + 2 < packed.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::string tmxText(const LevelGrid& grid, const std::string& tilesetSource) {
    const std::string w = std::to_string(grid.width), h = std::to_string(grid.height);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out +=
        "<map version=\"1.10\" orientation=\"orthogonal\" "
        "renderorder=\"right-down\" width=\"" +
        w + "\" height=\"" + h +
        "\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" nextlayerid=\"2\" "
        "nextobjectid=\"1\">\n";
    if (grid.startDirection != 0)
        out += " <properties>\n  <property name=\"StartDirection\" value=\"" +
               std::to_string(grid.startDirection) + "\"/>\n </properties>\n";
    out += " <tileset firstgid=\"1\" source=\"" + tilesetSource + "\"/>\n";
    out += " <layer id=\"1\" name=\"Level\" width=\"" + w + "\" height=\"" + h + "\">\n";
    // parseTmx looks for this tag letter for letter, attribute order included.
    out += "  <data encoding=\"base64\" compression=\"zlib\">\n   ";
    out += base64ZlibGids(grid.gids);
    out += "\n  </data>\n </layer>\n</map>\n";
    return out;
}

namespace {

// The number in `key"N"` inside text[from, to), or -1.
int attribute(const std::string& text, std::size_t from, std::size_t to, const char* key) {
    const std::size_t at = text.find(key, from);
    // The search may run past the tag, so a match at or beyond its end counts as absent.
    if (at == std::string::npos || at >= to) return -1;
    std::size_t i = at + std::strlen(key);
    long long v = 0;
    const std::size_t digits = i;
    // The cap on v stops a long run of digits before it can overflow; the digit left over is then
    // not a quote, and the result is -1.
    for (; i < to && std::isdigit(static_cast<unsigned char>(text[i])) && v <= 1000000; ++i)
        v = v * 10 + (text[i] - '0');
    if (i == digits || i >= to || text[i] != '"') return -1;
    return static_cast<int>(v);
}

}  // namespace

// Plain searches, no std::regex: g++ 12 warns inside <regex> in the sanitized builds.
bool parseTmx(const std::string& text, LevelGrid& grid) {
    const std::size_t map = text.find("<map ");
    if (map == std::string::npos) return false;
    const std::size_t mapEnd = text.find('>', map);
    if (mapEnd == std::string::npos) return false;
    // The leading space in the key keeps " width" from matching inside "tilewidth".
    const int w = attribute(text, map, mapEnd, " width=\""),
              h = attribute(text, map, mapEnd, " height=\"");
    // At these limits width times height is at most 100,000,000, which still fits the int product
    // in LevelGrid.
    if (w <= 0 || h <= 0 || w > 100000 || h > 1000) return false;
    static const std::string kOpen = "<data encoding=\"base64\" compression=\"zlib\">";
    const std::size_t open = text.find(kOpen);
    if (open == std::string::npos) return false;
    const std::size_t close = text.find("</data>", open);
    if (close == std::string::npos) return false;
    std::size_t first = open + kOpen.size(), last = close;
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    if (first == last) return false;
    const std::string data = text.substr(first, last - first);
    for (char c : data)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/' && c != '=')
            return false;
    static const char* kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<unsigned char> bytes;
    // bits is the count of unread bits less 8, so a byte is ready once it reaches 0: the first
    // character gives -2, the second 4, and the byte is val >> 4.
    int val = 0, bits = -8;
    for (char c : data) {
        const char* p = std::strchr(kAlphabet, c);
        if (c == '=' || p == nullptr) break;
        // The mask drops bits already used, so the shift by 6 stays within an int.
        val = ((val << 6) | static_cast<int>(p - kAlphabet)) & 0xffffff;
        bits += 6;
        if (bits >= 0) {
            bytes.push_back(static_cast<unsigned char>((val >> bits) & 0xff));
            bits -= 8;
        }
    }
    std::vector<unsigned char> raw(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    uLongf size = static_cast<uLongf>(raw.size());
    // A stream that unpacks to more or fewer than four bytes per cell is refused.
    if (uncompress(raw.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())) != Z_OK ||
        size != raw.size())
        return false;
    // The caller's grid is first touched here, so a failed parse leaves it as it was.
    grid = LevelGrid(w, h);
    for (std::size_t i = 0; i < grid.gids.size(); ++i)
        grid.gids[i] = std::uint32_t{raw[4 * i]} | std::uint32_t{raw[4 * i + 1]} << 8 |
                       std::uint32_t{raw[4 * i + 2]} << 16 | std::uint32_t{raw[4 * i + 3]} << 24;
    grid.startDirection =
        text.find("name=\"StartDirection\" value=\"1\"") != std::string::npos ? 1 : 0;
    return true;
}

}  // namespace levels
