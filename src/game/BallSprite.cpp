/*
 * Hands the frame to the engine's autoreleased creation, which initialises the new ball picture.
 */
#include "game/BallSprite.h"

BallSprite* BallSprite::createWithSpriteFrame(eng::SpriteFrame* frame) {
    if (frame == nullptr) return nullptr;
    return eng::createAutoreleased<BallSprite>(
        eng::initBy, [frame](BallSprite& s) { return s.initWithSpriteFrame(frame); });
}
