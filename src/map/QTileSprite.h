#pragma once
// The sprite of one map cell. A plain sprite; its own type lets gameplay tell map tiles
// from other sprites.

#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

class QTileSprite : public eng::Sprite {
  public:
    // Autoreleased and never null; a missing texture gives an empty sprite.
    static QTileSprite* createWithTexture(eng::Texture2D* texture, const eng::Rect& rect);

  protected:
    QTileSprite() = default;
    friend struct eng::Creation;
};
