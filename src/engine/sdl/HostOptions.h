#pragma once
// The desktop program's command line. Options take their value either as the next argument
// or after '=' (--frames 10, --frames=10).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct HostOptions {
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    bool headless = false;
    // Ticks to run before ending; empty: until the program ends itself.
    std::optional<long long> frames;
    std::string screenshotFile;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    std::optional<std::uint64_t> seed;
    bool fullscreen = false;
    // --window was given (it, like --fullscreen, wins over the remembered window).
    bool windowGiven = false;
    // Where the window is remembered between launches (WindowMemory.h): read when the
    // window opens, written when the run ends. Empty: neither (headless, tools, tests).
    std::string windowFile;
    // Print what frames cost (FrameStats) when the run ends.
    bool stats = false;
    // Headless: draw and present every frame, not only the last one (as --stats does too,
    // so that its frame times hold the drawing).
    bool drawEveryFrame = false;
    std::string inputFile;
    // The folder the game's files are found in.
    std::string assetsDir;
};

struct CommandLine {
    enum class Status { Run, Help, Error };
    Status status = Status::Run;
    HostOptions options;
    // Status::Error: what was wrong, naming the option or file.
    std::string error;
};

// args excludes the program name. envAssets is $ROLLVEX_ASSETS (may be null), used when
// --assets is not given; defaultAssets otherwise (the folder findGameContent found, or empty).
// Checks that the named files and folders exist where they must (input script, assets folder, the
// screenshot's folder).
CommandLine parseCommandLine(const std::vector<std::string>& args, const char* envAssets,
                             const std::string& defaultAssets);

std::string usageText(const std::string& program);

}  // namespace eng
