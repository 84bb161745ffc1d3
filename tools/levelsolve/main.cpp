// levelsolve: is a level completable, and how tight is it?
//
//   levelsolve [options] LEVEL.tmx...
//
// Plays each level through the game scene at each asked speed, prints a verdict per level
// and speed, and can write the winning run as an input script for `rollvex3 --input`.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/sdl/ContentFolder.h"
#include "levelsolve/Solver.h"
#include "levelsolve/StoredRun.h"

namespace fs = std::filesystem;
using namespace levels;

namespace {

// The speeds, game types and default state limit are repeated here as plain text, so a change to
// them in main() has to be made here as well.
const char* kUsage =
    "usage: levelsolve [options] LEVEL.tmx...\n"
    "  --speed S         208, 240, 272 or all (default all)\n"
    "  --game-type T     levels, originals, marathon (default: from the file name)\n"
    "  --most-stars      search for the run that collects the most stars\n"
    "  --windows         list every press with its window\n"
    "  --write-input D   write each winning run to D/<level>-<speed>[-stars].input, with\n"
    "                    its expected end in the header (the form tests/levels/runs keeps)\n"
    "  --max-states N    give up after N states (default 20000000)\n"
    "  --assets DIR      the content folder (default $ROLLVEX_ASSETS, else the installed\n"
    "                    game's, else, in the build tree, the source tree's)\n"
    "Exit status: 0 when every level was completed at every speed, 1 otherwise, 2 for bad\n"
    "options.\n";

// Looks at the start of the file name only, not its folders, and minds upper and lower case:
// "maps/Originals3.tmx" is an Originals level, "originals3.tmx" counts as an ordinary one.
GameType gameTypeForFile(const std::string& file) {
    const std::string name = fs::path(file).filename().string();
    if (name.rfind("Originals", 0) == 0) return GameType::Originals;
    if (name.rfind("Marathon", 0) == 0) return GameType::Marathon;
    return GameType::Levels;
}

}  // namespace

// Reads the whole command line before playing anything, so an option applies to each file wherever
// it stands, and a repeated option takes its last value. Then one solveLevel() call is made per
// file and speed, with its verdict printed on one line of standard output; progress and errors go
// to standard error.
int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::vector<float> speeds{208.f, 240.f, 272.f};
    bool mostStars = false, typeGiven = false, listWindows = false;
    GameType type = GameType::Levels;
    std::string writeDir;
    long maxStates = 20'000'000;
    // Searched even when a folder is named by hand, because the result also supplies the message
    // for the case that no folder was found.
    const eng::ContentSearch content =
        eng::findGameContent(eng::programFolder(argc > 0 ? argv[0] : ""),
                             ROLLVEX_CONTENT_FROM_BINDIR, ROLLVEX_BUILD_DIR, ROLLVEX_ASSETS_DIR);
    const char* envAssets = std::getenv("ROLLVEX_ASSETS");
    // An empty variable counts as unset. An --assets option read below replaces either choice.
    std::string assets = envAssets && *envAssets ? std::string(envAssets) : content.folder;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the value, so the loop does not take it for a file or an option
        // afterwards. It ends the program when the option is the last argument; a value that
        // begins with a dash is accepted as it is.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "levelsolve: %s needs a value\n%s", a.c_str(), kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--speed") {
            const std::string v = value();
            if (v == "all") {
                speeds = {208.f, 240.f, 272.f};
            } else if (v == "208" || v == "240" || v == "272") {
                speeds = {std::stof(v)};
            } else {
                std::fprintf(stderr, "levelsolve: --speed: '%s' is not 208, 240, 272 or all\n",
                             v.c_str());
                return 2;
            }
        } else if (a == "--game-type") {
            const std::string v = value();
            // From here on the given type holds for every file, and the file names are no longer
            // asked.
            typeGiven = true;
            if (v == "levels") {
                type = GameType::Levels;
            } else if (v == "originals") {
                type = GameType::Originals;
            } else if (v == "marathon") {
                type = GameType::Marathon;
            } else {
                std::fprintf(stderr,
                             "levelsolve: --game-type: '%s' is not levels, originals or marathon\n",
                             v.c_str());
                return 2;
            }
        } else if (a == "--windows") {
            listWindows = true;
        } else if (a == "--most-stars") {
            mostStars = true;
        } else if (a == "--write-input") {
            writeDir = value();
            std::error_code ec;
            // With the error code, a path that cannot be looked up counts as "not a folder"
            // instead of throwing.
            if (!fs::is_directory(writeDir, ec)) {
                std::fprintf(stderr, "levelsolve: --write-input: '%s' is not a folder\n",
                             writeDir.c_str());
                return 2;
            }
        } else if (a == "--max-states") {
            const std::string v = value();
            char* end = nullptr;
            maxStates = std::strtol(v.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "20k" leaves end on the "k"
            // and is refused. Empty text leaves end on the terminator, which is why it needs its
            // own test.
            if (v.empty() || *end != '\0' || maxStates <= 0) {
                std::fprintf(stderr, "levelsolve: --max-states: '%s' is not a positive number\n",
                             v.c_str());
                return 2;
            }
        } else if (a == "--assets") {
            assets = value();
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "levelsolve: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Checked once before any level is played. An empty name means that the search came up with
    // nothing, so its own explanation is printed; otherwise the message is about the folder that
    // was chosen.
    if (!eng::holdsGameContent(assets)) {
        const std::string why =
            assets.empty() ? eng::contentNotFoundText(content) : eng::notAContentFolderText(assets);
        std::fprintf(stderr, "levelsolve: %s\n", why.c_str());
        return 1;
    }

    // Progress is drawn only on a terminal, so a log file gets no carriage returns or erase codes.
    const bool tty = ::isatty(STDERR_FILENO) != 0;
    // One player serves all files and speeds, which lets it keep decoded pictures from one start
    // to the next.
    LevelPlayer player(assets);
    bool all = true;
    for (const std::string& file : files) {
        for (float speed : speeds) {
            PlaySettings s;
            s.levelFile = file;
            s.speed = speed;
            s.gameType = typeGiven ? type : gameTypeForFile(file);
            SolveOptions o;
            o.mostStars = mostStars;
            o.maxStates = maxStates;
            const std::string name = fs::path(file).filename().string();
            // The captures are references to this pass's variables, which is enough because the
            // options do not outlive the pass. The carriage return redraws the same line, and the
            // trailing spaces cover the end of a slightly longer earlier one.
            o.progress = [&](int tick, std::size_t front, long states) {
                if (!tty) return;
                std::fprintf(stderr, "\r%s @%d: tick %d, %zu moments, %ld states   ", name.c_str(),
                             static_cast<int>(speed), tick, front, states);
                std::fflush(stderr);
            };
            const auto t0 = std::chrono::steady_clock::now();
            const SolveResult r = solveLevel(player, s, o);
            const double secs =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // Erases the progress line before the verdict is printed, since both usually share a
            // terminal.
            if (tty) std::fputs("\r\033[K", stderr);
            std::printf("%s @%d (%s): %s", name.c_str(), static_cast<int>(speed),
                        gameTypeName(s.gameType), verdictName(r.verdict));
            if (r.verdict == SolveResult::Verdict::Completed) {
                // Play time counts from the ready tap, not from the start of the run: completed at
                // tick 1890 with the tap at 90 gives 30.0 s.
                std::printf(" in %.1f s of play, %zu presses", (r.ticks - r.readyTap) / 60.0,
                            r.presses.size());
                // Without presses the index is -1 and the window part is left out. Presses are
                // numbered from 1 in the output, and a column is 32 map pixels wide, so x = 1000
                // is column 31.
                if (const int i = r.tightest(); i >= 0) {
                    const PressWindow& w = r.windows[static_cast<std::size_t>(i)];
                    std::printf(
                        ", tightest window %d ticks (press %d at tick %d, column %d: %d "
                        "earlier, %d later)",
                        w.width(), i + 1, w.tick, static_cast<int>(std::floor(w.x / 32.f)),
                        w.earlier, w.later);
                }
                std::printf(", stars %d yellow %d blue, trajectory %016llx", r.yellowStars,
                            r.blueStars, static_cast<unsigned long long>(r.trajectory));
                if (!writeDir.empty()) {
                    // Level12.tmx at speed 240 becomes "Level12-240.input", or
                    // "Level12-240-stars.input" for a most-stars run, so both kinds can lie in one
                    // folder.
                    const std::string out =
                        (fs::path(writeDir) / (fs::path(file).stem().string() + "-" +
                                               std::to_string(static_cast<int>(speed)) +
                                               (mostStars ? "-stars" : "") + ".input"))
                            .string();
                    StoredRun run;
                    run.level = name;
                    run.gameType = gameTypeName(s.gameType);
                    run.kind = mostStars ? "stars" : "proof";
                    run.speed = static_cast<int>(speed);
                    run.readyTap = r.readyTap;
                    run.presses = r.presses;
                    run.tick = r.ticks;
                    run.trajectory = r.trajectory;
                    run.yellow = r.yellowStars;
                    run.blue = r.blueStars;
                    // For a run without presses the stored width stays at its default of 0.
                    if (const int i = r.tightest(); i >= 0)
                        run.tightest = r.windows[static_cast<std::size_t>(i)].width();
                    // Binary mode keeps plain line feeds on every platform. The stream is a
                    // temporary, so the file is closed before the next statement runs.
                    std::ofstream(out, std::ios::binary) << storedRunText(run);
                    std::printf(", run written to %s", out.c_str());
                }
            } else {
                // One level that is not completed decides the exit status, but the remaining files
                // and speeds are still played.
                all = false;
                std::printf(": %s", r.why.c_str());
            }
            std::printf(" [%ld states, %.1f s]\n", r.states, secs);
            if (listWindows)
                for (std::size_t i = 0; i < r.windows.size(); ++i) {
                    const PressWindow& w = r.windows[i];
                    std::printf(
                        "  press %zu: tick %d, column %d, window %d (%d earlier, %d later)\n",
                        i + 1, w.tick, static_cast<int>(std::floor(w.x / 32.f)), w.width(),
                        w.earlier, w.later);
                }
            // Flushed after each verdict, so that someone reading through a pipe sees it during a
            // long series.
            std::fflush(stdout);
        }
    }
    return all ? 0 : 1;
}
