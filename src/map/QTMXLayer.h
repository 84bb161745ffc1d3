#pragma once
// One tile layer of a map: a grid of gids (row 0 at the top of the map) and one sprite for
// every non-empty cell, all drawn in one batch from the tile set's image. Sprites are made
// once, when the layer is filled; afterwards only their attachment changes: the per-frame
// window step keeps attached just the cells near the visible part of the map, so the
// drawing cost follows the window, not the length of the level.
//
// A gid in a file carries Tiled's three flip bits; applying it strips them and turns them
// into the sprite's rotation and flips, drawn the way Tiled draws them. Every gid read back
// is a plain tile number.
//
// Cells are addressed as (column, row). Operations on a cell outside the layer do nothing
// and read as empty.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/SpriteBatchNode.h"
#include "engine/Types.h"
#include "map/QTMXTileSet.h"
#include "map/QTileSprite.h"
#include "map/TMXTileData.h"

class QTMXMap;

class QTMXLayer : public eng::SpriteBatchNode {
  public:
    static constexpr std::uint32_t kFlippedHorizontally = 0x80000000u;
    static constexpr std::uint32_t kFlippedVertically = 0x40000000u;
    static constexpr std::uint32_t kFlippedDiagonally = 0x20000000u;
    static constexpr std::uint32_t kFlipMask =
        kFlippedHorizontally | kFlippedVertically | kFlippedDiagonally;
    // A layer claiming more cells than this stays empty rather than allocating them.
    static constexpr std::int64_t kMaxCells = std::int64_t{1} << 22;
    // No more budget for sprites than this (the map gives each layer what its others left).
    static constexpr std::size_t kUnlimitedSprites = SIZE_MAX;

    // The half-open block of cells whose sprites are attached.
    struct Window {
        int firstColumn = 0;
        int firstRow = 0;
        int endColumn = 0;
        int endRow = 0;
        bool operator==(const Window&) const = default;
    };

    // A batch on the texture of that file, through the texture cache; autoreleased and
    // never null (a missing file gives an empty texture).
    static QTMXLayer* create(const std::string& imageFile, std::size_t capacity);
    ~QTMXLayer() override;

    // Fills the layer from the data text as level files hold it (base64 of a zlib or gzip
    // stream) and starts the window step. map may be null: then the layer has no tile set
    // and no cell size, keeps its gids and makes no sprites.
    void prepareWithData(const std::string& dataText, const std::string& name, int width,
                         int height, QTMXMap* map);
    // The same with the data's own format (from its "encoding" and "compression").
    void prepareWithData(const std::string& dataText, const std::string& name, int width,
                         int height, QTMXMap* map, TMXDataFormat format);

    // The cell's plain gid; 0 for an empty cell or one outside the layer. Fractional
    // coordinates are truncated toward zero.
    std::uint32_t GetTileAt(const eng::Vec2& cell) const;
    // The same by whole column and row, inline, for the loops over cells every tick.
    std::uint32_t GetTileAt(int column, int row) const {
        return contains(column, row) ? gids_[cellIndex(column, row)] : 0u;
    }
    // The plain gids of one row, left to right; empty for a row outside the layer. Stays
    // valid (and follows SetTileAt) until the layer is filled again by prepareWithData.
    std::span<const std::uint32_t> getRowGids(int row) const {
        if (row < 0 || row >= height_) return {};
        return std::span<const std::uint32_t>(gids_).subspan(cellIndex(0, row),
                                                             static_cast<std::size_t>(width_));
    }
    // Changes with every write to the layer (fills, SetTileAt, UpdateTileSprite), to a value
    // no other layer of the process has had: whoever keeps something worked out from the
    // gids sees by it whether they may have changed.
    std::uint64_t getRevision() const { return revision_; }
    // Stores and applies a gid (flip bits allowed).
    void SetTileAt(const eng::Vec2& cell, std::uint32_t gid);
    // The cell's sprite; nullptr for an empty cell or one outside the layer.
    QTileSprite* GetTileSpriteAt(const eng::Vec2& cell) const;
    QTileSprite* GetTileSpriteAt(int column, int row) const {
        return contains(column, row) ? sprites_[cellIndex(column, row)].get() : nullptr;
    }
    // Whether the cell's tile is drawn upside down, as its sprite is (a vertical flip
    // without the diagonal one; a re-pointed cell keeps its orientation), kept by the layer
    // itself so that it holds for a cell with no sprite too (no tile set, past the sprite
    // budget). The rules read it: it is what a gravity switch points by.
    bool isFlippedVertically(const eng::Vec2& cell) const;
    // Applies a gid to a cell: an existing sprite only changes its picture (its position,
    // rotation and flips stay); an empty cell gets a new, oriented and placed sprite; a gid
    // below the tile set's first gid empties the cell.
    void UpdateTileSprite(std::uint32_t gid, int column, int row);
    // The tile's rectangle in the tile set's image (points); a zero rectangle when the
    // layer has no tile set, the gid lies below its first gid, or no whole tile fits in a
    // row of the image.
    eng::Rect GetRectForTileNo(std::uint32_t gid) const;

    // The window step: recomputes the window from the parent's position, the map's cell
    // size and the director's window size, and when it changed attaches the sprites that
    // came into it and detaches (without cleanup, with their actions and scheduled work
    // resumed) those that left it. An unchanged window costs four comparisons.
    void update(float dt) override;

    const std::string& getLayerName() const { return layerName_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    QTMXMap* getMap() const { return map_; }
    QTMXTileSet* getTileSet() const { return tileSet_.get(); }
    const Window& getWindow() const { return window_; }
    // Whole tiles in a row of the tile set's image; 0 when there is no tile set or none fit.
    int getTilesPerRow() const;

    // Attaches every sprite of the layer, for a picture of the whole layer as tools draw
    // it. The next window step that finds a different window brings back the usual set.
    void attachAllTiles();

    // The map calls this as it goes away.
    void forgetMap() { map_ = nullptr; }

    // At most this many tile sprites at once: a cell that would need one more keeps its
    // gid (collisions still see it) but shows nothing. Takes effect from the next fill.
    void setSpriteBudget(std::size_t sprites) { spriteBudget_ = sprites; }
    std::size_t getSpriteCount() const { return spriteCount_; }
    // True when the budget left a cell without its sprite since the last fill.
    bool wasSpriteBudgetReached() const { return spriteBudgetReached_; }

  protected:
    QTMXLayer() = default;
    friend struct eng::Creation;
    // Index of a cell inside the layer, or -1.
    std::ptrdiff_t indexOf(const eng::Vec2& cell) const;
    bool contains(int column, int row) const {
        return column >= 0 && row >= 0 && column < width_ && row < height_;
    }
    std::size_t cellIndex(int column, int row) const {
        return static_cast<std::size_t>(column) +
               static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
    }
    void releaseAllSprites();
    static std::uint64_t nextRevision();
    void dropSprite(QTileSprite* sprite);
    bool insideWindow(int column, int row) const {
        return column >= window_.firstColumn && column < window_.endColumn &&
               row >= window_.firstRow && row < window_.endRow;
    }

    std::string layerName_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> gids_;
    std::vector<bool> flippedY_;  // per cell, beside gids_
    std::vector<eng::RefPtr<QTileSprite>> sprites_;
    QTMXMap* map_ = nullptr;
    // Kept alive by the layer too, so a layer that outlives its map stays sound.
    eng::RefPtr<QTMXTileSet> tileSet_;
    int mapTileWidth_ = 0;
    int mapTileHeight_ = 0;
    Window window_;
    std::size_t spriteBudget_ = kUnlimitedSprites;
    std::size_t spriteCount_ = 0;
    bool spriteBudgetReached_ = false;
    std::uint64_t revision_ = 0;
};
