#include "game/BallSprite.h"

BallSprite* BallSprite::createWithSpriteFrame(eng::SpriteFrame* frame) {
    if (frame == nullptr) return nullptr;
    auto* sprite = eng::createAutoreleased<BallSprite>();
    if (sprite != nullptr && !sprite->initWithSpriteFrame(frame)) return nullptr;
    return sprite;
}
