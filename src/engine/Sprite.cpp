/*
 * Keeps a picture (texture, rectangle, rotation, offset, content size) and turns it into a cached
 * quad that draw only has to transform and emit. The initialisers first clear the sprite through
 * Sprite::init, so a missing texture or frame leaves it empty, and then go through the same
 * setters that later changes use. Those setters store their fields first and end in updateQuad,
 * directly or through setContentSize, because updateQuad reads them all. frame_ is a lazily
 * rebuilt description of the picture, cleared whenever the texture or rectangle is set by hand.
 */
#include "engine/Sprite.h"

#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace eng {

namespace {

template <class Init>
Sprite* makeSprite(Init&& init) {
    // A failed initialiser leaves an empty sprite, which is still handed out.
    return createAutoreleased<Sprite>(initBy, [&](Sprite& sprite) {
        init(&sprite);
        return true;
    });
}

}  // namespace

Sprite::Sprite() = default;

Sprite* Sprite::create() {
    return makeSprite([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return makeSprite([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return makeSprite([&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeSprite([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return makeSprite([&](Sprite* s) { return s->initWithSpriteFrameName(frameName); });
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    resetPicture();
    return true;
}

// Ends with setContentSize, which recomputes the quad from the fields cleared above it. The flip
// flags are not touched, so they survive a re-initialisation.
void Sprite::resetPicture() {
    texture_ = nullptr;
    frame_ = nullptr;
    rect_ = Rect::ZERO;
    rectRotated_ = false;
    offset_ = Vec2::ZERO;
    setContentSize(Size::ZERO);
}

bool Sprite::initWithFile(const std::string& file) {
    // The qualified call bypasses a subclass's init override, so an override that itself calls
    // initWithFile does not recurse. It runs before the load so that a missing file leaves an
    // empty sprite.
    Sprite::init();
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Sprite::init();
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // Null has to be caught here, because the whole-texture rectangle below is read from the
    // texture.
    if (!texture) {
        Sprite::init();
        return false;
    }
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    Sprite::init();
    if (!texture) return false;
    // Set before the rectangle: setTextureRect leads to updateQuad, which divides by this
    // texture's size.
    texture_ = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    Sprite::init();
    if (!frame) return false;
    setSpriteFrame(frame);
    // A frame without a texture counts as a failure, although its rectangle and sizes have been
    // taken over.
    return texture_ != nullptr;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName));
}

void Sprite::setTexture(Texture2D* texture) {
    // Read before texture_ is replaced. A sprite with a picture keeps its rectangle: 32 points
    // from the left edge of a 64-point texture span 0 to 0.5, and after a swap to a 128-point
    // texture 0 to 0.25. Setting null keeps the rectangle too, but the next real texture then
    // finds no picture and is shown whole.
    const bool hadPicture = texture_ && rect_.size.width > 0.f && rect_.size.height > 0.f;
    texture_ = texture;
    frame_ = nullptr;
    if (texture && !hadPicture) {
        setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
        return;
    }
    updateQuad();
}

void Sprite::setTexture(const std::string& file) {
    setTexture(TextureCache::getInstance().addImage(file));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    // The offset is cleared, so a rectangle smaller than untrimmedSize sits exactly in the middle
    // of the content box.
    offset_ = Vec2::ZERO;
    frame_ = nullptr;
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Holds the frame until frame_ has its own reference, since the virtual setContentSize call in
    // between may run code that releases it.
    RefPtr<SpriteFrame> keep(frame);
    texture_ = frame->getTexture();
    rect_ = frame->getRect();
    rectRotated_ = frame->isRotated();
    offset_ = frame->getOffset();
    setContentSize(frame->getOriginalSize());
    frame_ = frame;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName));
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // frame_ is null after setTexture or setTextureRect. The new frame takes the content size as
    // its original size and is kept, so repeated calls return the same object until the picture is
    // changed again.
    if (!frame_) {
        frame_ = SpriteFrame::create(texture_.get(), rect_, rectRotated_, offset_, contentSize_);
    }
    return frame_.get();
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Compares values rather than frame pointers, so two frames describing the same region of the
    // same texture both match. The original size plays no part.
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
           frame->isRotated() == rectRotated_ && frame->getOffset() == offset_;
}

bool Sprite::isEmpty() const {
    return !texture_ || texture_->getPixelsWide() <= 0 || texture_->getPixelsHigh() <= 0 ||
           rect_.size.width <= 0.f || rect_.size.height <= 0.f;
}

void Sprite::setContentSize(const Size& size) {
    // The base class has to store the size first, because updateQuad reads contentSize_.
    Node::setContentSize(size);
    updateQuad();
}

void Sprite::setFlippedX(bool flipped) {
    if (flippedX_ == flipped) return;
    flippedX_ = flipped;
    updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
    if (flippedY_ == flipped) return;
    flippedY_ = flipped;
    updateQuad();
}

// Computes the corners first, then the texture coordinates. Example: a 40 x 50 picture in a 100 x
// 100 box with offset (5, 0) gets x0 = 30 + 5 = 35 and x1 = 75.
void Sprite::updateQuad() {
    const float w = rect_.size.width;
    const float h = rect_.size.height;
    const float cw = contentSize_.width;
    const float ch = contentSize_.height;
    // The trimmed picture sits centred in the untrimmed box, moved by the frame offset.
    float x0 = (cw - w) * 0.5f + offset_.x;
    float y0 = (ch - h) * 0.5f + offset_.y;
    float x1 = x0 + w;
    float y1 = y0 + h;
    // Mirroring about the box, not the picture, also mirrors the trim offset: 35 and 75 in a box
    // 100 wide become 65 and 25. x0 is now the right edge, and as the texture coordinates stay
    // with their corners the picture appears reversed.
    if (flippedX_) {
        x0 = cw - x0;
        x1 = cw - x1;
    }
    if (flippedY_) {
        y0 = ch - y0;
        y1 = ch - y1;
    }
    localCorners_[0] = {x0, y0};
    localCorners_[1] = {x1, y0};
    localCorners_[2] = {x0, y1};
    localCorners_[3] = {x1, y1};

    float tw = 0.f;
    float th = 0.f;
    if (texture_) {
        const Size ts = texture_->getContentSize();
        tw = ts.width;
        th = ts.height;
    }
    // Avoids dividing by zero. The corners are already written, so getLocalQuad still answers for
    // a sprite without a texture.
    if (tw <= 0.f || th <= 0.f) {
        for (Vec2& uv : texCoords_) uv = Vec2::ZERO;
        return;
    }
    // Stored size in the texture: a rotated picture lies on its side.
    const float sw = rectRotated_ ? h : w;
    // Example: a rotated 40 x 50 rectangle at (10, 20) in a 100 x 200 texture covers 50 across and
    // 40 down, giving left 0.1, right 0.6, top 0.1 and bottom 0.3.
    const float sh = rectRotated_ ? w : h;
    const float left = rect_.origin.x / tw;
    const float right = (rect_.origin.x + sw) / tw;
    const float top = rect_.origin.y / th;
    const float bottom = (rect_.origin.y + sh) / th;
    if (rectRotated_) {
        // Turned clockwise to store: the picture's top-left is the stored top-right.
        texCoords_[0] = {left, top};
        texCoords_[1] = {left, bottom};
        texCoords_[2] = {right, top};
        texCoords_[3] = {right, bottom};
    } else {
        // Texture coordinates grow downwards while local y grows upwards, so the lower corners
        // take the larger value.
        texCoords_[0] = {left, bottom};
        texCoords_[1] = {right, bottom};
        texCoords_[2] = {left, top};
        texCoords_[3] = {right, top};
    }
}

void Sprite::getLocalQuad(Vec2 corners[4]) const {
    for (int i = 0; i < 4; ++i) corners[i] = localCorners_[i];
}

void Sprite::appendQuad(Renderer& renderer, const AffineTransform& t,
                        std::uint8_t displayedOpacity) const {
    const Color4B color(color_, displayedOpacity);
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = t.apply(localCorners_[i]);
        v[i].color = color;
        v[i].texCoord = texCoords_[i];
    }
    renderer.addQuad(v[0], v[1], v[2], v[3]);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform,
                  std::uint8_t displayedOpacity) {
    // Returns before a command is opened, so an invisible sprite adds none to the renderer.
    if (displayedOpacity == 0 || isEmpty()) return;
    renderer.beginTriangles(texture_.get());
    appendQuad(renderer, transform, displayedOpacity);
    renderer.endTriangles();
}

}  // namespace eng
