// The level's record as the game scene keeps it: an attempt for every start of play, the
// share of the level's path reached (the way out and back on a level that turns), the bar,
// the crash's percentage and "New best!", the pause menu's line, and a token's skip that
// records nothing.

#include <string>

#include "GameTestSupport.h"
#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/UserDefault.h"
#include "game/ProgressBar.h"
#include "host/HostEvents.h"
#include "progress/LevelRecord.h"

namespace gtest_game {
namespace {

using Call = host::RecordingHost::Call;

// 40 columns; the ball starts at column 3, a hazard on its row at column 20.
LevelText withHazard() {
    LevelText l;
    for (int r = 0; r < 10; ++r) l.rows.push_back(std::string(40, r > 7 ? '#' : '.'));
    l.rows[7][3] = 'B';
    l.rows[7][20] = '^';
    return l;
}

class Record : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        GameScene::setMenuSceneMaker([] { return eng::Scene::create(); });
    }
    progress::LevelRecord stored() const {
        return progress::loadLevelRecord(progress::kPacks[0], 1);
    }
    void playUntil(PlayEvent::Kind kind, int ticks = 600) {
        for (int i = 0; i < ticks && count(kind) == 0; ++i) tick();
        ASSERT_EQ(count(kind), 1);
    }
    // From the crash to the next "Ready" waiting for its tap.
    void waitForRetry() {
        for (int i = 0; i < 200 && play().state != GameScene::kGetReady; ++i) tick();
        ASSERT_EQ(play().state, GameScene::kGetReady);
    }
    std::string pauseMessage() {
        eng::Director::getInstance()->handleKeyReleased(eng::kKeyBack);
        std::string message;
        for (const Call& c : host_.calls())
            if (c.method == "show") message = c.args.at(1);
        host_.answerAlert(host::kAlertPositive);
        host::drainMainThread();
        return message;
    }
};

TEST_F(Record, TwoCrashesAndACompletionAreThreeAttemptsWithABestOf100) {
    GameState::getInstance().tokenCount = 0;
    load(withHazard());
    ProgressBar* bar = scene()->getProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getBest(), 0);
    startPlay();
    EXPECT_EQ(stored().attempts, 1);
    playUntil(PlayEvent::Kind::Crash);
    // The ball met the hazard about half-way along the 40 columns.
    const int first = stored().bestPercent;
    EXPECT_GT(first, 40);
    EXPECT_LT(first, 55);
    EXPECT_EQ(scene()->getCrashPercentLabel()->getString(), std::to_string(first) + " %");
    EXPECT_TRUE(scene()->getCrashPercentLabel()->isVisible());
    EXPECT_TRUE(scene()->getNewBestLabel()->isVisible());
    EXPECT_NEAR(bar->getFraction() * 100.f, static_cast<float>(first), 1.f);
    EXPECT_EQ(bar->getBest(), first);

    waitForRetry();
    EXPECT_FALSE(scene()->getCrashPercentLabel()->isVisible()) << "gone with the retry";
    EXPECT_EQ(bar->getFraction(), 0.f);
    EXPECT_EQ(bar->getBest(), first) << "the marker stays at the best";
    EXPECT_EQ(pauseMessage(), "Attempt 2 \u00b7 Best " + std::to_string(first) + " %")
        << "while \"Ready\" waits, the attempt to come";
    events_.clear();
    startPlay();
    playUntil(PlayEvent::Kind::Crash);
    EXPECT_EQ(stored().bestPercent, first);
    EXPECT_TRUE(scene()->getCrashPercentLabel()->isVisible());
    EXPECT_FALSE(scene()->getNewBestLabel()->isVisible()) << "the same share is no new best";

    waitForRetry();
    events_.clear();
    startPlay();
    EXPECT_EQ(pauseMessage(), "Attempt 3 \u00b7 Best " + std::to_string(first) + " %");
    // Past the hazard, then on to the end.
    place(25.f * 32.f, play().ballPosition.y);
    playUntil(PlayEvent::Kind::Completed);
    EXPECT_EQ(stored().bestPercent, 100);
    EXPECT_EQ(bar->getFraction(), 1.f);
    EXPECT_FALSE(scene()->getNewBestLabel()->isVisible()) << "a completion is no crash";
    for (int i = 0; i < 200 && GameState::getInstance().currentLevel == 1; ++i) tick();
    ASSERT_EQ(GameState::getInstance().currentLevel, 2);

    // The completion's save took the record to the disk.
    eng::UserDefaultTesting::restart();
    EXPECT_EQ(stored().attempts, 3);
    EXPECT_EQ(stored().bestPercent, 100);
}

TEST_F(Record, AttemptsAndCrashesCostNoSaveOfTheirOwn) {
    load(withHazard());
    for (int attempt = 1; attempt <= 2; ++attempt) {
        events_.clear();
        startPlay();
        playUntil(PlayEvent::Kind::Crash);
        waitForRetry();
    }
    EXPECT_EQ(stored().attempts, 2);
    EXPECT_GT(stored().bestPercent, 0);
    EXPECT_TRUE(eng::UserDefault::getInstance().hasUnsavedChanges()) << "nothing was flushed";
    // Killed now: the two attempts were never written on their own.
    eng::UserDefaultTesting::restart();
    EXPECT_EQ(stored().attempts, 0);
    EXPECT_EQ(stored().bestPercent, 0);
}

TEST_F(Record, ThePauseMenuCountsTheTappedAttemptOnceWhileReadyFadesOut) {
    load(withHazard());
    tick(31);
    ASSERT_EQ(play().state, GameScene::kWaiting);
    EXPECT_EQ(pauseMessage(), "Attempt 1 \u00b7 Best 0 %");
    tap();
    ASSERT_EQ(play().state, GameScene::kWaiting) << "\"Ready\" is still fading";
    EXPECT_EQ(stored().attempts, 1);
    EXPECT_EQ(pauseMessage(), "Attempt 1 \u00b7 Best 0 %") << "the tapped attempt, not the next";
}

TEST_F(Record, ALevelThatTurnsCountsTheWayOutAndBack) {
    // A turn-left sign at column 30: out from column 3 to 30 and back out past column 0.
    LevelText l;
    for (int r = 0; r < 10; ++r) l.rows.push_back(std::string(40, r > 7 ? '#' : '.'));
    l.rows[7][3] = 'B';
    l.rows[7][30] = '<';
    load(l);
    const float tw = 32.f, turn = 30.5f * tw;
    EXPECT_FLOAT_EQ(scene()->getPathProgress().length(), (turn + tw / 2.f) + (turn + tw / 2.f));
    startPlay();
    playUntil(PlayEvent::Kind::Turn);
    EXPECT_NEAR(scene()->getProgressBar()->getFraction(), 0.5f, 0.03f)
        << "the turn is half-way, not three quarters of the columns";
    playUntil(PlayEvent::Kind::Completed, 900);
    EXPECT_EQ(stored().bestPercent, 100);
}

TEST_F(Record, ATokensSkipRecordsNoProgress) {
    GameState::getInstance().tokenCount = 1;
    load(withHazard());
    startPlay();
    tick(60);
    eng::Director::getInstance()->handleKeyReleased(eng::kKeyBack);
    for (std::int32_t answer : {host::kAlertNeutral, host::kAlertPositive}) {
        host_.answerAlert(answer);
        host::drainMainThread();
    }
    ASSERT_EQ(play().state, GameScene::kCompleted);
    for (int i = 0; i < 200 && GameState::getInstance().currentLevel == 1; ++i) tick();
    eng::UserDefaultTesting::restart();
    EXPECT_EQ(stored().attempts, 1);
    EXPECT_EQ(stored().bestPercent, 0);
}

}  // namespace
}  // namespace gtest_game
