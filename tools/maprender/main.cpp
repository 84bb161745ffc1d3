// rollvex-maprender MAP.tmx OUT.png [--sheet IMAGE.png] [--scale S] [--threads N]
//
// Draws every tile layer of a level map at full size, through the game's own map classes,
// onto a transparent background: what the game would show with the whole level on screen.
// The tile set's own image (named relative to the map or its .tsx) is used unless --sheet
// names another, the way the game puts a theme's sheet on every level.

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ImageCodec.h"
#include "engine/Ref.h"
#include "engine/TextureCache.h"
#include "map/QTMXMap.h"
#include "maprender/MapPicture.h"
#include "maprender/MapPng.h"

namespace {

// Printed to stdout by --help and to stderr after a command line error. The ranges quoted here are
// enforced separately in main, so change both together.
constexpr const char* kUsage =
    "usage: rollvex-maprender MAP.tmx OUT.png [--sheet IMAGE.png] [--scale S] [--threads N]\n"
    "  --sheet IMAGE.png  draw every tile set from this image instead of its own\n"
    "  --scale S          picture size factor, 0 < S <= 64 (default 1)\n"
    "  --threads N        threads to draw and encode with, 1 to 256 (default: one per core)\n";

// Returns the exit status 1, for files and maps that cannot be used, so main can report and leave
// in one statement.
int fail(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "rollvex-maprender: %s: %s\n", what.c_str(), why.c_str());
    return 1;
}

// Exit status 2 marks a bad command line, so a script can tell it from the 1 that fail returns.
int usage(const std::string& why) {
    std::fprintf(stderr, "rollvex-maprender: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// Reads the whole file, or says why it cannot.
bool readFile(const std::string& path, std::string& text, std::string& why) {
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be queried gives false and is
    // reported as missing too.
    if (!std::filesystem::exists(path, ec)) {
        why = "no such file";
        return false;
    }
    // A directory can open as a stream on some systems and fail only when read, so it is refused
    // by kind first.
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = "not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot read";
        return false;
    }
    return true;
}

// The map reader accepts anything; the tool tells the designer what is wrong first.
bool checkMapFile(const std::string& path, std::string& why) {
    std::string text;
    if (!readFile(path, text, why)) return false;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        why = std::string("not readable XML (") + doc.ErrorStr() + ")";
        return false;
    }
    // Skips the XML declaration and comments before the root. Null when the document holds no
    // element at all, which the message then shows as <>.
    const tinyxml2::XMLElement* root = doc.FirstChildElement();
    if (root == nullptr || std::strcmp(root->Name(), "map") != 0) {
        why = std::string("not a TMX map (the root element is <") +
              (root != nullptr ? root->Name() : "") + ">, not <map>)";
        return false;
    }
    return true;
}

}  // namespace

// The whole command line is checked before any file is touched, and the output is opened only once
// the PNG is complete in memory, so a failure before that leaves an earlier picture in place.
int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::string sheet;
    float scale = 1.f;
    // 0 asks encodeMapPng for one thread per core; the option itself refuses 0, so only leaving it
    // out gives this.
    int threads = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--sheet" || arg == "--scale" || arg == "--threads") {
            if (i + 1 >= argc) return usage(arg + " needs a value");
            // The next argument is taken as the value even if it starts with a dash. A repeated
            // option overrides the earlier one.
            const std::string value = argv[++i];
            if (arg == "--sheet") {
                sheet = value;
                continue;
            }
            char* end = nullptr;
            if (arg == "--threads") {
                const long n = std::strtol(value.c_str(), &end, 10);
                // No digits leaves end at the start, and "8x" leaves it at the x. A number too big
                // for long is clamped by strtol and still fails the upper limit.
                if (end == value.c_str() || *end != '\0' || n < 1 || n > 256)
                    return usage("--threads wants a whole number from 1 to 256, not \"" + value +
                                 "\"");
                threads = static_cast<int>(n);
                continue;
            }
            const double s = std::strtod(value.c_str(), &end);
            // Written as !(s > 0) so that "nan", which strtod accepts, is refused as well; "inf"
            // falls to the upper limit.
            if (end == value.c_str() || *end != '\0' || !(s > 0) || s > 64)
                return usage("--scale wants a number above 0 and at most 64, not \"" + value +
                             "\"");
            scale = static_cast<float>(s);
            continue;
        }
        // A lone "-" counts as a file name. A name that starts with a dash has to be given as
        // ./-name.
        if (arg.size() > 1 && arg[0] == '-') return usage("unknown option " + arg);
        positional.push_back(arg);
    }
    if (positional.size() != 2) return usage("wants a map and an output file");
    const std::string& mapPath = positional[0];
    const std::string& outPath = positional[1];

    std::string why;
    if (!checkMapFile(mapPath, why)) return fail(mapPath, why);
    if (!sheet.empty()) {
        std::string bytes;
        // The bytes are not used; this read is here for its precise reason, since addImage only
        // answers null.
        if (!readFile(sheet, bytes, why)) return fail(sheet, why);
        if (eng::TextureCache::getInstance().addImage(sheet) == nullptr)
            return fail(sheet, "not an image this tool can read (PNG)");
    }

    const eng::RefPtr<QTMXMap> map(QTMXMap::createWithTMXFile(mapPath, sheet));
    // Must come after the RefPtr above has taken its hold on the map, as the pool gives up its own
    // references here.
    eng::AutoreleasePool::getInstance().clear();
    if (map->getWidth() <= 0 || map->getHeight() <= 0 || map->getTileWidth() <= 0 ||
        map->getTileHeight() <= 0)
        return fail(mapPath, "the map has no size (width, height, tilewidth, tileheight)");
    if (map->getLayers().empty())
        std::fprintf(stderr, "rollvex-maprender: %s: no tile layers\n", mapPath.c_str());
    for (const auto& [name, set] : map->getTileSets()) {
        // Only a warning: the picture is still written and the exit status stays 0.
        if (set->imageSize.width <= 0 || set->imageSize.height <= 0)
            std::fprintf(stderr,
                         "rollvex-maprender: %s: tile set \"%s\": image \"%s\" did not load; "
                         "its tiles are left out\n",
                         mapPath.c_str(), name.c_str(), set->imageFile.c_str());
    }

    const maprender::PlannedPicture planned = maprender::planMapPicture(*map, scale);
    // The map's own sizes were found positive above, so an empty plan is put down to the scaled
    // size.
    if (planned.width <= 0 || planned.height <= 0)
        return fail(mapPath, "the picture would be too large; try a smaller --scale");
    // Each band of rows is drawn straight into the buffer it is deflated from.
    const std::vector<std::uint8_t> png =
        maprender::encodeMapPng(planned.width, planned.height, planned.drawRows, threads);
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffered bytes, so a full disk shows in the stream's state before the
    // test below.
    out.close();
    if (png.empty() || !out) return fail(outPath, "cannot write the picture");
    return 0;
}
