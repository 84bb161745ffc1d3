#pragma once
// Level files as the Tiled project saves them: one tile layer "Level" in base64 + zlib,
// the shared Cartoon tile set by reference, "StartDirection" when the level starts
// leftwards.

#include <cstdint>
#include <string>
#include <vector>

namespace levels {

struct LevelGrid {
    int width = 0, height = 0;
    std::vector<std::uint32_t> gids;  // row-major from the top row; flip bits as in TMX
    int startDirection = 0;
    LevelGrid() = default;
    LevelGrid(int w, int h) : width(w), height(h), gids(static_cast<std::size_t>(w * h), 0) {}
    std::uint32_t& at(int column, int row) {
        return gids[static_cast<std::size_t>(column + row * width)];
    }
    std::uint32_t get(int column, int row) const {
        if (column < 0 || row < 0 || column >= width || row >= height) return 0;
        return gids[static_cast<std::size_t>(column + row * width)];
    }
    bool inside(int column, int row) const {
        return column >= 0 && row >= 0 && column < width && row < height;
    }
};

// tilesetSource: the .tsx as the level file names it ("../Tiled/Cartoon.tsx").
std::string tmxText(const LevelGrid& grid, const std::string& tilesetSource);
std::string base64ZlibGids(const std::vector<std::uint32_t>& gids);
// The layer of a level file written as tmxText writes it (and as Tiled saves it): size,
// gids and start direction. False when the text holds no such layer.
bool parseTmx(const std::string& text, LevelGrid& grid);

}  // namespace levels
