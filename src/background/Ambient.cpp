// The backdrop's moving decorations. Each one-shot motion is a sequence that ends in a
// call-back, which starts the same motion again with fresh random values.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "background/BackgroundNode.h"
#include "engine/Actions.h"
#include "engine/Random.h"

using eng::Node;
using eng::Sprite;
using eng::Vec2;

namespace {

// nextInt includes both ends, hence n - 1: U(5) gives 0 to 4. An n of 1 or less gives 0 without
// drawing a number.
int U(int n) {
    return n <= 1 ? 0 : eng::Random::getInstance().nextInt(0, n - 1);
}

float f(int v) {
    return static_cast<float>(v);
}

// Waits `wait` seconds, then crosses the screen by `dx` in `time` seconds; `again` then
// starts the next crossing.
void crossAfterWait(Sprite* sprite, int wait, int time, float dx, eng::CallFuncN* again) {
    sprite->runAction(eng::Sequence::create(eng::DelayTime::create(f(wait)),
                                            eng::MoveBy::create(f(time), Vec2(dx, 0.f)), again));
}

}  // namespace

void BackgroundNode::CreateCartoonPlaneAnimation(Sprite* sprite) {
    if (!sprite) return;
    const float W = getScreenRect().size.width, H = getScreenRect().size.height;
    const float w = sprite->getContentSize().width;
    const int wait = U(30);
    const int time = U(15) + 15;
    const bool leftToRight = U(30) < 15;
    const int dy = U(240);
    const float distance = std::trunc(W + w);
    // Starts with its centre half a sprite outside one edge and ends as far outside the other:
    // with W = 480 and w = 60 it goes from -30 to 510, a distance of 540.
    sprite->setPosition(leftToRight ? -w / 2 : W + w / 2, H / 2 + f(dy));
    sprite->setFlippedX(!leftToRight);
    crossAfterWait(sprite, wait, time, leftToRight ? distance : -distance,
                   eng::CallFuncN::create(this, &BackgroundNode::FlyingPlaneAnimationFinished));
}

void BackgroundNode::FlyingPlaneAnimationFinished(Node* node) {
    // A null or non-sprite node becomes nullptr here, and the Create method then returns at once,
    // which ends the loop.
    CreateCartoonPlaneAnimation(dynamic_cast<Sprite*>(node));
}

void BackgroundNode::CreateCartoonDayBalloonAnimation(Sprite* sprite) {
    if (!sprite) return;
    const float W = getScreenRect().size.width;
    const float h = sprite->getContentSize().height;
    const int x = U(static_cast<int>(W));
    const int wait = U(60);
    const int pause = U(5);
    const int travel = U(5) + 10;
    const int tag = sprite->getTag();
    // A tag other than 0 is the height of the cloud row the balloon rises behind. With tag 135 and
    // h = 80 the rise is 175 to 239, from y = -80 to between 95 and 159; with tag 0 it is 40 to
    // 89, so at most 49 points show above the bottom edge.
    const float rise =
        tag != 0 ? h / 2 + f(tag) + f(U(static_cast<int>(h) / 2 + 25)) : h / 2 + f(U(50));
    sprite->setPosition(f(x), -h);
    // Goes down by exactly the rise, so the balloon is out of sight below the window when the
    // call-back picks a new x.
    sprite->runAction(eng::Sequence::create(
        eng::DelayTime::create(f(wait)),
        eng::EaseSineOut::create(eng::MoveBy::create(f(travel), Vec2(0.f, rise))),
        eng::DelayTime::create(f(pause)),
        eng::EaseSineIn::create(eng::MoveBy::create(f(travel), Vec2(0.f, -rise))),
        eng::CallFuncN::create(this, &BackgroundNode::FlyingBallonAnimationFinished)));
}

void BackgroundNode::FlyingBallonAnimationFinished(Node* node) {
    CreateCartoonDayBalloonAnimation(dynamic_cast<Sprite*>(node));
}

void BackgroundNode::CreateCartoonNightFallingStarAnimation(Sprite* sprite) {
    if (!sprite) return;
    const float H = getScreenRect().size.height;
    const float h = sprite->getContentSize().height;
    sprite->setPosition(f(U(360)), H + h);
    // Falls from one sprite height above the top to y = 0 while drifting 300 points right; with
    // the fixed 7 s wait a cycle lasts 10 s.
    sprite->runAction(eng::Sequence::create(
        eng::DelayTime::create(7.f), eng::MoveBy::create(3.f, Vec2(300.f, -(H + h))),
        eng::CallFuncN::create(this, &BackgroundNode::FallingStarAnimationFinished)));
}

void BackgroundNode::FallingStarAnimationFinished(Node* node) {
    CreateCartoonNightFallingStarAnimation(dynamic_cast<Sprite*>(node));
}

void BackgroundNode::CreateDoodleCloudAnimation(Sprite* sprite) {
    if (!sprite) return;
    const float W = getScreenRect().size.width, H = getScreenRect().size.height;
    const float w = sprite->getContentSize().width;
    const int wait = U(30);
    const int time = U(15) + 15;
    const bool leftToRight = U(30) < 15;
    float y = 3 * H / 4 + f(U(120));
    if (W == 568.f) y -= 20;
    const float distance = std::trunc(W + w);
    sprite->setPosition(leftToRight ? -w / 2 : W + w / 2, y);
    sprite->setFlippedX(leftToRight);
    crossAfterWait(sprite, wait, time, leftToRight ? distance : -distance,
                   eng::CallFuncN::create(this, &BackgroundNode::DoodleCloudAnimationFinished));
}

void BackgroundNode::DoodleCloudAnimationFinished(Node* node) {
    CreateDoodleCloudAnimation(dynamic_cast<Sprite*>(node));
}

void BackgroundNode::CreateDoodleCarAnimation(Sprite* sprite) {
    if (!sprite) return;
    const float W = getScreenRect().size.width;
    const float w = sprite->getContentSize().width;
    const int wait = U(30);
    const int time = U(5) + 5;
    const bool leftToRight = U(30) < 15;
    const float distance = std::trunc(W + w);
    sprite->setPosition(leftToRight ? -w / 2 : W + w / 2, leftToRight ? 32.f : 50.f);
    sprite->setFlippedX(leftToRight);
    // The lane at y = 32 is drawn over the one at y = 50, so cars that meet overlap like nearer
    // and farther traffic. The sprite needs its parent by now; without one the order stays as it
    // was.
    if (Node* parent = sprite->getParent()) parent->reorderChild(sprite, leftToRight ? 100 : 99);
    crossAfterWait(sprite, wait, time, leftToRight ? distance : -distance,
                   eng::CallFuncN::create(this, &BackgroundNode::DoodleCarAnimationFinished));
}

void BackgroundNode::DoodleCarAnimationFinished(Node* node) {
    CreateDoodleCarAnimation(dynamic_cast<Sprite*>(node));
}

void BackgroundNode::CreateFuturisticBeamAnimation(Sprite* sprite) {
    if (!sprite) return;
    const int travel = U(10);
    const int r = U(36);
    // The same sprite flies again and again, and a branch below sets at most its own turn or flip,
    // so those of the last pass are cleared first.
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    sprite->setRotation(0.f);
    const float hb = sprite->getContentSize().height;
    const float sw = getSquareWidth(), sh = getSquareHeight();
    Vec2 start, by;
    // r picks the side and the lane together: 0 to 11 enter from the left, 12 to 19 from the top,
    // 20 to 30 from the right, 31 to 35 from below. For r = 14 the beam comes down at x = 3 * sw.
    // The square sizes come from buildFuturistic, which lays the squares before the beams.
    if (r <= 11) {
        sprite->setRotation(90.f);
        start = Vec2(-hb / 2, 320.f - sh * f(r + 1));
        by = Vec2(480.f + hb / 2, 0.f);
    } else if (r <= 19) {
        sprite->setFlippedY(true);
        start = Vec2(sw * f(r - 11), 320.f + hb / 2);
        by = Vec2(0.f, -(480.f + hb / 2));
    } else if (r <= 30) {
        sprite->setRotation(-90.f);
        start = Vec2(480.f + hb / 2, 320.f - sh * f(r - 18));
        by = Vec2(-(480.f + hb / 2), 0.f);
    } else {
        start = Vec2(sw * f(r - 30), -hb / 2);
        by = Vec2(0.f, 480.f + hb / 2);
    }
    sprite->setPosition(start);
    sprite->runAction(eng::Sequence::create(
        eng::MoveBy::create(f(travel), by),
        eng::CallFuncN::create(this, &BackgroundNode::FuturisticBeamAnimationFinished)));
}

void BackgroundNode::FuturisticBeamAnimationFinished(Node* node) {
    CreateFuturisticBeamAnimation(dynamic_cast<Sprite*>(node));
}

void BackgroundNode::CreateRetroUfoFlightAnimation(Sprite* sprite) {
    // This is the flyer that has just finished, or nullptr when there is none to hide; the next
    // one is drawn afresh and may be the same.
    if (sprite) sprite->setVisible(false);
    const auto& objects = getAnimatedObjects();
    // Only the first three objects take part, fewer if frames were missing; with none the flights
    // end here.
    const int count = static_cast<int>(std::min<std::size_t>(3, objects.size()));
    if (count == 0) return;
    const float W = getScreenRect().size.width, H = getScreenRect().size.height;
    Sprite* flyer = objects[static_cast<std::size_t>(U(count))].get();
    const int wait = U(30);
    const int time = U(5) + 5;
    const float y = std::trunc(H - f(U(100)));
    flyer->setScale(1.f + f(U(10)) / 10.f);
    const float w = flyer->getContentSize().width;
    // A margin of w on each side is enough to hide the flyer: at the largest scale, 1.9, half of
    // it spans 0.95 * w.
    const float distance = std::trunc(W + 2 * w);
    const bool leftToRight = U(30) < 15;
    flyer->setPosition(leftToRight ? -w : W + w, y);
    flyer->setVisible(true);
    crossAfterWait(flyer, wait, time, leftToRight ? distance : -distance,
                   eng::CallFuncN::create(this, &BackgroundNode::RetroUfoFlightAnimationFinished));
}

void BackgroundNode::RetroUfoFlightAnimationFinished(Node* node) {
    CreateRetroUfoFlightAnimation(dynamic_cast<Sprite*>(node));
}

void BackgroundNode::UpdateWheelCabinPositions(float /*dt*/) {
    Sprite* wheel = getWheel();
    if (!wheel) return;
    const Vec2 centre = wheel->getPosition();
    for (const auto& cabin : getAnimatedObjects()) {
        // Sixteen cabins 22.5 degrees apart fill the circle. Rotation counts clockwise and cos and
        // sin the other way, hence the minus: tag 4 on an unturned wheel has theta = 101.25 and
        // sits 15 points left of and 78 points below the centre. The place is computed from the
        // wheel's angle each time, so no error builds up.
        const float theta = wheel->getRotation() + 11.25f + 22.5f * f(cabin->getTag());
        const float rad = -theta * std::numbers::pi_v<float> / 180.f;
        cabin->setPosition(centre.x + 78.f * std::cos(rad), centre.y + 80.f * std::sin(rad));
    }
}

void BackgroundNode::UpdateFlyingCarPositions(float dt) {
    const float W = getScreenRect().size.width;
    const float step = 50.f * dt;
    for (const auto& car : getAnimatedObjects()) {
        const float w = car->getContentSize().width;
        float x = car->getPositionX();
        if (car->isFlippedX()) {
            x -= step;
            // The overshoot is kept: with W = 480 and w = 20, x = -21 becomes 479.
            if (x + w < 0) x += w + W;
        } else {
            x += step;
            if (x - w > W) x -= w + W;
        }
        car->setPositionX(x);
    }
}
