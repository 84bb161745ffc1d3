/*
 * Builds the backdrop of a world and variant from its sprite sheet and scrolls its parallax rows.
 * PrepareBackground clears the previous backdrop, loads the sheet, fills one batch node through
 * the build method of that world and hangs the batch in a container that carries the zoom.
 * UpdateBackground then moves the rows, adding and removing tiles at the window's edges. Rows,
 * animated sprites and scheduled updates belong to the current backdrop and are dropped together,
 * both before a rebuild and in onExit. Until PrepareBackground has run there are no rows and
 * scrolling does nothing.
 */
#include "background/BackgroundNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using eng::Node;
using eng::RefPtr;
using eng::Sprite;
using eng::Vec2;

namespace {

// The builders schedule their per-frame updates under these keys and stopPerFrameUpdates cancels
// them by the same keys, so both sides must use the constants.
constexpr const char* kWheelUpdateKey = "UpdateWheelCabinPositions";
constexpr const char* kCarUpdateKey = "UpdateFlyingCarPositions";
// Out of 255: the black shade takes about 44 % of the light from the Retro picture.
constexpr int kRetroShadeAlpha = 112;
constexpr int kCabinCount = 16;
constexpr int kFlyingCarCount = 50;

// A uniform whole number from 0 to n - 1.
int U(int n) {
    // With n of 1 or less the answer is 0 and no random number is drawn.
    return n <= 1 ? 0 : eng::Random::getInstance().nextInt(0, n - 1);
}

int normalisedWorld(int world) {
    return world >= Cartoon && world <= Retro ? world : Cartoon;
}

// Sprite width and height as the animations read them: the unscaled content size.
float widthOf(const Node* n) {
    return n->getContentSize().width;
}
float heightOf(const Node* n) {
    return n->getContentSize().height;
}

// Frames "<prefix><k>.png" for k = from..to at `delay` seconds each; missing frames are
// skipped, and no frame at all gives nullptr.
eng::Animate* frameAnimation(const std::string& prefix, int from, int to, float delay) {
    eng::Animation* a = eng::Animation::create();
    for (int k = from; k <= to; ++k) a->addSpriteFrameWithName(prefix + std::to_string(k) + ".png");
    if (a->getFrames().empty()) return nullptr;
    a->setDelayPerUnit(delay);
    return eng::Animate::create(a);
}

// The positive remainder of v / m for whole-number v.
int wrapSlice(double v, int m) {
    // fmod keeps the sign of v: for v = -3 and m = 4 it gives -3, and adding m makes that slice 1.
    double r = std::fmod(v, static_cast<double>(m));
    if (r < 0) r += m;
    return static_cast<int>(r) % m;
}

}  // namespace

// --- creation ---------------------------------------------------------------------------

BackgroundNode* BackgroundNode::create() {
    return eng::createAutoreleased<BackgroundNode>();
}

bool BackgroundNode::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    tileWidth_ = kTileWidth;
    sliceCount_ = kSliceCount;
    // No sheet has been chosen yet. loadSheetFor tests for the negative value first, because
    // SheetFileFor would turn -1 into Cartoon and could make the first sheet look unchanged.
    currentWorld_ = -1;
    backgroundNo_ = 1;
    // Rounded down plus one: a window 2.5 tiles wide gives 3. CreateParallaxWithFrameName counts
    // from 0 up to and including this number, so that row starts with four tiles, enough to cover
    // the window and have some to spare.
    tilesPerRow_ = static_cast<int>(std::floor(win.width / kTileWidth)) + 1;
    screenRect_ = eng::Rect(0.f, 0.f, win.width, win.height);
    rows_.clear();
    animated_.clear();
    eng::Layer* container = eng::Layer::create();
    // Anchored at its centre so that scaling zooms about the middle of the window; the
    // engine places a node by its anchor, hence the centre as its position.
    container->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    container->setPosition(win.width / 2, win.height / 2);
    container_ = RefPtr<eng::Layer>(container);
    addChild(container);
    return true;
}

std::string BackgroundNode::SheetFileFor(int world, int backgroundNo) {
    switch (normalisedWorld(world)) {
        case Futuristic:
            return "FuturisticBackground.plist";
        case Doodle:
            // Only Doodle has a sheet for each variant; the other worlds keep both variants in one
            // sheet. Anything but 2 counts as variant 1.
            return "DoodleBackground_" + std::to_string(backgroundNo == 2 ? 2 : 1) + ".plist";
        case Retro:
            return "RetroBackground.plist";
        default:
            return "CartoonBackground.plist";
    }
}

std::string BackgroundNode::ImageFileFor(int world, int backgroundNo) {
    std::string sheet = SheetFileFor(world, backgroundNo);
    // Cuts the six characters of ".plist": "RetroBackground.plist" becomes "RetroBackground.png".
    // A sheet name with another ending would be cut in the wrong place.
    return sheet.substr(0, sheet.size() - 6) + ".png";
}

// --- building ---------------------------------------------------------------------------

void BackgroundNode::stopPerFrameUpdates() {
    unschedule(kWheelUpdateKey);
    unschedule(kCarUpdateKey);
}

void BackgroundNode::loadSheetFor(Worlds world, int n) {
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    const std::string wanted = SheetFileFor(world, n);
    const bool differs = currentWorld_ < 0 || wanted != SheetFileFor(currentWorld_, backgroundNo_);
    // The same sheet name is not enough to skip the load: the frame cache is shared, and other
    // code may have removed these frames since.
    if (!differs && frames.isSpriteFramesWithFileLoaded(wanted)) return;
    // Not only the sheet this node had: another backdrop (the menu's, before the game scene
    // took over, or an earlier theme's) may have left its frames under the same names.
    for (int w = Cartoon; w <= Retro; ++w)
        for (int v = 1; v <= 2; ++v)
            if (SheetFileFor(w, v) != wanted) frames.removeSpriteFramesFromFile(SheetFileFor(w, v));
    // Comes after the old frames are removed, since a frame holds on to its texture and a texture
    // still held is not unused. For the same reason PrepareBackground lets go of the old batch
    // before it calls this method.
    eng::TextureCache::getInstance().removeUnusedTextures();
    frames.addSpriteFramesWithFile(wanted);
    // A failed load only warns. The builders then find no frames, and addSprite and
    // CreateParallaxWithFrameName leave those parts out one by one.
    if (!frames.isSpriteFramesWithFileLoaded(wanted))
        eng::warn("backdrop: sprite sheet %s did not load", wanted.c_str());
    currentWorld_ = world;
}

void BackgroundNode::PrepareBackground(Worlds world, int backgroundNo, int /*flag*/) {
    world = static_cast<Worlds>(normalisedWorld(world));
    const int n = backgroundNo == 2 ? 2 : 1;

    // The Futuristic world runs an endless zoom on the container. Without the stop and the reset,
    // the next world would go on zooming or start at whatever scale the zoom had reached.
    container_->stopAllActions();
    container_->setScale(1.f);
    if (batch_) {
        // Rows, sprite references and scheduled updates go before the batch's children, so nothing
        // is left that could move a sprite already taken off the batch.
        for (auto& row : rows_) row->removeAllItems();
        rows_.clear();
        animated_.clear();
        wheel_.reset();
        stopPerFrameUpdates();
        batch_->removeAllChildrenWithCleanup(true);
        // Besides the batch this removes the dark shade that buildRetro puts straight into the
        // container.
        container_->removeAllChildrenWithCleanup(true);
        batch_.reset();
    }
    loadSheetFor(world, n);
    // Set only now: loadSheetFor reads the old number to work out which sheet was in use.
    backgroundNo_ = n;

    // One batch draws from one texture, so each frame the builders use has to come from this
    // sheet's picture.
    eng::SpriteBatchNode* batch =
        eng::SpriteBatchNode::create(ImageFileFor(world, n), kBatchCapacity);
    batch_ = RefPtr<eng::SpriteBatchNode>(batch);
    if (world == Retro) batch->getTexture()->setAliasTexParameters();

    switch (world) {
        case Cartoon:
            buildCartoon(n);
            break;
        case Futuristic:
            buildFuturistic(n);
            break;
        case Doodle:
            buildDoodle(n);
            break;
        case Retro:
            buildRetro(n);
            break;
    }

    if (world == Doodle) {
        const float W = screenRect_.size.width, H = screenRect_.size.height;
        // The window's width in pixels. Above 1024 the Doodle batch is enlarged to match: 568
        // points at a content scale of 2 are 1136 pixels, a scale of about 1.11. With H = 320 the
        // batch is also moved down by about 17.5 points, half of the height it gained, which keeps
        // the middle of the picture at the middle of the window.
        const float p = W * eng::Director::getInstance()->getContentScaleFactor();
        if (p > 1024.f) {
            batch->setScale(p / 1024.f);
            batch->setPosition(0.f, (1.f - p / 1024.f) * H / 2.f);
        }
    }
    // Pixel-exact sheets are sampled nearest-neighbour, so that tiled rows meet without
    // seams; the Futuristic disc alone is drawn many times larger than its picture, where
    // nearest sampling turns its soft neon rings into steps, so it is sampled smoothly.
    if (world == Futuristic && n == 2)
        batch->getTexture()->setAntiAliasTexParameters();
    else
        batch->getTexture()->setAliasTexParameters();
    container_->addChild(batch, 0);
    currentWorld_ = world;
}

Sprite* BackgroundNode::addSprite(const std::string& frameName, int z) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    // An empty frame is refused like a missing one, because callers scale and place sprites by
    // their size. Callers must expect nullptr and leave the sprite out. The returned pointer is
    // not an owning one: the batch keeps the sprite alive.
    if (!frame || frame->getOriginalSize().width <= 0.f || frame->getOriginalSize().height <= 0.f) {
        eng::warn("backdrop: no frame %s", frameName.c_str());
        return nullptr;
    }
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    batch_->addChild(sprite, z);
    return sprite;
}

void BackgroundNode::AdjustSpriteScaleToScreen(Sprite* sprite, float height) {
    if (!sprite) return;
    const eng::Size s = sprite->getContentSize();
    if (s.width <= 0.f || s.height <= 0.f) return;
    // The larger ratio wins, so the sprite covers the area and may stick out on one side. A 240 x
    // 50 picture for 480 x 200 has ratios 2 and 4; scale 4 makes it 960 x 200. A null sprite is
    // accepted, which buildDoodle relies on.
    sprite->setScale(std::max(screenRect_.size.width / s.width, height / s.height));
}

// --- parallax ---------------------------------------------------------------------------

ParallaxItem* BackgroundNode::makeTile(ParallaxRow& row, int slice, float x) {
    eng::SpriteFrame* frame = row.getFrame();
    const eng::Rect& r = frame->getRect();
    // Measured in the unscaled picture: at row scale 2 a tile takes half its drawn width from the
    // frame, and the scale set below brings it back to exactly tileWidth_.
    const float sliceWidth = tileWidth_ / row.getScale();
    ParallaxItem* tile = ParallaxItem::createWithTexture(
        frame->getTexture(),
        eng::Rect(r.origin.x + sliceWidth * static_cast<float>(slice), r.origin.y, sliceWidth,
                  r.size.height),
        false);
    if (!tile) return nullptr;
    // The anchor makes a tile's x its left edge and its y the middle of the row. The edge tests in
    // scrollRight and scrollLeft depend on this.
    tile->setAnchorPoint(Vec2(0.f, 0.5f));
    tile->setScale(row.getScale());
    // The scroll methods read the index back to know which slice belongs beside this tile.
    tile->setSliceIndex(slice);
    tile->setPosition(x, row.getY());
    batch_->addChild(tile, row.getZ());
    return tile;
}

// Each tile moved on its own gathers its own rounding; counted from the leftmost one again,
// neighbours stay exactly a tile apart and never open a hairline between them.
static void alignTiles(ParallaxRow& row, float tileWidth) {
    const auto& items = row.getItems();
    if (items.empty()) return;
    // Needs the tiles in order from left to right. The scroll methods keep that order by inserting
    // new tiles at the front only on the left side and appending them only on the right.
    const double x0 = items.front()->getPositionX();
    for (std::size_t i = 1; i < items.size(); ++i)
        items[i]->setPositionX(static_cast<float>(x0 + static_cast<double>(tileWidth) * i));
}

void BackgroundNode::CreateParallaxWithFrameName(const std::string& frameName, int y, float speed,
                                                 float scale, int z) {
    if (!batch_) return;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    // Written as !(scale > 0) so that NaN is refused along with zero and negative scales; makeTile
    // divides by the scale.
    if (!frame || !frame->getTexture() || frame->getRect().size.height <= 0.f || !(scale > 0.f)) {
        eng::warn("backdrop: no frame %s for a parallax row", frameName.c_str());
        return;
    }
    ParallaxRow* row = ParallaxRow::create(frame, speed, scale, static_cast<float>(y), z);
    // The slices repeat along the row: with four of them, tile 4 shows slice 0 again. Scrolling
    // continues the same cycle in both directions.
    for (int i = 0; i <= tilesPerRow_; ++i)
        row->appendItem(makeTile(*row, i % sliceCount_, tileWidth_ * static_cast<float>(i)));
    if (row->getItems().empty()) return;
    rows_.push_back(RefPtr<ParallaxRow>(row));
}

void BackgroundNode::removeTiles(ParallaxRow& row, const std::vector<ParallaxItem*>& tiles) {
    for (ParallaxItem* tile : tiles) {
        batch_->removeChild(tile, true);  // the row's reference keeps it until the next line
        row.removeItem(tile);
    }
}

// Moving right: tiles that pass the right edge go, and tiles are added on the left until
// the leftmost one starts at or before x = 0. Normally that is one tile; a step longer
// than a tile needs several, and a step that carries every tile past the edge continues
// the picture from where the old leftmost tile went.
void BackgroundNode::scrollRight(ParallaxRow& row, float step) {
    // Walked in place: the tiles that leave are taken off after the walk.
    const std::vector<RefPtr<ParallaxItem>>& items = row.getItems();
    if (items.empty()) return;
    const float W = screenRect_.size.width;
    // Taken before the walk, since the walk may remove every tile and these two values are then
    // the only trace of where the picture was.
    const double oldLeftX = static_cast<double>(items.front()->getPositionX()) + step;
    const int oldLeftSlice = items.front()->getSliceIndex();
    bool found = false;
    int slice = 0;
    double x = 0;
    std::vector<ParallaxItem*> gone;
    // Walked from right to left, so the last tile found still in view is the leftmost one, and
    // `slice` and `x` are where the filling below goes on.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        ParallaxItem* item = it->get();
        item->setPositionX(item->getPositionX() + step);
        if (item->getPositionX() > W) {
            gone.push_back(item);
        } else {
            found = true;
            slice = item->getSliceIndex();
            x = item->getPositionX();
        }
    }
    removeTiles(row, gone);
    if (!found) {
        // The tile that now ends at or beyond the right edge, counted back from the old
        // leftmost one.
        const double d = oldLeftX - W;
        const double back = std::ceil(d / tileWidth_);
        const double r = std::fmod(d, static_cast<double>(tileWidth_));
        x = r == 0 ? W : W - tileWidth_ + r;
        // Reducing `back` by 4 first keeps the number small. It leaves the result unchanged only
        // while sliceCount_ is 4 or a divisor of 4.
        slice = wrapSlice(static_cast<double>(oldLeftSlice) - std::fmod(back, 4.0), sliceCount_);
        ParallaxItem* tile = makeTile(row, slice, static_cast<float>(x));
        if (!tile) return;
        row.appendItem(tile);
    }
    while (x > 0) {
        // Adding sliceCount_ - 1 steps one slice back without going negative: 0 becomes 3 when
        // there are four. From x = 410 and tiles 100 wide the loop adds five tiles, the last at
        // -90.
        slice = (slice + sliceCount_ - 1) % sliceCount_;
        x -= tileWidth_;
        ParallaxItem* tile = makeTile(row, slice, static_cast<float>(x));
        if (!tile) break;
        row.insertItemAtFront(tile);
    }
    alignTiles(row, tileWidth_);
}

// Moving left, the mirror image: tiles whose right edge passes x = 0 go, and tiles are
// appended until the rightmost one ends at or beyond the right edge.
void BackgroundNode::scrollLeft(ParallaxRow& row, float step) {
    const std::vector<RefPtr<ParallaxItem>>& items = row.getItems();
    if (items.empty()) return;
    const float W = screenRect_.size.width;
    // The right edge of the rightmost tile after this step, kept for the case that no tile stays
    // in view.
    const double oldRightEdge =
        static_cast<double>(items.back()->getPositionX()) + step + tileWidth_;
    const int oldRightSlice = items.back()->getSliceIndex();
    bool found = false;
    int slice = 0;
    double right = 0;
    std::vector<ParallaxItem*> gone;
    for (const RefPtr<ParallaxItem>& p : items) {
        ParallaxItem* item = p.get();
        item->setPositionX(item->getPositionX() + step);
        // A tile that ends exactly at x = 0 stays. This agrees with the case r == 0 below, which
        // places a tile ending at 0.
        if (item->getPositionX() + tileWidth_ < 0) {
            gone.push_back(item);
        } else {
            found = true;
            slice = item->getSliceIndex();
            right = item->getPositionX() + tileWidth_;
        }
    }
    removeTiles(row, gone);
    if (!found) {
        // Example with tiles 100 wide and four slices: an old right edge at -230 with slice 0
        // gives d = 230, ahead = 3 and r = 30. The new tile ends at 100 - 30 = 70, three tiles
        // after -230, and shows slice 3.
        const double d = -oldRightEdge;
        const double ahead = std::ceil(d / tileWidth_);
        const double r = std::fmod(d, static_cast<double>(tileWidth_));
        right = r == 0 ? 0 : tileWidth_ - r;
        slice = wrapSlice(static_cast<double>(oldRightSlice) + std::fmod(ahead, 4.0), sliceCount_);
        ParallaxItem* tile = makeTile(row, slice, static_cast<float>(right - tileWidth_));
        if (!tile) return;
        row.appendItem(tile);
    }
    while (right < W) {
        slice = (slice + 1) % sliceCount_;
        ParallaxItem* tile = makeTile(row, slice, static_cast<float>(right));
        if (!tile) break;
        row.appendItem(tile);
        right += tileWidth_;
    }
    alignTiles(row, tileWidth_);
}

void BackgroundNode::UpdateBackground(float dx) {
    // An infinite or NaN dx would enter the tile positions and stay there, since later steps are
    // added to them.
    if (dx == 0.f || rows_.empty() || !std::isfinite(dx)) return;
    for (const auto& row : rows_) {
        // The row's speed makes the depth: for dx = -10 a row of speed 0.6 moves 6 points left and
        // one of speed 1 moves 10. The sign of the product picks the direction.
        const float step = row->getSpeed() * dx;
        if (step > 0.f)
            scrollRight(*row, step);
        else if (step < 0.f)
            scrollLeft(*row, step);
    }
}

// --- worlds -----------------------------------------------------------------------------

void BackgroundNode::buildCartoon(int n) {
    const float W = screenRect_.size.width, H = screenRect_.size.height;
    auto plane = [&] {
        if (Sprite* p = addSprite("PlaneSmoke1.png", 0)) {
            // Without smoke frames the plane still gets its flight; only the flicker is left out.
            if (eng::Animate* smoke = frameAnimation("PlaneSmoke", 1, 3, 0.2f))
                p->runAction(eng::RepeatForever::create(smoke));
            CreateCartoonPlaneAnimation(p);
        }
    };
    if (n == 1) {
        if (Sprite* sky = addSprite("SkyDay.png", 0)) {
            sky->setAnchorPoint(Vec2(0.5f, 1.f));
            sky->setPosition(W / 2, H);
            // Hung from the top edge, the sky reaches down at least to y = 120, whatever the
            // window's height. The night sky below stops at 160, the middle of the farthest
            // mountains.
            AdjustSpriteScaleToScreen(sky, H - 120);
        }
        plane();
        auto balloon = [&](const char* name, int tag, int z) {
            if (Sprite* b = addSprite(name, z)) {
                b->setTag(tag);
                CreateCartoonDayBalloonAnimation(b);
            }
        };
        // Balloons take the odd z values and cloud rows the even ones, so each row passes in front
        // of the balloons listed before it. A balloon's tag equals the y of the row drawn just
        // over it, 135 for the first; the two balloons in front of all rows have tag 0. Change a
        // row's y and its balloons' tag together.
        balloon("Balloon1.png", 135, 1);
        CreateParallaxWithFrameName("Cloud1.png", 135, 0.6f, 1.f, 2);
        balloon("Balloon5.png", 118, 3);
        balloon("Balloon6.png", 118, 3);
        CreateParallaxWithFrameName("Cloud2.png", 118, 0.8f, 1.f, 4);
        balloon("Balloon3.png", 46, 5);
        CreateParallaxWithFrameName("Cloud3.png", 46, 1.0f, 1.f, 6);
        balloon("Balloon4.png", 0, 7);
        balloon("Balloon2.png", 0, 7);
    } else {
        if (Sprite* sky = addSprite("SkyNight.png", 0)) {
            sky->setAnchorPoint(Vec2(0.5f, 1.f));
            sky->setPosition(W / 2, H);
            AdjustSpriteScaleToScreen(sky, H - 160);
        }
        if (Sprite* star = addSprite("FallingStar.png", 0))
            CreateCartoonNightFallingStarAnimation(star);
        plane();
        CreateParallaxWithFrameName("Mountain1.png", 160, 0.4f, 1.f, 1);
        CreateParallaxWithFrameName("Mountain2.png", 136, 0.7f, 1.f, 2);
        CreateParallaxWithFrameName("Mountain3.png", 110, 1.0f, 1.f, 3);
    }
}

void BackgroundNode::buildFuturistic(int n) {
    const float W = screenRect_.size.width, H = screenRect_.size.height;
    if (n == 1) {
        for (int c = 0; c < 12; ++c)
            for (int r = 0; r < 8; ++r)
                if (Sprite* sq = addSprite("Square.png", 0)) {
                    // The grid takes its spacing from the picture itself; the half square added to
                    // each index is there because a sprite is placed by its centre.
                    squareWidth_ = widthOf(sq);
                    squareHeight_ = heightOf(sq);
                    sq->setPosition((static_cast<float>(c) + 0.5f) * squareWidth_,
                                    (static_cast<float>(r) + 0.5f) * squareHeight_);
                }
        for (int k = 1; k <= 7; ++k)
            if (Sprite* beam = addSprite("Beam" + std::to_string(k) + ".png", 0))
                CreateFuturisticBeamAnimation(beam);
        // The picture is laid out for 480 x 320 and enlarged by the larger ratio, never shrunk. A
        // window of 568 x 320 gives fx = 1.183, fy = 1 and s = 1.183, and the centre moves from
        // 284 to about 336, so that the enlarged picture still begins at x = 0. The zoom then
        // swings between s and 1.5 s.
        const float fx = W / 480.f, fy = H / 320.f;
        const float s = std::max({1.f, fx, fy});
        container_->setPosition(W / 2 + W * (fx - 1) / 2, H / 2 + H * (fy - 1) / 2);
        container_->setScale(s);
        container_->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::EaseSineOut::create(eng::ScaleTo::create(10.f, 1.5f * s)),
                                  eng::EaseSineIn::create(eng::ScaleTo::create(10.f, s)))));
    } else {
        const int k = U(4) + 1;
        if (Sprite* disc = addSprite("Background2-" + std::to_string(k) + ".png", 0)) {
            disc->setPosition(W / 2, H / 2);
            disc->setScale(2.f);
            disc->setRotation(static_cast<float>(U(360)));
            disc->setOpacity(150);
            const float turn = U(2) == 0 ? 360.f : -360.f;
            disc->runAction(eng::RepeatForever::create(eng::RotateBy::create(60.f, turn)));
        }
        // PrepareBackground has set the scale to 1, so the first ten seconds zoom from 1 to 2.75;
        // after that it swings between 2 and 2.75.
        container_->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::EaseSineOut::create(eng::ScaleTo::create(10.f, 2.75f)),
                                  eng::EaseSineIn::create(eng::ScaleTo::create(10.f, 2.f)))));
    }
}

void BackgroundNode::buildDoodle(int n) {
    const float W = screenRect_.size.width, H = screenRect_.size.height;
    auto sun = [&] {
        if (Sprite* s = addSprite("Sun.png", 0)) {
            s->setPosition(W - widthOf(s), H - heightOf(s) / 2);
            // The four turns add up to zero, so the sun swings 20 degrees to either side and does
            // not drift as the cycle repeats.
            s->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::EaseSineOut::create(eng::RotateBy::create(1.f, -20.f)),
                                      eng::EaseSineIn::create(eng::RotateBy::create(1.f, 20.f)),
                                      eng::EaseSineOut::create(eng::RotateBy::create(1.f, 20.f)),
                                      eng::EaseSineIn::create(eng::RotateBy::create(1.f, -20.f)))));
        }
    };
    auto paper = [&](int z) {
        if (Sprite* p = addSprite("PaperTexture.png", z)) {
            p->setPosition(W / 2, H / 2);
            AdjustSpriteScaleToScreen(p, H);
        }
    };
    if (n == 1) {
        // Kept in a variable because its scale depends on the foreground's height, known only
        // further down. The sky then reaches 110 points below the foreground's top edge, leaving
        // no gap between them.
        Sprite* sky = addSprite("Sky1.png", 0);
        if (sky) {
            sky->setAnchorPoint(Vec2(0.5f, 1.f));
            sky->setPosition(W / 2, H);
        }
        sun();
        for (int k = 1; k <= 3; ++k)
            if (Sprite* c = addSprite("Cloud" + std::to_string(k) + ".png", 0))
                CreateDoodleCloudAnimation(c);
        if (Sprite* fg = addSprite("Foreground1.png", 0)) {
            fg->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
            fg->setPosition(0, 0);
            AdjustSpriteScaleToScreen(sky, H - heightOf(fg) + 110);
        }
        paper(0);
    } else {
        Sprite* back = addSprite("Background2.png", 0);
        if (back) {
            back->setAnchorPoint(Vec2(0.5f, 1.f));
            back->setPosition(W / 2, H);
        }
        sun();
        for (int k = 4; k <= 6; ++k)
            if (Sprite* c = addSprite("Cloud" + std::to_string(k) + ".png", 0))
                CreateDoodleCloudAnimation(c);
        if (Sprite* wheel = addSprite("Wheel.png", 21)) {
            wheel->setPosition(400, 150);
            wheel->runAction(eng::RepeatForever::create(eng::RotateBy::create(25.f, 360.f)));
            wheel_ = RefPtr<Sprite>(wheel);
        }
        for (int i = 0; i < kCabinCount; ++i)
            if (Sprite* cabin = addSprite(i % 2 == 0 ? "Cabin1.png" : "Cabin2.png", 20)) {
                cabin->setAnchorPoint(Vec2(0.5f, 1.f));
                // The tag keeps a cabin's own number even if an earlier cabin was skipped for a
                // missing frame, when its place in animated_ no longer tells it.
                cabin->setTag(i);
                animated_.push_back(RefPtr<Sprite>(cabin));
            }
        // Places the cabins at once; they have no position yet and would otherwise sit at the
        // origin until the first tick. It has to follow the loop that fills animated_.
        UpdateWheelCabinPositions(0.f);
        schedule([this](float dt) { UpdateWheelCabinPositions(dt); }, kWheelUpdateKey);
        if (Sprite* fg = addSprite("Foreground2.png", 22)) {
            fg->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
            fg->setPosition(0, 0);
            AdjustSpriteScaleToScreen(back, H - heightOf(fg) + 220);
        }
        for (int k = 1; k <= 3; ++k)
            if (Sprite* car = addSprite("Car" + std::to_string(k) + ".png", 22 + k))
                CreateDoodleCarAnimation(car);
        // The cars reach z = 25 here, so the paper goes far above them. In variant 1 the sprites
        // are added at z = 0, and the paper comes last instead.
        paper(500);
    }
}

void BackgroundNode::buildRetro(int n) {
    const float W = screenRect_.size.width, H = screenRect_.size.height;
    if (n == 1) {
        // A shift for pictures placed at fixed points. The width is tested first, so a window 568
        // wide gets 29 even at a content scale of 2; the rocket then stands at x = 43 and the
        // antenna at 309.
        const float c = W == 568.f                                                     ? 29.f
                        : eng::Director::getInstance()->getContentScaleFactor() == 2.f ? -13.f
                                                                                       : 0.f;
        if (Sprite* back = addSprite("Background1.png", 0)) {
            back->setPosition(W / 2, H / 2);
            back->setScale(2.f);
        }
        if (Sprite* sat = addSprite("Satellite1.png", 0)) {
            sat->setVisible(false);
            if (eng::Animate* a = frameAnimation("Satellite", 1, 4, 0.2f))
                sat->runAction(eng::RepeatForever::create(a));
            animated_.push_back(RefPtr<Sprite>(sat));
        }
        Sprite* ufo1 = addSprite("Ufo1.png", 0);
        if (ufo1) {
            ufo1->setVisible(false);
            animated_.push_back(RefPtr<Sprite>(ufo1));
        }
        if (Sprite* ufo2 = addSprite("Ufo2.png", 0)) {
            ufo2->setVisible(false);
            animated_.push_back(RefPtr<Sprite>(ufo2));
        }
        CreateRetroUfoFlightAnimation(ufo1);
        if (Sprite* rocket = addSprite("Rocket1.png", 0)) {
            rocket->setScale(2.f);
            rocket->setAnchorPoint(Vec2(0.f, 1.f));
            rocket->setPosition(c + 14, H);
            // A wait of 5 to 14 seconds, after which the eleven frames play once in 2.2 seconds.
            // The sequence is not repeated.
            const int wait = U(10) + 5;
            rocket->runAction(
                eng::Sequence::create(eng::DelayTime::create(static_cast<float>(wait)),
                                      frameAnimation("Rocket", 2, 12, 0.2f)));
        }
        if (Sprite* antenna = addSprite("Antenna1.png", 0)) {
            antenna->setScale(2.f);
            antenna->setPosition(c + 280, 246);
            // One round takes 8 seconds: ten frames of 0.2 seconds and three pauses of 2.
            antenna->runAction(eng::RepeatForever::create(eng::Sequence::create(
                frameAnimation("Antenna", 1, 2, 0.2f), eng::DelayTime::create(2.f),
                frameAnimation("Antenna", 3, 7, 0.2f), eng::DelayTime::create(2.f),
                frameAnimation("Antenna", 8, 10, 0.2f), eng::DelayTime::create(2.f))));
        }
    } else {
        if (Sprite* back = addSprite("Background2.png", 0)) {
            back->setPosition(W / 2, H / 2);
            back->setScale(2.f);
        }
        for (int i = 0; i < kFlyingCarCount; ++i) {
            const int k = U(24) + 1;
            const int a = U(20);
            // b picks both lane and direction: lanes lie 12 points apart from H - 22 (b = 0) down
            // to H - 130 (b = 9), and cars in the lower five are mirrored. Keep the two uses
            // together, or cars in one lane would face both ways.
            const int b = U(10);
            if (Sprite* car = addSprite("Car" + std::to_string(k) + ".png", 0)) {
                car->setScale(2.f);
                car->setFlippedX(b >= 5);
                car->setPosition(48.f * static_cast<float>(a),
                                 H - 10.f - (12.f * static_cast<float>(b) + 12.f));
                animated_.push_back(RefPtr<Sprite>(car));
            }
        }
        schedule([this](float dt) { UpdateFlyingCarPositions(dt); }, kCarUpdateKey);
        CreateParallaxWithFrameName("Foreground2.png", 80, 0.5f, 2.f, 1);
        CreateParallaxWithFrameName("Foreground1.png", 50, 1.0f, 2.f, 2);
    }
    eng::LayerColor* shade = eng::LayerColor::create(eng::Color4B(0, 0, 0, kRetroShadeAlpha), W, H);
    // At z = 1 in the container the shade darkens the whole batch, which is added there at z = 0.
    container_->addChild(shade, 1);
}

// --- removal ----------------------------------------------------------------------------

void BackgroundNode::onExit() {
    stopPerFrameUpdates();
    for (auto& row : rows_) row->removeAllItems();
    rows_.clear();
    animated_.clear();
    // The container and batch stay, but without rows UpdateBackground does nothing. A node that
    // enters a scene again needs PrepareBackground before it scrolls or animates as before.
    wheel_.reset();
    eng::Layer::onExit();
}
