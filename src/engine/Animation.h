#pragma once
// Frame animation: a list of sprite frames, each shown for a number of delay units, and
// the action that plays it on a sprite. One loop lasts the sum of the units times the
// delay per unit; Animate lasts that times the animation's loop count. Frames change on
// the tick their time is reached; the last update shows the last frame. With
// restoreOriginalFrame set, the sprite gets back the frame it showed at start when the
// action stops. A target that is not a Sprite is left alone.

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace eng {

class Sprite;

class AnimationFrame : public Ref {
  public:
    // Never null (nor is an Animation or an Animate).
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits = 1.f);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    float getDelayUnits() const { return delayUnits_; }

  private:
    AnimationFrame() = default;
    friend struct Creation;
    RefPtr<SpriteFrame> frame_;
    float delayUnits_ = 1.f;
};

class Animation : public Ref {
  public:
    static Animation* create();
    // One delay unit per frame. Null frames are skipped.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit = 0.f, unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1.f);
    // Through the sprite-frame cache; a missing name adds nothing.
    void addSpriteFrameWithName(const std::string& frameName, float delayUnits = 1.f);
    const std::vector<RefPtr<AnimationFrame>>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds > 0.f ? seconds : 0.f; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    float getTotalDelayUnits() const { return totalDelayUnits_; }
    // One loop, in seconds.
    float getDuration() const { return totalDelayUnits_ * delayPerUnit_; }
    Animation* clone() const;

  private:
    Animation() = default;
    friend struct Creation;
    std::vector<RefPtr<AnimationFrame>> frames_;
    float delayPerUnit_ = 0.f;
    float totalDelayUnits_ = 0.f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

class Animate : public ActionInterval {
  public:
    // A null animation gives an action that completes at once and does nothing.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    Animation* getAnimation() const { return animation_.get(); }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;

  private:
    Animate() = default;
    friend struct Creation;
    RefPtr<Animation> animation_;
    std::vector<double> splitTimes_;  // start of each frame within a loop, 0..1
    int shownIndex_ = -1;
    RefPtr<SpriteFrame> originalFrame_;
};

}  // namespace eng
