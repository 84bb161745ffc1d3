#pragma once
// A theme's collision mask: a text picture of its whole tile sheet at half resolution, one
// character per 2 x 2 pixel block, '1' where the sheet is solid, rows of 256 characters one
// after the other with no line breaks. The ball's shape is tile 1's mask; a masked
// obstacle's shape is its own tile's.

#include <string>

#include "engine/Types.h"

class CollisionMask {
  public:
    static constexpr int kRowWidth = 256;    // mask cells per row
    static constexpr int kCellSize = 2;      // pixels per mask cell, both ways
    static constexpr int kSheetWidth = 512;  // pixels

    CollisionMask() = default;
    explicit CollisionMask(std::string text) : text_(std::move(text)) {}

    const std::string& getText() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    // A cell outside the text (a short or missing mask) is empty.
    bool isSolid(float index) const;
    // True when some cell (i, j), 0 <= i < size.x, 0 <= j < size.y, is solid both at
    // ballStart + (i, j) and at tileStart + (i, j). All three in mask cells.
    bool collides(const eng::Vec2& size, const eng::Vec2& ballStart,
                  const eng::Vec2& tileStart) const;

    // The top-left mask cell of tile n (a gid or a mask tile number) for tiles of
    // tw x th pixels laid out in rows across the 512-pixel sheet.
    static eng::Vec2 tileOrigin(int n, int tw, int th);

  private:
    std::string text_;
};
