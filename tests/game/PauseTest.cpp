// The pause menu and its confirmations: what is offered, what each answer does, and the
// answers that must do nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/EventDispatcher.h"
#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "host/HostEvents.h"

namespace gtest_game {
namespace {

using Call = host::RecordingHost::Call;

// The pause menu's message is the level's record; these levels are on their first attempt.
const Call kPauseWithToken{
    "show", {"Paused!", "Attempt 1 \u00b7 Best 0 %", "Exit Game", "Resume Game", "Use Token"}};
const Call kPauseWithoutToken{
    "show", {"Paused!", "Attempt 1 \u00b7 Best 0 %", "Exit Game", "Resume Game", ""}};
// "No" and "Yes" stand where the pause menu has "Exit Game" and "Resume Game", so one answer code
// means different things from dialog to dialog: host::kAlertNegative is "Exit Game" or "No",
// host::kAlertPositive is "Resume Game" or "Yes". The order of answers in a test therefore
// matters.
const Call kTokenConfirmation{
    "show",
    {"Use Token Confirmation!",
     "You are going to use a token to skip the current level. Are you sure?", "No", "Yes", ""}};
const Call kExitConfirmation{"show",
                             {"Exit Game Confirmation!",
                              "Are you sure you want to exit the current game?", "No", "Yes", ""}};

// Ten rows: 0 to 7 are open, 8 and 9 are ground, and the ball's 'B' stands in row 7, right on the
// ground at column 3. The width must be at least 4 for that write to stay inside the row.
LevelText flat(int width) {
    LevelText l;
    for (int r = 0; r < 10; ++r) l.rows.push_back(std::string(width, r > 7 ? '#' : '.'));
    l.rows[7][3] = 'B';
    return l;
}

class Pause : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        menus_ = 0;
        // Leaving the level asks this maker for the menu scene. The test's maker counts the
        // request and hands back a bare scene, so menus_ tells how often a level was left.
        GameScene::setMenuSceneMaker([this] {
            ++menus_;
            return eng::Scene::create();
        });
    }
    // The token count is set before the load, so the level starts with it. The observer goes on
    // the scene that exists once the load is done and collects a report for each completion.
    void loadLevel(int tokens) {
        GameState::getInstance().tokenCount = tokens;
        load(flat(60));
        scene()->setCompletionObserver(
            [this](const GameScene::CompletionReport& r) { reports_.push_back(r); });
    }
    static void backKey() { eng::Director::getInstance()->handleKeyReleased(eng::kKeyBack); }
    // Draining the main thread runs what the answer queued there, so the expectations on the next
    // lines see its effect without a tick in between.
    void answer(std::int32_t code) {
        host_.answerAlert(code);
        host::drainMainThread();
    }
    // An answer the host did not ask for: delivered as a host would, with no open dialog.
    static void stray(std::int32_t code) {
        // The payload is the address of the parameter, good just for the length of this call;
        // listeners have to read the code during the dispatch.
        eng::EventDispatcher::getInstance().dispatchCustomEvent(host::kAlertViewNotification,
                                                                &code);
    }
    // Each comparison adds 1 or 0. The count runs over the recorded calls, so a dialog that is
    // shown again counts again.
    int shown() const {
        int n = 0;
        for (const Call& c : host_.calls()) n += c.method == "show";
        return n;
    }
    const Call& lastShown() const {
        for (auto it = host_.calls().rbegin(); it != host_.calls().rend(); ++it)
            if (it->method == "show") return *it;
        // The function returns a reference, so "nothing shown yet" needs an object that outlives
        // the call. This blank call matches none of the expected dialogs, and the comparison fails
        // with a readable message.
        static const Call none;
        return none;
    }
    static bool paused() { return eng::Director::getInstance()->isPaused(); }
    // The default of -1 tells a score that was not stored from a stored score of 0, which a level
    // skipped before play does store.
    float storedScore() const {
        return eng::UserDefault::getInstance().getFloatForKey("ProgressiveLevel1Score", -1.f);
    }

    int menus_ = 0;
    std::vector<GameScene::CompletionReport> reports_;
};

struct OfferCase {
    const char* what;
    int tokens;
    int ticks;  // after the level start; 31 reaches waiting
    // When set, startPlay() brings the level into play and ticks is not read.
    bool play;
    const Call* menu;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's words in place of the
// struct's bytes.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.what;
}
class TokenOffer : public Pause, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(TokenOffer, WithATokenWhileALevelIsUnderWay) {
    const OfferCase& c = GetParam();
    loadLevel(c.tokens);
    if (c.play)
        startPlay();
    else
        tick(c.ticks);
    backKey();
    EXPECT_TRUE(paused());
    EXPECT_EQ(lastShown(), *c.menu);
    EXPECT_EQ(play().dialogKind, GameScene::kPauseDialog);
}

// Owning a token is not enough: at 5 ticks the level is still getting ready, and the menu leaves
// "Use Token" out although the count is 1. At 31 ticks, with the level waiting, the same count
// gets the offer.
INSTANTIATE_TEST_SUITE_P(
    Moments, TokenOffer,
    ::testing::Values(OfferCase{"waiting, no token", 0, 31, false, &kPauseWithoutToken},
                      OfferCase{"waiting, a token", 1, 31, false, &kPauseWithToken},
                      OfferCase{"playing, a token", 1, 31, true, &kPauseWithToken},
                      OfferCase{"getting ready, a token", 1, 5, false, &kPauseWithoutToken}));

// The pad's Start pauses as the back key does; the pause menu lets Start resume it, and the
// two confirmations, which spend a token or leave the level, open on "No".
TEST_F(Pause, StartPausesAndTheConfirmationsAreGuarded) {
    loadLevel(1);
    startPlay();
    eng::Director::getInstance()->handleKeyPressed(eng::kKeyPause);
    EXPECT_FALSE(paused()) << "a key acts when let go";
    eng::Director::getInstance()->handleKeyReleased(eng::kKeyPause);
    EXPECT_TRUE(paused());
    EXPECT_EQ(lastShown(), kPauseWithToken);
    ASSERT_EQ(host_.alertKeys().size(), 1u);
    EXPECT_TRUE(host_.alertKeys()[0].pauseAnswersPositive);
    EXPECT_FALSE(host_.alertKeys()[0].safeFocus);
    answer(host::kAlertNeutral);
    EXPECT_EQ(lastShown(), kTokenConfirmation);
    answer(host::kAlertNegative);
    // The first "No" closes the token confirmation and brings the pause menu back; this second
    // negative answer is that menu's "Exit Game".
    answer(host::kAlertNegative);
    EXPECT_EQ(lastShown(), kExitConfirmation);
    ASSERT_EQ(host_.alertKeys().size(), 4u);
    // Four dialogs were shown: 0 the pause menu, 1 the token confirmation, 2 the pause menu again,
    // 3 the exit confirmation. Indexes 1 and 3 are the guarded ones.
    for (std::size_t i : {1u, 3u}) {
        EXPECT_TRUE(host_.alertKeys()[i].safeFocus) << i;
        EXPECT_FALSE(host_.alertKeys()[i].pauseAnswersPositive) << i;
    }
}

TEST_F(Pause, TokenWhileWaitingCompletesTheLevelWithoutTheBallMoving) {
    loadLevel(2);
    tick(31);
    ASSERT_EQ(play().state, GameScene::kWaiting);
    // The starting tap sets "Ready" fading out; the back key comes before it is gone.
    tap();
    backKey();
    const eng::Vec2 ball = play().ballPosition;
    answer(host::kAlertNeutral);
    EXPECT_EQ(lastShown(), kTokenConfirmation);
    answer(host::kAlertPositive);
    EXPECT_FALSE(paused());
    EXPECT_FALSE(scene()->getReadyLogo()->isVisible());
    EXPECT_EQ(play().state, GameScene::kCompleted);
    EXPECT_EQ(GameState::getInstance().tokenCount, 1);
    EXPECT_EQ(scene()->getTokenLabel()->getString(), " 1");
    {
        // The token reaches the disk with the completion it paid for, never before it.
        eng::UserDefaultTesting::restart();
        // The restart drops what had not been saved, so this reads the disk. A missing key gives
        // -1 and an older count also passes; just the reduced count of 1 would show an early save.
        EXPECT_NE(eng::UserDefault::getInstance().getIntegerForKey("TokenCount", -1), 1)
            << "saved before the completion";
    }
    // "Ready"'s call-back never starts play under the "Completed" logo.
    for (int i = 0; i < 90 && reports_.empty(); ++i) {
        tick();
        EXPECT_NE(play().state, GameScene::kPlaying);
        EXPECT_EQ(play().ballPosition, ball);
        // The 31st tick after the answer, in the middle of the completion. The loop ends at the
        // first report, so one that came sooner would skip these three checks.
        if (i == 30) {
            EXPECT_TRUE(scene()->getForeground()->isVisible()) << "the Completed logo shows";
            EXPECT_TRUE(scene()->getCompletedLogo()->isVisible());
            EXPECT_TRUE(scene()->getFadeLayer()->isVisible());
        }
    }
    ASSERT_EQ(reports_.size(), 1u);
    // Play had not begun, so the score is 0; had nothing been stored, storedScore() would give -1.
    EXPECT_FLOAT_EQ(storedScore(), 0.f);
    EXPECT_EQ(GameState::getInstance().currentLevel, 2);
    EXPECT_EQ(play().state, GameScene::kGetReady);
    eng::UserDefaultTesting::restart();
    EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey("TokenCount"), 1);
    EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey("CurrentLevel"), 2);
}

TEST_F(Pause, TokenDuringPlayStoresTheScoreSoFar) {
    loadLevel(1);
    startPlay();
    tick(30);
    backKey();
    const float soFar = GameState::getInstance().levelScore;
    // Guards the comparison below: with a score near 0, a skip that stored nothing of the run
    // could pass unnoticed.
    ASSERT_GT(soFar, 20.f);
    answer(host::kAlertNeutral);
    answer(host::kAlertPositive);
    tick(80);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_FLOAT_EQ(storedScore(), soFar);
    EXPECT_EQ(GameState::getInstance().tokenCount, 0);
}

// The parameter is the answer given to the pause menu, and so picks which confirmation opens:
// neutral for the token, negative for the exit.
class Confirmation : public Pause, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(Confirmation, NoReturnsToTheSamePauseMenu) {
    const std::int32_t confirmation = GetParam();
    loadLevel(1);
    startPlay();
    backKey();
    const eng::Vec2 ball = play().ballPosition;
    answer(confirmation);
    EXPECT_EQ(lastShown(),
              confirmation == host::kAlertNeutral ? kTokenConfirmation : kExitConfirmation);
    // Time passes under the open confirmation and again under the reopened menu, 60 ticks in all,
    // and the ball must still be where it was when the pause began.
    tick(30);
    answer(host::kAlertNegative);  // "No"
    EXPECT_EQ(lastShown(), kPauseWithToken);
    EXPECT_EQ(play().dialogKind, GameScene::kPauseDialog);
    EXPECT_TRUE(paused());
    tick(30);
    EXPECT_EQ(play().ballPosition, ball);
    EXPECT_EQ(play().state, GameScene::kPlaying);
    EXPECT_EQ(GameState::getInstance().tokenCount, 1);
    answer(host::kAlertPositive);  // "Resume Game"
    EXPECT_FALSE(paused());
}

INSTANTIATE_TEST_SUITE_P(TokenAndExit, Confirmation,
                         ::testing::Values(host::kAlertNeutral, host::kAlertNegative),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             // GoogleTest allows just letters, digits and underscores in these
                             // names, and they must differ within the suite.
                             return std::string(info.param == host::kAlertNeutral ? "Token"
                                                                                  : "Exit");
                         });

TEST_F(Pause, AnswersWithNoDialogToActOnChangeNothing) {
    loadLevel(1);
    startPlay();
    // An unknown dialog kind, and no dialog at all.
    for (const std::int32_t kind : {0, 4, -1, 7}) {
        // Goes through a snapshot to put the scene in play with a chosen dialog kind while no
        // dialog was shown. Four kinds times three codes make twelve answers, each of which must
        // leave that kind as it is.
        GameScene::Snapshot s = scene()->captureSnapshot();
        s.play.dialogKind = kind;
        scene()->restoreSnapshot(s);
        for (const std::int32_t code :
             {host::kAlertPositive, host::kAlertNeutral, host::kAlertNegative}) {
            stray(code);
            EXPECT_EQ(shown(), 0);
            EXPECT_FALSE(paused());
            EXPECT_EQ(play().dialogKind, kind);
            EXPECT_EQ(play().state, GameScene::kPlaying);
        }
    }
    stray(0);  // no answer code at all
    // A notification without a payload: the listener has to check the pointer before reading a
    // code from it.
    eng::EventDispatcher::getInstance().dispatchCustomEvent(host::kAlertViewNotification, nullptr);
    EXPECT_EQ(GameState::getInstance().tokenCount, 1);
}

TEST_F(Pause, ARepeatedAnswerActsOnce) {
    // Two tokens, so that a second "Yes" would still find one to spend; with a single token the
    // count could not show the difference.
    loadLevel(2);
    startPlay();
    backKey();
    answer(host::kAlertPositive);  // "Resume Game"
    EXPECT_FALSE(paused());
    // The same button reported again, or a stray "Use Token": the menu has been answered.
    stray(host::kAlertPositive);
    stray(host::kAlertNeutral);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(play().dialogKind, GameScene::kNoDialog);

    backKey();
    answer(host::kAlertNeutral);
    answer(host::kAlertPositive);  // "Yes"
    stray(host::kAlertPositive);   // "Yes" again
    EXPECT_EQ(GameState::getInstance().tokenCount, 1);
    // Long enough for a second completion to run its course and report, had the repeated "Yes"
    // started one.
    tick(160);
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_EQ(GameState::getInstance().currentLevel, 2);
}

TEST_F(Pause, ATokenIsSpentOnlyIfStillThereAndOnlyOnALevelUnderWay) {
    loadLevel(1);
    startPlay();
    backKey();
    answer(host::kAlertNeutral);
    ASSERT_EQ(lastShown(), kTokenConfirmation);
    // Takes the token away between the question and the "Yes". The count has to be checked again
    // when the answer comes, or it would fall below 0; the player gets the pause menu back, now
    // without the offer.
    GameState::getInstance().tokenCount = 0;  // spent meanwhile
    answer(host::kAlertPositive);
    EXPECT_EQ(lastShown(), kPauseWithoutToken);
    EXPECT_TRUE(paused());
    EXPECT_EQ(GameState::getInstance().tokenCount, 0);
    EXPECT_EQ(play().state, GameScene::kPlaying);
    // "Use Token" answered although it was not offered.
    answer(host::kAlertNeutral);
    EXPECT_EQ(lastShown(), kPauseWithoutToken);
    answer(host::kAlertPositive);

    // During the "Completed" logo: the level is done, no token completes it again.
    GameState::getInstance().tokenCount = 3;
    // With three tokens in hand, a refusal from here on can come just from the level's state, not
    // from an empty purse.
    scene()->LevelCompleted();
    tick(10);
    backKey();
    EXPECT_EQ(lastShown(), kPauseWithoutToken);
    answer(host::kAlertNeutral);
    EXPECT_EQ(lastShown(), kPauseWithoutToken);
    answer(host::kAlertPositive);
    tick(160);
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_EQ(GameState::getInstance().tokenCount, 3);
    EXPECT_EQ(GameState::getInstance().currentLevel, 2);
}

struct RunningCase {
    const char* what;
    bool playFirst;
    enum class Start { Completion, Crash, ReadyTap } start;
    // Completion reports expected by the time the menu is reached: 1 where the level was already
    // completed, 0 after a crash or before play.
    std::size_t bookkept;
};
void PrintTo(const RunningCase& c, std::ostream* os) {
    *os << c.what;
}
class LeavingWhile : public Pause, public ::testing::WithParamInterface<RunningCase> {};

TEST_P(LeavingWhile, AnAnimationRunsStillLeaves) {
    const RunningCase& c = GetParam();
    loadLevel(1);
    tick(31);
    ASSERT_EQ(play().state, GameScene::kWaiting);
    if (c.playFirst) {
        tap();
        tick(20);
    }
    if (c.start == RunningCase::Start::Completion)
        scene()->LevelCompleted();
    else if (c.start == RunningCase::Start::Crash)
        scene()->RunCollideAnimation();
    else
        tap();
    // A few ticks put the chosen animation under way, so the pause and the exit cut into it and
    // its own ending must not stop the leaving.
    tick(5);
    backKey();
    answer(host::kAlertNegative);  // "Exit Game"
    answer(host::kAlertPositive);  // "Yes"
    // The phase is idle as soon as "Yes" is answered, before any tick; the fade to black and the
    // menu follow, within 70 ticks.
    EXPECT_EQ(play().state, GameScene::kIdle);
    tick(20);
    EXPECT_TRUE(scene()->getFadeLayer()->isVisible()) << "on its way to black";
    tick(50);
    EXPECT_EQ(menus_, 1);
    EXPECT_EQ(reports_.size(), c.bookkept);
}

INSTANTIATE_TEST_SUITE_P(
    Animations, LeavingWhile,
    ::testing::Values(RunningCase{"the Completed logo", true, RunningCase::Start::Completion, 1},
                      RunningCase{"a crash", true, RunningCase::Start::Crash, 0},
                      RunningCase{"Ready fading out", false, RunningCase::Start::ReadyTap, 0}));

TEST_F(Pause, LeavingDuringTheCompletedLogoKeepsTheResult) {
    loadLevel(1);
    startPlay();
    tick(20);
    scene()->LevelCompleted();
    tick(10);
    const float score = GameState::getInstance().levelScore;
    backKey();
    answer(host::kAlertNegative);
    answer(host::kAlertPositive);
    // No tick has passed since "Yes": leaving books the completion at once instead of waiting for
    // the logo to end.
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_FLOAT_EQ(storedScore(), score);
    EXPECT_EQ(GameState::getInstance().currentLevel, 2);
    // The saved progress has moved on to level 2 while the scene still shows level 1, since the
    // player is on the way out.
    EXPECT_EQ(scene()->getLevelLabel()->getString(), "Level 1") << "no next level";
    tick(70);
    EXPECT_EQ(menus_, 1);
}

}  // namespace
}  // namespace gtest_game
