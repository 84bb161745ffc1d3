/*
 * Turns a proved run into input-script text and reads it back. Writing puts a "# level" and a "#
 * expect" line into the header given to inputScript; reading searches the text for those two
 * marks, scans their fields and leaves the ready tap and presses to readInputScript. The formats
 * on both sides must change together, field for field and in the same order.
 */
#include "levelsolve/StoredRun.h"

#include <cstdio>
#include <cstdlib>

namespace levels {

// A name it does not know becomes Levels without any error, so a caller that must refuse bad names
// checks them first.
GameType gameTypeNamed(const std::string& name) {
    return name == "originals"  ? GameType::Originals
           : name == "marathon" ? GameType::Marathon
                                : GameType::Levels;
}

const char* gameTypeName(GameType type) {
    return type == GameType::Originals  ? "originals"
           : type == GameType::Marathon ? "marathon"
                                        : "levels";
}

std::string storedRunText(const StoredRun& r) {
    char hash[24];
    // Padded to 16 hex digits, so 255 is written as 00000000000000ff.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(r.trajectory));
    const std::string header =
        r.level + " at speed " + std::to_string(r.speed) + ", game type " + r.gameType +
        "\n# level " + r.level + " speed " + std::to_string(r.speed) + " game-type " + r.gameType +
        " run " + r.kind + "\n# expect completed tick " + std::to_string(r.tick) + " trajectory " +
        hash + " yellow " + std::to_string(r.yellow) + " blue " + std::to_string(r.blue) +
        " tightest " + std::to_string(r.tightest);
    return inputScript(r.readyTap, r.presses, header);
}

// Fields are filled in as they are scanned, so after a false return r may be partly overwritten.
bool parseStoredRun(const std::string& text, StoredRun& r) {
    char level[128] = {}, type[32] = {}, kind[32] = {}, hash[32] = {};
    const std::size_t a = text.find("# level "), b = text.find("# expect ");
    if (a == std::string::npos || b == std::string::npos) return false;
    if (std::sscanf(text.c_str() + a, "# level %127s speed %d game-type %31s run %31s", level,
                    &r.speed, type, kind) != 4)
        return false;
    if (std::sscanf(text.c_str() + b,
                    "# expect completed tick %d trajectory %31s yellow %d blue %d tightest %d",
                    &r.tick, hash, &r.yellow, &r.blue, &r.tightest) != 5)
        return false;
    if (!readInputScript(text, r.readyTap, r.presses)) return false;
    r.level = level;
    r.gameType = type;
    r.kind = kind;
    r.trajectory = std::strtoull(hash, nullptr, 16);
    return true;
}

}  // namespace levels
