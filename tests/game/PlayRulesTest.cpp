// The rules of play on their own: a plain play state and a grid of cells, no scene. The
// motion, the tile effects and their cues, the dust's timing that decides how far an
// Originals speed-up sign goes, the level property read, and the scene's phase changes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/PlayRules.h"
#include "game/SceneStates.h"

namespace {

// Cells from text rows, as the scene tests draw them: '.' empty, '#' ground, '*' yellow star,
// 'o' blue star, '^' hazard, '+' speed-up sign, '-' speed-down sign, '<' turn-left sign.
class TextGrid final : public CellGrid {
  public:
    explicit TextGrid(std::vector<std::string> rows) : rows_(std::move(rows)) {}
    std::uint32_t gidAt(int column, int row) const override {
        if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 ||
            column >= static_cast<int>(rows_[static_cast<std::size_t>(row)].size()))
            return 0;
        const auto it = written_.find({column, row});
        if (it != written_.end()) return it->second;
        static const std::map<char, std::uint32_t> legend = {
            {'.', 0}, {'#', 91}, {'*', 2}, {'o', 3}, {'^', 21}, {'+', 65}, {'-', 69}, {'<', 61}};
        return legend.at(rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
    }
    bool flippedVertically(int, int) const override { return false; }
    void setGid(int column, int row, std::uint32_t gid) override { written_[{column, row}] = gid; }
    int columns() const { return static_cast<int>(rows_.front().size()); }
    int rows() const { return static_cast<int>(rows_.size()); }
    int writes() const { return static_cast<int>(written_.size()); }

  private:
    std::vector<std::string> rows_;
    std::map<std::pair<int, int>, std::uint32_t> written_;
};

// A flat run: the ball rolls in row 7 over ground in rows 8 and 9; `row7` puts tiles in
// the ball's row.
std::vector<std::string> flat(int width, const std::string& row7 = "") {
    std::vector<std::string> rows(7, std::string(static_cast<std::size_t>(width), '.'));
    std::string ball(static_cast<std::size_t>(width), '.');
    for (std::size_t i = 0; i < row7.size(); ++i)
        if (row7[i] != ' ') ball[i] = row7[i];
    rows.push_back(ball);
    rows.push_back(std::string(static_cast<std::size_t>(width), '#'));
    rows.push_back(std::string(static_cast<std::size_t>(width), '#'));
    return rows;
}

constexpr float kTick = 1.f / 60.f;

class Rules : public ::testing::Test {
  protected:
    void start(std::vector<std::string> rows, bool originals = false) {
        grid_ = std::make_unique<TextGrid>(std::move(rows));
        field_.originals = originals;
        field_.columns = grid_->columns();
        field_.rows = grid_->rows();
        p_ = PlayState{};
        cues_.clear();
        all_.clear();
        p_.state = PlayState::kPlaying;
        p_.ballPosition = eng::Vec2(-16.f, 7 * 32.f + 16.f);
    }
    // One tick as the scene runs it: the dust's frames, then the step.
    void tick() {
        rules::advanceDust(p_, field_, kTick);
        cues_.clear();
        rules::step(p_, field_, *grid_, kTick, cues_);
        all_.insert(all_.end(), cues_.begin(), cues_.end());
    }
    std::vector<PlayEvent> events(PlayEvent::Kind kind) const {
        std::vector<PlayEvent> out;
        for (const PlayCue& c : all_)
            if (c.kind == PlayCue::Kind::Report && c.event.kind == kind) out.push_back(c.event);
        return out;
    }
    int cues(PlayCue::Kind kind) const {
        int n = 0;
        for (const PlayCue& c : all_) n += c.kind == kind;
        return n;
    }
    // Rolls until the ball is on the map, at column `column`.
    void rollTo(int column) {
        for (int i = 0; i < 600 && p_.ballPosition.x < column * 32.f + 16.f; ++i) tick();
    }

    PlayField field_;
    std::unique_ptr<TextGrid> grid_;
    PlayState p_;
    std::vector<PlayCue> cues_, all_;
};

TEST_F(Rules, AJumpPeaksAtItsAmplitudeAndLandsOnItsLength) {
    start(flat(60));
    rollTo(4);
    p_.tapPending = true;
    float peak = 0.f;
    for (int i = 0; i < 200 && events(PlayEvent::Kind::Land).empty(); ++i) {
        tick();
        peak = std::max(peak, std::fabs(p_.jumpHeight));
    }
    ASSERT_EQ(events(PlayEvent::Kind::Jump).size(), 1u);
    ASSERT_EQ(events(PlayEvent::Kind::Land).size(), 1u);
    EXPECT_EQ(peak, 88.f);
    const float length =
        events(PlayEvent::Kind::Land).front().ball.x - events(PlayEvent::Kind::Jump).front().ball.x;
    EXPECT_NEAR(length, 180.f / 1.325f, 240.f / 60.f);
    EXPECT_EQ(p_.airState, PlayState::kRolling);
    EXPECT_EQ(p_.ballPosition.y, 7 * 32.f + 16.f);
}

TEST_F(Rules, StarsAreTakenOnceAndTheCellRewritten) {
    start(flat(40, "      *     o"));
    rollTo(20);
    EXPECT_EQ(p_.yellowStars, 1);
    EXPECT_EQ(p_.blueStars, 1);
    EXPECT_EQ(grid_->gidAt(6, 7), 60u);
    EXPECT_EQ(grid_->gidAt(12, 7), 75u);
    EXPECT_EQ(grid_->writes(), 2);
    EXPECT_EQ(cues(PlayCue::Kind::StarTaken), 2);
    float points = 0.f;
    for (const PlayCue& c : all_)
        if (c.kind == PlayCue::Kind::Points && c.value >= 25.f) points += c.value;
    EXPECT_EQ(points, 25.f + 125.f);
}

// The rules end the attempt by their cues; the scene's phase is the scene's to change.
TEST_F(Rules, AHazardAheadCrashesAndTheStateKeepsItsPhase) {
    start(flat(40, "          ^"));
    for (int i = 0; i < 600 && cues(PlayCue::Kind::Crash) == 0; ++i) tick();
    ASSERT_EQ(cues(PlayCue::Kind::Crash), 1);
    ASSERT_EQ(events(PlayEvent::Kind::Crash).size(), 1u);
    EXPECT_EQ(events(PlayEvent::Kind::Crash).front().column, 10);
    EXPECT_EQ(p_.state, PlayState::kPlaying);
    EXPECT_FALSE(p_.dustVisible);
}

TEST_F(Rules, TheFarEndCompletesInBothDirections) {
    start(flat(20));
    for (int i = 0; i < 600 && cues(PlayCue::Kind::Complete) == 0; ++i) tick();
    ASSERT_EQ(cues(PlayCue::Kind::Complete), 1);
    EXPECT_GE(p_.ballPosition.x - 16.f, 20 * 32.f);

    start(flat(20));
    p_.direction = 1;
    p_.ballPosition.x = 20 * 32.f + 16.f;
    for (int i = 0; i < 600 && cues(PlayCue::Kind::Complete) == 0; ++i) tick();
    ASSERT_EQ(cues(PlayCue::Kind::Complete), 1);
    EXPECT_LT(p_.ballPosition.x - 16.f, -32.f);
}

// The dust's closing frames last 0.3 s: 18 ticks. While they run the dust still shows, so
// an Originals speed-up sign takes one step; once they have ended it takes two.
TEST_F(Rules, TheDustsClosingFramesDecideHowFarAnOriginalsSpeedUpGoes) {
    struct Case {
        int ticksClosing;
        float target;
    };
    // How many ticks from column 4 the ball needs to meet the sign.
    start(flat(60, "          +"), true);
    rollTo(4);
    int toSign = 0;
    while (events(PlayEvent::Kind::SpeedTarget).empty() && toSign < 200) {
        tick();
        ++toSign;
    }
    ASSERT_LT(toSign, 200);
    for (const Case c : {Case{17, 1.5f}, Case{18, 2.f}}) {
        SCOPED_TRACE(c.ticksClosing);
        start(flat(60, "          +"), true);
        rollTo(4);
        for (int i = 1; i < toSign; ++i) tick();
        // The closing frames have run all but the last tick when the sign is met.
        p_.dustVisible = true;
        p_.dustClosing = 0.0;
        for (int i = 1; i < c.ticksClosing; ++i) rules::advanceDust(p_, field_, kTick);
        all_.clear();
        tick();
        ASSERT_EQ(events(PlayEvent::Kind::SpeedTarget).size(), 1u);
        EXPECT_EQ(p_.targetSpeedFactor, c.target);
        EXPECT_EQ(cues(PlayCue::Kind::FlameIn), 1);
        EXPECT_EQ(cues(PlayCue::Kind::DustStart), c.target == 2.f ? 1 : 0);
    }
}

// A copy of the state is a snapshot: two copies over the same cells go the same way,
// bit for bit, through speed signs whose dust and flame the rules time themselves.
TEST_F(Rules, ACopiedStatePlaysOnIdentically) {
    start(flat(120, "        +       -         +  +        -  -"), true);
    for (int i = 0; i < 90; ++i) tick();
    const PlayState copy = p_;
    TextGrid cells = *grid_;
    std::vector<PlayCue> otherCues;
    PlayState other = copy;
    for (int i = 0; i < 400; ++i) {
        tick();
        rules::advanceDust(other, field_, kTick);
        otherCues.clear();
        rules::step(other, field_, cells, kTick, otherCues);
        ASSERT_EQ(std::memcmp(&other.ballPosition, &p_.ballPosition, sizeof p_.ballPosition), 0);
        ASSERT_EQ(other.speedFactor, p_.speedFactor);
        ASSERT_EQ(other.dustVisible, p_.dustVisible);
        ASSERT_EQ(other.dustClosing, p_.dustClosing);
        ASSERT_EQ(otherCues.size(), cues_.size());
    }
    EXPECT_GE(events(PlayEvent::Kind::SpeedTarget).size(), 4u);
}

TEST(StartDirection, OnlyZeroAndOneAreDirections) {
    const std::pair<const char*, int> cases[] = {
        {"0", 0}, {"1", 1},     {"2", 0},   {"-1", 0}, {"1x", 0},         {" 1", 0},
        {"", 0},  {"right", 0}, {"1.5", 0}, {"01", 1}, {"99999999999", 0}};
    for (const auto& [text, direction] : cases)
        EXPECT_EQ(rules::startDirection(text), direction) << '"' << text << '"';
}

// A level's way through the phases is allowed; a late call-back that would take a scene
// back into play (a "Ready" fading out after the player left, a logo after a crash) is not.
TEST(SceneStates, ALevelsWayIsAllowedAndLateCallBacksAreRefused) {
    using P = PlayPhases;
    const P::State way[] = {P::kIdle,      P::kGetReady, P::kWaiting, P::kPlaying,
                            P::kCompleted, P::kEnding,   P::kIdle};
    for (std::size_t i = 1; i < std::size(way); ++i)
        EXPECT_TRUE(sceneTransitionAllowed(way[i - 1], way[i])) << way[i - 1] << " -> " << way[i];
    EXPECT_TRUE(sceneTransitionAllowed(P::kWaiting, P::kCompleted)) << "a token spent";
    EXPECT_TRUE(sceneTransitionAllowed(P::kCrashed, P::kIdle)) << "the retry";
    const std::pair<P::State, P::State> refused[] = {
        {P::kIdle, P::kPlaying},      {P::kIdle, P::kWaiting},    {P::kCrashed, P::kPlaying},
        {P::kCompleted, P::kCrashed}, {P::kEnding, P::kPlaying},  {P::kCrashed, P::kCompleted},
        {P::kGetReady, P::kPlaying},  {P::kWaiting, P::kCrashed}, {P::kIdle, P::kEnding}};
    for (const auto& [from, to] : refused)
        EXPECT_FALSE(sceneTransitionAllowed(from, to)) << from << " -> " << to;
}

}  // namespace
