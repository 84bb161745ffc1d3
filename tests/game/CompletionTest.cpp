// The end of a level: the running score, the "Completed" sequence, the bookkeeping (stored
// result, next level, tokens, achievements, the pack's leaderboard), and the endings.

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "game/BallSprite.h"
#include "game/ProgressBar.h"
#include "host/GameServiceIds.h"

namespace gtest_game {
namespace {

using Call = host::RecordingHost::Call;

// Ten rows: the lower two solid, the others empty, with the ball at column 3 of row 7 so that it
// rests on the floor. The width must be at least 4, since the ball's cell is written without a
// check.
LevelText flat(int width) {
    LevelText l;
    for (int r = 0; r < 10; ++r) l.rows.push_back(std::string(width, r > 7 ? '#' : '.'));
    l.rows[7][3] = 'B';
    return l;
}

// Pointers straight into the GameState singleton, so a test can set the counters through them and
// later see what the game made of them.
struct PackFields {
    int* current;
    int* highest;
};

// Marathon has one pair of counters whatever the pack; for the other two types a pack other than 2
// means the first. The null pair is reached only by a type outside the three, and callers
// dereference the result unchecked.
PackFields fieldsOf(GameType type, int pack) {
    GameState& gs = GameState::getInstance();
    switch (type) {
        case GameType::Levels:
            return pack == 2 ? PackFields{&gs.currentLevel2, &gs.highestLevel2}
                             : PackFields{&gs.currentLevel, &gs.highestLevel};
        case GameType::Marathon:
            return {&gs.currentMarathonLevel, &gs.highestMarathonLevel};
        case GameType::Originals:
            return pack == 2 ? PackFields{&gs.currentOriginalsLevel2, &gs.highestOriginalsLevel2}
                             : PackFields{&gs.currentOriginalsLevel, &gs.highestOriginalsLevel};
    }
    return {nullptr, nullptr};
}

std::vector<std::string> achievementIds(const std::vector<int>& numbers) {
    std::vector<std::string> out;
    for (int n : numbers) out.emplace_back(host::achievementId(n));
    return out;
}

// Drives a real GameScene from start to bookkeeping. A test calls startGame(), then setAttempt()
// if the score matters, clears the recorded calls, calls LevelCompleted() and waits. The observer
// set in startGame() fills reports_, which is how the waiting loop knows that the bookkeeping has
// run.
class Completion : public GameTest {
  protected:
    // Starts level `level` of the pack as the game would, with its level file and the
    // next one written as small flat levels; the ball is playing.
    void startGame(GameType type, int pack, int level, int highest) {
        GameState& gs = GameState::getInstance();
        gs.gameType = type;
        gs.levelPack = pack;
        // levelFileName() takes no argument and goes by the GameState, so type, pack and current
        // level have to be set before each call. The next level's file is written first, which
        // leaves the counter on the level to be played.
        const PackFields f = fieldsOf(type, pack);
        *f.current = level + 1;
        writeLevel(flat(40), GameScene::levelFileName());
        *f.current = level;
        *f.highest = highest;
        writeLevel(flat(40), GameScene::levelFileName());
        GameScene* layer = GameScene::create();
        ASSERT_NE(layer, nullptr);
        layer_ = eng::RefPtr<GameScene>(layer);
        // Set before the scene runs, so that no completion can go by unreported.
        layer->setCompletionObserver(
            [this](const GameScene::CompletionReport& r) { reports_.push_back(r); });
        eng::Scene* s = eng::Scene::create();
        s->addChild(layer);
        eng::Director::getInstance()->runWithScene(s);
        startPlay();
    }
    // The attempt so far: score and stars.
    void setAttempt(float score, int yellow, int blue) {
        // Goes through a snapshot so that all the rest of the play state stays as it was. Call it
        // after startGame(), as it needs a running scene.
        GameScene::Snapshot s = scene()->captureSnapshot();
        s.play.levelScore = score;
        s.play.yellowStars = yellow;
        s.play.blueStars = blue;
        // A blue star counts as five: 7 yellow and 1 blue make 12, the number the bookkeeping test
        // later expects as the stored stars.
        s.play.levelStarCount = yellow + 5 * blue;
        scene()->restoreSnapshot(s);
    }
    // Waits for the "Completed" logo to end (0.5 + 0.5 + 0.25 s).
    void waitForBookkeeping() {
        // The sequence takes 1.25 s, or 75 ticks at 60 a second; 90 leaves some room. The loop
        // ends on the very tick of the report, so a test sees the scene just as the bookkeeping
        // left it.
        for (int i = 0; i < 90 && reports_.empty(); ++i) tick();
        ASSERT_EQ(reports_.size(), 1u);
    }
    // Keeps the order of sending, which the comparisons rely on. It covers everything since the
    // last clearCalls(), so tests clear the calls just before the completion.
    std::vector<std::string> achievementsSent() const {
        std::vector<std::string> out;
        for (const Call& c : host_.calls())
            if (c.method == "ReportAchievement") {
                out.push_back(c.args.at(0));
                EXPECT_EQ(c.args.at(1), "100");
            }
        return out;
    }
    // Returns whole calls rather than scores, so one comparison checks the number of reports, the
    // score text and the leaderboard.
    std::vector<Call> scoresSent() const {
        std::vector<Call> out;
        for (const Call& c : host_.calls())
            if (c.method == "ReportScore") out.push_back(c);
        return out;
    }
    // The ending node holds one inner node, and that holds a label for each line. A missing or
    // empty ending gives a marker text, so the comparison fails with a readable message instead of
    // reading a child that isn't there.
    static std::string firstEndingLine(eng::Node* ending) {
        if (ending == nullptr || ending->getChildrenCount() == 0) return "(none)";
        eng::Node* inner = ending->getChildren().front();
        if (inner->getChildrenCount() == 0) return "(empty)";
        return static_cast<eng::Label*>(inner->getChildren().front())->getString();
    }

    // One entry for each finished bookkeeping; empty means that the sequence is still running.
    std::vector<GameScene::CompletionReport> reports_;
};

// The label shows base plus attempt, rounded to the nearest whole: 1000 + 99.4 gives 1099, and
// another 0.2 makes 1099.6, shown as 1100. The GameState keeps the attempt alone, with its
// fraction.
TEST_F(Completion, ScoreLabelChangesWithTheWholeNumberOnly) {
    load(flat(40));
    GameScene::Snapshot s = scene()->captureSnapshot();
    s.play.scoreBase = 1000.f;
    s.play.levelScore = 0.f;
    scene()->restoreSnapshot(s);
    scene()->AddToScore(99.4f);
    EXPECT_EQ(scene()->getScoreLabel()->getString(), "Score 1099");
    scene()->AddToScore(0.2f);
    EXPECT_FLOAT_EQ(GameState::getInstance().levelScore, 99.6f);
    EXPECT_EQ(scene()->getScoreLabel()->getString(), "Score 1100");
}

// The first fields set up the game, with `highest` as the record before the completion; from
// `token` on they are the expected outcome. The achievements are listed in the order they are
// sent.
struct BookkeepingCase {
    const char* what;
    GameType type;
    int pack, level, highest;
    bool token;
    std::vector<int> achievements;
    const char* ending;  // nullptr: the next level starts
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's own namespace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const BookkeepingCase& c, std::ostream* os) {
    *os << c.what;
}
class Bookkeeping : public Completion, public ::testing::WithParamInterface<BookkeepingCase> {};

TEST_P(Bookkeeping, ByPackAndLevel) {
    const BookkeepingCase& c = GetParam();
    // Each ending file names itself in its first line.
    for (const char* f : {"Ending1.txt", "Ending2.txt", "EndingMarathon1.txt",
                          "EndingOriginals1.txt", "EndingOriginals2.txt"})
        writeFile(f, std::string(f) + "\nThe end.\n");
    startGame(c.type, c.pack, c.level, c.highest);
    setAttempt(321.5f, 7, 1);
    // Starting the level may leave sounds and calls behind. Both records are emptied here so that
    // the counts, and the check of the very first host call below, concern the completion alone.
    audio_->clear();
    host_.clearCalls();

    scene()->LevelCompleted();
    EXPECT_EQ(play().state, GameScene::kCompleted);
    EXPECT_EQ(scene()->getEarnedLabel()->isVisible(), c.token);
    EXPECT_EQ(scene()->getEarnedIcon()->isVisible(), c.token);
    const auto effects = audio_->effectsPlayed();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "BlueStarCollect.wav"), c.token ? 1 : 0);
    EXPECT_EQ(host_.calls().front(), (Call{"SetBannerVisible", {"true"}}));
    EXPECT_TRUE(scene()->getCompletedLogo()->isVisible());
    EXPECT_TRUE(scene()->getForeground()->isVisible());
    // A third of a second, well inside the 1.25 s of the sequence.
    tick(20);
    EXPECT_TRUE(reports_.empty()) << "the logo is still showing";
    waitForBookkeeping();

    GameState& gs = GameState::getInstance();
    const PackFields f = fieldsOf(c.type, c.pack);
    // The counter moves on even after a pack's last level: Novice 65 leaves it at 66. The record
    // only ever rises, so 10 replayed with 20 on record keeps 20, while 20 played with 12 on
    // record makes it 21.
    EXPECT_EQ(*f.current, c.level + 1);
    EXPECT_EQ(*f.highest, std::max(c.highest, c.level + 1));
    // The count stands at 1 before the completion, hence 2 with a token earned and 1 without.
    EXPECT_EQ(gs.tokenCount, c.token ? 2 : 1);
    EXPECT_EQ(achievementsSent(), achievementIds(c.achievements));
    EXPECT_FALSE(scene()->getEarnedLabel()->isVisible());
    EXPECT_FALSE(scene()->getCompletedLogo()->isVisible());

    // Stored and saved: the level's result under its own keys, the record on disk.
    const GameScene::CompletionReport& r = reports_.front();
    EXPECT_EQ(r.level, c.level);
    EXPECT_FLOAT_EQ(r.storedScore, 321.5f);
    EXPECT_EQ(r.storedStars, 12);
    EXPECT_EQ(r.tokenEarned, c.token);
    // The restart has to come before LoadSettings(), so that the values checked next are the saved
    // ones and not those still in memory.
    eng::UserDefaultTesting::restart();
    gs.LoadSettings();
    EXPECT_EQ(*f.current, c.level + 1);
    EXPECT_EQ(gs.tokenCount, c.token ? 2 : 1);
    // No other level of the pack has a result here, so both totals equal this one attempt.
    EXPECT_FLOAT_EQ(gs.GetTotalScore(), 321.5f);
    EXPECT_EQ(gs.GetStarCountTillCurrentLevel(), 12);

    // The pack's total goes to the pack's leaderboard.
    const int board = c.type == GameType::Marathon ? 4
                      : c.type == GameType::Levels ? (c.pack == 1 ? 5 : 3)
                                                   : (c.pack == 1 ? 1 : 2);
    // 321.5 goes out as 322: the half is rounded up. Comparing the whole list also rules out a
    // second report.
    EXPECT_EQ(
        scoresSent(),
        (std::vector<Call>{{"ReportScore", {"322", std::string(host::leaderboardId(board))}}}));

    // Without an ending the next level is already loaded and waiting at this point, on the same
    // tick as the report.
    if (c.ending == nullptr) {
        EXPECT_FALSE(r.ending);
        EXPECT_EQ(play().state, GameScene::kGetReady);
        EXPECT_EQ(scene()->getLevelLabel()->getString(), "Level " + std::to_string(c.level + 1));
        EXPECT_EQ(scene()->getTokenLabel()->getString(), c.token ? " 2" : " 1");
        EXPECT_EQ(scene()->getStarLabel()->getString(), " 12");
    } else {
        EXPECT_TRUE(r.ending);
        EXPECT_EQ(play().state, GameScene::kEnding);
        EXPECT_FALSE(scene()->getMap()->isVisible());
        for (const auto& ball : scene()->getBallSprites()) EXPECT_FALSE(ball->isVisible());
        for (eng::Node* n : std::vector<eng::Node*>{
                 scene()->getScoreLabel(), scene()->getLevelLabel(), scene()->getTokenLabel(),
                 scene()->getStarLabel(), scene()->getTokenIcon(), scene()->getPauseIcon(),
                 scene()->getStarIcon(), scene()->getProgressBar()})
            EXPECT_FALSE(n->isVisible());
        EXPECT_EQ(scene()->getEndingText(), nullptr) << "the fade layer lifts first";
        // Just over the half second the fade layer needs to lift.
        tick(35);
        // Each ending file was written with its own name as its first line, so this tells which
        // file was opened.
        EXPECT_EQ(firstEndingLine(scene()->getEndingText()), c.ending);
    }
}

// In these cases a token goes with a first completion of a level divisible by ten, or of Marathon
// 2. First means that the record is not past the level: 10 against 10 or 12 against 20, but not 20
// against 10. Achievements need not follow the token: Marathon 2 sends its own on a replay too,
// while Wise 20 earns a token and sends none.
INSTANTIATE_TEST_SUITE_P(
    Packs, Bookkeeping,
    ::testing::Values(
        BookkeepingCase{"Novice 10, first time", GameType::Levels, 1, 10, 10, true, {15}, nullptr},
        BookkeepingCase{"Novice 10, again", GameType::Levels, 1, 10, 20, false, {}, nullptr},
        // The record says level 12 was the furthest, yet 20 is being played: still a first
        // completion, and the notice, the token and the achievement agree.
        BookkeepingCase{
            "Novice 20, 12 on record", GameType::Levels, 1, 20, 12, true, {15}, nullptr},
        BookkeepingCase{"Novice 15", GameType::Levels, 1, 15, 15, false, {13}, nullptr},
        BookkeepingCase{"Novice 30", GameType::Levels, 1, 30, 30, true, {5, 15}, nullptr},
        BookkeepingCase{"Novice 45", GameType::Levels, 1, 45, 45, false, {14}, nullptr},
        BookkeepingCase{"Novice 65", GameType::Levels, 1, 65, 65, false, {12}, "Ending1.txt"},
        BookkeepingCase{"Wise 35", GameType::Levels, 2, 35, 35, false, {9}, "Ending2.txt"},
        BookkeepingCase{"Wise 20", GameType::Levels, 2, 20, 20, true, {}, nullptr},
        BookkeepingCase{
            "Beginning 60", GameType::Originals, 1, 60, 60, true, {7}, "EndingOriginals1.txt"},
        BookkeepingCase{
            "Evolution 10, first time", GameType::Originals, 2, 10, 10, true, {}, nullptr},
        BookkeepingCase{
            "Evolution 25", GameType::Originals, 2, 25, 25, false, {8}, "EndingOriginals2.txt"},
        BookkeepingCase{"Marathon 1", GameType::Marathon, 1, 1, 1, false, {6}, nullptr},
        BookkeepingCase{"Marathon 2, first time", GameType::Marathon, 1, 2, 2, true, {10}, nullptr},
        BookkeepingCase{"Marathon 2, again", GameType::Marathon, 1, 2, 4, false, {10}, nullptr},
        BookkeepingCase{
            "Marathon 3", GameType::Marathon, 1, 3, 3, false, {11}, "EndingMarathon1.txt"}));

// The "Completed" logo, the "Earned!" notice and the darkening along their timeline:
// 0.5 s in (with the logo shrinking from 1.5, sine-in), 0.5 s held, 0.25 s out, then the
// bookkeeping at 1.25 s.
TEST_F(Completion, TheCompletedSequenceKeepsItsTimes) {
    // A first completion of level 10 earns a token, so the notice is on show and can be timed
    // along with the logo.
    startGame(GameType::Levels, 1, 10, 10);
    scene()->LevelCompleted();
    eng::Sprite* logo = scene()->getCompletedLogo();
    EXPECT_EQ(logo->getOpacity(), 0);
    EXPECT_FLOAT_EQ(logo->getScale(), 1.5f);
    struct Point {
        int ticks;  // since the completion
        int opacity;
        float scale;
        int fade;  // the fade layer's opacity
    };
    // Halfway through a sine-in the shrinking has done only 1 - cos(45°), about 0.29 of its way:
    // 1.5 - 0.146 = 1.354. A linear one would be at 1.25, far outside the tolerance of 0.02.
    const float quarter = 1.5f - 0.5f * (1.f - std::cos(0.25f * 3.14159265f));  // 0.25 s
    // Tick 15 is half of the 30-tick fade-in, and tick 60 the end of the hold. At tick 68, 8 of
    // the 15 fade-out ticks are over, which leaves about 119, within 12 of the 127 given. The
    // darkening stays full while the logo goes.
    const Point timeline[] = {
        {15, 128, quarter, 128},
        {30, 255, 1.f, 255},
        {60, 255, 1.f, 255},
        {68, 127, 1.f, 255},
    };
    // The table counts from the completion, while tick() takes a step, so each round advances by
    // the difference only.
    int at = 0;
    for (const Point& p : timeline) {
        SCOPED_TRACE(p.ticks);
        tick(p.ticks - at);
        at = p.ticks;
        EXPECT_NEAR(logo->getOpacity(), p.opacity, 12);
        EXPECT_NEAR(logo->getScale(), p.scale, 0.02f);
        EXPECT_NEAR(scene()->getFadeLayer()->getOpacity(), p.fade, 12);
        EXPECT_NEAR(scene()->getEarnedLabel()->getOpacity(), p.opacity, 12);
        EXPECT_NEAR(scene()->getEarnedIcon()->getOpacity(), p.opacity, 12);
        EXPECT_TRUE(reports_.empty());
    }
    // Brings the count to 73, two ticks short of the 75 that make 1.25 s; the four after it end at
    // 77, two past.
    tick(73 - at);
    EXPECT_TRUE(reports_.empty()) << "still fading out";
    tick(4);
    EXPECT_EQ(reports_.size(), 1u) << "bookkeeping at 1.25 s";
}

struct StarCase {
    GameType type;
    int yellow, blue;
    std::vector<int> achievements;
};
void PrintTo(const StarCase& c, std::ostream* os) {
    *os << (c.type == GameType::Levels ? "Levels, " : "Originals, ") << c.yellow << " yellow, "
        << c.blue << " blue";
}
class StarAchievements : public Completion, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarAchievements, InLevelsOnly) {
    const StarCase& c = GetParam();
    // Level 5, completed before: no level achievement, no token.
    startGame(c.type, 1, 5, 9);
    setAttempt(10.f, c.yellow, c.blue);
    host_.clearCalls();
    scene()->LevelCompleted();
    waitForBookkeeping();
    EXPECT_EQ(achievementsSent(), achievementIds(c.achievements));
}

// 45 yellow with 3 blue and 40 with 4 both weigh 60 stars, yet only the second brings achievement
// 4, so the weighted total alone cannot decide it. The Originals rows repeat high counts to show
// that nothing is sent there.
INSTANTIATE_TEST_SUITE_P(Stars, StarAchievements,
                         ::testing::Values(StarCase{GameType::Levels, 45, 3, {1, 2, 3}},
                                           StarCase{GameType::Levels, 40, 4, {1, 2, 3, 4}},
                                           StarCase{GameType::Levels, 19, 1, {}},
                                           StarCase{GameType::Levels, 20, 2, {1, 3}},
                                           StarCase{GameType::Originals, 45, 3, {}},
                                           StarCase{GameType::Originals, 60, 9, {}}));

TEST_F(Completion, TheAttemptReplacesABetterEarlierResult) {
    // Level 7 starts with a better result in both score and stars, and level 1 with a score of its
    // own, so the total must take the new 120 and not the old 300.
    eng::UserDefault::getInstance().setFloatForKey("ProgressiveLevel7Score", 300.f);
    eng::UserDefault::getInstance().setIntegerForKey("ProgressiveLevel7Stars", 30);
    eng::UserDefault::getInstance().setFloatForKey("ProgressiveLevel1Score", 100.4f);
    startGame(GameType::Levels, 1, 7, 20);
    setAttempt(120.f, 2, 0);
    host_.clearCalls();
    scene()->LevelCompleted();
    waitForBookkeeping();
    EXPECT_FLOAT_EQ(eng::UserDefault::getInstance().getFloatForKey("ProgressiveLevel7Score"),
                    120.f);
    EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey("ProgressiveLevel7Stars"), 2);
    // The leaderboard gets the pack's whole total, rounded: 100.4 + 120.
    EXPECT_EQ(scoresSent(),
              (std::vector<Call>{{"ReportScore", {"220", std::string(host::leaderboardId(5))}}}));
}

// A hand-edited save can hold a total no 32-bit score holds: the service gets its end.
TEST_F(Completion, AnAbsurdTotalReachesTheLeaderboardAsTheEndOfItsRange) {
    // Still finite as a float, whose limit is about 3.4e38, but far beyond an int. Converting such
    // a value unclamped would be undefined behaviour in C++.
    eng::UserDefault::getInstance().setFloatForKey("ProgressiveLevel1Score", 3e38f);
    startGame(GameType::Levels, 1, 7, 20);
    setAttempt(120.f, 2, 0);
    host_.clearCalls();
    scene()->LevelCompleted();
    waitForBookkeeping();
    EXPECT_EQ(
        scoresSent(),
        (std::vector<Call>{{"ReportScore", {"2147483647", std::string(host::leaderboardId(5))}}}));
}

TEST_F(Completion, ALevelCompletesOnce) {
    startGame(GameType::Levels, 1, 10, 10);
    scene()->LevelCompleted();
    tick(10);
    scene()->LevelCompleted();  // the ball "leaves" again, or a late call
    waitForBookkeeping();
    // Longer than a whole sequence of 75 ticks, so a second one started by the late call would
    // have reported by now.
    tick(90);
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_EQ(GameState::getInstance().currentLevel, 11);
    EXPECT_EQ(GameState::getInstance().tokenCount, 2);
}

// A token earned on top of the largest count stays the largest count, on disk too: the
// count never wraps round to a negative one.
TEST_F(Completion, AnEarnedTokenStopsAtTheTopOfTheCount) {
    GameState::getInstance().tokenCount = INT_MAX;
    startGame(GameType::Levels, 1, 10, 10);
    scene()->LevelCompleted();
    waitForBookkeeping();
    // The token still counts as earned although the number cannot rise.
    EXPECT_TRUE(reports_.front().tokenEarned);
    EXPECT_EQ(reports_.front().tokenCount, INT_MAX);
    eng::UserDefaultTesting::restart();
    EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey("TokenCount"), INT_MAX);
}

TEST_F(Completion, TheEndingScrollsItsTextAndATapLeaves) {
    int menus = 0;
    GameScene::setMenuSceneMaker([&menus] {
        ++menus;
        return eng::Scene::create();
    });
    // Written on Windows: CR LF line ends, an empty line, no line feed at the end.
    writeFile("crlf.txt", "Well done!\r\n\r\nThe end.");
    load(flat(40));
    scene()->ScrollEndingText("crlf.txt");
    eng::Node* ending = scene()->getEndingText();
    ASSERT_NE(ending, nullptr);
    ASSERT_EQ(ending->getChildrenCount(), 1u);
    eng::Node* inner = ending->getChildren().front();
    ASSERT_EQ(inner->getChildrenCount(), 3u);
    // Each label hangs by the middle of its top edge at x = 240, starting where the one before it
    // ended. After the loop, y is minus the height of the whole text, which the scrolling check
    // below uses.
    std::vector<std::string> lines;
    float y = 0.f;
    for (eng::Node* n : inner->getChildren()) {
        auto* label = static_cast<eng::Label*>(n);
        lines.push_back(label->getString());
        EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0.5f, 1.f));
        EXPECT_EQ(label->getPosition(), eng::Vec2(240.f, y));
        y -= label->getContentSize().height;
    }
    // The carriage returns are gone, and the empty line is a label with one space, so it still
    // takes its place in the stack.
    EXPECT_EQ(lines, (std::vector<std::string>{"Well done!", " ", "The end."}));
    EXPECT_GT(-y, 0.f);

    // It rises from below the window until its last line has left at the top, over 60 s,
    // then starts again.
    tick(1800);
    // 1800 ticks are 30 s, half of the scroll. The way runs from 0 to the window's 320 plus the
    // text's height, and as y is negative that is 320 - y; a text 60 high would now be at 190.
    EXPECT_NEAR(inner->getPositionY(), (320.f - y) * 0.5f, 2.f);
    // Two ticks past the full 60 s, so the second round has only just begun, near the bottom. The
    // node is fetched from the scene again rather than through the earlier pointers.
    tick(1802);
    ASSERT_NE(scene()->getEndingText(), nullptr);
    eng::Node* again = scene()->getEndingText()->getChildren().front();
    EXPECT_LT(again->getPositionY(), 10.f);

    // Through the scene: the pack's last level is completed, the fade layer lifts, then a
    // tap leaves.
    GameState::getInstance().currentLevel = GameState::levelCount;
    scene()->LevelCompleted();
    // Stops on the first tick of the ending, while the fade layer has only begun to lift, so the
    // first tap comes too early to count.
    for (int i = 0; i < 120 && play().state != GameScene::kEnding; ++i) tick();
    ASSERT_EQ(play().state, GameScene::kEnding);
    tap();
    EXPECT_FALSE(scene()->isLeaving()) << "the fade layer is still lifting";
    // Half a second and one tick: the layer is up, and the same tap now leaves.
    tick(31);
    tap();
    EXPECT_TRUE(scene()->isLeaving());
    // Time for the scene change to finish. The maker has run once, although there were two taps.
    tick(70);
    EXPECT_EQ(menus, 1);
}

}  // namespace
}  // namespace gtest_game
