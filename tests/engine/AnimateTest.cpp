// Frame animation: which frame a sprite shows as ticks pass, loops, restoring the frame it
// had, and running through the director like any action.

#include <gtest/gtest.h>

#include <vector>

#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace {

using eng::Animate;
using eng::Animation;
using eng::Rect;
using eng::Sprite;
using eng::SpriteFrame;

// The length of one step in seconds. Frames of 0.1 s change every 6 steps, and three of them take
// 18.
constexpr float kTick = 1.f / 60.f;

// Gives each test four distinct frames cut from one texture. Frame 0 is what the sprite starts
// with and frames 1 to 3 form the animation, so the index returned by shown tells a restored
// sprite from an animated one.
class Animations : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Image image;
        image.width = 64;
        image.height = 8;
        // Four bytes per pixel for 64 × 8 pixels. The content does not matter, because frames are
        // told apart by their rectangles.
        image.rgba.assign(64 * 8 * 4, 255);
        texture_ = eng::Texture2D::createWithImage(std::move(image));
        // The rectangles start at x = 0, 8, 16 and 24. They must differ, since shown returns the
        // first frame that matches.
        for (int i = 0; i < 4; ++i) {
            frames_.emplace_back(SpriteFrame::create(texture_, Rect(8.f * i, 0, 8, 8)));
        }
    }
    // The director is shared by the whole process, so a scene left running would carry over into
    // the next test.
    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::AutoreleasePool::getInstance().clear();
    }
    // Index into frames_ of what the sprite shows, or -1.
    int shown(const Sprite* sprite) const {
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            if (sprite->isFrameDisplayed(frames_[i])) return static_cast<int>(i);
        }
        return -1;
    }
    // One loop lasts 0.3 s. The loops argument multiplies that, so two loops take 36 steps.
    Animation* threeFrames(unsigned loops) {
        return Animation::createWithSpriteFrames({frames_[1], frames_[2], frames_[3]}, 0.1f, loops);
    }

    eng::RefPtr<eng::Texture2D> texture_;
    std::vector<eng::RefPtr<SpriteFrame>> frames_;  // 0 is the sprite's own frame
};

// Drives the action by hand with start, step and stop, without a director, so each frame change
// can be tied to a step count.
TEST_F(Animations, FramesChangeOnTheTickTheirTimeIsReached) {
    struct Case {
        const char* name;
        unsigned loops;
        bool restore;
        // Step counts must rise within a case, and the last one must be the step on which the
        // animation ends, because the loop expects it to be unfinished before every step.
        std::vector<std::pair<int, int>> checkpoints;  // (ticks so far, frame shown)
        int afterStop;
    };
    const Case cases[] = {
        {"once", 1, false, {{1, 1}, {5, 1}, {6, 2}, {11, 2}, {12, 3}, {18, 3}}, 3},
        {"twice", 2, false, {{17, 3}, {18, 1}, {24, 2}, {30, 3}, {36, 3}}, 3},
        {"restoring", 1, true, {{1, 1}, {12, 3}, {18, 3}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = Sprite::createWithSpriteFrame(frames_[0]);
        Animation* animation = threeFrames(c.loops);
        animation->setRestoreOriginalFrame(c.restore);
        // No node runs this action, so the test holds the reference that keeps it alive while it
        // is stepped.
        eng::RefPtr<Animate> animate(Animate::create(animation));
        EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f * static_cast<float>(c.loops));
        animate->startWithTarget(sprite);
        int ticks = 0;
        for (const auto& [at, frame] : c.checkpoints) {
            while (ticks < at) {
                EXPECT_FALSE(animate->isDone()) << "tick " << ticks;
                animate->step(kTick);
                ++ticks;
            }
            EXPECT_EQ(shown(sprite), frame) << "after tick " << at;
        }
        EXPECT_TRUE(animate->isDone());
        // The original frame comes back at stop, not on the last step: the restoring case still
        // shows frame 3 after step 18 and frame 0 only after this call.
        animate->stop();
        EXPECT_EQ(shown(sprite), c.afterStop);
    }
}

TEST_F(Animations, ClonesAndOddInputs) {
    Sprite* sprite = Sprite::createWithSpriteFrame(frames_[0]);
    Animation* animation = threeFrames(1);
    animation->addSpriteFrame(nullptr);  // skipped
    // The 2 is in units of the 0.1 s delay, so this frame lasts 0.2 s and the total becomes 3 ×
    // 0.1 + 0.2 = 0.5 s.
    animation->addSpriteFrame(frames_[0], 2.f);
    EXPECT_EQ(animation->getFrames().size(), 4u);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.5f);

    eng::RefPtr<Animate> animate(Animate::create(animation));
    animate->startWithTarget(sprite);
    // Thirteen steps are about 0.217 s, inside the third frame. Six more make 0.317 s, past the
    // 0.3 s at which the long frame begins.
    for (int i = 0; i < 13; ++i) animate->step(kTick);
    EXPECT_EQ(shown(sprite), 3);
    for (int i = 0; i < 6; ++i) animate->step(kTick);
    EXPECT_EQ(shown(sprite), 0);  // the long frame last

    // A clone is an unstarted copy that plays the same.
    eng::RefPtr<Animate> clone(animate->clone());
    // The source is 19 steps in when it is cloned, yet the clone must show the first frame of the
    // animation after a single step.
    clone->startWithTarget(sprite);
    clone->step(kTick);
    EXPECT_EQ(shown(sprite), 1);

    // No frames, no animation, or a target that is not a sprite: done at once, no harm.
    eng::Node* plain = eng::Node::create();
    for (Animate* a : {Animate::create(Animation::create()), Animate::create(nullptr),
                       Animate::create(threeFrames(1))}) {
        eng::RefPtr<Animate> keep(a);
        // An animation that has frames is given the plain node, and the empty or null ones are
        // given the sprite, so each round has exactly one thing wrong with it.
        a->startWithTarget(a->getAnimation() && !a->getAnimation()->getFrames().empty() ? plain
                                                                                        : sprite);
        // The limit of 20 steps is just above the 18 that a full run takes, and it keeps an action
        // that never finishes from hanging the test.
        for (int i = 0; i < 20 && !a->isDone(); ++i) a->step(kTick);
        EXPECT_TRUE(a->isDone());
        a->stop();
    }
    EXPECT_EQ(shown(sprite), 1);  // still the clone's frame
}

TEST_F(Animations, RunsAsAnActionOfARunningSprite) {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    Sprite* sprite = Sprite::createWithSpriteFrame(frames_[0]);
    scene->addChild(sprite);
    director->runWithScene(scene);
    Animation* animation = threeFrames(1);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    director->tick(6);
    EXPECT_EQ(shown(sprite), 2);
    // Seventeen ticks in all, one short of the end, so the last frame is showing and the action
    // still counts as running.
    director->tick(11);
    EXPECT_EQ(shown(sprite), 3);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1);
    director->tick(1);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
    // The test never calls stop itself. Frame 0 is back because completing the action on tick 18
    // also restores the sprite.
    EXPECT_EQ(shown(sprite), 0);
}

}  // namespace
