/*
 * Turns the command line into HostOptions, or into an error text or a request for help.
 * parseCommandLine walks the arguments once through OptionReader, checking each value as it is
 * met, and stops at the first problem. What depends on several options, the choice of the assets
 * folder and the needs of a headless run, is settled only after the loop, so the order of the
 * options does not matter there. The small helpers above it answer yes or no and leave the wording
 * of errors to it.
 */
#include "engine/sdl/HostOptions.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/OptionReader.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Splits at the first x or X, so 1136x640 gives 1136 and 640. The outputs are written only once
// both sides have passed, so a refused size leaves the caller's width and height as they were.
bool parseWindow(const std::string& text, int& width, int& height) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!readWholeNumber(text.substr(0, x), w) || !readWholeNumber(text.substr(x + 1), h))
        return false;
    // The error text for --window and the default size in usageText spell their numbers out, so a
    // change here or to the HostOptions defaults has to be made there too.
    constexpr int kMaxSide = 16384;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
    width = w;
    height = h;
    return true;
}

bool endsWithPng(const std::string& path) {
    // Keeps size() - 4 below from wrapping around on a short name.
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // outside ASCII can be where char is signed.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

// Uses the overload that does not throw, so a path that cannot be examined counts as no directory.
bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args, const char* envAssets,
                             const std::string& defaultAssets) {
    CommandLine result;
    HostOptions& o = result.options;
    // Returns a copy of result, so one return statement both records the error and leaves the
    // parser. The options read before the error stay filled in, so callers must look at status
    // first.
    auto fail = [&result](std::string message) {
        result.status = CommandLine::Status::Error;
        result.error = std::move(message);
        return result;
    };

    bool assetsGiven = false;
    OptionReader reader(args);
    while (reader.next()) {
        const std::string& name = reader.name();

        std::string v;
        // Takes effect at once: arguments after it are not checked, but a mistake before it has
        // already been returned as an error.
        if (name == "--help" || name == "-h") {
            result.status = CommandLine::Status::Help;
            return result;
        } else if (name == "--headless" || name == "--fullscreen" || name == "--stats" ||
                   name == "--draw-every-frame") {
            // Refuses forms such as --stats=1 before the switch is set. These switches can only be
            // turned on, so repeating one changes nothing.
            if (reader.hasInlineValue()) return fail("option " + name + " takes no value");
            (name == "--headless"     ? o.headless
             : name == "--stats"      ? o.stats
             : name == "--fullscreen" ? o.fullscreen
                                      : o.drawEveryFrame) = true;
        } else if (name == "--frames") {
            long long n = 0;
            if (!reader.value(v)) return fail("option --frames needs a number of ticks");
            // Zero is accepted and stored, which differs from leaving the option out: frames then
            // holds a value, and the headless check below is satisfied.
            if (!readWholeNumber(v, n) || n < 0)
                return fail("option --frames: '" + v +
                            "' is not a whole number of ticks (0 or more)");
            o.frames = n;
        } else if (name == "--screenshot") {
            if (!reader.value(v) || v.empty()) return fail("option --screenshot needs a file name");
            if (!endsWithPng(v)) return fail("option --screenshot: '" + v + "' must end in .png");
            // A bare file name has an empty parent and means the current folder, so there is
            // nothing to check. For shots/a.png the folder shots must already exist; finding out
            // here saves a whole run whose picture could not be written.
            std::string folder = fs::path(v).parent_path().string();
            if (!folder.empty() && !isDirectory(folder))
                return fail("option --screenshot: folder '" + folder + "' does not exist");
            o.screenshotFile = v;
        } else if (name == "--window") {
            if (!reader.value(v)) return fail("option --window needs a size such as 1136x640");
            if (!parseWindow(v, o.width, o.height))
                return fail("option --window: '" + v +
                            "' is not a size WxH with both sides from 1 to 16384");
            // Set even when the size equals the default, since width and height alone could not
            // show that a size was asked for.
            o.windowGiven = true;
        } else if (name == "--seed") {
            std::uint64_t seed = 0;
            if (!reader.value(v)) return fail("option --seed needs a number");
            // Read as an unsigned 64-bit number, so seeds above the signed range can be given as
            // well.
            if (!readWholeNumber(v, seed))
                return fail("option --seed: '" + v + "' is not a whole number (0 or more)");
            o.seed = seed;
        } else if (name == "--input") {
            if (!reader.value(v) || v.empty()) return fail("option --input needs a file name");
            // Only the file's existence is checked here; its contents are not read.
            if (!isRegularFile(v)) return fail("option --input: file '" + v + "' does not exist");
            o.inputFile = v;
        } else if (name == "--assets") {
            if (!reader.value(v) || v.empty()) return fail("option --assets needs a folder");
            if (!isDirectory(v)) return fail("option --assets: folder '" + v + "' does not exist");
            o.assetsDir = v;
            // Remembered so that the environment variable is neither used nor checked later: a
            // stale ROLLVEX_ASSETS cannot stop a run that names its own folder.
            assetsGiven = true;
        } else if (name.rfind("-", 0) == 0) {
            // rfind with position 0 tests only the start of the name. This branch must stay behind
            // the known options, which begin with a dash too.
            return fail("unknown option '" + reader.argument() + "' (see --help)");
        } else {
            return fail("unexpected argument '" + reader.argument() + "' (see --help)");
        }
    }

    if (!assetsGiven) {
        // A variable set to an empty text counts as not set.
        if (envAssets && *envAssets) {
            if (!isDirectory(envAssets))
                return fail(std::string("ROLLVEX_ASSETS: folder '") + envAssets +
                            "' does not exist");
            o.assetsDir = envAssets;
        } else {
            // Taken unchecked, and possibly empty, so a caller has to handle a missing content
            // folder itself.
            o.assetsDir = defaultAssets;
        }
    }
    // Tests whether a count was given, not whether it is zero. Without a count or a script,
    // nothing would tell a headless run when to end.
    if (o.headless && !o.frames && o.inputFile.empty())
        return fail("--headless needs --frames N or an --input script");
    return result;
}

// The text is fixed apart from the program name, so an option added to parseCommandLine has to be
// described here by hand.
std::string usageText(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "\n"
           "Options:\n"
           "  --headless         draw into an off-screen surface with no sound device; no\n"
           "                     display is needed (needs --frames or --input). A headless\n"
           "                     run always ends: after --frames N ticks when given;\n"
           "                     otherwise at a quit event, at the level's completion, or\n"
           "                     once the script's events are used up (in a level run: and\n"
           "                     the attempt under way has crashed or been completed). It\n"
           "                     also ends cleanly on SIGINT and SIGTERM\n"
           "  --frames N         run N ticks of 1/60 s, then end\n"
           "  --screenshot F.png write the last frame, at the frame size, to F.png\n"
           "  --window WxH       the frame size in pixels (default 1280x720)\n"
           "  --fullscreen       start in fullscreen (F11 or Alt+Enter toggle it)\n"
           "  --seed N           seed the game's random source\n"
           "  --input FILE       play the timed input events of FILE\n"
           "  --assets DIR       find the game's files in DIR (default: $ROLLVEX_ASSETS, else\n"
           "                     the content installed beside the program, else, for a\n"
           "                     program in its build tree, the source tree's assets/)\n"
           "  --stats            on exit, print frames, ticks and the median, 95th percentile\n"
           "                     and worst frame time (the present included), present time\n"
           "                     and tick time, and draw calls per frame; a headless run\n"
           "                     then draws every frame\n"
           "  --draw-every-frame headless: draw every frame, not only the last one\n"
           "  --help             show this text\n"
           "\n"
           "Input script: one event per line, '#' starts a comment. Times are seconds of game\n"
           "time from the start; points are window pixels from the top-left corner.\n"
           "  <seconds> down <x> <y>            press (touch begins)\n"
           "  <seconds> move <x> <y>            drag while pressed\n"
           "  <seconds> up <x> <y>              release (touch ends)\n"
           "  <seconds> key <name> down|up      a key, by its SDL name (Space, W, Escape, ...)\n"
           "  <seconds> button <name> down|up   a gamepad button (a, b, back, start, ...)\n"
           "  <seconds> quit                    close the window\n";
}

}  // namespace eng
