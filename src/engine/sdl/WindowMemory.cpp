/*
 * Turns a window's size, position and full-screen flag into a short text and back, and moves that
 * text to and from a file. The text is a header and then two or three lines in a fixed order, the
 * position being the optional third. Parsing rejects the whole text at the first thing out of
 * place, so a caller gets a complete placement or none.
 */
#include "engine/sdl/WindowMemory.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/SafeFile.h"

namespace eng {

namespace {

// The parser compares this header whole, newline included, so changing a character here makes
// files saved earlier read as no placement.
constexpr std::string_view kHeader = "# Rollvex 3 window\n";
constexpr std::size_t kMaxFileBytes = 4096;

// "<name> <int> [<int>]" with nothing else on the line.
bool readLine(std::string_view line, std::string_view name, int count, int* out) {
    // A name that merely begins alike fails at the next test: after "size" a space must follow, so
    // "sizes 960 640" is refused.
    if (line.substr(0, name.size()) != name) return false;
    line.remove_prefix(name.size());
    for (int i = 0; i < count; ++i) {
        if (line.empty() || line.front() != ' ') return false;
        line.remove_prefix(1);
        // The number is read in 64 bits so that one too large for an int, such as 3000000000,
        // reaches the range test below instead of being narrowed to a wrong value.
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
        if (ec != std::errc() || end == line.data() || v < INT32_MIN || v > INT32_MAX) return false;
        out[i] = static_cast<int>(v);
        line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    }
    // Leftover characters fail the line: "fullscreen 1 0" read with a count of 1 leaves " 0" and
    // is refused.
    return line.empty();
}

}  // namespace

std::string formatWindowPlacement(const WindowPlacement& p) {
    // Appended piece by piece: "literal" + std::string trips a false -Wrestrict in g++ 12 for i686.
    std::string out(kHeader);
    const auto line = [&out](std::string_view name, std::initializer_list<int> values) {
        out += name;
        for (const int v : values) {
            out += ' ';
            out += std::to_string(v);
        }
        out += '\n';
    };
    line("fullscreen", {p.fullscreen ? 1 : 0});
    line("size", {p.width, p.height});
    if (p.hasPosition) line("position", {p.x, p.y});
    return out;
}

std::optional<WindowPlacement> parseWindowPlacement(const std::string& text) {
    std::string_view rest(text);
    if (rest.substr(0, kHeader.size()) != kHeader) return std::nullopt;
    rest.remove_prefix(kHeader.size());
    std::vector<std::string_view> lines;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // cut short
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    // The number of lines alone tells whether a position was saved: two mean none, three mean the
    // last must be one.
    if (lines.size() != 2 && lines.size() != 3) return std::nullopt;
    WindowPlacement p;
    int full = 0, size[2] = {0, 0}, at[2] = {0, 0};
    if (!readLine(lines[0], "fullscreen", 1, &full) || (full != 0 && full != 1))
        return std::nullopt;
    if (!readLine(lines[1], "size", 2, size)) return std::nullopt;
    if (size[0] < kRememberedMinWidth || size[1] < kRememberedMinHeight ||
        size[0] > kRememberedMaxSide || size[1] > kRememberedMaxSide)
        return std::nullopt;
    if (lines.size() == 3) {
        if (!readLine(lines[2], "position", 2, at)) return std::nullopt;
        for (int v : at)
            if (v < -kRememberedMaxOffset || v > kRememberedMaxOffset) return std::nullopt;
        p.hasPosition = true;
        p.x = at[0];
        p.y = at[1];
    }
    p.fullscreen = full == 1;
    p.width = size[0];
    p.height = size[1];
    return p;
}

std::string windowPlacementFile() {
    const std::string folder = FileUtils::getInstance().getWritablePath();
    return folder.empty() ? std::string() : folder + "window.txt";
}

std::optional<WindowPlacement> loadWindowPlacement(const std::string& file) {
    if (file.empty()) return std::nullopt;
    const FileRead read = FileUtils::readFile(file, kMaxFileBytes);
    if (read.status != ReadStatus::Read) return std::nullopt;
    return parseWindowPlacement(read.bytes);
}

bool saveWindowPlacement(const std::string& file, const WindowPlacement& placement) {
    if (file.empty()) return false;
    return writeFileDurably(file, formatWindowPlacement(placement));
}

}  // namespace eng
