// levelstats: what the shipped levels and their proved runs hold, level by level and pack
// by pack.
//
//   levelstats [--pack NAME]... [--levels A-B] [--windows] [--runs DIR] [--assets DIR]
//              [--max-inside N] [--max-unmet N] [--max-misplaced N] [--max-seen PCT]
//
// Each level's stored runs (DIR/<level>-<speed>.input) are played through the game scene
// and followed tick by tick. The limits make the exit status 1 when a pack goes past them.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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
const Pack kPacks[] = {
    {"Novice", "Level", 65, GameType::Levels},
    {"Wise", "Level2-", 35, GameType::Levels},
    {"Marathon", "MarathonLevel", 3, GameType::Marathon},
    {"Beginning", "OriginalsLevel", 60, GameType::Originals},
    {"Evolution", "OriginalsLevel2-", 25, GameType::Originals},
};

const char* kUsage =
    "usage: levelstats [--pack Novice|Wise|Marathon|Beginning|Evolution]... [--levels A-B]\n"
    "                  [--windows] [--runs DIR] [--assets DIR] [--max-inside N]\n"
    "                  [--max-unmet N] [--max-misplaced N] [--max-seen PCT]\n"
    "  --windows   measure every press's window (slower); otherwise the stored tightest\n"
    "  --max-...   exit 1 when a pack holds more cells rolled inside terrain, signs never\n"
    "              met, misplaced obstacles, or a level with more of its windows seen before\n";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets =
        std::getenv("ROLLVEX_ASSETS") ? std::getenv("ROLLVEX_ASSETS") : ROLLVEX_ASSETS_DIR;
    std::string runsDir;
    std::vector<std::string> packs;
    int first = 1, last = 1000;
    bool windows = false;
    long maxInside = -1, maxUnmet = -1, maxMisplaced = -1;
    double maxSeen = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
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
        } else if (a == "--assets") {
            assets = value();
        } else if (a == "--max-inside") {
            maxInside = std::atol(value().c_str());
        } else if (a == "--max-unmet") {
            maxUnmet = std::atol(value().c_str());
        } else if (a == "--max-misplaced") {
            maxMisplaced = std::atol(value().c_str());
        } else if (a == "--max-seen") {
            maxSeen = std::atof(value().c_str());
        } else {
            std::fprintf(stderr, "levelstats: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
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
    bool within = true;
    for (const Pack& pack : kPacks) {
        if (!packs.empty() &&
            std::find(packs.begin(), packs.end(), std::string(pack.name)) == packs.end())
            continue;
        std::printf(
            "%s\n  level              cols   s@208  s@240  s@272 presses@240  rate median "
            "peak  tight median <=8  inside unmet misplaced seen%%\n",
            pack.name);
        std::vector<LevelFigures> figures;
        std::set<std::uint64_t> earlier;
        for (int n = 1; n <= std::min(last, pack.count); ++n) {
            const std::string stem = std::string(pack.prefix) + std::to_string(n);
            const std::string path = (fs::path(assets) / "Levels" / (stem + ".tmx")).string();
            LevelGrid grid;
            if (!readLevelGrid(path, grid)) {
                std::printf("  %s: no level\n", stem.c_str());
                within = false;
                continue;
            }
            const std::vector<std::uint64_t> keys = windowKeys(grid);
            if (n < first) {
                earlier.insert(keys.begin(), keys.end());
                continue;
            }
            std::vector<SpeedRun> runs;
            for (int speed : kSpeeds) {
                StoredRun stored;
                const fs::path file =
                    fs::path(runsDir) / (stem + "-" + std::to_string(speed) + ".input");
                if (!parseStoredRun(slurp(file), stored)) continue;
                runs.push_back({speed, stored.readyTap, stored.presses, stored.tightest});
            }
            LevelFigures f = measureLevel(player, path, pack.type, runs, windows);
            f.seenBefore = shareSeen(keys, earlier);
            earlier.insert(keys.begin(), keys.end());
            const bool done = f.completed[0] && f.completed[1] && f.completed[2];
            std::printf(
                "  %-18s %5d %6.1f %6.1f %6.1f %11d %5.2f %6.2f %5.2f %6d %6.1f %3.0f%% %6d "
                "%5zu %9zu %4.0f%%%s\n",
                (stem + ".tmx").c_str(), f.columns, f.seconds[0], f.seconds[1], f.seconds[2],
                f.presses[1], f.rate.overall, f.rate.median, f.rate.peak, f.tightest,
                f.medianWindow, 100 * f.shareTight, f.insideTerrain, f.signsNeverMet.size(),
                f.misplaced.size(), f.seenBefore, done ? "" : "  NOT COMPLETED");
            if (f.insideTerrain > 0)
                std::printf("    inside terrain from column %d\n", f.insideColumn);
            for (const auto& [c, r] : f.signsNeverMet)
                std::printf("    sign never met at column %d, row %d\n", c, r);
            for (const Misplaced& m : f.misplaced)
                std::printf("    tile %u at column %d, row %d: %s\n", m.gid & 0x1FFFFFFFu, m.column,
                            m.row, m.why);
            within &= done;
            figures.push_back(std::move(f));
        }
        const PackFigures p = packFigures(figures);
        std::printf(
            "  %s: press rate %.2f -> %.2f /s (first -> last tenth), 10 s peak %.2f -> %.2f, "
            "windows <= 8 ticks %.0f%% -> %.0f%%, rate against level r = %.2f, largest step "
            "in tightest window %d ticks, most windows seen before %.0f%%; %d ticks inside "
            "terrain, %d signs never met, %d misplaced obstacles\n",
            pack.name, p.rateFirst, p.rateLast, p.peakFirst, p.peakLast, 100 * p.tightFirst,
            100 * p.tightLast, p.rateCorrelation, p.largestTightestStep, p.mostSeenBefore,
            p.insideTerrain, p.signsNeverMet, p.misplaced);
        if ((maxInside >= 0 && p.insideTerrain > maxInside) ||
            (maxUnmet >= 0 && p.signsNeverMet > maxUnmet) ||
            (maxMisplaced >= 0 && p.misplaced > maxMisplaced) ||
            (maxSeen >= 0 && p.mostSeenBefore > maxSeen)) {
            std::printf("  %s: past the limits\n", pack.name);
            within = false;
        }
        std::fflush(stdout);
    }
    return within ? 0 : 1;
}
