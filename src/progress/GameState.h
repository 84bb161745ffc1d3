#pragma once
// The player's progress and settings, and the few values that describe the game being
// chosen or played right now. One record for the whole process; its fields are read and
// written directly by the menus and the game scene. The persisted fields live in the
// engine's settings store (ProgressTables.h lists the keys); per-level scores and stars and the
// star ledger are read from and written to the store directly, never cached here.

#include <string>

#include "progress/GameType.h"

class GameState {
  public:
    // Created with the defaults on first use; never destroyed.
    static GameState& getInstance();

    // Once at launch: imports the earlier edition's save file if that has not happened
    // yet, then fills the persisted fields from the store.
    void LoadSettings();
    // Writes every persisted field and flushes the store.
    void SaveSettings();

    // Per-level results of the pack selected by gameType and levelPack.
    float GetScoreTillCurrentLevel();
    float GetTotalScore();
    void SetCurrentLevelScore();
    int GetStarCountTillCurrentLevel();
    void SetCurrentLevelStarCount();
    // Both setters without their flushes, for a level completion that saves its result
    // together with the progress and token it earned (SaveSettings): a crash leaves the
    // whole completion or none of it.
    void recordCurrentLevelResult();
    // Tokens earned or bought; the count stops at the top of int instead of wrapping.
    void addTokens(int count);

    // The star ledger: level stars + bought + offer-service stars - spent. Its sums stop at
    // the ends of int rather than wrap round.
    int GetAvailableStarCount();
    void BuyStars(int count);
    void SpendStars(int count);
    // SpendStars without the flush, for a purchase that saves what it spent together with
    // what it granted.
    void recordSpentStars(int count);
    // The level selection's bounds: the current level of the pack being played is put
    // between 1 and the lower of its highest level and its last level. Nothing for no pack.
    void clampCurrentLevel();

    bool IsWiseUnlocked() const { return highestLevel > levelCount; }
    bool IsEvolutionUnlocked() const { return highestOriginalsLevel > originalsLevelCount; }

    // Where the earlier edition kept its save: $ROLLVEX_LEGACY_SAVE when set, else the
    // path that edition used on the phone.
    static std::string legacyFilePath();

    int levelPack = 1;
    int currentLevel = 1;
    int currentLevel2 = 1;
    int highestLevel = 1;
    int highestLevel2 = 1;
    int currentMarathonLevel = 1;
    int highestMarathonLevel = 1;
    int currentOriginalsLevel = 1;
    int highestOriginalsLevel = 1;
    int currentOriginalsLevel2 = 1;
    int highestOriginalsLevel2 = 1;
    int tokenCount = 1;
    float levelScore = 0.0f;
    std::string themeName = "Cartoon";
    bool playSound = true;
    bool playMusic = true;
    float gameDifficulty = 240.0f;
    static constexpr int levelCount = 65;
    static constexpr int levelCount2 = 35;
    static constexpr int marathonLevelCount = 3;
    static constexpr int originalsLevelCount = 60;
    static constexpr int originalsLevelCount2 = 25;
    int ballNo = 1;
    // Set by every level start before it is read; zero until then.
    int levelStarCount = 0;
    // Set by the game-type screen before any pack is shown; Levels until then.
    GameType gameType = GameType::Levels;

  private:
    // tests/support: puts the record back to its launch defaults.
    friend class GameStateTesting;
    GameState() = default;
    void importLegacyFile();
};
