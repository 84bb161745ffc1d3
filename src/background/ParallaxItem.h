#pragma once
// One tile of a parallax row: a sprite showing one of the four slices its row's frame is
// cut into, and which slice that is, so the row can continue the picture on either side.

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

class ParallaxItem : public eng::Sprite {
  public:
    // The rectangle is in texture points from the texture's top-left corner. nullptr when
    // the texture is missing or has no pixels.
    static ParallaxItem* createWithTexture(eng::Texture2D* texture, const eng::Rect& rect,
                                           bool rotated);

    using eng::Sprite::init;
    bool init(eng::Texture2D* texture, const eng::Rect& rect, bool rotated) {
        return initWithTexture(texture, rect, rotated);
    }

    int getSliceIndex() const { return sliceIndex_; }
    void setSliceIndex(int slice) { sliceIndex_ = slice; }

  protected:
    ParallaxItem() = default;
    friend struct eng::Creation;

  private:
    int sliceIndex_ = 0;
};
