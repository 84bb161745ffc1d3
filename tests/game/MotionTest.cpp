// The ball's motion on the rules alone: jumps and long jumps at each speed setting, the
// held tap, speed changes, the ends of the map under both gravities and directions, and
// the camera. (How the scene's input sets the tap flags is in SceneTest.)

#include <algorithm>
#include <cmath>

#include "RulesTestSupport.h"

namespace gtest_game {
namespace {

// A flat run: ball start in row 7, ground in rows 8 and 9.
RulesLevel flat(int width, const std::string& row7 = "", const std::string& row8 = "") {
    // The two overlay strings are indexed by column: a space keeps the default cell and any other
    // character replaces it, so "          J" as row8 puts a J into the ground at column 10.
    // Neither string may be longer than width, as the writes are not range-checked. An overlay
    // character at column 1 of row7 would replace the ball start.
    RulesLevel l;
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

class Motion : public RulesTest {
  protected:
    // One jump as measured from outside: both distances are in pixels, and the length is signed,
    // so it is positive for a ball moving right.
    struct Arc {
        int ticks = 0;  // from the jump's start to the tick it ended
        float length = 0.f;
        float peak = 0.f;
    };
    // Runs until the next landing, recording the highest point.
    Arc followJump(PlayEvent::Kind start) {
        // EXPECT with an early return stands in for ASSERT, which GoogleTest allows only in
        // functions returning void. The returns also keep front() from being called on an empty
        // vector. The bound of 600 ticks turns a jump that never starts or never ends into a
        // failure instead of a hang. No landing may have been recorded before the jump, or the
        // second loop would stop at once.
        Arc arc;
        for (int i = 0; i < 600 && count(start) == 0; ++i) tick();
        EXPECT_EQ(count(start), 1);
        if (count(start) == 0) return arc;
        const PlayEvent begin = eventsOf(start).front();
        // The starting tick may already have raised the ball, so the peak begins from the present
        // height and not from zero.
        arc.peak = std::fabs(play().jumpHeight);
        for (int i = 0; i < 600 && count(PlayEvent::Kind::Land) == 0; ++i) {
            tick();
            arc.peak = std::max(arc.peak, std::fabs(play().jumpHeight));
        }
        EXPECT_EQ(count(PlayEvent::Kind::Land), 1);
        if (count(PlayEvent::Kind::Land) == 0) return arc;
        const PlayEvent land = eventsOf(PlayEvent::Kind::Land).front();
        // A jump starts before the tick's air phase, a long jump after it.
        arc.ticks =
            static_cast<int>(land.tick - begin.tick) + (start == PlayEvent::Kind::Jump ? 1 : 0);
        arc.length = land.ball.x - begin.ball.x;
        return arc;
    }
};

// Expected values for one speed: the length does not depend on the speed, and seconds is length /
// speed. For a long jump at 240 that is 150 / 240 = 0.625.
struct JumpCase {
    float speed;
    bool longJump;
    float peak, length, seconds;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type; without it a failing case would be shown as raw bytes.
void PrintTo(const JumpCase& c, std::ostream* os) {
    *os << "speed " << c.speed << (c.longJump ? " long jump" : " jump");
}
// Motion is already a fixture, so only the parameter interface is added; TestWithParam would bring
// in a second Test base.
class Jumps : public Motion, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(Jumps, PeakLengthAndDurationAtEachSpeed) {
    const JumpCase& c = GetParam();
    speed = c.speed;
    // The long-jump block launches the ball by itself, which is why only the plain jump is tapped
    // below.
    load(flat(60, "", c.longJump ? "          J" : ""));
    if (!c.longJump) {
        tick(40);
        tap();
    }
    const Arc arc = followJump(c.longJump ? PlayEvent::Kind::LongJump : PlayEvent::Kind::Jump);
    // The peak is compared exactly although the height is sampled once a tick, so some tick has to
    // show the full 88 or 176. Length and time get one tick of slack because a landing falls on a
    // whole tick: 0.625 s is 37.5 ticks.
    EXPECT_EQ(arc.peak, c.peak);
    EXPECT_NEAR(arc.length, c.length, stepX());
    EXPECT_NEAR(arc.ticks / 60.f, c.seconds, 1.f / 60.f);
    EXPECT_EQ(count(PlayEvent::Kind::Crash), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, Jumps,
    ::testing::Values(JumpCase{208, false, 88, 180 / 1.325f, 180 / (208 * 1.325f)},
                      JumpCase{240, false, 88, 180 / 1.325f, 180 / (240 * 1.325f)},
                      JumpCase{272, false, 88, 180 / 1.325f, 180 / (272 * 1.325f)},
                      JumpCase{208, true, 176, 150, 180 / (208 * 1.2f)},
                      JumpCase{240, true, 176, 150, 0.625f},
                      JumpCase{272, true, 176, 150, 180 / (272 * 1.2f)}));

TEST_F(Motion, HeldTapJumpsAgainOnLandingButNotWhileFalling) {
    // A ledge: the ground of row 8 ends at column 12, row 9 goes on.
    RulesLevel l = flat(60);
    // Opening row 8 from column 12 on leaves a drop of one row, so the ball falls without having
    // jumped.
    for (int c = 12; c < 60; ++c) l.rows[8][static_cast<std::size_t>(c)] = '.';
    load(l);
    for (int i = 0; i < 300 && count(PlayEvent::Kind::Fall) == 0; ++i) tick();
    ASSERT_EQ(count(PlayEvent::Kind::Fall), 1);
    press();
    for (int i = 0; i < 60 && count(PlayEvent::Kind::Land) == 0; ++i) {
        tick();
        // The tick that lands is left out, since the ball is no longer falling after it.
        if (count(PlayEvent::Kind::Land) == 0) {
            EXPECT_EQ(play().airState, PlayState::kFalling);
        }
    }
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 0);
    ASSERT_EQ(count(PlayEvent::Kind::Land), 1);
    // A plain jump lasts about 30 to 39 ticks at the speeds tested above, so 100 ticks hold at
    // least two starts.
    tick(100);
    // Every jump starts in the tick after the previous landing.
    const auto jumps = eventsOf(PlayEvent::Kind::Jump);
    const auto lands = eventsOf(PlayEvent::Kind::Land);
    ASSERT_GE(jumps.size(), 2u);
    // The fall's own landing is lands[0], so landing i comes just before jump i and the two lists
    // pair up by index.
    for (std::size_t i = 0; i < jumps.size(); ++i) EXPECT_EQ(jumps[i].tick, lands[i].tick + 1);
    EXPECT_EQ(count(PlayEvent::Kind::Crash), 0);
}

TEST_F(Motion, ATapBetweenTwoStepsJumpsOnceAndIsNotKeptForTheLanding) {
    load(flat(60));
    tick(40);
    // Down and up between two ticks: the next tick jumps.
    press();
    release();
    tick();
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 1);
    EXPECT_EQ(play().airState, PlayState::kJumping);
    // This second tap comes and goes in mid-air. The ten ticks after the landing would show a jump
    // if it had been remembered.
    tick(5);
    press();
    release();
    for (int i = 0; i < 60 && count(PlayEvent::Kind::Land) == 0; ++i) tick();
    ASSERT_EQ(count(PlayEvent::Kind::Land), 1);
    tick(10);
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 1);
}

// The signs are laid over row 7, and targets lists the speed factors they should set, in the order
// the ball meets them.
struct SpeedCase {
    bool originals;
    std::string signs;
    std::vector<float> targets;
};
void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << (c.originals ? "Originals" : "Levels");
}
class SpeedSigns : public Motion, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedSigns, MoveTheFactorAtTheGameTypesRate) {
    const SpeedCase& c = GetParam();
    originals = c.originals;
    load(flat(70, c.signs));
    std::vector<float> targets;
    bool dustSeen = false, flameSeen = false;
    for (int i = 0; i < 900 && targets.size() < c.targets.size(); ++i) {
        tick();
        const auto ev = eventsOf(PlayEvent::Kind::SpeedTarget);
        // Events pile up over the run, so a longer list means a new sign was reached. The inner
        // loop then follows the change to its end, which needs signs far enough apart that the
        // next is not met while the factor still moves.
        if (ev.size() > targets.size()) {
            targets.push_back(ev.back().value);
            // The factor follows at 1.5 a second (3.0 in Originals): 0.5 or 1.0 in 20 ticks.
            const float from = play().speedFactor;
            int ticks = 0;
            while (play().speedChange != PlayState::kSteady && ticks < 100) {
                tick();
                ++ticks;
                dustSeen = dustSeen || play().dustVisible;
                flameSeen = flameSeen || play().flameVisible;
            }
            const float rate = c.originals ? 3.f : 1.5f;
            // The start value is read after the tick that raised the event, so a step taken in
            // that tick is already counted in it.
            EXPECT_NEAR(ticks / 60.f, std::fabs(ev.back().value - from) / rate, 1.5f / 60.f);
            EXPECT_EQ(play().speedFactor, ev.back().value);
        }
    }
    EXPECT_EQ(targets, c.targets);
    EXPECT_TRUE(dustSeen);
    EXPECT_TRUE(flameSeen);
    // Back at 1.0 the flame has gone.
    tick(40);
    EXPECT_FALSE(play().flameVisible);
    EXPECT_EQ(sounds("BallSpeedUp.wav") + sounds("BallSpeedDown.wav"),
              static_cast<int>(c.targets.size()));
}

INSTANTIATE_TEST_SUITE_P(
    GameTypes, SpeedSigns,
    ::testing::Values(
        SpeedCase{false, "          +         +         -         -", {1.5f, 2.f, 1.5f, 1.f}},
        SpeedCase{true, "          +                   -", {2.f, 1.f}}));

TEST_F(Motion, OneOriginalsSpeedUpShowsDustAndFlameAtOnce) {
    originals = true;
    load(flat(40, "          +"));
    // The loop stops in the very tick that sets the target, so dust and flame must show before the
    // factor has had time to climb to 2.
    for (int i = 0; i < 200 && count(PlayEvent::Kind::SpeedTarget) == 0; ++i) tick();
    EXPECT_EQ(play().targetSpeedFactor, 2.f);
    EXPECT_TRUE(play().dustVisible);
    EXPECT_TRUE(play().flameVisible);
    EXPECT_EQ(dustStarts_, 1);
}

class FarEnd : public Motion, public ::testing::WithParamInterface<int> {};

TEST_P(FarEnd, CompletesOnceTheBallHasLeftTheMap) {
    const int direction = GetParam();
    RulesLevel l = flat(20);
    l.startDirection = std::to_string(direction);
    load(l);
    for (int i = 0; i < 600 && count(PlayEvent::Kind::Completed) == 0; ++i) tick();
    ASSERT_EQ(count(PlayEvent::Kind::Completed), 1);
    const float x = eventsOf(PlayEvent::Kind::Completed).front().ball.x;
    const float a = x - 16.f;  // the ball's left edge
    // Each pair of checks pins the first tick that qualifies: the limit is passed now and was not
    // one step earlier. At 4 pixels a tick the left edge lies in [640, 644) going right. Going
    // left the limit is -32, as the ball is 32 pixels wide and its right edge must pass 0.
    if (direction == 0) {
        EXPECT_GE(a, 20.f * 32.f);
        EXPECT_LT(a - stepX(), 20.f * 32.f);
    } else {
        EXPECT_LT(a, -32.f);
        EXPECT_GE(a + stepX(), -32.f);
    }
    EXPECT_EQ(count(PlayEvent::Kind::Crash), 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, FarEnd, ::testing::Values(0, 1));

TEST_F(Motion, FallingOutOfTheBottomCrashes) {
    RulesLevel l = flat(40);
    for (int c = 12; c < 40; ++c)
        l.rows[8][static_cast<std::size_t>(c)] = l.rows[9][static_cast<std::size_t>(c)] = '.';
    load(l);
    for (int i = 0; i < 400 && count(PlayEvent::Kind::Crash) == 0; ++i) tick();
    ASSERT_EQ(count(PlayEvent::Kind::Crash), 1);
    // Rows run from 0 to 9, so 10 is the first row below the map.
    EXPECT_EQ(eventsOf(PlayEvent::Kind::Crash).front().row, 10);
    EXPECT_EQ(play().state, PlayState::kCrashed);
}

TEST_F(Motion, FallingOutOfTheTopUnderReversedGravityCrashes) {
    // A gravity switch in the floor sends the ball up; there is no ceiling.
    RulesLevel l;
    l.rows = {std::string(40, '.'), std::string(40, '.'), std::string(40, '#'),
              std::string(40, '#')};
    l.rows[1][1] = 'B';
    l.rows[2][8] = 'g';
    load(l);
    for (int i = 0; i < 400 && count(PlayEvent::Kind::Crash) == 0; ++i) tick();
    ASSERT_EQ(count(PlayEvent::Kind::Gravity), 1);
    ASSERT_EQ(count(PlayEvent::Kind::Crash), 1);
    // The first row above the map, one before row 0.
    EXPECT_EQ(eventsOf(PlayEvent::Kind::Crash).front().row, -1);
}

// mapX is the map's offset after one tick of 4 pixels. The ball is kept 128 pixels from the edge
// behind it: going right from 500 gives 128 - 504 = -376, going left in the 480 window 352 - 696 =
// -344. The result is held between window - 1280 (40 columns of 32) and 0, so 1200 going right
// gives -800 and not 128 - 1204.
struct CameraCase {
    float window;
    int direction;
    float ballX;  // before the tick's advance
    float mapX;
};
void PrintTo(const CameraCase& c, std::ostream* os) {
    *os << c.window << " dir " << c.direction << " x " << c.ballX;
}
class Camera : public Motion, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(Camera, StopsAtBothEndsOnBothWindows) {
    const CameraCase& c = GetParam();
    windowWidth = c.window;
    RulesLevel l = flat(40);
    l.startDirection = std::to_string(c.direction);
    load(l);
    // 240 is 7 * 32 + 16, the middle of row 7 counted from the top.
    place(c.ballX, 240.f);
    tick();
    EXPECT_EQ(play().mapPosition.x, c.mapX);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Camera,
    ::testing::Values(CameraCase{480, 0, 100, 0}, CameraCase{480, 0, 500, 128 - 504},
                      CameraCase{480, 0, 1200, 480 - 1280}, CameraCase{568, 0, 500, 128 - 504},
                      CameraCase{568, 0, 1200, 568 - 1280}, CameraCase{480, 1, 1200, 480 - 1280},
                      CameraCase{480, 1, 700, 352 - 696}, CameraCase{480, 1, 100, 0},
                      CameraCase{568, 1, 1200, 568 - 1280}, CameraCase{568, 1, 700, 440 - 696},
                      CameraCase{568, 1, 200, 0}));

}  // namespace
}  // namespace gtest_game
