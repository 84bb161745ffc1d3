/*
 * Builds the settings-store keys of a level's attempts and best percentage, and reads and updates
 * both values. Both updates start from loadLevelRecord, so a damaged stored value is clamped
 * before it is counted on or compared.
 */
#include "progress/LevelRecord.h"

#include <algorithm>
#include <climits>

#include "engine/UserDefault.h"

namespace progress {

namespace {

std::string recordKey(const Pack& pack, int level, const char* what) {
    std::string key = "Record";
    key += pack.prefix;
    key += std::to_string(level);
    key += what;
    // Keeps two packs with the same prefix apart: level 7's attempts key ends in "7Attempts" for a
    // first pack and "7Attempts2" for a second.
    if (pack.levelPack == 2) key += '2';
    return key;
}

}  // namespace

std::string attemptsKey(const Pack& pack, int level) {
    return recordKey(pack, level, "Attempts");
}

std::string bestKey(const Pack& pack, int level) {
    return recordKey(pack, level, "Best");
}

LevelRecord loadLevelRecord(const Pack& pack, int level) {
    eng::UserDefault& s = eng::UserDefault::getInstance();
    LevelRecord r;
    r.attempts = std::max(0, s.getIntegerForKey(attemptsKey(pack, level)));
    r.bestPercent = std::clamp(s.getIntegerForKey(bestKey(pack, level)), 0, 100);
    return r;
}

void noteAttempt(const Pack& pack, int level) {
    const int attempts = loadLevelRecord(pack, level).attempts;
    eng::UserDefault::getInstance().setIntegerForKey(attemptsKey(pack, level),
                                                     attempts == INT_MAX ? INT_MAX : attempts + 1);
}

bool noteProgress(const Pack& pack, int level, int percent) {
    percent = std::clamp(percent, 0, 100);
    // A percent of 0 never counts as progress, since the best reads as at least 0.
    if (percent <= loadLevelRecord(pack, level).bestPercent) return false;
    eng::UserDefault::getInstance().setIntegerForKey(bestKey(pack, level), percent);
    return true;
}

}  // namespace progress
