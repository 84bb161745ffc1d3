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
};

// Every pack, in the order the star ledger adds them up.
inline constexpr Pack kPacks[] = {
    {GameType::Levels, 1, &GameState::currentLevel, &GameState::highestLevel, "ProgressiveLevel",
     "Score", "Stars", GameState::levelCount},
    {GameType::Levels, 2, &GameState::currentLevel2, &GameState::highestLevel2, "ProgressiveLevel",
     "Score2", "Stars2", GameState::levelCount2},
    {GameType::Marathon, 1, &GameState::currentMarathonLevel, &GameState::highestMarathonLevel,
     "MarathonLevel", "Score", "Stars", GameState::marathonLevelCount},
    {GameType::Originals, 1, &GameState::currentOriginalsLevel, &GameState::highestOriginalsLevel,
     "OriginalsLevel", "Score", "Stars", GameState::originalsLevelCount},
    {GameType::Originals, 2, &GameState::currentOriginalsLevel2, &GameState::highestOriginalsLevel2,
     "OriginalsLevel", "Score2", "Stars2", GameState::originalsLevelCount2},
};

// The pack a game type and pack number select, or null when they select none.
const Pack* findPack(GameType gameType, int levelPack);
// The pack the level selection works on: as findPack, but Marathon's one pack whatever
// the pack number.
const Pack* findSelectionPack(GameType gameType, int levelPack);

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
