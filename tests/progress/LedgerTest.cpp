/*
 * Checks the bookkeeping of scores and stars that sits in the store beside the saved record.
 * Results are kept per level under composed keys; the record's game type, pack and current level
 * select which of them the sums read and the setters write. The star balance instead draws on all
 * packs, plus bought and offer stars, less those spent. Setters, purchases and spending must reach
 * the disk without SaveSettings, so those cases relaunch straight after the calls. The last case
 * needs no store, as unlocking depends on the highest levels in the record.
 */
#include <climits>
#include <string>
#include <vector>

#include "ProgressFixture.h"
#include "progress/ProgressTables.h"

namespace progress_test {
namespace {

// Describes how a pack's keys are composed: prefix, level number, suffix. The mark of a second
// pack comes at the very end, so level 12 of the second Levels pack has
// "ProgressiveLevel12Score2".
struct PackKeys {
    GameType type;
    int pack;
    const char* prefix;
    const char* scoreSuffix;
    const char* starSuffix;
    int lastLevel;
};

// Every pack that keeps per-level results, in ledger order.
const PackKeys kPacks[] = {
    {GameType::Levels, 1, "ProgressiveLevel", "Score", "Stars", 65},
    {GameType::Levels, 2, "ProgressiveLevel", "Score2", "Stars2", 35},
    {GameType::Marathon, 1, "MarathonLevel", "Score", "Stars", 3},
    {GameType::Originals, 1, "OriginalsLevel", "Score", "Stars", 60},
    {GameType::Originals, 2, "OriginalsLevel", "Score2", "Stars2", 25},
};

// The field holding the level being played in a pack, from the record's own pack table.
int* currentField(GameState& g, GameType type, int pack) {
    // findPack gives null for a type and pack that do not belong together. The `current` of a pack
    // is a pointer to member applied to g, so the result points into that record and writing
    // through it changes the record.
    const progress::Pack* p = progress::findPack(type, pack);
    // Marathon has one pack; a second one selects nothing and the tests set its one field.
    return p ? &(g.*p->current) : &g.currentMarathonLevel;
}

// Selects what the setters act on. For a pair without a pack, such as Levels with pack 0, the
// level lands in currentMarathonLevel, which does no harm as no key is selected then.
void choose(GameType type, int pack, int current) {
    GameState& g = GameState::getInstance();
    g.gameType = type;
    g.levelPack = pack;
    *currentField(g, type, pack) = current;
}

using Ledger = ProgressTest;

// The results are stored once, ahead of the loop, because resetting the record between cases
// leaves the store as it is.
TEST_F(Ledger, SumsAndTotalsReadThePackBeingPlayed) {
    // Pack i, level n scores 1000·(i+1) + n and holds 100·(i+1) + n stars, two levels past
    // the last included so that reading too far shows.
    for (int i = 0; i < 5; ++i) {
        const PackKeys& p = kPacks[i];
        for (int n = 1; n <= p.lastLevel + 2; ++n) {
            std::string level = p.prefix + std::to_string(n);
            store().setFloatForKey(level + p.scoreSuffix, float(1000 * (i + 1) + n));
            store().setIntegerForKey(level + p.starSuffix, 100 * (i + 1) + n);
        }
    }
    struct Case {
        GameType type;
        int pack;
        int current;
        float scoreTill;
        int starsTill;
        float total;
    };
    // A type that has no pack, for which all the sums must be 0.
    const auto other = static_cast<GameType>(5);
    // Sums stop before the current level, and the total covers the whole pack. Levels pack 2 at
    // level 5 adds levels 1 to 4: 4 · 2000 + 10 = 8010 points and 4 · 200 + 10 = 810 stars. The
    // total of pack 1 is 65 · 1000 + 2145 = 67145, which a current level of 66 or a billion must
    // not exceed. All sums are whole numbers small enough for a float to hold exactly.
    const std::vector<Case> cases = {
        {GameType::Levels, 1, 1, 0, 0, 67145},
        {GameType::Levels, 1, 0, 0, 0, 67145},
        {GameType::Levels, 1, 2, 1001, 101, 67145},
        {GameType::Levels, 1, 66, 67145, 8645, 67145},
        {GameType::Levels, 1, 1000000000, 67145, 8645, 67145},
        {GameType::Levels, 2, 5, 8010, 810, 70630},
        {GameType::Marathon, 1, 3, 6003, 603, 9006},
        {GameType::Originals, 1, 61, 241830, 25830, 241830},
        {GameType::Originals, 2, 2, 5001, 501, 125325},
        {GameType::Marathon, 2, 3, 0, 0, 0},
        {GameType::Levels, 3, 3, 0, 0, 0},
        {GameType::Levels, 0, 3, 0, 0, 0},
        {other, 1, 3, 0, 0, 0},
    };
    GameState& g = state();
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(int(c.type)) + " pack " + std::to_string(c.pack) +
                     " current " + std::to_string(c.current));
        GameStateTesting::reset();
        g.gameType = c.type;
        g.levelPack = c.pack;
        // Packs 0 and 3 set the field of pack 1. If the sums wrongly fell back to that pack,
        // current level 3 would give 1001 + 1002 = 2003 instead of 0.
        if (c.type != other) *currentField(g, c.type, c.pack == 2 ? 2 : 1) = c.current;
        EXPECT_EQ(g.GetScoreTillCurrentLevel(), c.scoreTill);
        EXPECT_EQ(g.GetStarCountTillCurrentLevel(), c.starsTill);
        EXPECT_EQ(g.GetTotalScore(), c.total);
    }
}

TEST_F(Ledger, SettersOverwriteTheCurrentLevelsKeysAndReachTheDisk) {
    struct Case {
        GameType type;
        int pack;
        int current;
        const char* scoreKey;  // null: no key is selected
        const char* starKey;
    };
    // No key is selected when the type and pack do not match, or when the level is below 1.
    const std::vector<Case> cases = {
        {GameType::Levels, 1, 7, "ProgressiveLevel7Score", "ProgressiveLevel7Stars"},
        {GameType::Levels, 2, 12, "ProgressiveLevel12Score2", "ProgressiveLevel12Stars2"},
        {GameType::Marathon, 1, 3, "MarathonLevel3Score", "MarathonLevel3Stars"},
        {GameType::Originals, 1, 60, "OriginalsLevel60Score", "OriginalsLevel60Stars"},
        {GameType::Originals, 2, 3, "OriginalsLevel3Score2", "OriginalsLevel3Stars2"},
        {GameType::Marathon, 2, 1, nullptr, nullptr},
        {GameType::Levels, 0, 1, nullptr, nullptr},
        {GameType::Levels, 1, 0, nullptr, nullptr},
        {GameType::Levels, 1, -4, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(int(c.type)) + " pack " + std::to_string(c.pack) +
                     " current " + std::to_string(c.current));
        useFreshFolder();
        if (c.scoreKey) {
            // An earlier, better result is replaced all the same.
            store().setFloatForKey(c.scoreKey, 300.0f);
            store().setIntegerForKey(c.starKey, 9);
        }
        // An unrelated key gives the file some content even when no key is selected. Flushing
        // before the snapshot leaves nothing pending, so an unsaved change seen later can only
        // come from the setters.
        store().setIntegerForKey("Other", 1);
        store().flush();
        const std::string before = readFile(settingsFile());

        // The selection has to come before the setters, which compose their keys from it.
        choose(c.type, c.pack, c.current);
        state().levelScore = 120.0f;
        state().levelStarCount = 2;
        state().SetCurrentLevelScore();
        state().SetCurrentLevelStarCount();

        // Both sides are checked: nothing waiting in the store and not a byte changed in the file.
        if (!c.scoreKey) {
            EXPECT_FALSE(store().hasUnsavedChanges());
            EXPECT_EQ(readFile(settingsFile()), before);
            continue;
        }
        relaunch();  // no save in between: the setters made it durable themselves
        EXPECT_EQ(store().getFloatForKey(c.scoreKey), 120.0f);
        EXPECT_EQ(store().getIntegerForKey(c.starKey), 2);
        EXPECT_NE(readFile(settingsFile()).find("\nfloat " + std::string(c.scoreKey) + " = 120\n"),
                  std::string::npos);
        EXPECT_NE(readFile(settingsFile()).find("\nint " + std::string(c.starKey) + " = 2\n"),
                  std::string::npos);
    }
}

// Each case fills an otherwise empty store and asks for the balance, which must stay within 0 and
// INT_MAX.
TEST_F(Ledger, AvailableStarsAddLevelsBoughtAndOfferStarsLessSpent) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> stored;
        int available;
    };
    // The second case is 10 + 3 + 50 - 40 = 23. The third uses powers of two adding up to 63, so
    // the result tells which source was missed. In the last one the sum must run past INT_MAX
    // before the spent stars come off: 2 · INT_MAX - INT_MAX is INT_MAX, whereas capping early
    // would leave 0.
    const std::vector<Case> cases = {
        {"empty store", {}, 0},
        {"levels, bought and spent",
         {{"ProgressiveLevel1Stars", 10},
          {"OriginalsLevel2Stars2", 3},
          {"PurchasedStars", 50},
          {"SpentStars", 40}},
         23},
        {"each pack's last level and the offer service",
         {{"ProgressiveLevel65Stars", 1},
          {"ProgressiveLevel35Stars2", 2},
          {"MarathonLevel3Stars", 4},
          {"OriginalsLevel60Stars", 8},
          {"OriginalsLevel25Stars2", 16},
          {"TapjoyStarCount", 32}},
         63},
        {"keys outside the packs",
         {{"ProgressiveLevel66Stars", 1},
          {"ProgressiveLevel36Stars2", 1},
          {"ProgressiveLevel0Stars", 1},
          {"MarathonLevel4Stars", 1},
          {"MarathonLevel1Stars2", 1},
          {"OriginalsLevel61Stars", 1},
          {"OriginalsLevel26Stars2", 1},
          {"ProgressiveLevel1Score", 5}},
         0},
        // The game never stores a negative count nor spends more than was earned: such a
        // ledger is hand-edited or damaged, and shows no stars rather than a debt.
        {"more spent than earned shows none", {{"SpentStars", 40}, {"PurchasedStars", 5}}, 0},
        {"a negative level count reads as none",
         {{"ProgressiveLevel1Stars", -50}, {"ProgressiveLevel2Stars", 7}},
         7},
        {"negative bought and offer stars read as none",
         {{"PurchasedStars", -9}, {"TapjoyStarCount", INT_MIN}, {"MarathonLevel1Stars", 2}},
         2},
        {"a negative spent count makes no stars", {{"SpentStars", INT_MIN}}, 0},
        {"stops at the top", {{"ProgressiveLevel1Stars", INT_MAX}, {"PurchasedStars", 1}}, INT_MAX},
        {"stops at the bottom", {{"SpentStars", INT_MAX}, {"TapjoyStarCount", 3}}, 0},
        {"sums levels past the top and back",
         {{"ProgressiveLevel1Stars", INT_MAX},
          {"ProgressiveLevel2Stars", INT_MAX},
          {"SpentStars", INT_MAX}},
         INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useFreshFolder();
        for (const auto& [key, value] : c.stored) store().setIntegerForKey(key, value);
        EXPECT_EQ(state().GetAvailableStarCount(), c.available);
    }
}

// Two purchases of 5 accumulate to 10, and 3 spent leave 7 available.
TEST_F(Ledger, BoughtAndSpentStarsSurviveAnUnsavedQuit) {
    state().BuyStars(5);
    state().BuyStars(5);
    state().SpendStars(3);
    GameState& g = relaunch();
    EXPECT_EQ(store().getIntegerForKey("PurchasedStars"), 10);
    EXPECT_EQ(store().getIntegerForKey("SpentStars"), 3);
    EXPECT_EQ(g.GetAvailableStarCount(), 7);
    const std::string text = readFile(settingsFile());
    EXPECT_NE(text.find("\nint PurchasedStars = 10\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nint SpentStars = 3\n"), std::string::npos) << text;

    // A reward past the top stops there rather than turning the stars negative.
    store().setIntegerForKey("PurchasedStars", INT_MAX);
    g.BuyStars(1);
    g.SpendStars(-5);
    store().setIntegerForKey("SpentStars", INT_MAX - 1);
    // INT_MAX - 1 plus 7 does not fit an int, so the spent count must stop at INT_MAX.
    g.SpendStars(7);
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("PurchasedStars"), INT_MAX);
    EXPECT_EQ(store().getIntegerForKey("SpentStars"), INT_MAX);
}

// The limits are one past the last level of the first pack, 66 and 61. Having reached level 65 or
// 60 is not enough, since that level is still to be finished.
TEST_F(Ledger, SecondPacksOpenOnceTheFirstIsFinished) {
    struct Case {
        int highest;
        bool unlocked;
    };
    for (const Case& c : std::vector<Case>{{1, false}, {65, false}, {66, true}, {100, true}}) {
        state().highestLevel = c.highest;
        EXPECT_EQ(state().IsWiseUnlocked(), c.unlocked) << c.highest;
    }
    for (const Case& c : std::vector<Case>{{1, false}, {60, false}, {61, true}, {-1, false}}) {
        state().highestOriginalsLevel = c.highest;
        EXPECT_EQ(state().IsEvolutionUnlocked(), c.unlocked) << c.highest;
    }
    // Each test reads its own pack's field only.
    state().highestLevel = 1;
    state().highestOriginalsLevel = 61;
    // The second packs are set beyond both limits, so reading one of their fields by mistake would
    // unlock the pack that must stay closed.
    state().highestLevel2 = 99;
    state().highestOriginalsLevel2 = 99;
    EXPECT_FALSE(state().IsWiseUnlocked());
    EXPECT_TRUE(state().IsEvolutionUnlocked());
}

}  // namespace
}  // namespace progress_test
