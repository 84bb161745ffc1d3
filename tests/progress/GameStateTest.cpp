/*
 * Drives the persisted game record through the store it is saved in. A case sets fields of the
 * record or writes raw keys, relaunches to imitate a restart, and compares what the record then
 * holds with literal expectations. The record and the store are shared state, so table-driven
 * cases take a fresh folder wherever earlier keys could leak into the next one. A launch reads the
 * record only when "SettingsVersion" is stored, which is why cases that write raw keys by hand
 * store that key as well.
 */
#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ProgressFixture.h"
#include "progress/ProgressTables.h"

namespace progress_test {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Order matters as much as content: whole vectors are compared with describe(), and the restart
// case pairs entries by index. Values are text, so a float has to match to its six printed
// decimals, as in "240.000000".
const Fields kDefaults = {
    {"levelPack", "1"},
    {"currentLevel", "1"},
    {"currentLevel2", "1"},
    {"highestLevel", "1"},
    {"highestLevel2", "1"},
    {"currentMarathonLevel", "1"},
    {"highestMarathonLevel", "1"},
    {"currentOriginalsLevel", "1"},
    {"highestOriginalsLevel", "1"},
    {"currentOriginalsLevel2", "1"},
    {"highestOriginalsLevel2", "1"},
    {"tokenCount", "1"},
    {"levelScore", "0.000000"},
    {"themeName", "Cartoon"},
    {"playSound", "true"},
    {"playMusic", "true"},
    {"gameDifficulty", "240.000000"},
    {"ballNo", "1"},
    {"levelStarCount", "0"},
    {"gameType", "0"},
};

using GameStateStore = ProgressTest;

// A launch with nothing stored must give the defaults and the level counts of the packs. Those
// counts set the upper limits used further down: with 65 levels, a loaded level may reach 66.
TEST_F(GameStateStore, FirstLaunchesStartFromTheDefaults) {
    EXPECT_EQ(describe(relaunch()), kDefaults);
    EXPECT_EQ(GameState::levelCount, 65);
    EXPECT_EQ(GameState::levelCount2, 35);
    EXPECT_EQ(GameState::marathonLevelCount, 3);
    EXPECT_EQ(GameState::originalsLevelCount, 60);
    EXPECT_EQ(GameState::originalsLevelCount2, 25);
    // No legacy file: nothing imported, and the import stays pending for the next launch.
    EXPECT_FALSE(store().hasKey("SaveUpdated"));

    // Until the first save there is no "SettingsVersion": other keys written meanwhile do
    // not make a launch read the record.
    store().setIntegerForKey("TokenCount", 9);
    // BuyStars makes its change durable without SaveSettings, so the relaunch finds a settings
    // file that still has no version. A launch that read the record regardless could show the
    // stored 9 tokens instead of the default 1.
    state().BuyStars(3);
    EXPECT_EQ(describe(relaunch()), kDefaults);
}

// Follows one record through memory, the text file and back. Each value set here differs from its
// default, so a field that is not saved or not loaded shows, and the integers are all different,
// so two swapped keys show too.
TEST_F(GameStateStore, ASavedRecordComesBackAfterARestart) {
    GameState& g = state();
    g.currentLevel = 12;
    g.currentLevel2 = 5;
    // One past the 65 levels of the pack, the value that means it is finished; loading has to
    // leave it alone.
    g.highestLevel = 66;
    g.highestLevel2 = 9;
    g.currentMarathonLevel = 2;
    g.highestMarathonLevel = 3;
    g.currentOriginalsLevel = 40;
    g.highestOriginalsLevel = 41;
    g.currentOriginalsLevel2 = 7;
    g.highestOriginalsLevel2 = 8;
    g.tokenCount = 4;
    g.themeName = "Doodle";
    g.playSound = false;
    g.playMusic = false;
    g.gameDifficulty = 272.0f;
    g.ballNo = 6;
    // Not persisted: these describe only the game being played.
    g.levelPack = 2;
    g.gameType = GameType::Originals;
    g.levelScore = 55.5f;
    g.levelStarCount = 3;
    g.SaveSettings();

    // The stored form: exactly these keys, with these types and values.
    const std::vector<std::string> lines = {
        "float SettingsVersion = 1",
        "bool PlayMusic = false",
        "bool PlaySound = false",
        "int HighestLevel = 66",
        "int HighestLevel2 = 9",
        "int TokenCount = 4",
        "int BallNo = 6",
        "int CurrentThemeIndex = 2",
        "float GameDifficulty = 272",
        "int CurrentLevel = 12",
        "int CurrentLevel2 = 5",
        "int HighestMarathonLevel = 3",
        "int CurrentMarathonLevel = 2",
        "int HighestOriginalsLevel = 41",
        "int CurrentOriginalsLevel = 40",
        "int HighestOriginalsLevel2 = 8",
        "int CurrentOriginalsLevel2 = 7",
    };
    // The record's table and this stored form name the same keys ("SettingsVersion" aside).
    ASSERT_EQ(lines.size(), progress::persistedFields().size() + 1);
    // Together with the size check this matches the table against the list: 17 lines are the
    // version and 16 persisted fields. The space before the key and the " = " after it keep
    // "HighestLevel" from being found in the line for "HighestLevel2".
    for (const progress::PersistedField& f : progress::persistedFields())
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(" " + std::string(f.key) + " = ") != std::string::npos;
        })) << f.key;
    // The file is searched for whole lines, with a newline on both sides, so neither a longer key
    // nor a longer value can match. The order of the lines is left open.
    const std::string text = readFile(settingsFile());
    for (const auto& line : lines)
        EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line;
    // The searches above cannot notice a surplus key, but the line count can: 17 expected lines
    // and 3 others make 20 newlines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::ptrdiff_t(lines.size() + 3)) << text;

    // What comes back is the saved record, with the fields of the game being played at
    // their launch values.
    Fields expected = describe(g);
    // The expectation was copied from the record before the relaunch, which puts the fields named
    // here back to their launch values. A new field that is not persisted has to be added to this
    // list.
    const std::vector<std::string> notPersisted = {"levelPack", "levelScore", "levelStarCount",
                                                   "gameType"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (std::find(notPersisted.begin(), notPersisted.end(), expected[i].first) !=
            notPersisted.end())
            expected[i].second = kDefaults[i].second;
    EXPECT_EQ(describe(relaunch()), expected);
}

// Each case stores one raw integer and names the field it should arrive in, with the value
// expected after loading.
TEST_F(GameStateStore, LoadedCountsAndLevelsAreClampedToWhatTheGameProduces) {
    struct Case {
        const char* key;
        int stored;
        std::function<int(const GameState&)> field;
        int loaded;
    };
    // The upper limit of a level is the pack's count plus one: 66 for 65 levels, 4 for 3, 61 for
    // 60. The lower limit is 1. The ball stays within 1 to 9, while tokens have a floor of 0 and
    // no ceiling below INT_MAX.
    const std::vector<Case> cases = {
        {"CurrentLevel", 0, [](auto& g) { return g.currentLevel; }, 1},
        {"CurrentLevel", -5, [](auto& g) { return g.currentLevel; }, 1},
        {"CurrentLevel", 7, [](auto& g) { return g.currentLevel; }, 7},
        // One past the last level is where finishing the pack leaves it.
        {"CurrentLevel", 66, [](auto& g) { return g.currentLevel; }, 66},
        {"CurrentLevel", INT_MAX, [](auto& g) { return g.currentLevel; }, 66},
        {"CurrentLevel2", -1, [](auto& g) { return g.currentLevel2; }, 1},
        {"CurrentMarathonLevel", 0, [](auto& g) { return g.currentMarathonLevel; }, 1},
        {"CurrentMarathonLevel", 9, [](auto& g) { return g.currentMarathonLevel; }, 4},
        {"CurrentOriginalsLevel", -2, [](auto& g) { return g.currentOriginalsLevel; }, 1},
        {"CurrentOriginalsLevel2", 0, [](auto& g) { return g.currentOriginalsLevel2; }, 1},
        {"BallNo", 0, [](auto& g) { return g.ballNo; }, 1},
        {"BallNo", -3, [](auto& g) { return g.ballNo; }, 1},
        {"BallNo", 4, [](auto& g) { return g.ballNo; }, 4},
        {"BallNo", 12, [](auto& g) { return g.ballNo; }, 9},
        {"HighestLevel", 0, [](auto& g) { return g.highestLevel; }, 1},
        {"HighestLevel", 66, [](auto& g) { return g.highestLevel; }, 66},
        {"HighestLevel2", -4, [](auto& g) { return g.highestLevel2; }, 1},
        {"HighestMarathonLevel", 0, [](auto& g) { return g.highestMarathonLevel; }, 1},
        {"HighestOriginalsLevel", 999, [](auto& g) { return g.highestOriginalsLevel; }, 61},
        {"HighestOriginalsLevel2", 0, [](auto& g) { return g.highestOriginalsLevel2; }, 1},
        {"TokenCount", -2, [](auto& g) { return g.tokenCount; }, 0},
        {"TokenCount", INT_MIN, [](auto& g) { return g.tokenCount; }, 0},
        {"TokenCount", INT_MAX, [](auto& g) { return g.tokenCount; }, INT_MAX},
    };
    // The version has to be stored in each round. Without it the launch would skip the record and
    // leave the defaults, and the cases that expect 1 would pass without any clamping having run.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " stored as " + std::to_string(c.stored));
        useFreshFolder();
        store().setFloatForKey("SettingsVersion", 1.0f);
        store().setIntegerForKey(c.key, c.stored);
        store().flush();
        EXPECT_EQ(c.field(relaunch()), c.loaded);
    }

    // The difficulty comes back as stored, although 250 is not the default of 240. The number is
    // exact in a float, so plain equality will do.
    useFreshFolder();
    store().setFloatForKey("SettingsVersion", 1.0f);
    store().setFloatForKey("GameDifficulty", 250.0f);
    store().flush();
    EXPECT_EQ(relaunch().gameDifficulty, 250.0f);
}

// addTokens must saturate rather than overflow: INT_MAX - 2 plus 20 does not fit an int, and the
// result has to be INT_MAX. Taking one from zero likewise stays at 0. This concerns the record in
// memory alone, so nothing is relaunched.
TEST_F(GameStateStore, TokensStopAtTheEndsOfTheirRange) {
    struct Case {
        int before, added, after;
    };
    const Case cases[] = {
        {INT_MAX, 1, INT_MAX}, {INT_MAX - 2, 20, INT_MAX}, {3, 8, 11}, {0, -1, 0}, {2, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.added));
        state().tokenCount = c.before;
        state().addTokens(c.added);
        EXPECT_EQ(state().tokenCount, c.after);
    }
}

// What counts is that the version key is present, not its value or type. In each case `read` tells
// whether the launch should take over the stored record.
TEST_F(GameStateStore, AnyStoredVersionReadsTheRecordAndOnlyANewPlayerHasNone) {
    struct Case {
        const char* what;
        std::function<void()> storeVersion;
        bool read;
    };
    // A version the game does not know (0, negative, not a number, text) is the oldest
    // one: the progress is read, so the next save cannot write the defaults over it.
    const std::vector<Case> cases = {
        {"absent", [] {}, false},
        {"zero", [] { store().setFloatForKey("SettingsVersion", 0.0f); }, true},
        {"negative", [] { store().setFloatForKey("SettingsVersion", -1.0f); }, true},
        {"not a number",
         [] { store().setFloatForKey("SettingsVersion", std::numeric_limits<float>::quiet_NaN()); },
         true},
        {"text", [] { store().setStringForKey("SettingsVersion", "new"); }, true},
        {"small", [] { store().setFloatForKey("SettingsVersion", 0.25f); }, true},
        {"one", [] { store().setFloatForKey("SettingsVersion", 1.0f); }, true},
        {"a later one", [] { store().setFloatForKey("SettingsVersion", 7.0f); }, true},
        {"an int, as an import may leave it",
         [] { store().setIntegerForKey("SettingsVersion", 1); }, true},
    };
    // Both stored values are 9 because the default of both fields is 1, so one number tells a
    // record that was read from one that was skipped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useFreshFolder();
        c.storeVersion();
        store().setIntegerForKey("TokenCount", 9);
        store().setIntegerForKey("HighestLevel", 9);
        store().flush();
        EXPECT_EQ(relaunch().tokenCount, c.read ? 9 : 1);
        // The next save keeps what was there.
        state().SaveSettings();
        // Had the launch skipped a stored record, the save just made would have replaced the 9
        // with the default 1. With no version that is the expected outcome.
        EXPECT_EQ(relaunch().highestLevel, c.read ? 9 : 1);
        // Saving writes version 1 whatever was there before, be it text, NaN or the later 7.
        EXPECT_EQ(store().getFloatForKey("SettingsVersion"), 1.0f);
    }

    // Past the gate every key is read, and an absent one reads as 0 or false; the clamps
    // lift levels and the ball to 1.
    useFreshFolder();
    store().setFloatForKey("SettingsVersion", 1.0f);
    store().flush();
    // Four entries differ from kDefaults: tokenCount, playSound, playMusic and gameDifficulty.
    // They show that an absent key does not fall back to the launch default once the version is
    // present. An absent theme index reads as 0, which is "Cartoon".
    const Fields onlyVersion = {
        {"levelPack", "1"},
        {"currentLevel", "1"},
        {"currentLevel2", "1"},
        {"highestLevel", "1"},
        {"highestLevel2", "1"},
        {"currentMarathonLevel", "1"},
        {"highestMarathonLevel", "1"},
        {"currentOriginalsLevel", "1"},
        {"highestOriginalsLevel", "1"},
        {"currentOriginalsLevel2", "1"},
        {"highestOriginalsLevel2", "1"},
        {"tokenCount", "0"},
        {"levelScore", "0.000000"},
        {"themeName", "Cartoon"},
        {"playSound", "false"},
        {"playMusic", "false"},
        {"gameDifficulty", "0.000000"},
        {"ballNo", "1"},
        {"levelStarCount", "0"},
        {"gameType", "0"},
    };
    EXPECT_EQ(describe(relaunch()), onlyVersion);
}

// The record holds the theme as a name and the store holds it as an index, so loading and saving
// each need a mapping and a rule for values outside it.
TEST_F(GameStateStore, ThemeIndexBothWays) {
    struct Stored {
        int index;
        const char* themeBefore;  // the record's theme when the launch reads the index
        const char* loaded;
        int savedAgain;
    };
    // Indexes 0 to 3 select a theme. The row with 7 starts from "Retro" because with "Cartoon"
    // before the load, keeping the theme and falling back to the first one would look the same.
    const std::vector<Stored> loads = {
        {0, "Cartoon", "Cartoon", 0}, {1, "Cartoon", "Futuristic", 1},
        {2, "Cartoon", "Doodle", 2},  {3, "Cartoon", "Retro", 3},
        {4, "Cartoon", "Cartoon", 0}, {-1, "Cartoon", "Cartoon", 0},
        {7, "Retro", "Retro", 3},  // out of range: the theme stays what it was
    };
    for (const Stored& c : loads) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        useFreshFolder();
        store().setFloatForKey("SettingsVersion", 1.0f);
        store().setIntegerForKey("CurrentThemeIndex", c.index);
        // LoadSettings is called directly here, since a relaunch would first put the theme back to
        // its launch value and lose themeBefore.
        state().themeName = c.themeBefore;
        state().LoadSettings();
        EXPECT_EQ(state().themeName, c.loaded);
        state().SaveSettings();
        EXPECT_EQ(store().getIntegerForKey("CurrentThemeIndex"), c.savedAgain);
    }

    struct Named {
        const char* theme;
        int index;
        const char* back;
    };
    // Names are matched exactly, including case: "retro" is unknown and is saved as 0, so it comes
    // back as "Cartoon". The empty name goes the same way.
    const std::vector<Named> saves = {
        {"Cartoon", 0, "Cartoon"}, {"Futuristic", 1, "Futuristic"}, {"Doodle", 2, "Doodle"},
        {"Retro", 3, "Retro"},     {"retro", 0, "Cartoon"},         {"Space", 0, "Cartoon"},
        {"", 0, "Cartoon"},
    };
    for (const Named& c : saves) {
        SCOPED_TRACE(std::string("theme '") + c.theme + "'");
        useFreshFolder();
        state().themeName = c.theme;
        state().SaveSettings();
        // The fallback of -9 tells a key that was never written from a stored 0.
        EXPECT_EQ(store().getIntegerForKey("CurrentThemeIndex", -9), c.index);
        EXPECT_EQ(relaunch().themeName, c.back);
    }
}

}  // namespace
}  // namespace progress_test
