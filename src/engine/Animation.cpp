/*
 * Turns a list of timed frames into an action that swaps a sprite's picture. An Animation gathers
 * frames and a running sum of their delay units; Animate::init() turns these into the start of
 * each frame as a fraction of one loop. startWithTarget() resets the playback state, update() maps
 * progress to a frame index, and stop() gives back the saved frame if there is one. Frames added
 * to the Animation after init() are not played, because splitTimes_ bounds the index.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace eng {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    return createAutoreleased<AnimationFrame>(initBy, [&](AnimationFrame& f) {
        f.frame_ = RefPtr<SpriteFrame>(frame);
        // Negative and NaN delays become 0, so start times never go backwards and the binary
        // search in Animate::update() gets a sorted list.
        f.delayUnits_ = delayUnits > 0.f ? delayUnits : 0.f;
        return true;
    });
}

Animation* Animation::create() {
    return createAutoreleased<Animation>(initBy, [](Animation&) { return true; });
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) return;
    AnimationFrame* f = AnimationFrame::create(frame, delayUnits);
    frames_.emplace_back(f);
    totalDelayUnits_ += f->getDelayUnits();
}

void Animation::addSpriteFrameWithName(const std::string& frameName, float delayUnits) {
    addSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName), delayUnits);
}

Animation* Animation::clone() const {
    Animation* copy = create();
    // Copies the list but shares the AnimationFrame objects, which have no setters.
    copy->frames_ = frames_;
    copy->delayPerUnit_ = delayPerUnit_;
    copy->totalDelayUnits_ = totalDelayUnits_;
    copy->loops_ = loops_;
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

Animate* Animate::create(Animation* animation) {
    // A failed init (a missing file) still gives an object, an empty one.
    return createAutoreleased<Animate>(initBy, [&](Animate& action) {
        action.init(animation);
        return true;
    });
}

bool Animate::init(Animation* animation) {
    animation_ = animation;
    splitTimes_.clear();
    if (!animation) return initWithDuration(0.f);
    const unsigned loops = std::max(1u, animation->getLoops());
    const double total = animation->getTotalDelayUnits();
    double units = 0.0;
    for (const RefPtr<AnimationFrame>& f : animation->getFrames()) {
        // Units 1, 2, 1 give starts 0, 0.25, 0.75. With a zero total the starts are 0, which
        // avoids dividing by zero.
        splitTimes_.push_back(total > 0.0 ? units / total : 0.0);
        units += f->getDelayUnits();
    }
    return initWithDuration(animation->getDuration() * static_cast<float>(loops));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Matches no index, so the first update() after a start sets a frame.
    shownIndex_ = -1;
    originalFrame_ = nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && animation_ && animation_->getRestoreOriginalFrame()) {
        originalFrame_ = sprite->getSpriteFrame();
    }
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_ || splitTimes_.empty()) return;
    std::size_t index = splitTimes_.size() - 1;
    // At t = 1 the fraction below would wrap round to the first frame, so the last index is kept.
    if (t < 1.f) {
        // Ticks land on frame boundaries up to rounding; a hair early counts as arrived.
        constexpr double kSlack = 1e-5;
        const double loops = static_cast<double>(std::max(1u, animation_->getLoops()));
        const double scaled = static_cast<double>(std::max(t, 0.f)) * loops + kSlack;
        const double local = scaled - std::floor(scaled);
        // With starts 0, 0.25, 0.75, two loops and t = 0.7, scaled is about 1.4 and local 0.4; the
        // first start above that is 0.75, so index 1 is shown.
        const auto it = std::upper_bound(splitTimes_.begin(), splitTimes_.end(), local);
        index =
            it == splitTimes_.begin() ? 0 : static_cast<std::size_t>(it - splitTimes_.begin()) - 1;
    }
    if (static_cast<int>(index) == shownIndex_) return;
    shownIndex_ = static_cast<int>(index);
    sprite->setSpriteFrame(animation_->getFrames()[index]->getSpriteFrame());
}

void Animate::stop() {
    if (originalFrame_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(originalFrame_);
        originalFrame_ = nullptr;
    }
    ActionInterval::stop();
}

Animate* Animate::clone() const {
    return create(animation_ ? animation_->clone() : nullptr);
}

}  // namespace eng
