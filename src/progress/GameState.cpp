#include "progress/GameState.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml2.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "engine/UserDefault.h"

namespace {

constexpr const char* kDefaultLegacyPath =
    "/data/data/qorvaplay.rollvex.v3/files/qorvaplay.rollvex.v3.plist";
// The earlier edition's save is a few kilobytes; anything far larger is not one.
constexpr off_t kMaxLegacySize = 16 * 1024 * 1024;

eng::UserDefault& store() {
    return eng::UserDefault::getInstance();
}

// Sums in the ledger wrap like the 32-bit counters they are, without undefined overflow.
int wrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
int wrappingSub(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::string levelKey(const char* prefix, int level, const char* suffix) {
    return prefix + std::to_string(level) + suffix;
}

// ---- the earlier edition's property list -------------------------------------------------

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Leading white space, an optional sign, then digits up to the first other character;
// no digits give 0, values beyond the int range stop at its ends.
int legacyInteger(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isCSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t v = 0;
    const std::int64_t limit = negative ? -std::int64_t(INT_MIN) : std::int64_t(INT_MAX);
    for (; i < s.size() && isDigit(s[i]); ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > limit) {
            v = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -v : v);
}

float narrowToFloat(double d) {
    // Halfway between the largest float and the next power of two rounds up to infinity.
    constexpr double kOverflow = 0x1.ffffffp127;
    if (d >= kOverflow) return std::numeric_limits<float>::infinity();
    if (d <= -kOverflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// A decimal number after leading white space, read as far as it goes; no number gives 0.
// Only the decimal form is taken (no hexadecimal, infinity or NaN), and always with '.'
// as the decimal point, whatever the process locale says.
float legacyReal(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isCSpace(s[i])) ++i;
    const std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0f;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            i = j;
        }
    }
    static locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string number(s.substr(start, i - start));
    double d = cLocale ? ::strtod_l(number.c_str(), nullptr, cLocale)
                       : std::strtod(number.c_str(), nullptr);
    return narrowToFloat(d);
}

enum class LegacyRead { Absent, Unreadable, Read, TooBig };

LegacyRead readLegacyFile(const std::string& path, std::string& text) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? LegacyRead::Absent : LegacyRead::Unreadable;
    if (!S_ISREG(st.st_mode)) return LegacyRead::Absent;
    if (st.st_size > kMaxLegacySize) return LegacyRead::TooBig;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? LegacyRead::Absent : LegacyRead::Unreadable;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return LegacyRead::Unreadable;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        if (text.size() > static_cast<std::size_t>(kMaxLegacySize)) {
            ::close(fd);
            return LegacyRead::TooBig;
        }
    }
    ::close(fd);
    return LegacyRead::Read;
}

// Copies every key of the dictionary into the store, typed by its value element.
void importDictionary(const tinyxml2::XMLElement* dict) {
    std::string key;
    for (auto* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string_view name = e->Name();
        const char* text = e->GetText();
        if (name == "key") {
            // A key without text must not let the next value land on the previous key.
            key = text ? text : "";
            continue;
        }
        if (!text || key.empty()) continue;
        if (name == "integer") {
            store().setIntegerForKey(key, legacyInteger(text));
        } else if (name == "real") {
            store().setFloatForKey(key, legacyReal(text));
        } else if (name == "string") {
            const std::string_view s = text;
            if (s == "YES") store().setBoolForKey(key, true);
            if (s == "NO") store().setBoolForKey(key, false);
        }
    }
}

}  // namespace

GameState& GameState::getInstance() {
    static GameState instance;
    return instance;
}

void GameState::ResetForTests() {
    getInstance() = GameState();
}

std::string GameState::LegacyFilePath() {
    const char* own = std::getenv("ROLLVEX_LEGACY_SAVE");
    return own && *own ? std::string(own) : std::string(kDefaultLegacyPath);
}

void GameState::ImportLegacyFile() {
    if (store().getBoolForKey("SaveUpdated")) return;
    std::string text;
    switch (readLegacyFile(LegacyFilePath(), text)) {
        case LegacyRead::Absent:
            return;
        case LegacyRead::Unreadable:
            // Nothing was learnt about the file; try again at the next launch.
            return;
        case LegacyRead::TooBig:
            break;
        case LegacyRead::Read: {
            tinyxml2::XMLDocument doc;
            if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) break;
            const tinyxml2::XMLElement* plist = doc.FirstChildElement();
            const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement() : nullptr;
            if (dict) importDictionary(dict);
            break;
        }
    }
    // A file that was read counts as imported, even when nothing in it could be used: it
    // will not get better by itself, and importing it later would overwrite the progress
    // made since.
    store().setBoolForKey("SaveUpdated", true);
    store().flush();
}

void GameState::LoadSettings() {
    ImportLegacyFile();
    auto& s = store();
    if (!(s.getFloatForKey("SettingsVersion") > 0.0f)) return;

    auto atLeastOne = [](int v) { return v < 1 ? 1 : v; };
    playMusic = s.getBoolForKey("PlayMusic");
    playSound = s.getBoolForKey("PlaySound");
    highestLevel = s.getIntegerForKey("HighestLevel");
    highestLevel2 = s.getIntegerForKey("HighestLevel2");
    tokenCount = s.getIntegerForKey("TokenCount");
    switch (s.getIntegerForKey("CurrentThemeIndex")) {
        case 0:
            themeName = "Cartoon";
            break;
        case 1:
            themeName = "Futuristic";
            break;
        case 2:
            themeName = "Doodle";
            break;
        case 3:
            themeName = "Retro";
            break;
        default:
            break;
    }
    ballNo = atLeastOne(s.getIntegerForKey("BallNo"));
    gameDifficulty = s.getFloatForKey("GameDifficulty");
    currentLevel = atLeastOne(s.getIntegerForKey("CurrentLevel"));
    currentLevel2 = atLeastOne(s.getIntegerForKey("CurrentLevel2"));
    highestMarathonLevel = s.getIntegerForKey("HighestMarathonLevel");
    currentMarathonLevel = atLeastOne(s.getIntegerForKey("CurrentMarathonLevel"));
    highestOriginalsLevel = s.getIntegerForKey("HighestOriginalsLevel");
    currentOriginalsLevel = atLeastOne(s.getIntegerForKey("CurrentOriginalsLevel"));
    highestOriginalsLevel2 = s.getIntegerForKey("HighestOriginalsLevel2");
    currentOriginalsLevel2 = atLeastOne(s.getIntegerForKey("CurrentOriginalsLevel2"));
}

void GameState::SaveSettings() {
    auto& s = store();
    int themeIndex = 0;
    if (themeName == "Retro") {
        themeIndex = 3;
    } else if (themeName == "Doodle") {
        themeIndex = 2;
    } else if (themeName == "Futuristic") {
        themeIndex = 1;
    }
    s.setFloatForKey("SettingsVersion", 1.0f);
    s.setBoolForKey("PlayMusic", playMusic);
    s.setBoolForKey("PlaySound", playSound);
    s.setIntegerForKey("HighestLevel", highestLevel);
    s.setIntegerForKey("HighestLevel2", highestLevel2);
    s.setIntegerForKey("TokenCount", tokenCount);
    s.setIntegerForKey("BallNo", ballNo);
    s.setIntegerForKey("CurrentThemeIndex", themeIndex);
    s.setFloatForKey("GameDifficulty", gameDifficulty);
    s.setIntegerForKey("CurrentLevel", currentLevel);
    s.setIntegerForKey("CurrentLevel2", currentLevel2);
    s.setIntegerForKey("HighestMarathonLevel", highestMarathonLevel);
    s.setIntegerForKey("CurrentMarathonLevel", currentMarathonLevel);
    s.setIntegerForKey("HighestOriginalsLevel", highestOriginalsLevel);
    s.setIntegerForKey("CurrentOriginalsLevel", currentOriginalsLevel);
    s.setIntegerForKey("HighestOriginalsLevel2", highestOriginalsLevel2);
    s.setIntegerForKey("CurrentOriginalsLevel2", currentOriginalsLevel2);
    s.flush();
}

// ---- per-level results and the star ledger ----------------------------------------------

bool GameState::SelectedPack(Pack& pack) {
    if (levelPack == 1) {
        switch (gameType) {
            case GameType::Levels:
                pack = {&currentLevel, "ProgressiveLevel", "Score", "Stars", levelCount};
                return true;
            case GameType::Marathon:
                pack = {&currentMarathonLevel, "MarathonLevel", "Score", "Stars",
                        marathonLevelCount};
                return true;
            case GameType::Originals:
                pack = {&currentOriginalsLevel, "OriginalsLevel", "Score", "Stars",
                        originalsLevelCount};
                return true;
        }
    } else if (levelPack == 2) {
        switch (gameType) {
            case GameType::Levels:
                pack = {&currentLevel2, "ProgressiveLevel", "Score2", "Stars2", levelCount2};
                return true;
            case GameType::Originals:
                pack = {&currentOriginalsLevel2, "OriginalsLevel", "Score2", "Stars2",
                        originalsLevelCount2};
                return true;
            case GameType::Marathon:
                break;
        }
    }
    return false;
}

// Levels 1 to current - 1, read afresh at each step. A pack has no levels past its last
// one, so the sum stops there: a wild current level must not turn into a long loop.
float GameState::GetScoreTillCurrentLevel() {
    Pack p{};
    if (!SelectedPack(p)) return 0.0f;
    float sum = 0.0f;
    for (int n = 1; n < *p.current && n <= p.lastLevel; ++n)
        sum += store().getFloatForKey(levelKey(p.prefix, n, p.scoreSuffix));
    return sum;
}

int GameState::GetStarCountTillCurrentLevel() {
    Pack p{};
    if (!SelectedPack(p)) return 0;
    int sum = 0;
    for (int n = 1; n < *p.current && n <= p.lastLevel; ++n)
        sum = wrappingAdd(sum, store().getIntegerForKey(levelKey(p.prefix, n, p.starSuffix)));
    return sum;
}

float GameState::GetTotalScore() {
    Pack p{};
    if (!SelectedPack(p)) return 0.0f;
    float sum = 0.0f;
    for (int n = 1; n <= p.lastLevel; ++n)
        sum += store().getFloatForKey(levelKey(p.prefix, n, p.scoreSuffix));
    return sum;
}

// The setters, BuyStars and SpendStars flush at once: a result, a reward or a purchase
// must not vanish because the game was closed before the next save.
void GameState::SetCurrentLevelScore() {
    Pack p{};
    if (!SelectedPack(p) || *p.current < 1) return;
    store().setFloatForKey(levelKey(p.prefix, *p.current, p.scoreSuffix), levelScore);
    store().flush();
}

void GameState::SetCurrentLevelStarCount() {
    Pack p{};
    if (!SelectedPack(p) || *p.current < 1) return;
    store().setIntegerForKey(levelKey(p.prefix, *p.current, p.starSuffix), levelStarCount);
    store().flush();
}

int GameState::GetAvailableStarCount() {
    struct Range {
        const char* prefix;
        const char* suffix;
        int lastLevel;
    };
    static constexpr Range kPacks[] = {
        {"ProgressiveLevel", "Stars", levelCount},
        {"ProgressiveLevel", "Stars2", levelCount2},
        {"MarathonLevel", "Stars", marathonLevelCount},
        {"OriginalsLevel", "Stars", originalsLevelCount},
        {"OriginalsLevel", "Stars2", originalsLevelCount2},
    };
    auto& s = store();
    int sum = 0;
    for (const Range& r : kPacks)
        for (int n = 1; n <= r.lastLevel; ++n)
            sum = wrappingAdd(sum, s.getIntegerForKey(levelKey(r.prefix, n, r.suffix)));
    sum = wrappingAdd(sum, s.getIntegerForKey("PurchasedStars"));
    sum = wrappingSub(sum, s.getIntegerForKey("SpentStars"));
    sum = wrappingAdd(sum, s.getIntegerForKey("TapjoyStarCount"));
    return sum;
}

void GameState::BuyStars(int count) {
    store().setIntegerForKey("PurchasedStars",
                             wrappingAdd(store().getIntegerForKey("PurchasedStars"), count));
    store().flush();
}

void GameState::SpendStars(int count) {
    store().setIntegerForKey("SpentStars",
                             wrappingAdd(store().getIntegerForKey("SpentStars"), count));
    store().flush();
}
