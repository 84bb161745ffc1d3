#include "map/QTileSprite.h"

QTileSprite* QTileSprite::createWithTexture(eng::Texture2D* texture, const eng::Rect& rect) {
    // A failed init (a missing file) still gives an object, an empty one.
    return eng::createAutoreleased<QTileSprite>(eng::initBy, [&](QTileSprite& sprite) {
        sprite.initWithTexture(texture, rect, false);
        return true;
    });
}
