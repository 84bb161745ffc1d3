// The pack screens and the level selection: which pack is open, what each choice sets in
// the progress record, the bounds of the level chosen, and the way back.

#include "StoreTestSupport.h"
#include "engine/UserDefault.h"
#include "map/LevelStars.h"
#include "map/QTMXLayer.h"
#include "map/QTMXMap.h"
#include "progress/LevelRecord.h"

namespace store_test {
namespace {

using eng::Vec2;

// Drives the menu by tapping buttons and letting scene time run, then compares the screen with the
// progress record behind it. A test first writes the reached and current levels into state(), then
// calls toGameType(), and for game types with packs taps a pack to reach the level selection. The
// small readers below look at that last screen, so it has to be open first. Taps write back into
// the same record, which is why state() is checked along with the labels. The run() after a tap
// lets the next screen's buttons arrive.
class LevelsTest : public StoreTest {
  protected:
    // Play, then a game type, each settled.
    MenuScene* toGameType(const char* type) {
        MenuScene* m = toMainMenu();
        EXPECT_TRUE(tap("Play"));
        run(0.65f + 0.6f);
        EXPECT_TRUE(tap(type));
        run(0.45f + 0.6f);
        return m;
    }
    std::string levelShown() const { return levels().getLevelLabel()->getString(); }
    bool nextShown() const { return levels().getNextMenu()->isVisible(); }
    bool previousShown() const { return levels().getPreviousMenu()->isVisible(); }
};

// The highest level names the next one to play, so finishing a pack puts it one past the end: the
// 65 levels of "Levels" open "Wise" at 66, and the 60 of "Originals" open "Evolution" at 61. Until
// then the button reads "?".
TEST_F(LevelsTest, TheSecondPackOpensWhenTheFirstIsFinished) {
    struct Case {
        const char* type;
        int highest;
        const char* second;
    };
    const Case cases[] = {{"Levels", 2, "?"},     {"Levels", 65, "?"},
                          {"Levels", 66, "Wise"}, {"Originals", 2, "?"},
                          {"Originals", 60, "?"}, {"Originals", 61, "Evolution"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.highest));
        state().highestLevel = state().highestOriginalsLevel = c.highest;
        MenuScene* m = toGameType(c.type);
        EXPECT_TRUE(showing(c.second));
        EXPECT_TRUE(showing(std::string(c.type) == "Levels" ? "Novice" : "Beginning"));
        EXPECT_TRUE(showing("Back"));
        if (std::string(c.second) != "?") continue;
        ASSERT_TRUE(tap("?"));
        EXPECT_EQ(dialogTitles().back(), "Locked!");
        EXPECT_EQ(lastDialogMessage(),
                  std::string("Sorry, you need to complete '") +
                      (std::string(c.type) == "Levels" ? "Novice" : "Beginning") +
                      "' level pack to unlock this level pack! :)");
        // This dialog just informs. Nothing is left pending, so the positive answer that follows
        // must neither open the pack nor leave the scene.
        EXPECT_EQ(m->getPendingAlert(), MenuCodes::kAlertNone);
        answer(host::kAlertPositive);
        run(1.f);
        EXPECT_EQ(state().levelPack, 1);
        EXPECT_TRUE(showing("?"));
        EXPECT_FALSE(m->isLeaving());
    }
}

TEST_F(LevelsTest, ThePacksStackOnTheRight) {
    state().highestLevel = 66;
    toGameType("Levels");
    const float W = 480;
    float y = 60;
    // How far the right edge of a centred label lies beyond the screen's. With a label 100 points
    // wide, "Wise" is centred at 480 + 20 - 50 = 450, so it ends at 500.
    const float past[] = {20, 30, 2};
    int i = 0;
    for (const char* label : {"Wise", "Novice", "Back"}) {
        SCOPED_TRACE(label);
        eng::Menu* b = button(label);
        ASSERT_NE(b, nullptr);
        const eng::Size sz = b->getChildren().front()->getContentSize();
        // y climbs by half of this button's height to its centre, then by a fixed 30 from that
        // centre, not from the top edge. Two buttons 40 high are centred at 60 + 20 = 80 and 80 +
        // 30 + 20 = 130.
        y += sz.height / 2;
        EXPECT_NEAR(b->getPositionX(), W + past[i] - sz.width / 2, 1e-3);
        EXPECT_NEAR(b->getPositionY(), y, 1e-3);
        y += 30;
        ++i;
    }
}

TEST_F(LevelsTest, AnUnplayedSecondPackStartsAtOnceAPlayedOneIsChosenFrom) {
    state().highestLevel = 66;
    MenuScene* m = toGameType("Levels");
    ASSERT_TRUE(tap("Wise"));
    EXPECT_EQ(state().levelPack, 2);
    EXPECT_TRUE(m->isLeaving());
    EXPECT_EQ(m->getTargetScene(), 0);

    state().highestLevel2 = 5;
    state().currentLevel2 = 5;
    toGameType("Levels");
    ASSERT_TRUE(tap("Wise"));
    run(0.45f + 0.3f);
    // Asked of menu(), because m still names the scene of the first visit, which was already
    // leaving.
    EXPECT_FALSE(menu()->isLeaving());
    EXPECT_TRUE(showing("Start"));
    EXPECT_EQ(levelShown(), "05");
    EXPECT_FALSE(nextShown());

    // The first pack always leads to the level selection.
    state().highestLevel = 2;
    toGameType("Levels");
    ASSERT_TRUE(tap("Novice"));
    EXPECT_EQ(state().levelPack, 1);
    run(0.45f + 0.3f);
    EXPECT_TRUE(showing("Start"));
}

TEST_F(LevelsTest, TheLevelShownStaysWithinWhatHasBeenReached) {
    struct Case {
        const char* type;
        int current, highest;
        const char* shows;
        bool next, previous;
        int after;  // the current level once shown
    };
    // The level shown is the smallest of the current level, the highest reached and the pack's
    // size, here 65 for "Levels" and 3 for "Marathon". So 30 with 12 reached gives 12, and 66 with
    // 66 reached gives 65. The trimmed figure is also written back to the record.
    const Case cases[] = {
        {"Levels", 12, 12, "12", false, true, 12},
        {"Levels", 7, 12, "07", true, true, 7},
        {"Levels", 1, 12, "01", true, false, 1},
        {"Levels", 66, 66, "65", false, true, 65},  // the pack finished
        {"Levels", 30, 12, "12", false, true, 12},  // past the highest reached
        {"Marathon", 4, 4, "03", false, true, 3},
        {"Originals", 2, 2, "02", false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.current));
        state().highestLevel = state().highestMarathonLevel = state().highestOriginalsLevel =
            c.highest;
        state().currentLevel = state().currentMarathonLevel = state().currentOriginalsLevel =
            c.current;
        toGameType(c.type);
        // "Marathon" has no pack screen; its button leads straight to the level selection.
        if (std::string(c.type) != "Marathon") {
            ASSERT_TRUE(tap(std::string(c.type) == "Levels" ? "Novice" : "Beginning"));
            run(0.45f + 0.3f);
        }
        EXPECT_EQ(levelShown(), c.shows);
        EXPECT_EQ(nextShown(), c.next);
        EXPECT_EQ(previousShown(), c.previous);
        const int now = std::string(c.type) == "Levels"     ? state().currentLevel
                        : std::string(c.type) == "Marathon" ? state().currentMarathonLevel
                                                            : state().currentOriginalsLevel;
        EXPECT_EQ(now, c.after);
    }
}

TEST_F(LevelsTest, NextAndPreviousMoveTheCurrentLevelAtOnce) {
    state().highestLevel = 3;
    toGameType("Levels");
    ASSERT_TRUE(tap("Novice"));
    run(0.45f + 0.3f);
    EXPECT_EQ(levelShown(), "01");
    // No time runs between a tap on an arrow and the check after it, so the record has to change
    // in the tap itself, not when an animation ends.
    touch(levels().getNextMenu()->getPosition());
    EXPECT_EQ(state().currentLevel, 2);
    touch(levels().getNextMenu()->getPosition());
    EXPECT_EQ(state().currentLevel, 3);
    EXPECT_FALSE(nextShown());
    // A tap on the hidden arrow, or a call, goes no further.
    touch(levels().getNextMenu()->getPosition());
    // Calling the handler skips the touch on the arrow, so the bound has to hold inside the
    // handler too, not just through hiding the arrow.
    menu()->LevelsNextTapped(nullptr);
    EXPECT_EQ(state().currentLevel, 3);
    EXPECT_EQ(levelShown(), "03");
    touch(levels().getPreviousMenu()->getPosition());
    EXPECT_EQ(state().currentLevel, 2);
    EXPECT_EQ(levelShown(), "02");
    // Back keeps the level chosen, and returns to the pack screen.
    ASSERT_TRUE(tap("Back"));
    EXPECT_EQ(menu()->getPendingTransition(), MenuCodes::kToLevelPacks);
    run(0.65f + 0.3f);
    EXPECT_TRUE(showing("Novice"));
    EXPECT_EQ(state().currentLevel, 2);
}

// The chosen level's record: stored stars out of what the level file offers (counted here
// through the game's own map reader), the stored score, best progress and attempts; another
// pack's record of the same level number is not it.
TEST_F(LevelsTest, TheChosenLevelShowsItsRecord) {
    const eng::RefPtr<QTMXMap> map(QTMXMap::createWithTMXFile("Level3.tmx", ""));
    ASSERT_NE(map, nullptr);
    int offered = 0;
    if (const QTMXLayer* layer = map->getLayer("Level"))
        for (int r = 0; r < layer->getHeight(); ++r)
            for (int c = 0; c < layer->getWidth(); ++c) {
                // The flip bits share the integer with the tile id, so without the mask a mirrored
                // star would match neither id. Id 2 counts as one star and id 3 as five: four of
                // the first and two of the second offer 14.
                const std::uint32_t gid =
                    layer->GetTileAt(Vec2(static_cast<float>(c), static_cast<float>(r))) &
                    ~QTMXLayer::kFlipMask;
                offered += gid == 2 ? 1 : gid == 3 ? 5 : 0;
            }
    ASSERT_GT(offered, 0) << "the shipped level 3 has stars";
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.setIntegerForKey("ProgressiveLevel3Stars", 12);
    // The score is shown rounded, not cut off: 1234.6 becomes 1235.
    store.setFloatForKey("ProgressiveLevel3Score", 1234.6f);
    store.setIntegerForKey(progress::attemptsKey(progress::kPacks[0], 3), 12);
    store.setIntegerForKey(progress::bestKey(progress::kPacks[0], 3), 64);
    store.setIntegerForKey(progress::attemptsKey(progress::kPacks[1], 3), 99);
    state().highestLevel = 4;
    state().currentLevel = 3;
    toGameType("Levels");
    ASSERT_TRUE(tap("Novice"));
    run(0.45f + 0.3f);
    ASSERT_NE(levels().getRecordLabel(), nullptr);
    EXPECT_EQ(levels().getRecordLabel()->getString(),
              "Stars 12 / " + std::to_string(offered) +
                  " \u00b7 Score 1235\nBest 64 % \u00b7 Attempts 12");
    // Moving on must rebuild the label. Nothing has been stored for level 4, so its figures read 0
    // while the total still comes from its own map.
    touch(levels().getNextMenu()->getPosition());
    EXPECT_EQ(levels().getRecordLabel()->getString(),
              "Stars 0 / " + std::to_string(levelStarTotal("Level4.tmx")) +
                  " \u00b7 Score 0\nBest 0 % \u00b7 Attempts 0");
}

TEST_F(LevelsTest, BackFromTheLevelSelectionGoesWhereItsGameTypeCameFrom) {
    // "Originals" passes through a pack screen on the way in but not on the way back, unlike
    // "Levels", which returns to its packs.
    for (const char* type : {"Marathon", "Originals"}) {
        SCOPED_TRACE(type);
        state().highestMarathonLevel = state().highestOriginalsLevel = 2;
        toGameType(type);
        if (std::string(type) == "Originals") {
            ASSERT_TRUE(tap("Beginning"));
            run(0.45f + 0.3f);
        }
        ASSERT_TRUE(tap("Back"));
        EXPECT_EQ(menu()->getPendingTransition(), MenuCodes::kLevelSelectionToGameType);
        run(0.65f + 0.3f);
        EXPECT_TRUE(showing("Marathon"));
        EXPECT_TRUE(showing("Levels"));
    }
}

// Start leaves for the game with a level the player has reached, within the pack.
TEST_F(LevelsTest, StartPlaysAReachedLevel) {
    struct Case {
        int current, highest, plays;
    };
    // The bounds hold at both ends: 70 falls to the pack's last level 65, 30 falls to the 12
    // reached, and 0 rises to 1.
    for (const Case& c : std::vector<Case>{{9, 9, 9}, {70, 66, 65}, {30, 12, 12}, {0, 5, 1}}) {
        SCOPED_TRACE(c.current);
        state().highestLevel = c.highest;
        toGameType("Levels");
        ASSERT_TRUE(tap("Novice"));
        run(0.45f + 0.3f);
        // Opening the screen has already trimmed the record, so a bad value has to be put in
        // afterwards to test the check that Start makes itself.
        state().currentLevel = c.current;  // changed behind the screen's back
        MenuScene* m = menu();
        ASSERT_TRUE(tap("Start"));
        EXPECT_TRUE(m->isLeaving());
        EXPECT_EQ(state().currentLevel, c.plays);
        EXPECT_EQ(host_.calls().back().method, "SetBannerVisible");
    }
}

}  // namespace
}  // namespace store_test
