/*
 * Writes the files a level designer opens in Tiled: one tileset per theme, a project file, a
 * starter level and a readme. The tilesets are built from tileCatalogue, the same mapping the
 * sheet renderer uses, so descriptions and pictures stay in step. The starter level goes through
 * three stages: a grid of gids, little-endian bytes compressed with zlib, and base64 text inside
 * the map's XML. writeTiled is the entry point and sends the finished strings to the Output;
 * base64 is also offered to other code.
 */
#include "Tiled.h"

#include <zlib.h>

#include <sstream>
#include <vector>

#include "Theme.h"
#include "Tiles.h"

namespace assetgen {

// Turns three bytes at a time into four characters and pads the end with '=', so the length of the
// result is a multiple of four. Empty input gives an empty string.
std::string base64(const std::string& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size rather than i < size - 2, because the unsigned subtraction would
    // wrap round for inputs of fewer than two bytes.
    for (; i + 2 < in.size(); i += 3) {
        // The cast to an unsigned byte comes first: where char is signed, a byte of 0x80 or more
        // would otherwise sign-extend and flood the upper bits of v.
        const unsigned v = (unsigned(std::uint8_t(in[i])) << 16) |
                           (unsigned(std::uint8_t(in[i + 1])) << 8) | std::uint8_t(in[i + 2]);
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += t[v & 63];
    }
    // One or two bytes are left over. "Ma" gives v = 0x4D6100, whose 6-bit groups 19, 22 and 4
    // become "TWE", and one '=' completes it; a single byte ends in two.
    if (i < in.size()) {
        unsigned v = unsigned(std::uint8_t(in[i])) << 16;
        if (i + 1 < in.size()) v |= unsigned(std::uint8_t(in[i + 1])) << 8;
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += i + 1 < in.size() ? t[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

namespace {

// Makes text fit for a double-quoted XML attribute. It works character by character, so the '&' it
// inserts is not escaped a second time.
std::string xmlEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '&':
                o += "&amp;";
                break;
            case '<':
                o += "&lt;";
                break;
            case '>':
                o += "&gt;";
                break;
            case '"':
                o += "&quot;";
                break;
            default:
                o += c;
        }
    }
    return o;
}

// Builds the .tsx text for one theme. The tile count covers the whole sheet, 256 / 32 * 16 = 128
// for Cartoon and 256 for the others, even though cells without art get no tile element.
std::string tileset(Theme theme) {
    const std::string name = themeName(theme);
    const int h = sheetHeight(theme);
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<tileset version=\"1.10\" name=\"" << name
      << "\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"" << (h / 32) * 16
      << "\" columns=\"16\">\n"
      << " <image source=\"../Graphics/SD/" << name << "SpriteSheet.png\" width=\"512\" height=\""
      << h << "\"/>\n";
    // A gid counts as usable in levels when it shows its own kind and lies within 1 to 120.
    // Futuristic 121 fails the first test, being a frame of kind 2; Cartoon 121 fails the second.
    for (const TileEntry& e : tileCatalogue(theme)) {
        // Frames and second-backdrop art are set by the game while it plays; a level uses
        // the Cartoon numbering (the kind) and never these gids directly.
        const bool levelGid = e.gid == e.kindId && e.gid <= 120;
        // Tiled numbers the tiles inside a tileset from 0 while gids start at 1, hence the minus
        // one.
        o << " <tile id=\"" << e.gid - 1 << "\" type=\"" << e.kind << "\">\n  <properties>\n"
          << "   <property name=\"kind\" type=\"int\" value=\"" << e.kindId << "\"/>\n"
          << "   <property name=\"what\" value=\"" << xmlEscape(e.name) << "\"/>\n"
          << "   <property name=\"solid\" type=\"bool\" value=\"" << (e.solid ? "true" : "false")
          << "\"/>\n"
          << "   <property name=\"useInLevels\" type=\"bool\" value=\""
          << (levelGid ? "true" : "false") << "\"/>\n";
        if (e.kind == "obstacle")
            o << "   <property name=\"note\" value=\"collision follows the drawn shape; do not "
                 "flip or rotate\"/>\n";
        if (e.kind == "trigger")
            o << "   <property name=\"note\" value=\"invisible while playing\"/>\n";
        // Kind 90 is left out because it is the solid block; the floating switches and the panel
        // get the note.
        if (e.kind == "gravity" && e.kindId != 90)
            o << "   <property name=\"note\" value=\"acts when upright under normal gravity, or "
                 "flipped vertically under reversed gravity\"/>\n";
        o << "  </properties>\n </tile>\n";
    }
    o << "</tileset>\n";
    return o.str();
}

// Builds a 40 by 10 map whose layer data uses the encoding and compression named in its data
// element.
std::string levelTemplate() {
    // A short level: ground along the bottom, the ball start, a star, a spike and a sign.
    const int w = 40, h = 10;
    std::vector<std::uint32_t> gids(std::size_t(w) * h, 0);
    // Cells are stored row by row from the top: column 14, row 8 is index 8 * 40 + 14 = 334.
    auto at = [&](int c, int r) -> std::uint32_t& { return gids[std::size_t(r) * w + c]; };
    for (int c = 0; c < w; ++c) at(c, 9) = 91;
    // The end pieces replace the plain ground laid by the loop above, so they have to come after
    // it.
    at(0, 9) = 93;
    at(w - 1, 9) = 94;
    at(1, 8) = 1;
    at(8, 7) = 2;
    at(14, 8) = 4;
    at(20, 6) = 3;
    at(26, 8) = 18;
    at(32, 8) = 65;
    std::string raw;
    // Tiled's layer format wants four bytes per cell, lowest byte first: gid 91 becomes 5B 00 00
    // 00. The 400 cells make 1600 bytes.
    for (std::uint32_t g : gids)
        for (int k = 0; k < 4; ++k) raw.push_back(char((g >> (8 * k)) & 0xff));
    // compressBound gives the worst-case size for the buffer. compress2 then changes len to the
    // size really used, and the resize below cuts the unused zero bytes before they can be
    // encoded.
    uLongf len = compressBound(uLong(raw.size()));
    std::string z(len, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &len, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    z.resize(len);
    std::ostringstream o;
    // The embedded tileset starts at gid 1, so the numbers set above are Cartoon gids as they
    // stand. Its image height and tile count must agree with sheetHeight for Cartoon.
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" << w
      << "\" height=\"" << h
      << "\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" nextlayerid=\"2\" "
         "nextobjectid=\"1\">\n"
      << " <properties>\n  <property name=\"StartDirection\" value=\"0\"/>\n </properties>\n"
      << " <tileset firstgid=\"1\" name=\"Rollvex\" tilewidth=\"32\" tileheight=\"32\" "
         "tilecount=\"128\" columns=\"16\">\n"
      << "  <image source=\"../Graphics/SD/CartoonSpriteSheet.png\" width=\"512\" "
         "height=\"256\"/>\n"
      << " </tileset>\n"
      << " <layer id=\"1\" name=\"Level\" width=\"" << w << "\" height=\"" << h << "\">\n"
      << "  <data encoding=\"base64\" compression=\"zlib\">\n   " << base64(z) << "\n  </data>\n"
      << " </layer>\n</map>\n";
    return o.str();
}

// Folder paths are relative to the project file, which is written into Tiled/, so ../Levels is the
// folder beside it.
const char* kProject = R"({
    "automappingRulesFile": "",
    "commands": [],
    "compatibilityVersion": 1100,
    "extensionsPath": "extensions",
    "folders": [
        ".",
        "../Levels"
    ],
    "properties": [],
    "propertyTypes": []
}
)";

// The md delimiter is needed: the text contains a closing parenthesis followed by a quote, after
// "zlib compressed", and that would end a plain raw string there.
const char* kReadme = R"md(# Drawing levels in Tiled

Open `Rollvex3.tiled-project`, then copy `LevelTemplate.tmx` into `../Levels/` under the
level's name (for example `Level12.tmx`) and draw on its layer.

- The layer must be called `Level`; exactly one ball start (tile 1) per level. Its row sets
  the ball's height; its column does not matter.
- The layer format stays "Base64 (zlib compressed)" (Map > Map Properties > Tile Layer
  Format); the template is set up that way and Tiled keeps it when you save. The template
  embeds its tileset; the shipped levels use the shared `Cartoon.tsx` instead (`<tileset
  firstgid="1" source="../Tiled/Cartoon.tsx"/>`), which shows every tile's kind in Tiled.
  The game reads both.
- Levels are shared by all four themes. Use tiles 1 to 120 only: the tiles with
  `useInLevels = false` in the theme tilesets are animation frames and second-backdrop art
  that the game switches to by itself.
- Masked obstacles (4 to 14) collide with their drawn shape and are never flipped or
  rotated; pick the facing you need instead. Gravity switches read their vertical flip.
- The map property `StartDirection` is 0 (ball enters from the left) or 1 (from the right).
- The `.tsx` files name what every tile does (properties `kind`, `what`, `solid`). A level
  has one tile set: the template's embedded one, or `Cartoon.tsx` as the shipped levels
  have it; the other themes' `.tsx` files are for browsing their art.
)md";

}  // namespace

// The tilesets are named after themeName, and both the readme and the shipped levels refer to
// Cartoon.tsx by that name.
void writeTiled(Output& out) {
    for (Theme t : kThemes) out.text(std::string("Tiled/") + themeName(t) + ".tsx", tileset(t));
    out.text("Tiled/Rollvex3.tiled-project", kProject);
    out.text("Tiled/LevelTemplate.tmx", levelTemplate());
    out.text("Tiled/README.md", kReadme);
}

}  // namespace assetgen
