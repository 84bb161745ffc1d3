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

const Pack* findPack(GameType gameType, int levelPack) {
    for (const Pack& p : kPacks)
        if (p.gameType == gameType && p.levelPack == levelPack) return &p;
    return nullptr;
}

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
    static const PersistedField kFields[] = {
        {"PlayMusic", &G::playMusic},
        {"PlaySound", &G::playSound},
        {"HighestLevel", &G::highestLevel},
        {"HighestLevel2", &G::highestLevel2},
        {"TokenCount", &G::tokenCount},
        {"BallNo", &G::ballNo, true},
        {"CurrentThemeIndex", PersistedField::ThemeIndex{&G::themeName}},
        {"GameDifficulty", &G::gameDifficulty},
        {"CurrentLevel", &G::currentLevel, true},
        {"CurrentLevel2", &G::currentLevel2, true},
        {"HighestMarathonLevel", &G::highestMarathonLevel},
        {"CurrentMarathonLevel", &G::currentMarathonLevel, true},
        {"HighestOriginalsLevel", &G::highestOriginalsLevel},
        {"CurrentOriginalsLevel", &G::currentOriginalsLevel, true},
        {"HighestOriginalsLevel2", &G::highestOriginalsLevel2},
        {"CurrentOriginalsLevel2", &G::currentOriginalsLevel2, true},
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
int saturatingAdd(int a, int b) {
    return saturate(std::int64_t(a) + b);
}

std::string levelKey(const char* prefix, int level, const char* suffix) {
    return prefix + std::to_string(level) + suffix;
}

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

std::string GameState::LegacyFilePath() {
    const char* own = std::getenv("ROLLVEX_LEGACY_SAVE");
    return own && *own ? std::string(own) : std::string(kDefaultLegacyPath);
}

void GameState::ImportLegacyFile() {
    progress::importLegacySave(LegacyFilePath());
}

void GameState::LoadSettings() {
    ImportLegacyFile();
    auto& s = store();
    if (!(s.getFloatForKey("SettingsVersion") > 0.0f)) return;

    for (const progress::PersistedField& f : progress::persistedFields()) {
        std::visit(Overload{
                       [&](bool GameState::*field) { this->*field = s.getBoolForKey(f.key); },
                       [&](int GameState::*field) {
                           const int v = s.getIntegerForKey(f.key);
                           this->*field = f.atLeastOne && v < 1 ? 1 : v;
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

void GameState::SaveSettings() {
    auto& s = store();
    s.setFloatForKey("SettingsVersion", 1.0f);
    for (const progress::PersistedField& f : progress::persistedFields()) {
        std::visit(Overload{
                       [&](bool GameState::*field) { s.setBoolForKey(f.key, this->*field); },
                       [&](int GameState::*field) { s.setIntegerForKey(f.key, this->*field); },
                       [&](float GameState::*field) { s.setFloatForKey(f.key, this->*field); },
                       [&](progress::PersistedField::ThemeIndex theme) {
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
    for (int n = 1; n < this->*p->current && n <= p->lastLevel; ++n)
        sum += store().getFloatForKey(levelKey(p->prefix, n, p->scoreSuffix));
    return sum;
}

int GameState::GetStarCountTillCurrentLevel() {
    const progress::Pack* p = selectedPack(*this);
    if (!p) return 0;
    int sum = 0;
    for (int n = 1; n < this->*p->current && n <= p->lastLevel; ++n)
        sum = saturatingAdd(sum, store().getIntegerForKey(levelKey(p->prefix, n, p->starSuffix)));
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
    if (!p || this->*p->current < 1) return;
    store().setFloatForKey(levelKey(p->prefix, this->*p->current, p->scoreSuffix), levelScore);
    store().flush();
}

void GameState::SetCurrentLevelStarCount() {
    const progress::Pack* p = selectedPack(*this);
    if (!p || this->*p->current < 1) return;
    store().setIntegerForKey(levelKey(p->prefix, this->*p->current, p->starSuffix), levelStarCount);
    store().flush();
}

int GameState::GetAvailableStarCount() {
    auto& s = store();
    // 188 ints and three more cannot leave 64 bits.
    std::int64_t sum = 0;
    for (const progress::Pack& p : progress::kPacks)
        for (int n = 1; n <= p.lastLevel; ++n)
            sum += s.getIntegerForKey(levelKey(p.prefix, n, p.starSuffix));
    sum += s.getIntegerForKey("PurchasedStars");
    sum -= s.getIntegerForKey("SpentStars");
    sum += s.getIntegerForKey("TapjoyStarCount");
    return saturate(sum);
}

void GameState::BuyStars(int count) {
    store().setIntegerForKey("PurchasedStars",
                             saturatingAdd(store().getIntegerForKey("PurchasedStars"), count));
    store().flush();
}

void GameState::SpendStars(int count) {
    RecordSpentStars(count);
    store().flush();
}

void GameState::RecordSpentStars(int count) {
    store().setIntegerForKey("SpentStars",
                             saturatingAdd(store().getIntegerForKey("SpentStars"), count));
}

void GameState::ClampCurrentLevel() {
    const progress::Pack* p = progress::findSelectionPack(gameType, levelPack);
    if (!p) return;
    int& current = this->*p->current;
    current = std::max(1, std::min({current, this->*p->highest, p->lastLevel}));
}
