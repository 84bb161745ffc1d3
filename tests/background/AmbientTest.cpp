// The moving decorations: each one-shot motion ends in a call-back that starts it again
// with fresh values, and the two per-frame updates (wheel cabins, traffic).

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <tuple>

#include "BackdropTestSupport.h"
#include "engine/Actions.h"

namespace bgtest {
namespace {

// The tests single out one sprite: find it by its picture, stop the actions of the others, and
// step the director while watching the shared random generator. A change in the generator's state
// then marks the moment the sprite's call-back ran and began a new cycle, so no hook into the
// animation is needed. Anything else that draws random values meanwhile would be mistaken for a
// restart.
class AmbientTest : public BackdropTest {
  protected:
    // Gives the first child of the batch that shows the frame, or null if none does, so callers
    // assert on the result. The cast is unchecked and relies on the batch holding sprites alone.
    eng::Sprite* spriteShowing(BackgroundNode* bg, const std::string& frame) {
        eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
        for (eng::Node* n : bg->getBatch()->getChildren())
            if (static_cast<eng::Sprite*>(n)->isFrameDisplayed(f))
                return static_cast<eng::Sprite*>(n);
        return nullptr;
    }
    // Everything else holds still, so the random values drawn are this sprite's alone.
    static void freezeAllBut(BackgroundNode* bg, eng::Sprite* keep) {
        for (eng::Node* n : bg->getBatch()->getChildren())
            if (n != keep) n->stopAllActions();
    }
};

// Both generators are taken by value, so drawing from them here leaves the shared one where it
// was. Two draws are compared because a single equal value could be chance.
bool sameRandomState(eng::Random a, eng::Random b) {
    return a.nextU32() == b.nextU32() && a.nextU32() == b.nextU32();
}

// Ticks until the sprite's animation has drawn new random values (its call-back ran) and
// returns how many ticks that took, or -1 after `limit` ticks.
int ticksUntilRestart(int limit) {
    // The state is copied before the tick and compared after it, so a result of 1 means the
    // restart came in the very first tick. By then the sprite already stands at its new start.
    for (int i = 1; i <= limit; ++i) {
        const eng::Random before = eng::Random::getInstance();
        eng::Director::getInstance()->tick(1);
        if (!sameRandomState(before, eng::Random::getInstance())) return i;
    }
    return -1;
}

struct Crosser {
    Worlds world;
    int variant;
    const char* frame;
    std::function<void(BackgroundNode*, eng::Sprite*)> start;
    int maxSeconds;  // the longest wait plus the longest crossing
};

TEST_F(AmbientTest, EachCrossingRestartsFromJustOutsideTheScreenWithFreshValues) {
    const Crosser crossers[] = {
        {Cartoon, 1, "PlaneSmoke1.png",
         [](BackgroundNode* b, eng::Sprite* s) { b->CreateCartoonPlaneAnimation(s); }, 60},
        {Doodle, 1, "Cloud2.png",
         [](BackgroundNode* b, eng::Sprite* s) { b->CreateDoodleCloudAnimation(s); }, 60},
        {Doodle, 2, "Car1.png",
         [](BackgroundNode* b, eng::Sprite* s) { b->CreateDoodleCarAnimation(s); }, 40},
    };
    // The second width matters for the clouds as well as for the right-hand start: their lowest
    // height is 240 on the narrow screen and 220 on the wide one.
    for (float width : {480.f, 568.f})
        for (const Crosser& c : crossers) {
            setScreen(width, 1.f);
            BackgroundNode* bg = prepared(c.world, c.variant);
            eng::Sprite* s = spriteShowing(bg, c.frame);
            ASSERT_NE(s, nullptr) << c.frame;
            freezeAllBut(bg, s);
            // The sprite may already be moving when it comes from prepared(). Without this stop,
            // two motions would run on it at once and the measured cycles would mix.
            s->stopAllActions();
            c.start(bg, s);
            const float w = s->getContentSize().width;
            // Start, direction and the length of the cycle (its wait plus its crossing time).
            std::set<std::tuple<float, float, bool, int>> cycles;
            for (int cycle = 0; cycle < 5; ++cycle) {
                const eng::Vec2 p = s->getPosition();
                // The side it starts on tells the direction. A sprite 60 points wide on a 480
                // screen starts at -30 going right, or at 510 going left.
                const bool rightwards = p.x < 0;
                EXPECT_FLOAT_EQ(p.x, rightwards ? -w / 2 : width + w / 2) << c.frame;
                const bool plane = std::string(c.frame) == "PlaneSmoke1.png";
                // The plane is mirrored when it flies left, the cloud and the car when they go
                // right.
                EXPECT_EQ(s->isFlippedX(), plane ? !rightwards : rightwards) << c.frame;
                if (plane) {
                    EXPECT_GE(p.y, 160.f);
                    EXPECT_LT(p.y, 400.f);
                } else if (std::string(c.frame) == "Car1.png") {
                    // Each direction has its own lane: the lower one, at 32, is drawn in front of
                    // the upper one, at 50.
                    EXPECT_EQ(p.y, rightwards ? 32.f : 50.f);
                    EXPECT_EQ(s->getLocalZOrder(), rightwards ? 100 : 99);
                } else {
                    const float lowest = 240.f - (width == 568.f ? 20.f : 0.f);
                    EXPECT_GE(p.y, lowest);
                    EXPECT_LT(p.y, lowest + 120.f);
                }
                // Read before the ticks run, because the restart gives the sprite the direction of
                // its next cycle.
                const bool flipped = s->isFlippedX();
                // The limit is in ticks, 60 to a second, with two spare for rounding: 40 seconds
                // give 2402.
                const int ticks = ticksUntilRestart(c.maxSeconds * 60 + 2);
                ASSERT_GT(ticks, 0) << c.frame << " never restarted";
                cycles.insert({p.x, p.y, flipped, ticks});
            }
            // Three different cycles out of five leave room for a chance repeat. The car has just
            // two possible starts, so it needs differing cycle lengths to get there.
            EXPECT_GE(cycles.size(), 3u) << c.frame << ": the values were not drawn afresh";
        }
}

TEST_F(AmbientTest, BalloonsRiseToTheirCloudRowAndTagZeroOnesOnlyPeek) {
    BackgroundNode* bg = prepared(Cartoon, 1);
    for (const char* name : {"Balloon2.png", "Balloon1.png"}) {
        eng::Sprite* b = spriteShowing(bg, name);
        ASSERT_NE(b, nullptr);
        freezeAllBut(bg, b);
        b->stopAllActions();
        const float h = b->getContentSize().height;
        const int tag = b->getTag();
        bg->CreateCartoonDayBalloonAnimation(b);
        std::set<float> xs;
        for (int cycle = 0; cycle < 4; ++cycle) {
            EXPECT_FLOAT_EQ(b->getPositionY(), -h);
            xs.insert(b->getPositionX());
            float highest = -h;
            for (int i = 0; i < 100 * 60; ++i) {
                const eng::Random before = eng::Random::getInstance();
                tick();
                // Leaves before the height is read, since on this tick the balloon is already back
                // below the screen for its next cycle.
                if (!sameRandomState(before, eng::Random::getInstance())) break;
                highest = std::max(highest, b->getPositionY());
            }
            // Measured from the start at -h. With h = 80, a balloon with tag 0 may rise at most 40
            // + 49 = 89, while one with tag 100 has to rise between 140 and 140 + 40 + 24 = 204.
            const float rise = highest + h;
            if (tag == 0) {
                EXPECT_LE(rise, h / 2 + 49 + 1e-3) << name;
            } else {
                EXPECT_GE(rise, h / 2 + tag - 1e-3) << name;
                EXPECT_LE(rise, h / 2 + tag + static_cast<int>(h) / 2 + 24 + 1e-3) << name;
            }
        }
        EXPECT_GE(xs.size(), 3u);
    }
}

TEST_F(AmbientTest, TheFallingStarAndTheFlyersComeBackWithNewValues) {
    setScreen(480.f, 1.f);
    BackgroundNode* night = prepared(Cartoon, 2);
    eng::Sprite* star = spriteShowing(night, "FallingStar.png");
    ASSERT_NE(star, nullptr);
    // Unlike the other tests, this one leaves the star's own motion running, so the first cycle
    // measured is the one prepared() began, still at its start.
    freezeAllBut(night, star);
    std::set<float> xs;
    for (int cycle = 0; cycle < 4; ++cycle) {
        EXPECT_FLOAT_EQ(star->getPositionY(), 320.f + star->getContentSize().height);
        EXPECT_LT(star->getPositionX(), 360.f);
        xs.insert(star->getPositionX());
        const int ticks = ticksUntilRestart(10 * 60 + 2);  // 7 s wait + 3 s fall
        // A star that does not restart gives -1, which fails here too.
        EXPECT_GE(ticks, 10 * 60 - 1);
        EXPECT_LE(ticks, 10 * 60 + 1);
    }
    EXPECT_GE(xs.size(), 3u);
}

TEST_F(AmbientTest, OnlyOneRetroFlyerIsInTheAirAndTheSatelliteKeepsTurning) {
    BackgroundNode* bg = prepared(Retro, 1);
    ASSERT_EQ(bg->getAnimatedObjects().size(), 3u);
    eng::Sprite* satellite = bg->getAnimatedObjects()[0].get();
    std::set<eng::Sprite*> flown;
    // Six minutes of ticks, long enough that all three flyers are expected to have had a turn.
    for (int i = 0; i < 60 * 60 * 6; ++i) {
        tick();
        int visible = 0;
        for (const auto& f : bg->getAnimatedObjects())
            if (f->isVisible()) {
                ++visible;
                flown.insert(f.get());
                const float s = f->getScale();
                EXPECT_TRUE(s >= 1.f && s <= 1.9f + 1e-5) << s;
            }
        // Checked after every tick, so the hand-over from one flyer to the next may not leave a
        // frame with none or with two in the air.
        ASSERT_EQ(visible, 1) << "tick " << i;
        // Holds on the ticks when the satellite is hidden as well, so its turning must not be
        // stopped between flights.
        ASSERT_GE(satellite->getNumberOfRunningActions(), 1);
    }
    EXPECT_EQ(flown.size(), 3u);
}

TEST_F(AmbientTest, ABeamWithNoTravelTimeFinishesAtOnceAndRestartsNextFrame) {
    BackgroundNode* bg = prepared(Futuristic, 1);
    eng::Sprite* beam = spriteShowing(bg, "Beam1.png");
    ASSERT_NE(beam, nullptr);
    freezeAllBut(bg, beam);
    beam->stopAllActions();
    // A seed whose first draw, the travel time, is 0.
    std::uint64_t seed = 1;
    // The probe repeats the first three draws of CreateFuturisticBeamAnimation, so their order and
    // ranges must stay in step with that method. About 3 seeds in 100 fit (1/10 x 12/36 x 9/10),
    // so the open-ended loop soon ends.
    for (;; ++seed) {
        eng::Random probe(seed);
        if (probe.nextInt(0, 9) == 0 && probe.nextInt(0, 35) <= 11 && probe.nextInt(0, 9) > 0)
            break;
    }
    // Seeded right before the call, as any draw in between would shift the values the probe found.
    eng::Random::getInstance().seed(seed);
    bg->CreateFuturisticBeamAnimation(beam);
    const float hb = beam->getContentSize().height;
    EXPECT_FLOAT_EQ(beam->getRotation(), 90.f);
    // Turned by 90 degrees, the beam's height lies along x, so half of it puts the beam just
    // outside the left edge.
    EXPECT_FLOAT_EQ(beam->getPositionX(), -hb / 2);
    EXPECT_EQ(ticksUntilRestart(1), 1) << "a beam of no travel time waited";
    // It reached the far end and started again from a new start with a travel time.
    EXPECT_EQ(beam->getNumberOfRunningActions(), 1);
    const eng::Vec2 p = beam->getPosition();
    const bool atAStart =
        p.x == -hb / 2 || p.x == 480 + hb / 2 || p.y == 320 + hb / 2 || p.y == -hb / 2;
    EXPECT_TRUE(atAStart) << p.x << ", " << p.y;
    // The new cycle does have a travel time, so one more tick must not bring another draw.
    EXPECT_EQ(ticksUntilRestart(1), -1);
}

TEST_F(AmbientTest, BeamsStartOnTheGridLinesTheirRandomRowNames) {
    BackgroundNode* bg = prepared(Futuristic, 1);
    eng::Sprite* beam = spriteShowing(bg, "Beam4.png");
    ASSERT_NE(beam, nullptr);
    freezeAllBut(bg, beam);
    const float hb = beam->getContentSize().height;
    std::set<int> kinds;
    // Many starts are drawn without any ticks, so that each of the four sides turns up; the set of
    // kinds proves it at the end.
    for (int i = 0; i < 300; ++i) {
        beam->stopAllActions();
        bg->CreateFuturisticBeamAnimation(beam);
        const eng::Vec2 p = beam->getPosition();
        const float rot = beam->getRotation();
        if (rot == 90.f) {
            EXPECT_FLOAT_EQ(p.x, -hb / 2);
            // Rows are counted down from the top edge in steps of 40: y = 200 is 120 below the
            // top, a whole number of rows.
            EXPECT_EQ(std::fmod(320.f - p.y, 40.f), 0.f);
            kinds.insert(0);
        } else if (rot == -90.f) {
            EXPECT_FLOAT_EQ(p.x, 480 + hb / 2);
            // Rows 2 to 12 give heights from 240 down to -160, so a start below the visible screen
            // is accepted here.
            EXPECT_GE(p.y, 320.f - 40.f * 12.f);
            EXPECT_LE(p.y, 320.f - 40.f * 2.f);
            kinds.insert(2);
        } else if (beam->isFlippedY()) {
            EXPECT_FLOAT_EQ(p.y, 320 + hb / 2);
            EXPECT_GE(p.x, 40.f);
            EXPECT_LE(p.x, 320.f);
            kinds.insert(1);
        } else {
            EXPECT_FLOAT_EQ(rot, 0.f);
            EXPECT_FLOAT_EQ(p.y, -hb / 2);
            EXPECT_GE(p.x, 40.f);
            EXPECT_LE(p.x, 200.f);
            kinds.insert(3);
        }
        EXPECT_FALSE(beam->isFlippedX());
    }
    EXPECT_EQ(kinds.size(), 4u);
}

TEST_F(AmbientTest, WheelCabinsHangAroundTheWheel22AndAHalfDegreesApart) {
    BackgroundNode* bg = prepared(Doodle, 2);
    eng::Sprite* wheel = bg->getWheel();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->getPosition(), eng::Vec2(400, 150));
    EXPECT_EQ(wheel->getLocalZOrder(), 21);
    ASSERT_EQ(bg->getAnimatedObjects().size(), 16u);
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    for (float rotation : {0.f, 30.f, 271.5f}) {
        // The wheel is stopped and set by hand, and the update is called directly, so that the
        // cabins are checked against an exact angle.
        wheel->stopAllActions();
        wheel->setRotation(rotation);
        bg->UpdateWheelCabinPositions(1.f / 60);
        for (int i = 0; i < 16; ++i) {
            eng::Sprite* cabin = bg->getAnimatedObjects()[static_cast<std::size_t>(i)].get();
            // The angle is negated because a growing rotation runs clockwise while y points up.
            // Cabin 0 at rotation 0 is at 11.25 degrees, which gives x = 400 + 76.5 and y = 150 -
            // 15.6. The radii differ, 78 across and 80 up.
            const double theta = (rotation + 11.25 + 22.5 * i) * std::numbers::pi / 180;
            EXPECT_NEAR(cabin->getPositionX(), 400 + 78 * std::cos(-theta), 1e-3) << i;
            EXPECT_NEAR(cabin->getPositionY(), 150 + 80 * std::sin(-theta), 1e-3) << i;
            // Hung by the middle of its top edge and not rotated, a cabin stays upright wherever
            // the wheel carries it.
            EXPECT_EQ(cabin->getAnchorPoint(), eng::Vec2(0.5f, 1.f));
            EXPECT_FLOAT_EQ(cabin->getRotation(), 0.f);
            EXPECT_EQ(cabin->getLocalZOrder(), 20);
            EXPECT_TRUE(cabin->isFrameDisplayed(
                frames.getSpriteFrameByName(i % 2 == 0 ? "Cabin1.png" : "Cabin2.png")));
        }
    }
    // Running, the cabins follow the turning wheel every frame.
    tick(90);
    const double theta = (wheel->getRotation() + 11.25) * std::numbers::pi / 180;
    EXPECT_NEAR(bg->getAnimatedObjects()[0]->getPositionX(), 400 + 78 * std::cos(-theta), 1e-3);
}

TEST_F(AmbientTest, TrafficWrapsAroundOnTheFrameACarLeavesTheScreen) {
    BackgroundNode* bg = prepared(Retro, 2);
    ASSERT_EQ(bg->getAnimatedObjects().size(), 50u);
    for (const auto& car : bg->getAnimatedObjects()) {
        EXPECT_FLOAT_EQ(car->getScale(), 2.f);
        EXPECT_EQ(std::fmod(car->getPositionX(), 48.f), 0.f);
    }
    eng::Sprite* car = bg->getAnimatedObjects()[0].get();
    // This is the unscaled width. At scale 2 it equals half the width drawn, which is why the
    // edges below are 480 + w and -w.
    const float w = car->getContentSize().width;
    const float dt = 1.f / 60, step = 50.f * dt;
    struct Case {
        bool mirrored;
        float x, expect;
    };
    // Wrapping moves a car by 480 + w and keeps the overshoot: 480 + w + 0.5 becomes 0.5, and -w -
    // 0.5 becomes 479.5. The test is strict, so a car exactly on the limit stays for that frame.
    // One step is 50/60, about 0.83 points.
    const Case cases[] = {
        {false, 480 + w - step + 0.5f, 480 + w + 0.5f - w - 480},  // just past: to the left
        {false, 480 + w - step, 480 + w},                          // exactly at the edge: stays
        {false, 100, 100 + step},
        {true, -w + step - 0.5f, -w - 0.5f + w + 480},  // just past the left edge
        {true, -w + step, -w},
        {true, 100, 100 - step},
    };
    for (const Case& c : cases) {
        for (const auto& other : bg->getAnimatedObjects()) other->setFlippedX(false);
        // The flip also sets the direction: mirrored cars drive left, the others right.
        car->setFlippedX(c.mirrored);
        car->setPosition(c.x, 277.f);
        bg->UpdateFlyingCarPositions(dt);
        EXPECT_NEAR(car->getPositionX(), c.expect, 1e-3) << c.mirrored << " " << c.x;
        EXPECT_FLOAT_EQ(car->getPositionY(), 277.f);
    }
}

}  // namespace
}  // namespace bgtest
