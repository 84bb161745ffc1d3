/*
 * Turns away an unusable texture before allocating, so a failed tile is a null pointer that
 * ParallaxRow's insertions skip.
 */
#include "background/ParallaxItem.h"

ParallaxItem* ParallaxItem::createWithTexture(eng::Texture2D* texture, const eng::Rect& rect,
                                              bool rotated) {
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return nullptr;
    return eng::createAutoreleased<ParallaxItem>(texture, rect, rotated);
}
