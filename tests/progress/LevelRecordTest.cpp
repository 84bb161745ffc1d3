// The per-level record of attempts and best progress: keys of its own in every pack, values
// clamped on load, and nothing written to disk until a save the game makes anyway.

#include <climits>
#include <set>
#include <string>

#include "ProgressFixture.h"
#include "progress/LevelRecord.h"
#include "progress/ProgressTables.h"

namespace progress_test {
namespace {

using progress::kPacks;

class LevelRecordStore : public ProgressTest {};

TEST_F(LevelRecordStore, EveryLevelOfEveryPackHasKeysNoOtherKeyUses) {
    // Plain settings keys start the list; the persisted fields and each level's score and star
    // keys join them below. The set drops duplicates silently, since only clashes with the
    // record's keys matter here.
    std::set<std::string> designKeys = {"SettingsVersion", "SaveUpdated", "PurchasedStars",
                                        "SpentStars", "TapjoyStarCount"};
    for (const progress::PersistedField& f : progress::persistedFields()) designKeys.insert(f.key);
    std::set<std::string> recordKeys;
    for (const progress::Pack& p : kPacks) {
        for (int n = 1; n <= p.lastLevel; ++n) {
            designKeys.insert(p.prefix + std::to_string(n) + p.scoreSuffix);
            designKeys.insert(p.prefix + std::to_string(n) + p.starSuffix);
            for (const std::string& k : {progress::attemptsKey(p, n), progress::bestKey(p, n)}) {
                // insert().second is false when the key is already there, so a clash between two
                // packs, two levels or the two kinds of key fails at its first repeat.
                EXPECT_TRUE(recordKeys.insert(k).second) << k << " is used twice";
                EXPECT_EQ(k.rfind("Record", 0), 0u) << k;
            }
        }
    }
    // Checked after the loops, once both sets are complete; inside them, a clash with a later
    // pack's key would slip through.
    for (const std::string& k : designKeys) {
        EXPECT_NE(k.rfind("Record", 0), 0u) << k << " shares the record's prefix";
        EXPECT_EQ(recordKeys.count(k), 0u) << k;
    }
    // Exact spellings are pinned too, as a changed key would leave values stored under the old one
    // unread.
    EXPECT_EQ(progress::attemptsKey(kPacks[1], 12), "RecordProgressiveLevel12Attempts2");
    EXPECT_EQ(progress::bestKey(kPacks[2], 3), "RecordMarathonLevel3Best");
}

TEST_F(LevelRecordStore, StoredValuesAreClampedAndCountsSaturate) {
    const progress::Pack& pack = kPacks[0];
    struct Case {
        int storedAttempts, storedBest;
        int attempts, best;
    };
    // Attempts are held at 0 or more, the best within 0 to 100. In the second row -7 and -3 both
    // load as 0, and the attempt noted afterwards gives 1, not -6.
    const Case cases[] = {
        {3, 64, 3, 64},
        {-7, -3, 0, 0},
        {0, 250, 0, 100},
        {INT_MIN, INT_MIN, 0, 0},
        {INT_MAX, INT_MAX, INT_MAX, 100},
    };
    // The rows share level 5: each overwrites both keys before it loads, so the attempt noted by
    // the row before has no effect.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedAttempts) + " / " + std::to_string(c.storedBest));
        store().setIntegerForKey(progress::attemptsKey(pack, 5), c.storedAttempts);
        store().setIntegerForKey(progress::bestKey(pack, 5), c.storedBest);
        const progress::LevelRecord r = progress::loadLevelRecord(pack, 5);
        EXPECT_EQ(r.attempts, c.attempts);
        EXPECT_EQ(r.bestPercent, c.best);
        progress::noteAttempt(pack, 5);
        // INT_MAX stays put, because adding 1 would overflow int, here in the expectation as much
        // as in the counter.
        EXPECT_EQ(progress::loadLevelRecord(pack, 5).attempts,
                  c.attempts == INT_MAX ? INT_MAX : c.attempts + 1);
    }
}

TEST_F(LevelRecordStore, OnlyABetterShareReplacesTheBest) {
    const progress::Pack& pack = kPacks[3];
    EXPECT_TRUE(progress::noteProgress(pack, 7, 40));
    EXPECT_FALSE(progress::noteProgress(pack, 7, 40)) << "equal is no new best";
    EXPECT_FALSE(progress::noteProgress(pack, 7, 12));
    EXPECT_EQ(progress::loadLevelRecord(pack, 7).bestPercent, 40);
    // A share over 100 still beats 40 but reads back as 100.
    EXPECT_TRUE(progress::noteProgress(pack, 7, 180));
    EXPECT_EQ(progress::loadLevelRecord(pack, 7).bestPercent, 100);
    // The same level number in another pack or game type is another record.
    EXPECT_EQ(progress::loadLevelRecord(kPacks[4], 7).bestPercent, 0);
    EXPECT_EQ(progress::loadLevelRecord(kPacks[0], 7).bestPercent, 0);
}

TEST_F(LevelRecordStore, TheRecordReachesTheDiskWithTheNextSaveOnly) {
    const progress::Pack& pack = kPacks[0];
    // Saving first gives the comparison below a file with known content.
    state().SaveSettings();
    const std::string before = readFile(settingsFile());
    progress::noteAttempt(pack, 1);
    progress::noteProgress(pack, 1, 58);
    EXPECT_EQ(readFile(settingsFile()), before) << "an attempt or a crash writes nothing";
    relaunch();
    EXPECT_EQ(progress::loadLevelRecord(pack, 1).attempts, 0);

    // The same calls again, now followed by a save. Reading 1 and not 2 afterwards also shows that
    // the first attempt was lost.
    progress::noteAttempt(pack, 1);
    progress::noteProgress(pack, 1, 58);
    state().SaveSettings();
    relaunch();
    const progress::LevelRecord r = progress::loadLevelRecord(pack, 1);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_EQ(r.bestPercent, 58);
}

}  // namespace
}  // namespace progress_test
