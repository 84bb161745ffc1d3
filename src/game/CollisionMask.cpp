/*
 * Answers overlap questions by reading single cells of the theme's mask text, and finds where a
 * numbered tile's cells begin in it.
 */
#include "game/CollisionMask.h"

#include <cmath>

bool CollisionMask::isSolid(float index) const {
    // Written as a negation so that NaN is rejected along with negative indices.
    if (!(index >= 0.f)) return false;
    const double i = std::trunc(static_cast<double>(index));
    if (i >= static_cast<double>(text_.size())) return false;
    return text_[static_cast<std::size_t>(i)] == '1';
}

bool CollisionMask::collides(const eng::Vec2& size, const eng::Vec2& ballStart,
                             const eng::Vec2& tileStart) const {
    for (float i = 0.f; i < size.x; i += 1.f) {
        for (float j = 0.f; j < size.y; j += 1.f) {
            if (!isSolid((ballStart.x + i) + (ballStart.y + j) * kRowWidth)) continue;
            if (isSolid((tileStart.x + i) + (tileStart.y + j) * kRowWidth)) return true;
        }
    }
    return false;
}

eng::Vec2 CollisionMask::tileOrigin(int n, int tw, int th) {
    if (tw <= 0 || th <= 0 || n < 1) return eng::Vec2::ZERO;
    const int perRow = kSheetWidth / tw;
    if (perRow <= 0) return eng::Vec2::ZERO;
    const int column = (n - 1) % perRow;
    const int row = (n - 1) / perRow;
    // Pixels halve to cells: with 32-pixel tiles, n = 18 is column 1, row 1, giving (16, 16).
    return eng::Vec2(static_cast<float>(column * tw) / 2.f, static_cast<float>(row * th) / 2.f);
}
