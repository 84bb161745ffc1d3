// levelstats: what the shipped levels and their proved runs hold, level by level and pack
// by pack.
//
//   levelstats [--pack NAME]... [--levels A-B] [--windows] [--levels-dir DIR] [--runs DIR]
//              [--assets DIR]
//              [--max-inside N] [--max-air N] [--max-unmet N] [--max-misplaced N]
//              [--max-seen PCT]
//              [--max-step N] [--rising] [--peaks] [--min-peak-last RATE] [--plot DIR]
//
// Each level's stored runs (DIR/<level>-<speed>.input) are played through the game scene
// and followed tick by tick. The limits make the exit status 1 when a pack goes past them.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/ImageCodec.h"
#include "levelsolve/StoredRun.h"
#include "levelstats/LevelStats.h"

namespace fs = std::filesystem;
using namespace levels;

namespace {

struct Pack {
    const char* name;
    const char* prefix;
    int count;
    GameType type;
};
// Packs are measured and printed in this order, whatever the order of the --pack options. main
// picks the hard packs by comparing these names, so a renamed or added pack needs a look at that
// test too. A `count` above the files present makes the run fail, as a level that cannot be read
// counts against the exit status.
const Pack kPacks[] = {
    {"Novice", "Level", 65, GameType::Levels},
    {"Wise", "Level2-", 35, GameType::Levels},
    {"Marathon", "MarathonLevel", 3, GameType::Marathon},
    {"Beginning", "OriginalsLevel", 60, GameType::Originals},
    {"Evolution", "OriginalsLevel2-", 25, GameType::Originals},
};

// Goes to stdout with status 0 for --help, and to stderr with status 2 for an unknown option, a
// missing value or an unknown pack.
const char* kUsage =
    "usage: levelstats [--pack Novice|Wise|Marathon|Beginning|Evolution]... [--levels A-B]\n"
    "                  [--windows] [--levels-dir DIR] [--runs DIR] [--assets DIR]\n"
    "                  [--max-inside N] [--max-air N]\n"
    "                  [--max-unmet N] [--max-misplaced N] [--max-seen PCT]\n"
    "                  [--max-step N] [--rising] [--peaks] [--min-peak-last RATE]\n"
    "                  [--plot DIR]\n"
    "  --windows   measure every press's window (slower); otherwise the stored tightest,\n"
    "              and the median window and the share of tight ones are not shown\n"
    "  --plot DIR  draw each pack's curve to DIR/<pack>-curve.png: press rate at 240 (blue,\n"
    "              0 to 2 per second) and tightest window (red, 0 to 20 ticks) by level\n"
    "  --max-...   exit 1 when a pack holds more ticks rolled inside terrain (or in the air\n"
    "              over it: a jump into a ceiling or floor, a fall past a ground edge), signs "
    "never\n"
    "              met, misplaced obstacles, or a level with more of its windows seen before,\n"
    "              or neighbouring levels whose tightest windows differ by more than N\n"
    "  --rising    exit 1 unless the last tenth of a pack presses more often than the\n"
    "              first (overall and at its 10 s peak) and, with --windows, more tightly\n"
    "              (a larger share of windows <= 8 ticks)\n"
    "  --peaks     exit 1 unless every level has 2 to 4 peaks (column peaks: stretches at\n"
    "              more than 75 % of the level's busiest 5 s press rate and at the floor for\n"
    "              its place in the pack, 0.8 presses/s in the first level rising to 1.2 in\n"
    "              the last, told apart by rests of 3 s or more at half the busiest rate or\n"
    "              less; column 5s: the busiest 5 s)\n"
    "  --min-peak-last RATE  exit 1 unless the last tenth's median 10 s peak (presses/s at\n"
    "              240) is at least RATE\n";

// The pack's curve: press rate at 240 (blue, 0 to 2 presses/s bottom to top, a grid line
// every 0.5) and tightest window (red, 0 to 20 ticks) against the level number, one step of
// 12 pixels per level.
bool writeCurve(const std::string& path, const std::vector<LevelFigures>& levels) {
    // With 65 levels the picture is 2 * 16 + 12 * 65 = 812 pixels wide and 240 + 2 * 16 = 272
    // high.
    constexpr int kStep = 12, kMargin = 16, kHeight = 240;
    eng::Image img;
    // At least one step wide, so that a pack with no measured level still gives an image with a
    // plot area.
    img.width = 2 * kMargin + kStep * std::max<int>(1, static_cast<int>(levels.size()));
    img.height = kHeight + 2 * kMargin;
    // Filling every byte with 255 makes the picture opaque white. `put` writes just the three
    // colour bytes and relies on this for the alpha.
    img.rgba.assign(static_cast<std::size_t>(img.width * img.height) * 4, 255);
    const auto put = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        // Pixels outside the picture are dropped, so callers may draw markers and lines without
        // checking the edges.
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        std::uint8_t* px = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
        px[0] = r;
        px[1] = g;
        px[2] = b;
    };
    for (int k = 0; k <= 4; ++k)
        for (int x = kMargin; x < img.width - kMargin; ++x)
            put(x, kMargin + kHeight - k * kHeight / 4, 210, 210, 210);
    // A fainter upright line at every tenth entry, centred on its step. It counts positions in
    // `levels`, not level numbers: with --levels 21-40 the first line stands at level 21.
    for (std::size_t i = 0; i < levels.size(); i += 10)
        for (int y = kMargin; y <= kMargin + kHeight; ++y)
            put(kMargin + kStep * static_cast<int>(i) + kStep / 2, y, 230, 230, 230);
    // Draws one curve. `value` picks the figure from a level and `top` is the figure that reaches
    // the upper edge, which lets both curves use the same height despite their different units.
    const auto plot = [&](auto value, double top, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        int lastX = -1, lastY = -1;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // Clamped to 0..top, so a tightest window of 35 ticks is drawn on the upper edge like
            // one of 20.
            const double v = std::min(top, std::max(0.0, static_cast<double>(value(levels[i]))));
            const int x = kMargin + kStep * static_cast<int>(i) + kStep / 2;
            // Image rows count downwards, hence the subtraction: a rate of 1.0 with a top of 2.0
            // gives 16 + 240 - 120 = 136.
            const int y = kMargin + kHeight - static_cast<int>(v / top * kHeight);
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) put(x + dx, y + dy, r, g, b);
            // The first level has nothing to be joined to. -1 can mark that because a real x is
            // never below 16 + 6 = 22.
            if (lastX >= 0)
                for (int t = 0; t <= 32; ++t)
                    put(lastX + (x - lastX) * t / 32, lastY + (y - lastY) * t / 32, r, g, b);
            lastX = x;
            lastY = y;
        }
    };
    // The rate is plotted second, so blue covers red where the two cross.
    plot([](const LevelFigures& f) { return f.tightest; }, 20.0, 200, 40, 40);
    plot([](const LevelFigures& f) { return f.rate.overall; }, 2.0, 40, 70, 200);
    const std::vector<std::uint8_t> png = eng::encodePng(img);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // False when the encoder returned no bytes or the stream has failed, for example because the
    // folder does not exist; main then reports the curve and fails the run.
    return !png.empty() && static_cast<bool>(out);
}

// The file's bytes unchanged, with no newline translation and no whitespace skipped. A file that
// cannot be opened gives an empty string, so it is left to the caller's parser to tell a missing
// run from a good one.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    // The environment variable wins over the path built in, and --assets, read below, wins over
    // both.
    std::string assets =
        std::getenv("ROLLVEX_ASSETS") ? std::getenv("ROLLVEX_ASSETS") : ROLLVEX_ASSETS_DIR;
    std::string runsDir, levelsDir, plotDir;
    std::vector<std::string> packs;
    // `last` starts above every pack's count, so without --levels the loop's std::min runs each
    // pack to its end.
    int first = 1, last = 1000;
    bool windows = false;
    // For the limits, here and below, a negative value means not checked. 0 is a real limit:
    // --max-inside 0 fails a pack at its first tick inside terrain.
    long maxInside = -1, maxAir = -1, maxUnmet = -1, maxMisplaced = -1;
    double maxSeen = -1;
    int maxStep = -1;
    bool rising = false, peaks = false;
    double minPeakLast = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the current option and moves `i` past it, so the loop does not
        // read it as an option. It must be called once per option; a second call would swallow the
        // next argument. With nothing left it ends the program with status 2.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "levelstats: %s needs a value\n%s", a.c_str(), kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--pack") {
            packs.push_back(value());
        } else if (a == "--levels") {
            const std::string v = value();
            // "5-12" fills both ends. "5" converts just one number, so the second sscanf reads it
            // again and the range becomes 5 to 5.
            if (std::sscanf(v.c_str(), "%d-%d", &first, &last) != 2) {
                if (std::sscanf(v.c_str(), "%d", &first) != 1) {
                    std::fprintf(stderr, "levelstats: --levels: '%s' is not N or A-B\n", v.c_str());
                    return 2;
                }
                last = first;
            }
        } else if (a == "--windows") {
            windows = true;
        } else if (a == "--runs") {
            runsDir = value();
        } else if (a == "--plot") {
            plotDir = value();
        } else if (a == "--levels-dir") {
            levelsDir = value();
        } else if (a == "--assets") {
            assets = value();
        } else if (a == "--max-inside") {
            maxInside = std::atol(value().c_str());
        } else if (a == "--max-air") {
            maxAir = std::atol(value().c_str());
        } else if (a == "--max-unmet") {
            maxUnmet = std::atol(value().c_str());
        } else if (a == "--max-misplaced") {
            maxMisplaced = std::atol(value().c_str());
        } else if (a == "--max-seen") {
            maxSeen = std::atof(value().c_str());
        } else if (a == "--max-step") {
            maxStep = std::atoi(value().c_str());
        } else if (a == "--rising") {
            rising = true;
        } else if (a == "--peaks") {
            peaks = true;
        } else if (a == "--min-peak-last") {
            minPeakLast = std::atof(value().c_str());
        } else {
            std::fprintf(stderr, "levelstats: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    // These defaults wait until all options are read, so that --assets takes effect wherever it
    // stands on the command line.
    if (levelsDir.empty()) levelsDir = (fs::path(assets) / "Levels").string();
    if (runsDir.empty()) runsDir = (fs::path(assets) / ".." / "tests" / "levels" / "runs").string();
    for (const std::string& name : packs) {
        bool known = false;
        for (const Pack& p : kPacks) known |= name == p.name;
        if (!known) {
            std::fprintf(stderr, "levelstats: --pack: '%s' is not a pack\n%s", name.c_str(),
                         kUsage);
            return 2;
        }
    }

    LevelPlayer player(assets);
    // Cleared by any failure, while the loops carry on, so that one run reports every level and
    // pack before the exit status is 1.
    bool within = true;
    for (const Pack& pack : kPacks) {
        if (!packs.empty() &&
            std::find(packs.begin(), packs.end(), std::string(pack.name)) == packs.end())
            continue;
        std::printf(
            "%s\n  level              cols   s@208  s@240  s@272 presses@240  rate median "
            "peak  5s peaks  tight median <=8  inside unmet misplaced seen%%\n",
            pack.name);
        std::vector<LevelFigures> figures;
        std::set<std::uint64_t> earlier, earlierByPlay;
        // Starts at 1 even when --levels starts later, because the levels before the range are
        // needed for the share of windows seen before.
        for (int n = 1; n <= std::min(last, pack.count); ++n) {
            const std::string stem = std::string(pack.prefix) + std::to_string(n);
            const std::string path = (fs::path(levelsDir) / (stem + ".tmx")).string();
            LevelGrid grid;
            if (!readLevelGrid(path, grid)) {
                std::printf("  %s: no level\n", stem.c_str());
                within = false;
                continue;
            }
            const std::vector<std::uint64_t> keys = windowKeys(grid);
            const std::vector<std::uint64_t> byPlay = windowKeys(grid, 16, true);
            // A level before the range adds its keys and is not played. This gives --levels 30-40
            // the same seen% figures as a run over the whole pack. Such a level must still be
            // readable, as the check above comes first.
            if (n < first) {
                earlier.insert(keys.begin(), keys.end());
                earlierByPlay.insert(byPlay.begin(), byPlay.end());
                continue;
            }
            std::vector<SpeedRun> runs;
            for (int speed : kSpeeds) {
                StoredRun stored;
                const fs::path file =
                    fs::path(runsDir) / (stem + "-" + std::to_string(speed) + ".input");
                // A speed whose run does not parse is left out. Its `completed` flag then keeps
                // its initial false, so the level is printed as NOT COMPLETED and the run fails.
                if (!parseStoredRun(slurp(file), stored)) continue;
                runs.push_back({speed, stored.readyTap, stored.presses, stored.tightest});
            }
            // Uses the pack's full count rather than the --levels range, so a level gets the same
            // peak floor in a partial run. Level 33 of 65 is at 32 / 64 = 0.5. The test avoids a
            // division by zero for a pack of one level.
            const double place = pack.count > 1 ? (n - 1.0) / (pack.count - 1.0) : 0.0;
            const bool hard =
                std::string(pack.name) != "Novice" && std::string(pack.name) != "Beginning";
            LevelFigures f =
                measureLevel(player, path, pack.type, runs, windows, peakFloor(place, hard));
            // The share must be taken before the level's own keys go in; the other way round every
            // window would count as seen. The same order holds for the keys read by play.
            f.seenBefore = shareSeen(keys, earlier);
            earlier.insert(keys.begin(), keys.end());
            f.seenBeforeByPlay = shareSeen(byPlay, earlierByPlay);
            earlierByPlay.insert(byPlay.begin(), byPlay.end());
            const bool done = f.completed[0] && f.completed[1] && f.completed[2];
            // Without --windows the median window and the tight share are not measured: a
            // dash, not a 0 that reads as "no tight press".
            char measured[32] = "     -    -";
            // The replacement keeps the dashes' width of 11 characters (6, a space, 3 and the
            // percent sign), so the columns after it stay in line.
            if (windows)
                std::snprintf(measured, sizeof measured, "%6.1f %3.0f%%", f.medianWindow,
                              100 * f.shareTight);
            std::printf(
                "  %-18s %5d %6.1f %6.1f %6.1f %11d %5.2f %6.2f %5.2f %5.2f %5d %6d %s %6d "
                "%5zu %9zu %4.0f%%%s\n",
                (stem + ".tmx").c_str(), f.columns, f.seconds[0], f.seconds[1], f.seconds[2],
                f.presses[1], f.rate.overall, f.rate.median, f.rate.peak, f.envelope.busiest5,
                f.envelope.peaks, f.tightest, measured, f.insideTerrain, f.signsNeverMet.size(),
                f.misplaced.size(), f.seenBefore, done ? "" : "  NOT COMPLETED");
            if (f.insideTerrain > 0)
                std::printf("    inside terrain from column %d\n", f.insideColumn);
            if (f.airInsideTerrain > 0)
                std::printf("    %d ticks in the air over terrain, from column %d\n",
                            f.airInsideTerrain, f.airInsideColumn);
            for (const auto& [c, r] : f.signsNeverMet)
                std::printf("    sign never met at column %d, row %d\n", c, r);
            // The mask clears the top three bits, where a TMX map stores a tile's flips, and
            // leaves the plain tile number.
            for (const Misplaced& m : f.misplaced)
                std::printf("    tile %u at column %d, row %d: %s\n", m.gid & 0x1FFFFFFFu, m.column,
                            m.row, m.why);
            within &= done;
            // Comes last because the move empties `f`'s lists, which the lines above still print.
            figures.push_back(std::move(f));
        }
        // Sees just the levels measured in this run, so with --levels the first and last tenth are
        // those of the range.
        const PackFigures p = packFigures(figures);
        if (!plotDir.empty() &&
            !writeCurve((fs::path(plotDir) / (std::string(pack.name) + "-curve.png")).string(),
                        figures)) {
            std::fprintf(stderr, "levelstats: cannot write the curve of %s\n", pack.name);
            within = false;
        }
        char tight[64] = "windows <= 8 ticks not measured (--windows)";
        if (windows)
            std::snprintf(tight, sizeof tight, "windows <= 8 ticks %.0f%% -> %.0f%%",
                          100 * p.tightFirst, 100 * p.tightLast);
        std::printf(
            "  %s: press rate %.2f -> %.2f /s (first -> last tenth), 10 s peak %.2f -> %.2f, "
            "%s, %d of %d levels with 2-4 peaks (%d to %d), rate against level r = %.2f, largest "
            "step in tightest window %d ticks, most "
            "windows seen before %.0f%% (%.0f%% read by play); %d ticks inside terrain (%d in "
            "the air), %d signs never met, %d misplaced obstacles\n",
            pack.name, p.rateFirst, p.rateLast, p.peakFirst, p.peakLast, tight, p.levelsWithPeaks,
            p.levels, p.fewestPeaks, p.mostPeaks, p.rateCorrelation, p.largestTightestStep,
            p.mostSeenBefore, p.mostSeenBeforeByPlay, p.insideTerrain, p.airInsideTerrain,
            p.signsNeverMet, p.misplaced);
        // Going past a --max limit means exceeding it; a figure equal to the limit passes.
        // --rising is strict the other way: a last tenth equal to the first fails. The tight
        // shares are compared just with --windows, since they are not measured otherwise.
        // --max-seen looks at the plain window share, not the one read by play.
        if ((maxInside >= 0 && p.insideTerrain > maxInside) ||
            (maxAir >= 0 && p.airInsideTerrain > maxAir) ||
            (maxUnmet >= 0 && p.signsNeverMet > maxUnmet) ||
            (maxMisplaced >= 0 && p.misplaced > maxMisplaced) ||
            (maxSeen >= 0 && p.mostSeenBefore > maxSeen) ||
            (maxStep >= 0 && p.largestTightestStep > maxStep) ||
            (peaks && p.levelsWithPeaks < p.levels) ||
            (minPeakLast >= 0 && p.peakLast < minPeakLast) ||
            (rising && (p.rateLast <= p.rateFirst || p.peakLast <= p.peakFirst ||
                        (windows && p.tightLast <= p.tightFirst)))) {
            std::printf("  %s: past the limits\n", pack.name);
            within = false;
        }
        // Shows each pack's table as soon as it is done, even when the output goes to a file or
        // pipe and is buffered in blocks.
        std::fflush(stdout);
    }
    return within ? 0 : 1;
}
