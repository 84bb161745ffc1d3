#pragma once
// One of the two pictures of the ball. The back picture rolls (turns with the distance
// travelled) and is mirrored when gravity reverses; the front picture does neither, so its
// highlight stays upright over the turning back.

#include "engine/Sprite.h"

class BallSprite : public eng::Sprite {
  public:
    // nullptr when the frame is null (the sprite-frame cache lacks it): check.
    static BallSprite* createWithSpriteFrame(eng::SpriteFrame* frame);

    bool rolls = false;
    bool flipsWithGravity = false;

  protected:
    BallSprite() = default;
    friend struct eng::Creation;
};
