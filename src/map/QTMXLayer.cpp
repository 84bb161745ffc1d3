#include "map/QTMXLayer.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

#include "engine/Director.h"
#include "map/QTMXMap.h"

namespace {

// Truncation toward zero that cannot overflow: positions far off the map (or not numbers
// at all) still give a window, just an empty one.
int truncToInt(double v) {
    if (std::isnan(v)) return 0;
    constexpr double kLimit = INT_MAX / 4;
    return static_cast<int>(std::clamp(std::trunc(v), -kLimit, kLimit));
}

}  // namespace

QTMXLayer* QTMXLayer::create(const std::string& imageFile, std::size_t capacity) {
    // A failed init (a missing file) still gives an object, an empty one.
    return eng::createAutoreleased<QTMXLayer>(eng::initBy, [&](QTMXLayer& layer) {
        layer.initWithFile(imageFile, capacity);
        return true;
    });
}

QTMXLayer::~QTMXLayer() {
    releaseAllSprites();
}

// A sprite scrolled out of the window is detached but keeps its actions running, and the
// action manager keeps it alive while it has some: stop them when the layer lets go, or a
// tile bobbing forever outlives its level.
void QTMXLayer::dropSprite(QTileSprite* sprite) {
    if (!sprite) return;
    if (sprite->getParent() == this)
        removeChild(sprite, true);
    else
        sprite->cleanup();
}

void QTMXLayer::releaseAllSprites() {
    for (eng::RefPtr<QTileSprite>& sprite : sprites_) {
        dropSprite(sprite.get());
        sprite = nullptr;
    }
    sprites_.clear();
    spriteCount_ = 0;
    spriteBudgetReached_ = false;
}

std::uint64_t QTMXLayer::nextRevision() {
    // One count for every layer of the process, so that a revision names one state of one
    // layer even when a new layer takes the place of an old one.
    static std::atomic<std::uint64_t> count{0};
    return ++count;
}

void QTMXLayer::prepareWithData(const std::string& dataText, const std::string& name, int width,
                                int height, QTMXMap* map) {
    prepareWithData(dataText, name, width, height, map, TMXDataFormat::Base64Compressed);
}

void QTMXLayer::prepareWithData(const std::string& dataText, const std::string& name, int width,
                                int height, QTMXMap* map, TMXDataFormat format) {
    revision_ = nextRevision();
    releaseAllSprites();
    layerName_ = name;
    setName(name);
    map_ = map;
    const std::int64_t cells = std::int64_t{width} * height;
    const bool sane = width > 0 && height > 0 && cells <= kMaxCells;
    width_ = sane ? width : 0;
    height_ = sane ? height : 0;
    window_ = Window{};

    tileSet_ = nullptr;
    mapTileWidth_ = mapTileHeight_ = 0;
    if (map != nullptr) {
        tileSet_ = map->getLastTileSet();
        mapTileWidth_ = map->getTileWidth();
        mapTileHeight_ = map->getTileHeight();
    }
    setContentSize(eng::Size(static_cast<float>(width_) * static_cast<float>(mapTileWidth_),
                             static_cast<float>(height_) * static_cast<float>(mapTileHeight_)));

    gids_ = decodeTileData(dataText, format, static_cast<std::size_t>(width_) * height_);
    sprites_.assign(gids_.size(), nullptr);
    flippedY_.assign(gids_.size(), false);
    for (int row = 0; row < height_; ++row)
        for (int column = 0; column < width_; ++column)
            UpdateTileSprite(gids_[static_cast<std::size_t>(column) + row * width_], column, row);
    scheduleUpdate();
}

std::ptrdiff_t QTMXLayer::indexOf(const eng::Vec2& cell) const {
    // Written so that NaN fails too.
    if (!(cell.x >= 0.f && cell.y >= 0.f && cell.x < static_cast<float>(width_) &&
          cell.y < static_cast<float>(height_)))
        return -1;
    const auto column = static_cast<std::ptrdiff_t>(cell.x);
    const auto row = static_cast<std::ptrdiff_t>(cell.y);
    if (column >= width_ || row >= height_) return -1;  // float rounding at the far edge
    return column + row * width_;
}

std::uint32_t QTMXLayer::GetTileAt(const eng::Vec2& cell) const {
    const std::ptrdiff_t i = indexOf(cell);
    return i < 0 ? 0u : gids_[static_cast<std::size_t>(i)];
}

void QTMXLayer::SetTileAt(const eng::Vec2& cell, std::uint32_t gid) {
    const std::ptrdiff_t i = indexOf(cell);
    if (i < 0) return;
    gids_[static_cast<std::size_t>(i)] = gid;
    UpdateTileSprite(gid, static_cast<int>(i % width_), static_cast<int>(i / width_));
}

QTileSprite* QTMXLayer::GetTileSpriteAt(const eng::Vec2& cell) const {
    const std::ptrdiff_t i = indexOf(cell);
    return i < 0 ? nullptr : sprites_[static_cast<std::size_t>(i)].get();
}

bool QTMXLayer::isFlippedVertically(const eng::Vec2& cell) const {
    const std::ptrdiff_t i = indexOf(cell);
    return i >= 0 && flippedY_[static_cast<std::size_t>(i)];
}

int QTMXLayer::getTilesPerRow() const {
    if (!tileSet_) return 0;
    const QTMXTileSet& set = *tileSet_;
    const double step = static_cast<double>(set.tileWidth) + set.spacing;
    if (set.tileWidth <= 0 || set.tileHeight <= 0 || step <= 0 || set.imageSize.width <= 0.f)
        return 0;
    const double perRow = (set.imageSize.width - 2.0 * set.margin + set.spacing) / step;
    return perRow >= 1.0 ? truncToInt(perRow) : 0;
}

eng::Rect QTMXLayer::GetRectForTileNo(std::uint32_t gid) const {
    gid &= ~kFlipMask;
    const int perRow = getTilesPerRow();
    if (perRow <= 0 || gid == 0 || static_cast<std::int64_t>(gid) < tileSet_->firstGid)
        return eng::Rect::ZERO;
    const QTMXTileSet& set = *tileSet_;
    const std::int64_t n = static_cast<std::int64_t>(gid) - set.firstGid;
    const std::int64_t x = set.margin + (std::int64_t{set.tileWidth} + set.spacing) * (n % perRow);
    const std::int64_t y = set.margin + (std::int64_t{set.tileHeight} + set.spacing) * (n / perRow);
    return eng::Rect(static_cast<float>(x), static_cast<float>(y),
                     static_cast<float>(set.tileWidth), static_cast<float>(set.tileHeight));
}

void QTMXLayer::UpdateTileSprite(std::uint32_t flaggedGid, int column, int row) {
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return;
    const std::size_t index =
        static_cast<std::size_t>(column) + static_cast<std::size_t>(row) * width_;
    const bool flipH = (flaggedGid & kFlippedHorizontally) != 0;
    const bool flipV = (flaggedGid & kFlippedVertically) != 0;
    const bool flipD = (flaggedGid & kFlippedDiagonally) != 0;
    const std::uint32_t gid = flaggedGid & ~kFlipMask;
    gids_[index] = gid;
    revision_ = nextRevision();

    eng::RefPtr<QTileSprite>& slot = sprites_[index];
    const eng::Rect rect = GetRectForTileNo(gid);
    const bool drawable = rect.size.width > 0.f && rect.size.height > 0.f;
    // A sprite that stays keeps its orientation, and so does the cell.
    if (!(slot && drawable)) flippedY_[index] = gid != 0 && flipV && !flipD;
    if (!drawable) {
        // Empty, or nothing to draw it with.
        if (slot) --spriteCount_;
        dropSprite(slot.get());
        slot = nullptr;
        return;
    }
    if (slot) {
        slot->setTextureRect(rect);
        return;
    }
    if (spriteCount_ >= spriteBudget_) {
        spriteBudgetReached_ = true;
        return;
    }
    ++spriteCount_;

    QTileSprite* sprite = QTileSprite::createWithTexture(getTexture(), rect);
    slot = sprite;
    // Tiled mirrors the tile across its top-left to bottom-right diagonal first, then
    // horizontally, then vertically. As a rotation (clockwise) of a sprite whose own
    // flips apply before the rotation, the eight combinations are:
    //   -    : 0          H   : 0, flip x       V  : 0, flip y     H V : 0, flip x and y
    //   D    : 270, flip x  D H : 90          D V : 270          D H V : 90, flip x
    if (!flipD) {
        sprite->setFlippedX(flipH);
        sprite->setFlippedY(flipV);
    } else {
        sprite->setRotation(flipH ? 90.f : 270.f);
        sprite->setFlippedX(flipH == flipV);
    }
    const eng::Vec2 anchor = sprite->getAnchorPoint();
    const float tw = static_cast<float>(mapTileWidth_);
    const float th = static_cast<float>(mapTileHeight_);
    sprite->setPosition(rect.size.width * anchor.x + static_cast<float>(column) * tw,
                        static_cast<float>(height_) * th -
                            (rect.size.height * anchor.y + static_cast<float>(row) * th));
    // Filling leaves the window empty, so at load nothing is attached here; a tile given
    // later to an empty cell in view shows at once instead of waiting for the next scroll.
    if (insideWindow(column, row)) addChild(sprite, static_cast<int>(index));
}

void QTMXLayer::update(float /*dt*/) {
    if (mapTileWidth_ <= 0 || mapTileHeight_ <= 0 || gids_.empty()) return;
    const eng::Vec2 parentPos = getParent() != nullptr ? getParent()->getPosition() : eng::Vec2{};
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const double px = parentPos.x, py = parentPos.y;
    const double tw = mapTileWidth_, th = mapTileHeight_;
    const double ww = win.width, wh = win.height;

    // One column and row of cells beyond each screen edge stay attached (one more column
    // on the wide window), so tiles never pop in at the border.
    Window next;
    const int c0 = truncToInt(-1.0 - px / tw);
    next.firstColumn = std::max(0, c0);
    next.endColumn = std::min(width_, truncToInt(ww / tw + c0 + 2) + (ww == 568.0 ? 1 : 0));
    const int r0 = truncToInt((py + height_ * th - wh) / th - 1.0);
    next.firstRow = std::max(0, r0);
    next.endRow = std::min(height_, truncToInt(wh / th + r0 + 2));
    if (next == window_) return;

    // Every attached sprite lies in the old window, every one to attach in the new one.
    const int colBegin = std::max(0, std::min(window_.firstColumn, next.firstColumn));
    const int colEnd = std::min(width_, std::max(window_.endColumn, next.endColumn));
    const int rowBegin = std::max(0, std::min(window_.firstRow, next.firstRow));
    const int rowEnd = std::min(height_, std::max(window_.endRow, next.endRow));
    window_ = next;
    for (int row = rowBegin; row < rowEnd; ++row) {
        for (int column = colBegin; column < colEnd; ++column) {
            const std::size_t index =
                static_cast<std::size_t>(column) + static_cast<std::size_t>(row) * width_;
            QTileSprite* sprite = sprites_[index].get();
            if (gids_[index] == 0 || sprite == nullptr) continue;
            const bool inside = insideWindow(column, row);
            const bool attached = sprite->getParent() == this;
            if (!inside && attached) {
                // Off screen, but animations running on it go on.
                removeChild(sprite, false);
                sprite->resume();
            } else if (inside && !attached) {
                addChild(sprite, static_cast<int>(index));
            }
        }
    }
}

void QTMXLayer::attachAllTiles() {
    window_ = Window{0, 0, width_, height_};
    for (std::size_t index = 0; index < sprites_.size(); ++index) {
        QTileSprite* sprite = sprites_[index].get();
        if (sprite != nullptr && sprite->getParent() != this)
            addChild(sprite, static_cast<int>(index));
    }
}
