#include "progress/GameState.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "engine/UserDefault.h"
#include "progress/LegacyImport.h"
#include "progress/ProgressTables.h"

namespace progress {

// The result points into kPacks and must not be freed. It is null when no pack has this pair,
// which callers have to test.
const Pack* findPack(GameType gameType, int levelPack) {
    for (const Pack& p : kPacks)
        if (p.gameType == gameType && p.levelPack == levelPack) return &p;
    return nullptr;
}

// Marathon is looked up as pack 1 whatever levelPack holds: Marathon with levelPack 3 finds
// Marathon's pack 1, while Levels with 2 stays at 2.
const Pack* findSelectionPack(GameType gameType, int levelPack) {
    return findPack(gameType, gameType == GameType::Marathon ? 1 : levelPack);
}

const Pack& playedPack(GameType gameType, int levelPack) {
    if (const Pack* p = findPack(gameType, levelPack == 2 ? 2 : 1)) return *p;
    if (const Pack* p = findPack(gameType, 1)) return *p;
    return kPacks[0];
}

int levelAchievement(const Pack& pack, int level) {
    for (const LevelAchievement& a : pack.play.levelAchievements)
        if (a.level != 0 && a.level == level) return a.number;
    return 0;
}

// An unknown name gives 0, so a save writes a usable index whatever the name is. themeAt answers a
// bad index with null instead, which lets a load tell it apart from the first theme.
int themeIndex(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(kThemes)); ++i)
        if (name == kThemes[i]) return i;
    return 0;
}

const char* themeAt(int index) {
    return index >= 0 && index < static_cast<int>(std::size(kThemes)) ? kThemes[index] : nullptr;
}

std::span<const PersistedField> persistedFields() {
    using G = GameState;
    // The store sells balls 1 to 9.
    constexpr int kBallCount = 9;
    static const PersistedField kFields[] = {
        {"PlayMusic", &G::playMusic},
        {"PlaySound", &G::playSound},
        {"HighestLevel", &G::highestLevel, 1, G::levelCount + 1},
        {"HighestLevel2", &G::highestLevel2, 1, G::levelCount2 + 1},
        {"TokenCount", &G::tokenCount},
        {"BallNo", &G::ballNo, 1, kBallCount},
        {"CurrentThemeIndex", PersistedField::ThemeIndex{&G::themeName}},
        {"GameDifficulty", &G::gameDifficulty},
        {"CurrentLevel", &G::currentLevel, 1, G::levelCount + 1},
        {"CurrentLevel2", &G::currentLevel2, 1, G::levelCount2 + 1},
        {"HighestMarathonLevel", &G::highestMarathonLevel, 1, G::marathonLevelCount + 1},
        {"CurrentMarathonLevel", &G::currentMarathonLevel, 1, G::marathonLevelCount + 1},
        {"HighestOriginalsLevel", &G::highestOriginalsLevel, 1, G::originalsLevelCount + 1},
        {"CurrentOriginalsLevel", &G::currentOriginalsLevel, 1, G::originalsLevelCount + 1},
        {"HighestOriginalsLevel2", &G::highestOriginalsLevel2, 1, G::originalsLevelCount2 + 1},
        {"CurrentOriginalsLevel2", &G::currentOriginalsLevel2, 1, G::originalsLevelCount2 + 1},
    };
    return kFields;
}

}  // namespace progress

namespace {

constexpr const char* kDefaultLegacyPath =
    "/data/data/qorvaplay.rollvex.v3/files/qorvaplay.rollvex.v3.plist";

eng::UserDefault& store() {
    return eng::UserDefault::getInstance();
}

// Sums in the ledger stop at the ends of int: a reward past the top must not turn a rich
// player's stars negative.
int saturate(std::int64_t v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}
// Widened to 64 bits before adding, because overflow of int is undefined. 2147483647 + 10 becomes
// 2147483657 there and is then cut back to 2147483647.
int saturatingAdd(int a, int b) {
    return saturate(std::int64_t(a) + b);
}

// A count in the store (stars of a level, bought, offered or spent): the game never
// produces a negative one, so a negative stored value reads as 0.
int storedCount(const std::string& key) {
    return std::max(0, store().getIntegerForKey(key));
}

// Readers and writers share this, so they agree on the key: prefix "A", level 12 and suffix "B"
// give "A12B".
std::string levelKey(const char* prefix, int level, const char* suffix) {
    return prefix + std::to_string(level) + suffix;
}

// Joins several lambdas into one object, so that std::visit picks the one matching the member type
// a field holds. A type with no matching lambda fails to compile.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

GameState& GameState::getInstance() {
    static GameState instance;
    return instance;
}

std::string GameState::legacyFilePath() {
    const char* own = std::getenv("ROLLVEX_LEGACY_SAVE");
    return own && *own ? std::string(own) : std::string(kDefaultLegacyPath);
}

void GameState::importLegacyFile() {
    progress::importLegacySave(legacyFilePath());
}

void GameState::LoadSettings() {
    importLegacyFile();
    auto& s = store();
    // A new player's store has no version yet. Any value at all, even 0 or a negative
    // one, is read as the oldest version: skipping the fields would let the next save
    // write the defaults over the progress.
    if (!s.hasKey("SettingsVersion")) return;

    for (const progress::PersistedField& f : progress::persistedFields()) {
        std::visit(Overload{
                       [&](bool GameState::*field) { this->*field = s.getBoolForKey(f.key); },
                       [&](int GameState::*field) {
                           this->*field =
                               std::clamp(s.getIntegerForKey(f.key), f.lowest, f.highest);
                       },
                       [&](float GameState::*field) { this->*field = s.getFloatForKey(f.key); },
                       [&](progress::PersistedField::ThemeIndex theme) {
                           if (const char* name = progress::themeAt(s.getIntegerForKey(f.key)))
                               this->*theme.field = name;
                       },
                   },
                   f.field);
    }
}

// Writes the version that LoadSettings looks for, then every field in the table, and flushes once
// at the end instead of once per field.
void GameState::SaveSettings() {
    auto& s = store();
    s.setFloatForKey("SettingsVersion", 1.0f);
    for (const progress::PersistedField& f : progress::persistedFields()) {
        std::visit(Overload{
                       [&](bool GameState::*field) { s.setBoolForKey(f.key, this->*field); },
                       [&](int GameState::*field) { s.setIntegerForKey(f.key, this->*field); },
                       [&](float GameState::*field) { s.setFloatForKey(f.key, this->*field); },
                       [&](progress::PersistedField::ThemeIndex theme) {
                           // The theme is stored by its position, so reordering kThemes would
                           // change the theme of existing saves.
                           s.setIntegerForKey(f.key, progress::themeIndex(this->*theme.field));
                       },
                   },
                   f.field);
    }
    s.flush();
}

// ---- per-level results and the star ledger ----------------------------------------------

namespace {

// The pack selected by gameType and levelPack, or null when they select none.
const progress::Pack* selectedPack(const GameState& g) {
    return progress::findPack(g.gameType, g.levelPack);
}

}  // namespace

// Levels 1 to current - 1, read afresh at each step. A pack has no levels past its last
// one, so the sum stops there: a wild current level must not turn into a long loop.
float GameState::GetScoreTillCurrentLevel() {
    const progress::Pack* p = selectedPack(*this);
    if (!p) return 0.0f;
    float sum = 0.0f;
    // The pack's member pointer picks which of the state's current levels counts. The level being
    // played is left out: a current level of 4 adds up 1, 2 and 3.
    for (int n = 1; n < this->*p->current && n <= p->lastLevel; ++n)
        sum += store().getFloatForKey(levelKey(p->prefix, n, p->scoreSuffix));
    return sum;
}

int GameState::GetStarCountTillCurrentLevel() {
    const progress::Pack* p = selectedPack(*this);
    if (!p) return 0;
    int sum = 0;
    for (int n = 1; n < this->*p->current && n <= p->lastLevel; ++n)
        sum = saturatingAdd(sum, storedCount(levelKey(p->prefix, n, p->starSuffix)));
    return sum;
}

float GameState::GetTotalScore() {
    const progress::Pack* p = selectedPack(*this);
    if (!p) return 0.0f;
    float sum = 0.0f;
    for (int n = 1; n <= p->lastLevel; ++n)
        sum += store().getFloatForKey(levelKey(p->prefix, n, p->scoreSuffix));
    return sum;
}

// The setters, BuyStars and SpendStars flush at once: a result, a reward or a purchase
// must not vanish because the game was closed before the next save.
void GameState::SetCurrentLevelScore() {
    const progress::Pack* p = selectedPack(*this);
    // Levels count from 1, so a lower number gets no entry.
    if (!p || this->*p->current < 1) return;
    // Replaces the stored score even when the new one is lower; keeping the best is up to the
    // caller.
    store().setFloatForKey(levelKey(p->prefix, this->*p->current, p->scoreSuffix), levelScore);
    store().flush();
}

void GameState::SetCurrentLevelStarCount() {
    const progress::Pack* p = selectedPack(*this);
    if (!p || this->*p->current < 1) return;
    store().setIntegerForKey(levelKey(p->prefix, this->*p->current, p->starSuffix), levelStarCount);
    store().flush();
}

void GameState::recordCurrentLevelResult() {
    const progress::Pack* p = selectedPack(*this);
    if (!p || this->*p->current < 1) return;
    store().setFloatForKey(levelKey(p->prefix, this->*p->current, p->scoreSuffix), levelScore);
    store().setIntegerForKey(levelKey(p->prefix, this->*p->current, p->starSuffix),
                             std::max(0, levelStarCount));
}

void GameState::addTokens(int count) {
    tokenCount = std::max(0, saturatingAdd(tokenCount, count));
}

int GameState::GetAvailableStarCount() {
    // 188 ints and three more cannot leave 64 bits.
    std::int64_t sum = 0;
    for (const progress::Pack& p : progress::kPacks)
        for (int n = 1; n <= p.lastLevel; ++n)
            sum += storedCount(levelKey(p.prefix, n, p.starSuffix));
    sum += storedCount("PurchasedStars");
    sum -= storedCount("SpentStars");
    sum += storedCount("TapjoyStarCount");
    // More spent than ever earned is a hand-edited ledger: it shows as none, not as a debt.
    return std::max(0, saturate(sum));
}

void GameState::BuyStars(int count) {
    store().setIntegerForKey("PurchasedStars", saturatingAdd(storedCount("PurchasedStars"), count));
    store().flush();
}

void GameState::SpendStars(int count) {
    recordSpentStars(count);
    store().flush();
}

void GameState::recordSpentStars(int count) {
    store().setIntegerForKey("SpentStars", saturatingAdd(storedCount("SpentStars"), count));
}

void GameState::clampCurrentLevel() {
    const progress::Pack* p = progress::findSelectionPack(gameType, levelPack);
    if (!p) return;
    int& current = this->*p->current;
    current = std::max(1, std::min({current, this->*p->highest, p->lastLevel}));
}
