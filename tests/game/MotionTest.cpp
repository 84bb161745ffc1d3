// The ball's motion: jumps and long jumps at each speed setting, the held tap, speed
// changes, the ends of the map under both gravities and directions, and the camera.

#include <algorithm>
#include <cmath>

#include "GameTestSupport.h"
#include "engine/Sprite.h"
#include "game/BallSprite.h"

namespace gtest_game {
namespace {

// A flat run: ball start in row 7, ground in rows 8 and 9.
LevelText flat(int width, const std::string& row7 = "", const std::string& row8 = "") {
    // row7 and row8 are overlays: a space keeps the cell already there, and any other character
    // replaces it. The index in the string is the map column, so ten spaces and a "J" put the
    // block in column 10, at x 320 to 352. An overlay must not be longer than width.
    LevelText l;
    for (int r = 0; r < 7; ++r) l.rows.push_back(std::string(width, '.'));
    std::string ball = std::string(width, '.');
    ball[1] = 'B';
    for (std::size_t i = 0; i < row7.size(); ++i)
        if (row7[i] != ' ') ball[i] = row7[i];
    l.rows.push_back(ball);
    std::string ground(width, '#');
    for (std::size_t i = 0; i < row8.size(); ++i)
        if (row8[i] != ' ') ground[i] = row8[i];
    l.rows.push_back(ground);
    l.rows.push_back(std::string(width, '#'));
    return l;
}

class Motion : public GameTest {
  protected:
    // What followJump measured. If the jump or its landing never came, the fields not yet reached
    // stay zero, so the caller's checks fail as well.
    struct Arc {
        int ticks = 0;  // from the jump's start to the tick it ended
        float length = 0.f;
        float peak = 0.f;
    };
    // Runs until the next landing, recording the highest point.
    Arc followJump(PlayEvent::Kind start) {
        Arc arc;
        // The wait ends as soon as the start event is recorded. After a tap it is already there
        // and no tick is spent; a long jump still has to roll to its block. The events must hold
        // no earlier start or landing, which startPlay ensures by clearing them. 600 ticks are ten
        // seconds, a bound against a hang.
        for (int i = 0; i < 600 && count(start) == 0; ++i) tick();
        EXPECT_EQ(count(start), 1);
        if (count(start) == 0) return arc;
        const PlayEvent begin = eventsOf(start).front();
        // The event may come with height already gained in the same tick, so the peak begins at
        // the present height and not at zero. The absolute value makes the result independent of
        // the height's sign.
        arc.peak = std::fabs(play().jumpHeight);
        for (int i = 0; i < 600 && count(PlayEvent::Kind::Land) == 0; ++i) {
            tick();
            arc.peak = std::max(arc.peak, std::fabs(play().jumpHeight));
        }
        EXPECT_EQ(count(PlayEvent::Kind::Land), 1);
        if (count(PlayEvent::Kind::Land) == 0) return arc;
        // Both events carry the tick they happened in. With a start at tick 100 and a landing at
        // tick 120, a jump counts 21 ticks and a long jump 20.
        const PlayEvent land = eventsOf(PlayEvent::Kind::Land).front();
        // A jump starts before the tick's air phase, a long jump after it.
        arc.ticks =
            static_cast<int>(land.tick - begin.tick) + (start == PlayEvent::Kind::Jump ? 1 : 0);
        // Positive only for a ball rolling right, as in the levels that use this helper.
        arc.length = land.ball.x - begin.ball.x;
        return arc;
    }
};

TEST_F(Motion, JumpAndLongJumpAtEachSpeed) {
    struct Case {
        float speed;
        bool longJump;
        float peak, length, seconds;
    };
    // The length of a jump does not depend on the speed, so its duration shrinks as the speed
    // grows. A jump covers 180 / 1.325, about 135.8 pixels: about 0.65 s at 208 and 0.50 s at 272.
    // A long jump covers 180 / 1.2 = 150 pixels, which at 240 takes 150 / 240 = 0.625 s.
    const Case cases[] = {
        {208, false, 88, 180 / 1.325f, 180 / (208 * 1.325f)},
        {240, false, 88, 180 / 1.325f, 180 / (240 * 1.325f)},
        {272, false, 88, 180 / 1.325f, 180 / (272 * 1.325f)},
        {208, true, 176, 150, 180 / (208 * 1.2f)},
        {240, true, 176, 150, 0.625f},
        {272, true, 176, 150, 180 / (272 * 1.2f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + (c.longJump ? " long jump" : " jump"));
        // The framework has already called SetUp once and will call TearDown once more at the end,
        // so a case begins by closing the previous scene and opening a new one. Recorded events
        // outlive this pair; startPlay clears them.
        TearDown();
        SetUp();
        // Set after SetUp, which resets the game state, and before the scene is built.
        GameState::getInstance().gameDifficulty = c.speed;
        load(flat(60, "", c.longJump ? "          J" : ""));
        startPlay();
        if (!c.longJump) {
            tick(3);
            tap();
        }
        const Arc arc = followJump(c.longJump ? PlayEvent::Kind::LongJump : PlayEvent::Kind::Jump);
        const float step = c.speed / 60.f;
        // The peak is compared exactly although the arc is sampled once a tick, so some tick has
        // to show the full height at each speed. Length and time may be off by one tick, which is
        // 4 pixels at speed 240.
        EXPECT_EQ(arc.peak, c.peak);
        EXPECT_NEAR(arc.length, c.length, step);
        EXPECT_NEAR(arc.ticks / 60.f, c.seconds, 1.f / 60.f);
        EXPECT_EQ(count(PlayEvent::Kind::Crash), 0);
    }
}

TEST_F(Motion, HeldTapJumpsAgainOnLandingButNotWhileFalling) {
    // A ledge: the ground of row 8 ends at column 12, row 9 goes on.
    LevelText l = flat(60);
    // The ball rolls off at x = 12 * 32 = 384 and drops one row, onto row 9.
    for (int c = 12; c < 60; ++c) l.rows[8][static_cast<std::size_t>(c)] = '.';
    load(l);
    startPlay();
    for (int i = 0; i < 300 && count(PlayEvent::Kind::Fall) == 0; ++i) tick();
    ASSERT_EQ(count(PlayEvent::Kind::Fall), 1);
    // The finger goes down in mid-fall and is not lifted again in this test, so the later jumps
    // all come from the one held touch.
    press();
    for (int i = 0; i < 60 && count(PlayEvent::Kind::Land) == 0; ++i) {
        tick();
        // The landing tick itself is left out, as the ball no longer falls once it has landed.
        if (count(PlayEvent::Kind::Land) == 0) {
            EXPECT_EQ(play().airState, GameScene::kFalling);
        }
    }
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 0);
    ASSERT_EQ(count(PlayEvent::Kind::Land), 1);
    tick(100);
    // Every jump starts in the tick after the previous landing.
    const auto jumps = eventsOf(PlayEvent::Kind::Jump);
    // The first landing ends the fall, so landing i is the one just before jump i. A landing at
    // tick 200 asks for a jump at tick 201.
    const auto lands = eventsOf(PlayEvent::Kind::Land);
    ASSERT_GE(jumps.size(), 2u);
    for (std::size_t i = 0; i < jumps.size(); ++i) EXPECT_EQ(jumps[i].tick, lands[i].tick + 1);
    EXPECT_EQ(count(PlayEvent::Kind::Crash), 0);
}

TEST_F(Motion, TheStartingTapDoesNotJumpEvenWhenHeld) {
    load(flat(60));
    tick(31);
    ASSERT_EQ(play().state, GameScene::kWaiting);
    // This touch is held through the fade of "Ready" and into play. startPlay is not used here
    // because it lifts the finger and clears the FirstTap event counted below.
    press();
    tick(60);
    EXPECT_EQ(play().state, GameScene::kPlaying);
    EXPECT_EQ(count(PlayEvent::Kind::FirstTap), 1);
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 0);
    EXPECT_EQ(play().airState, GameScene::kRolling);
    // Lifting and pressing again between two ticks makes a new touch, which may jump although the
    // game saw no tick without a finger.
    release();
    press();
    tick();
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 1);
}

TEST_F(Motion, ATapShorterThanATickStillJumpsOnce) {
    load(flat(60));
    startPlay();
    // Down and up between two ticks: the next tick jumps.
    press();
    release();
    tick();
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 1);
    EXPECT_EQ(play().airState, GameScene::kJumping);
    // A quick tap in the air is not kept for the landing.
    tick(5);
    // Five ticks after the start the ball is still in the air. Were this tap remembered, the ten
    // ticks after the landing would show a second jump.
    press();
    release();
    for (int i = 0; i < 60 && count(PlayEvent::Kind::Land) == 0; ++i) tick();
    ASSERT_EQ(count(PlayEvent::Kind::Land), 1);
    tick(10);
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 1);
    // A touch the system cancels is no tap.
    press();
    // The id is the one press uses, so this ends that same touch. The next tick must find neither
    // a held finger nor a waiting tap.
    eng::Director::getInstance()->handleTouches(eng::TouchPhase::Cancelled, {{1, {400, 250}}});
    tick();
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 1);
    EXPECT_EQ(count(PlayEvent::Kind::Crash), 0);
}

TEST_F(Motion, SpeedSignsMoveTheFactorAtTheGameTypesRate) {
    struct Case {
        GameType type;
        std::string signs;
        std::vector<float> targets;
        bool flameAtTop;
    };
    // The signs stand in the ball's own row, in columns 10, 20, 30 and 40, or 10 and 30 for
    // Originals. In Levels a sign moves the target by 0.5, in Originals by 1.0.
    const Case cases[] = {
        {GameType::Levels,
         "          +         +         -         -",
         {1.5f, 2.f, 1.5f, 1.f},
         true},
        {GameType::Originals, "          +                   -", {2.f, 1.f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        TearDown();
        SetUp();
        GameState::getInstance().gameType = c.type;
        load(flat(70, c.signs));
        startPlay();
        std::vector<float> targets;
        bool dustSeen = false, flameSeen = false;
        // One pass handles one sign: a new event is noted, then the inner loop follows the change
        // to its end. Signs must be far enough apart for that. At speed 240 and factor 2, 20 ticks
        // cover 160 pixels, half of the 320 between the nearest signs.
        for (int i = 0; i < 900 && targets.size() < c.targets.size(); ++i) {
            tick();
            const auto ev = eventsOf(PlayEvent::Kind::SpeedTarget);
            if (ev.size() > targets.size()) {
                targets.push_back(ev.back().value);
                // The factor follows at 1.5 a second (3.0 in Originals): 0.5 or 1.0 in 20 ticks.
                const float from = play().speedFactor;
                int ticks = 0;
                while (play().speedChange != GameScene::kSteady && ticks < 100) {
                    tick();
                    ++ticks;
                    dustSeen = dustSeen || scene()->getDustSprite()->isVisible();
                    flameSeen = flameSeen || scene()->getFlameSprite()->isVisible();
                }
                const float rate = c.type == GameType::Originals ? 3.f : 1.5f;
                // The tolerance is one and a half ticks, as the change is counted in whole ticks.
                // The factor itself must end exactly on the target, with no overshoot left over.
                EXPECT_NEAR(ticks / 60.f, std::fabs(ev.back().value - from) / rate, 1.5f / 60.f);
                EXPECT_EQ(play().speedFactor, ev.back().value);
            }
        }
        EXPECT_EQ(targets, c.targets);
        EXPECT_TRUE(dustSeen);
        EXPECT_EQ(flameSeen, c.flameAtTop);
        // Back at 1.0 the flame has gone.
        tick(40);
        EXPECT_FALSE(scene()->getFlameSprite()->isVisible());
    }
}

TEST_F(Motion, OneOriginalsSpeedUpShowsDustAndFlameAtOnce) {
    GameState::getInstance().gameType = GameType::Originals;
    load(flat(40, "          +"));
    startPlay();
    // Stops in the tick that sets the target, so both effects are checked at the start of the
    // change, before the factor has had time to reach 2.0.
    for (int i = 0; i < 200 && count(PlayEvent::Kind::SpeedTarget) == 0; ++i) tick();
    EXPECT_EQ(play().targetSpeedFactor, 2.f);
    EXPECT_TRUE(scene()->getDustSprite()->isVisible());
    EXPECT_TRUE(scene()->getFlameSprite()->isVisible());
}

TEST_F(Motion, CompletionAtTheFarEndInBothDirections) {
    // Direction 0 rolls right and direction 1 rolls left, so the far end is the right edge in one
    // case and the left edge in the other.
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        TearDown();
        SetUp();
        LevelText l = flat(20);
        l.startDirection = direction;
        load(l);
        startPlay();
        for (int i = 0; i < 600 && count(PlayEvent::Kind::Completed) == 0; ++i) tick();
        ASSERT_EQ(count(PlayEvent::Kind::Completed), 1);
        const float x = eventsOf(PlayEvent::Kind::Completed).front().ball.x;
        const float a = x - 16.f;  // the ball's left edge
        if (direction == 0) {
            // Completion must come in the first tick past the edge. The map ends at 20 * 32 = 640,
            // so with a step of 4 the ball's left edge lies from 640 up to, but not including,
            // 644. Going left, the ball must be wholly outside by more than its own width: from
            // -36 up to, but not including, -32.
            EXPECT_GE(a, 20.f * 32.f);
            EXPECT_LT(a - stepX(), 20.f * 32.f);
        } else {
            EXPECT_LT(a, -32.f);
            EXPECT_GE(a + stepX(), -32.f);
        }
        EXPECT_EQ(play().state, GameScene::kCompleted);
        const float stopped = play().ballPosition.x;
        tick(10);
        EXPECT_EQ(play().ballPosition.x, stopped);
        EXPECT_EQ(count(PlayEvent::Kind::Crash), 0);
    }
}

TEST_F(Motion, FallingOutOfTheMapCrashesUnderBothGravities) {
    {
        LevelText l = flat(40);
        for (int c = 12; c < 40; ++c)
            l.rows[8][static_cast<std::size_t>(c)] = l.rows[9][static_cast<std::size_t>(c)] = '.';
        load(l);
        startPlay();
        for (int i = 0; i < 400 && count(PlayEvent::Kind::Crash) == 0; ++i) tick();
        ASSERT_EQ(count(PlayEvent::Kind::Crash), 1);
        // The map has rows 0 to 9, so 10 is the first row below it. In the second part, -1 is the
        // row above the top.
        EXPECT_EQ(eventsOf(PlayEvent::Kind::Crash).front().row, 10);
        EXPECT_EQ(play().state, GameScene::kCrashed);
    }
    TearDown();
    SetUp();
    {
        // A gravity switch in the floor sends the ball up; there is no ceiling.
        LevelText l;
        l.rows = {std::string(40, '.'), std::string(40, '.'), std::string(40, '#'),
                  std::string(40, '#')};
        l.rows[1][1] = 'B';
        // The switch replaces a ground tile in column 8, seven cells ahead of the ball, so it is
        // met while rolling.
        l.rows[2][8] = 'g';
        load(l);
        startPlay();
        for (int i = 0; i < 400 && count(PlayEvent::Kind::Crash) == 0; ++i) tick();
        ASSERT_EQ(count(PlayEvent::Kind::Gravity), 1);
        ASSERT_EQ(count(PlayEvent::Kind::Crash), 1);
        EXPECT_EQ(eventsOf(PlayEvent::Kind::Crash).front().row, -1);
    }
}

TEST_F(Motion, CameraAtBothEndsOnBothWindows) {
    struct Case {
        float window;
        int direction;
        float ballX;  // before the tick's advance
        float mapX;
    };
    // The expected values assume a step of 4 pixels, as at speed 240. Going right, the ball is
    // held 128 pixels from the window's left edge: 500 becomes 504 and the map stands at 128 - 504
    // = -376. Going left, it is held 128 from the right edge, at 352 or 440. The map stops where
    // its own edge meets the window's: for 1200 on the 480 window, 128 - 1204 = -1076 is limited
    // to 480 - 1280 = -800.
    const Case cases[] = {
        {480, 0, 100, 0},         {480, 0, 500, 128 - 504},   {480, 0, 1200, 480 - 1280},
        {568, 0, 500, 128 - 504}, {568, 0, 1200, 568 - 1280}, {480, 1, 1200, 480 - 1280},
        {480, 1, 700, 352 - 696}, {480, 1, 100, 0},           {568, 1, 1200, 568 - 1280},
        {568, 1, 700, 440 - 696}, {568, 1, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window) + " dir " + std::to_string(c.direction) + " x " +
                     std::to_string(c.ballX));
        TearDown();
        SetUp();
        setWindowWidth(c.window);
        LevelText l = flat(40);
        l.startDirection = c.direction;
        load(l);
        startPlay();
        place(c.ballX, 240.f);
        tick();
        EXPECT_EQ(scene()->getMap()->getPositionX(), c.mapX);
        // The sprite is placed in window coordinates, the ball's map position plus the map's
        // offset: 504 - 376 = 128. Its height is the same in each case, as the camera follows the
        // ball only sideways.
        EXPECT_EQ(scene()->getBallSprites().front()->getPositionX(),
                  std::round(play().ballPosition.x + c.mapX));
        EXPECT_EQ(scene()->getBallSprites().front()->getPositionY(), 144.f);
    }
}

}  // namespace
}  // namespace gtest_game
