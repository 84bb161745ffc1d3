#pragma once
// The desktop window as the player left it: fullscreen or not, and the windowed size and
// position, kept in "window.txt" in the save folder (written durably, like the settings) so
// the next launch opens the same way. A file that is missing, too large or not exactly what
// formatWindowPlacement writes is ignored: the window then opens at the default.

#include <optional>
#include <string>

namespace eng {

struct WindowPlacement {
    bool fullscreen = false;
    int width = 0, height = 0;  // the windowed size, in window points
    bool hasPosition = false;   // a window manager that places windows itself gives none
    int x = 0, y = 0;
    bool operator==(const WindowPlacement&) const = default;
};

// Sizes and positions a window can sensibly have; anything else is a damaged file.
inline constexpr int kRememberedMinWidth = 240, kRememberedMinHeight = 160;
inline constexpr int kRememberedMaxSide = 16384;
inline constexpr int kRememberedMaxOffset = 65536;

std::string formatWindowPlacement(const WindowPlacement& placement);
std::optional<WindowPlacement> parseWindowPlacement(const std::string& text);

// The file in the save folder ("" when there is no save folder).
std::string windowPlacementFile();
std::optional<WindowPlacement> loadWindowPlacement(const std::string& file);
// False when the file was not replaced.
bool saveWindowPlacement(const std::string& file, const WindowPlacement& placement);

}  // namespace eng
