/*
 * Turns a level grid into the text of a Tiled map. tmxText writes the XML around a single layer
 * and passes the cell numbers to base64ZlibGids, which lays them out as bytes, compresses them and
 * encodes the result as text. Both work from their arguments alone and keep no state between
 * calls.
 */
#include "levelgen/TmxWriter.h"

#include <zlib.h>

namespace levels {

std::string base64ZlibGids(const std::vector<std::uint32_t>& gids) {
    std::vector<unsigned char> raw;
    raw.reserve(gids.size() * 4);
    // Each gid becomes four bytes, lowest first, whatever the machine's byte order: 0x40000001
    // gives 01 00 00 40.
    for (std::uint32_t g : gids)
        for (int s = 0; s < 32; s += 8) raw.push_back(static_cast<unsigned char>(g >> s));
    // compressBound gives the worst-case size, so the buffer can hold any result. compress2 then
    // overwrites size with the real length, which the resize below relies on.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(size);
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(size);
    static const char* kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < packed.size(); i += 3) {
        // Three bytes form one 24-bit number, cut into four 6-bit letters. Bytes past the end
        // count as zero and their letters become '=': a lone 0x78 gives 30 and 0, so "eA==".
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
    // firstgid 1 leaves gid 0 for an empty cell, which is what a new LevelGrid is filled with.
    out += " <tileset firstgid=\"1\" source=\"" + tilesetSource + "\"/>\n";
    out += " <layer id=\"1\" name=\"Level\" width=\"" + w + "\" height=\"" + h + "\">\n";
    out += "  <data encoding=\"base64\" compression=\"zlib\">\n   ";
    out += base64ZlibGids(grid.gids);
    out += "\n  </data>\n </layer>\n</map>\n";
    return out;
}

}  // namespace levels
