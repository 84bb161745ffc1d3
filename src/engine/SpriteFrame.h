#pragma once
// A rectangle of a texture, in points, as a sprite sheet describes it: possibly stored
// rotated 90 degrees clockwise in the sheet, possibly trimmed (offset of the trimmed
// rectangle's centre from the original's centre, and the untrimmed size).

#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace eng {

class SpriteFrame : public Ref {
  public:
    // rect: in points, in the sheet, of the stored (possibly rotated) pixels, given in the
    // frame's unrotated width/height. Never null; a null texture gives an empty frame.
    // The origin is the stored pixels' top-left corner, measured from the sheet's top-left,
    // y down. A rotated frame covers rect.size.height across and rect.size.width down; its
    // displayed top-left corner is the stored region's top-right corner. Never null (a
    // frame without a texture draws nothing).
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

  private:
    SpriteFrame() = default;
    friend struct Creation;

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace eng
