// What each tile kind does at each of the four probe cells, and the pixel test of masked
// obstacles, on the rules alone. (What the scene makes of the cues is in SceneTest.)

#include <algorithm>
#include <cmath>

#include "RulesTestSupport.h"

namespace gtest_game {
namespace {

RulesLevel flat(int width) {
    RulesLevel l;
    for (int r = 0; r < 7; ++r) l.rows.push_back(std::string(width, '.'));
    l.rows.push_back(std::string(width, '.'));
    l.rows[7][1] = 'B';
    l.rows.push_back(std::string(width, '#'));
    l.rows.push_back(std::string(width, '#'));
    return l;
}

// Cell (column, row) of a level set to `c`.
RulesLevel with(RulesLevel l, int column, int row, char c) {
    l.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = c;
    return l;
}

class Effects : public RulesTest {
  protected:
    void runUntil(PlayEvent::Kind kind, int ticks = 400) {
        for (int i = 0; i < ticks && count(kind) == 0; ++i) tick();
    }
};

TEST_F(Effects, BlockAheadInTheBallRowCrashesBlocksBelowCarry) {
    load(with(flat(40), 10, 7, '='));
    runUntil(PlayEvent::Kind::Crash);
    ASSERT_EQ(count(PlayEvent::Kind::Crash), 1);
    const PlayEvent crash = eventsOf(PlayEvent::Kind::Crash).front();
    EXPECT_EQ(crash.column, 10);
    EXPECT_EQ(crash.row, 7);
    // It crashes as soon as it reaches more than an eighth of a cell into the block's column.
    EXPECT_GT(crash.ball.x - 16.f - 9 * 32.f, 4.f);
    EXPECT_LE(crash.ball.x - 16.f - 9 * 32.f - stepX(), 4.f);

    RulesLevel l = flat(40);
    for (int c = 10; c < 14; ++c) l.rows[8][static_cast<std::size_t>(c)] = '=';
    load(l);
    tick(200);
    EXPECT_EQ(count(PlayEvent::Kind::Crash), 0);
    EXPECT_EQ(count(PlayEvent::Kind::Fall), 0);
    EXPECT_GT(play().ballPosition.x, 14 * 32.f);
}

struct HazardCase {
    const char* what;
    int row;  // of the hazard at column 10
    float a;  // the ball's left edge after the tick's advance
    bool crashes;
};
void PrintTo(const HazardCase& c, std::ostream* os) {
    *os << c.what;
}
class Hazards : public Effects, public ::testing::WithParamInterface<HazardCase> {};

TEST_P(Hazards, CrashByHowFarTheBallReachesIntoThem) {
    const HazardCase& c = GetParam();
    load(with(flat(40), 10, c.row, '^'));
    place(c.a + 16.f - stepX(), 240.f);
    tick();
    EXPECT_EQ(count(PlayEvent::Kind::Crash), c.crashes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Probes, Hazards,
    ::testing::Values(HazardCase{"front, ball row, half a cell in", 7, 9 * 32 + 16, true},
                      HazardCase{"front, ball row, less than half", 7, 9 * 32 + 12, false},
                      HazardCase{"front, support row, half a cell in", 8, 9 * 32 + 16, true},
                      HazardCase{"front, support row, less than half", 8, 9 * 32 + 12, false},
                      HazardCase{"rear, support row, up to half a cell on it", 8, 10 * 32 + 16,
                                 true},
                      HazardCase{"rear, support row, past half of it", 8, 10 * 32 + 20, false},
                      HazardCase{"rear, ball row", 7, 10 * 32 + 8, false}));

TEST_F(Effects, GravitySwitches) {
    // In the front support cell: the ball falls even when the switch does not act (L < 16).
    load(with(flat(40), 10, 8, 'g'));
    runUntil(PlayEvent::Kind::Fall);
    ASSERT_EQ(count(PlayEvent::Kind::Fall), 1);
    EXPECT_EQ(count(PlayEvent::Kind::Gravity), 0);
    EXPECT_EQ(play().gravity, 0);
    const float l = eventsOf(PlayEvent::Kind::Fall).front().ball.x - 16.f - 9 * 32.f;
    EXPECT_GT(l, 4.f);
    EXPECT_LT(l, 16.f);

    // Ahead in the ball row, upright: reverses gravity once the ball is 16 pixels into it.
    load(with(flat(40), 10, 7, 'g'));
    runUntil(PlayEvent::Kind::Gravity);
    ASSERT_EQ(count(PlayEvent::Kind::Gravity), 1);
    EXPECT_EQ(eventsOf(PlayEvent::Kind::Gravity).front().detail, 1);
    EXPECT_GE(eventsOf(PlayEvent::Kind::Gravity).front().ball.x - 16.f - 9 * 32.f, 16.f);
    EXPECT_TRUE(play().backBallFlipped);
    EXPECT_EQ(sounds("GravityChange.wav"), 1);

    // Drawn upside down, it only acts on a reversed ball.
    load(with(flat(40), 10, 7, 'v'));
    tick(150);
    EXPECT_EQ(count(PlayEvent::Kind::Gravity), 0);
    EXPECT_EQ(count(PlayEvent::Kind::Crash), 0);
}

TEST_F(Effects, TurnSignsActOnlyInTheirDirection) {
    RulesLevel l = with(with(flat(40), 12, 7, '<'), 5, 7, '>');
    l = with(l, 3, 7, '>');
    load(l);
    tick(400);
    const auto turns = eventsOf(PlayEvent::Kind::Turn);
    ASSERT_GE(turns.size(), 3u);
    EXPECT_EQ(turns[0].detail, 1);
    EXPECT_EQ(turns[0].column, 12);
    EXPECT_EQ(turns[1].detail, 0);
    EXPECT_EQ(turns[1].column, 5);
    EXPECT_EQ(turns[2].detail, 1);
    // Never turned by a sign it met going its own way (the "<" on the way back, the
    // ">" at 3 never reached, each sign while the ball still overlaps it after turning).
    for (const PlayEvent& t : turns) EXPECT_NE(t.column, 3);
    EXPECT_EQ(sounds("DirectionSign.wav"), static_cast<int>(turns.size()));
    EXPECT_EQ(count(PlayEvent::Kind::Crash), 0);
}

TEST_F(Effects, StarsAreCollectedOnceInEitherRowAndNeverCarry) {
    RulesLevel l = with(with(flat(40), 6, 7, '*'), 12, 7, 'o');
    l = with(l, 18, 8, '*');
    load(l);
    tick(200);
    const auto yellow = eventsOf(PlayEvent::Kind::YellowStar);
    const auto blue = eventsOf(PlayEvent::Kind::BlueStar);
    ASSERT_EQ(yellow.size(), 2u);
    ASSERT_EQ(blue.size(), 1u);
    EXPECT_EQ(yellow[1].column, 18);
    EXPECT_EQ(yellow[1].row, 8);
    EXPECT_EQ(play().yellowStars, 2);
    EXPECT_EQ(play().blueStars, 1);
    EXPECT_EQ(grid_->gidAt(6, 7), 60u);
    EXPECT_EQ(grid_->gidAt(12, 7), 75u);
    EXPECT_EQ(grid_->gidAt(18, 8), 60u);
    // The start cell and the three stars.
    EXPECT_EQ(grid_->writes(), 4);
    // The star in the floor let the ball down into its row.
    EXPECT_GE(count(PlayEvent::Kind::Fall), 1);
    EXPECT_EQ(sounds("YellowStarCollect.wav"), 2);
    EXPECT_EQ(sounds("BlueStarCollect.wav"), 1);
    // 25 a yellow star, 125 a blue one, on top of the time played.
    const float timeScore = (240.f / 5.f + 32.f / 3.f) * (200.f / 60.f);
    EXPECT_NEAR(points_, 175.f + timeScore, 2.f);
}

// A mask where only the listed cells are solid.
std::string maskWith(const std::vector<std::pair<int, int>>& solid) {
    std::string text(256 * 128, '0');
    for (auto [x, y] : solid) text[static_cast<std::size_t>(x + y * 256)] = '1';
    return text;
}

struct OverlapCase {
    float L;
    int tileColumn;
    bool crashes;
    const char* why;
};
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.why;
}
class MaskedObstacle : public Effects, public ::testing::WithParamInterface<OverlapCase> {};

// Direction 0, S = 0, probe 1: ball columns 11..15 against tile columns X..X+4 over the full
// height. Tile 4 lies at mask (48, 0).
TEST_P(MaskedObstacle, AheadIsTestedOverTheOverlap) {
    const OverlapCase& c = GetParam();
    maskText = maskWith({{11, 15}, {c.tileColumn, 15}});
    load(with(flat(40), 10, 7, 'M'));
    place(9 * 32 + c.L + 16.f - stepX(), 240.f);
    tick();
    EXPECT_EQ(count(PlayEvent::Kind::Crash), c.crashes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Overlaps, MaskedObstacle,
    ::testing::Values(OverlapCase{10, 48, true, "ball column 11 meets tile column X"},
                      OverlapCase{10, 49, false, "one further: not lined up"},
                      OverlapCase{8, 48, false, "n = 4: ball column 11 is not in the test"},
                      OverlapCase{10, 52, false,
                                  "ball column 15 lines up with X + 4, but the ball is empty"}));

TEST_F(Effects, RollingLevelOverAnObstacleCrashesByTheHalfCellRule) {
    maskText = maskWith({});  // no shapes at all: only the rolling rule can crash
    load(with(flat(40), 10, 8, 'M'));
    runUntil(PlayEvent::Kind::Crash);
    ASSERT_EQ(count(PlayEvent::Kind::Crash), 1);
    const float L = eventsOf(PlayEvent::Kind::Crash).front().ball.x - 16.f - 9 * 32.f;
    EXPECT_GE(L, 16.f);
    EXPECT_LT(L - stepX(), 16.f);
}

class ObstacleInRowZero : public Effects, public ::testing::WithParamInterface<bool> {};

// The ball jumps from row 1 above the top of the map; the obstacle in row 0 is its support
// row. Everything is solid in the mask, or nothing is.
TEST_P(ObstacleInRowZero, UnderABallAboveTheMap) {
    const bool solid = GetParam();
    maskText = std::string(256 * 128, solid ? '1' : '0');
    RulesLevel l;
    l.rows = {std::string(40, '.'), std::string(40, '.'), std::string(40, '#')};
    l.rows[1][1] = 'B';
    l.rows[0][10] = 'M';
    load(l);
    // After this tick's air phase the jump is 40 pixels high: the ball's top edge is at
    // y = -8, so it reaches 24 pixels into row 0.
    const float angle = std::asin(40.f / 88.f) * 180.f / 3.14159265f - 240.f * 1.325f / 60.f;
    place(9 * 32 + 20 + 16.f - stepX(), 48.f, PlayState::kJumping, angle, 0.f);
    tick();
    ASSERT_EQ(play().jumpHeight, 40.f);
    EXPECT_EQ(count(PlayEvent::Kind::Crash), solid ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Masks, ObstacleInRowZero, ::testing::Bool());

}  // namespace
}  // namespace gtest_game
