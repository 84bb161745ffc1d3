#include "map/QTileSprite.h"

QTileSprite* QTileSprite::createWithTexture(eng::Texture2D* texture, const eng::Rect& rect) {
    auto* sprite = new QTileSprite();
    sprite->initWithTexture(texture, rect, false);
    sprite->autorelease();
    return sprite;
}
