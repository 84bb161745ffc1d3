#pragma once
// The facts of the progress record, each stated once: the packs that keep per-level results,
// the themes by index, and the fields kept in the settings store. GameState loads and saves
// through these tables, and the tests walk them.

#include <climits>
#include <span>
#include <string>
#include <variant>

#include "progress/GameState.h"

namespace progress {

// An achievement that completing one level of a pack earns.
struct LevelAchievement {
    int level = 0;   // 0: an unused entry
    int number = 0;  // the achievement (host::achievementId)
};

// What playing a pack needs beyond its results: level N is levelFile + N + ".tmx"; a first
// completion of every tokenInterval-th level earns a token (and tokenAchievement, when not
// 0); the pack's total goes to leaderboard (host::leaderboardId); endingFile scrolls once
// the last level is done; starAchievements: 1 and 2 (20 and 40 yellow stars in one
// attempt), 3 and 4 (2 and 4 blue ones) are reported for its levels.
struct PackPlay {
    const char* levelFile;
    int tokenInterval;
    int leaderboard;
    const char* endingFile;
    int tokenAchievement;
    bool starAchievements;
    LevelAchievement levelAchievements[4];
};

// A pack of levels with per-level results under prefix + level + suffix.
struct Pack {
    GameType gameType;
    int levelPack;
    int GameState::*current;  // the field holding the level being played in this pack
    int GameState::*highest;  // the field holding the highest level reached in it
    const char* prefix;
    const char* scoreSuffix;
    const char* starSuffix;
    int lastLevel;
    PackPlay play;
};

// Every pack, in the order the star ledger adds them up.
inline constexpr Pack kPacks[] = {
    {GameType::Levels, 1, &GameState::currentLevel, &GameState::highestLevel, "ProgressiveLevel",
     "Score", "Stars", GameState::levelCount,
     PackPlay{"Level", 10, 5, "Ending1.txt", 15, true, {{15, 13}, {30, 5}, {45, 14}, {65, 12}}}},
    {GameType::Levels, 2, &GameState::currentLevel2, &GameState::highestLevel2, "ProgressiveLevel",
     "Score2", "Stars2", GameState::levelCount2,
     PackPlay{"Level2-", 10, 3, "Ending2.txt", 0, true, {{35, 9}}}},
    {GameType::Marathon, 1, &GameState::currentMarathonLevel, &GameState::highestMarathonLevel,
     "MarathonLevel", "Score", "Stars", GameState::marathonLevelCount,
     PackPlay{"MarathonLevel", 2, 4, "EndingMarathon1.txt", 0, false, {{1, 6}, {2, 10}, {3, 11}}}},
    {GameType::Originals, 1, &GameState::currentOriginalsLevel, &GameState::highestOriginalsLevel,
     "OriginalsLevel", "Score", "Stars", GameState::originalsLevelCount,
     PackPlay{"OriginalsLevel", 10, 1, "EndingOriginals1.txt", 0, false, {{60, 7}}}},
    {GameType::Originals, 2, &GameState::currentOriginalsLevel2, &GameState::highestOriginalsLevel2,
     "OriginalsLevel", "Score2", "Stars2", GameState::originalsLevelCount2,
     PackPlay{"OriginalsLevel2-", 10, 2, "EndingOriginals2.txt", 0, false, {{25, 8}}}},
};

// The pack a game type and pack number select, or null when they select none.
const Pack* findPack(GameType gameType, int levelPack);
// The pack the level selection works on: as findPack, but Marathon's one pack whatever
// the pack number.
const Pack* findSelectionPack(GameType gameType, int levelPack);
// The pack a game plays: the second only when the pack number is 2 (a hand-edited number
// plays the first), Marathon's one pack whatever the number. Never null.
const Pack& playedPack(GameType gameType, int levelPack);
// The achievement completing `level` of the pack earns, or 0.
int levelAchievement(const Pack& pack, int level);

// The themes by their stored index.
inline constexpr const char* kThemes[] = {"Cartoon", "Futuristic", "Doodle", "Retro"};
// The index of a theme name; a name that is none of them saves as 0.
int themeIndex(const std::string& name);
// The theme at an index, or null outside the table (loading then keeps the theme).
const char* themeAt(int index);

// One persisted field: its key, and the field it fills, whose type is the stored type. The
// theme name is stored as its index in kThemes.
struct PersistedField {
    struct ThemeIndex {
        std::string GameState::*field;
    };
    const char* key;
    std::variant<bool GameState::*, int GameState::*, float GameState::*, ThemeIndex> field;
    // An int loads clamped to what the game itself can produce: a hand-edited or damaged
    // value must not overflow a later sum nor show a count the game never gives.
    int lowest = 0;
    int highest = INT_MAX;
};

// The record's stored form, in the order saves write it. "SettingsVersion" (a float, 1.0)
// is written before them; a launch reads them whenever it is there, whatever its value
// (the oldest version is the only one), and keeps the defaults when it is not.
std::span<const PersistedField> persistedFields();

}  // namespace progress
