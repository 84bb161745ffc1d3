/*
 * Reduces a sheet's alpha to one row-by-row string without separators, so block (x, y) is
 * character y * cols + x.
 */
#include "Mask.h"

namespace assetgen {

std::string maskFromSheet(const Rgba& sd) {
    // Halving drops an odd last row or column, so the reads at + 1 stay inside.
    const int rows = sd.height / 2, cols = sd.width / 2;
    std::string out;
    out.reserve(std::size_t(rows) * cols);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const int sum = sd.alpha(2 * x, 2 * y) + sd.alpha(2 * x + 1, 2 * y) +
                            sd.alpha(2 * x, 2 * y + 1) + sd.alpha(2 * x + 1, 2 * y + 1);
            out.push_back(sum >= 512 ? '1' : '0');
        }
    return out;
}

}  // namespace assetgen
