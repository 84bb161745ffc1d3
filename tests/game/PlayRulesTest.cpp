// The rules of play on their own, beyond the motion and the tiles (MotionTest, EffectsTest):
// the phase left to the scene, the dust's timing that decides how far an Originals speed-up
// sign goes, a copied state as a snapshot, the level property read, and the scene's phase
// changes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "RulesTestSupport.h"
#include "game/PlayRules.h"
#include "game/SceneStates.h"

namespace gtest_game {
namespace {

// A flat run: the ball starts in row 7 and rolls over ground in rows 8 and 9; `row7` puts
// tiles in its row.
RulesLevel flat(int width, const std::string& row7 = "") {
    RulesLevel l;
    l.rows.assign(7, std::string(static_cast<std::size_t>(width), '.'));
    std::string ball(static_cast<std::size_t>(width), '.');
    for (std::size_t i = 0; i < row7.size(); ++i)
        if (row7[i] != ' ') ball[i] = row7[i];
    ball[1] = 'B';
    l.rows.push_back(ball);
    l.rows.push_back(std::string(static_cast<std::size_t>(width), '#'));
    l.rows.push_back(std::string(static_cast<std::size_t>(width), '#'));
    return l;
}

class Rules : public RulesTest {
  protected:
    // Rolls until the ball's centre is over column `column`.
    void rollTo(int column) {
        for (int i = 0; i < 600 && p_.ballPosition.x < column * 32.f + 16.f; ++i) tick();
    }
    int cues(PlayCue::Kind kind) const {
        int n = 0;
        for (const PlayCue& c : cues_) n += c.kind == kind;
        return n;
    }
};

// The rules end an attempt by their cues; the phase is the scene's to change.
TEST_F(Rules, ACrashIsACueAndThePhaseIsLeftToTheScene) {
    load(flat(40, "          ^"));
    for (int i = 0; i < 600 && cues(PlayCue::Kind::Crash) == 0; ++i) {
        cues_.clear();
        rules::step(p_, field_, *grid_, kTick, cues_);
    }
    ASSERT_EQ(cues(PlayCue::Kind::Crash), 1);
    EXPECT_EQ(p_.state, PlayState::kPlaying);
    EXPECT_FALSE(p_.dustVisible);
    EXPECT_FALSE(p_.flameVisible);
}

// The dust's closing frames last 0.3 s: 18 ticks. While they run the dust still shows, so
// an Originals speed-up sign takes one step; once they have ended it takes two.
TEST_F(Rules, TheDustsClosingFramesDecideHowFarAnOriginalsSpeedUpGoes) {
    struct Case {
        int ticksClosing;
        float target;
    };
    // How many ticks from column 4 the ball needs to meet the sign.
    originals = true;
    load(flat(60, "          +"));
    rollTo(4);
    int toSign = 0;
    while (count(PlayEvent::Kind::SpeedTarget) == 0 && toSign < 200) {
        tick();
        ++toSign;
    }
    ASSERT_LT(toSign, 200);
    for (const Case c : {Case{17, 1.5f}, Case{18, 2.f}}) {
        SCOPED_TRACE(c.ticksClosing);
        load(flat(60, "          +"));
        rollTo(4);
        for (int i = 1; i < toSign; ++i) tick();
        // The closing frames have run all but the last tick when the sign is met.
        p_.dustVisible = true;
        p_.dustClosing = 0.0;
        for (int i = 1; i < c.ticksClosing; ++i) rules::advanceDust(p_, field_, kTick);
        tick();
        ASSERT_EQ(count(PlayEvent::Kind::SpeedTarget), 1);
        EXPECT_EQ(p_.targetSpeedFactor, c.target);
        EXPECT_EQ(cues(PlayCue::Kind::FlameIn), 1);
        EXPECT_EQ(cues(PlayCue::Kind::DustStart), c.target == 2.f ? 1 : 0);
    }
}

// A copy of the state is a snapshot: two copies over the same cells go the same way,
// bit for bit, through speed signs whose dust and flame the rules time themselves.
TEST_F(Rules, ACopiedStatePlaysOnIdentically) {
    originals = true;
    load(flat(120, "        +       -         +  +        -  -"));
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
    EXPECT_GE(count(PlayEvent::Kind::SpeedTarget), 4);
}

// What the rules only write (the camera, the back ball's turn and flip, the flame, the
// score, the stars counted, the scene's own fields) never steers the ball: the solver
// leaves those out of its key, so a rule that began to read one would let it merge moments
// with different futures. Two states that differ in all of them, over the same cells and
// taps, move the same way through jumps, stars, speed signs and a turn.
TEST_F(Rules, WhatTheRulesOnlyWriteDoesNotSteerTheBall) {
    originals = true;
    load(flat(90, "  *o     +        -    +   *     <"));
    TextGrid cells = *grid_;
    PlayState other = p_;
    other.clock = 37.5f;
    other.backgroundVariant = 2;
    other.scoreBase = 1234.f;
    other.starBase = 77;
    other.yellowStars = 19;
    other.blueStars = 3;
    other.videoCountdown = -5.f;
    other.dialogKind = 2;
    other.levelScore = 999.f;
    other.levelStarCount = 41;
    other.mapPosition = eng::Vec2(-640.f, 96.f);
    other.backBallRotation = 270.f;
    other.backBallFlipped = true;
    other.flameVisible = true;
    other.touchPoint = eng::Vec2(400.f, 20.f);
    std::vector<PlayCue> otherCues;
    const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int i = 0; i < 900 && count(PlayEvent::Kind::Turn) == 0; ++i) {
        SCOPED_TRACE(i);
        // A tap every second, as a player would: jumps over the signs and stars.
        const bool tapNow = i % 60 == 30;
        if (tapNow) press();
        if (tapNow) other.tapHeld = other.tapPending = true;
        tick();
        rules::advanceDust(other, field_, kTick);
        otherCues.clear();
        rules::step(other, field_, cells, kTick, otherCues);
        if (tapNow) release();
        if (tapNow) other.tapHeld = false;
        ASSERT_TRUE(same(other.ballPosition.x, p_.ballPosition.x));
        ASSERT_TRUE(same(other.ballPosition.y, p_.ballPosition.y));
        ASSERT_TRUE(same(other.jumpAngle, p_.jumpAngle));
        ASSERT_TRUE(same(other.jumpHeight, p_.jumpHeight));
        ASSERT_TRUE(same(other.fallRemaining, p_.fallRemaining));
        ASSERT_TRUE(same(other.speedFactor, p_.speedFactor));
        ASSERT_TRUE(same(other.targetSpeedFactor, p_.targetSpeedFactor));
        ASSERT_EQ(other.airState, p_.airState);
        ASSERT_EQ(other.direction, p_.direction);
        ASSERT_EQ(other.gravity, p_.gravity);
        ASSERT_EQ(other.speedChange, p_.speedChange);
        ASSERT_EQ(other.dustVisible, p_.dustVisible);
        ASSERT_EQ(other.dustClosing, p_.dustClosing);
    }
    EXPECT_EQ(count(PlayEvent::Kind::Turn), 1) << "the run reaches the turn sign";
    EXPECT_GE(count(PlayEvent::Kind::Jump), 3);
    EXPECT_GE(count(PlayEvent::Kind::SpeedTarget), 2);
    EXPECT_GE(count(PlayEvent::Kind::YellowStar) + count(PlayEvent::Kind::BlueStar), 1);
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
}  // namespace gtest_game
