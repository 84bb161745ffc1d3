#pragma once
// How a player has fared in one level of one pack: how many attempts were started and the
// furthest share of the level's path reached (100 once completed). Kept in the settings
// store under keys of their own ("Record" + the pack's prefix + level + "Attempts" or
// "Best", with "2" for a second pack), which no other part of the record uses. Writing
// never flushes: the values reach the disk with the next save the game makes anyway (a
// completion, a setting, a purchase, the exit), so a crash or a tap costs no write.

#include <string>

#include "progress/ProgressTables.h"

namespace progress {

struct LevelRecord {
    int attempts = 0;     // 0 .. INT_MAX
    int bestPercent = 0;  // 0 .. 100
};

// The store keys of a level's record.
std::string attemptsKey(const Pack& pack, int level);
std::string bestKey(const Pack& pack, int level);

// The stored record, clamped to what the game produces: a negative count reads as 0, a
// best outside 0-100 as the nearer end.
LevelRecord loadLevelRecord(const Pack& pack, int level);
// One more attempt started; the count stops at the top of int.
void noteAttempt(const Pack& pack, int level);
// A share of the path reached (clamped to 0-100); true when it beats the stored best,
// which it then replaces.
bool noteProgress(const Pack& pack, int level, int percent);

}  // namespace progress
