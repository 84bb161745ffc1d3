#pragma once
// A textured quad. The picture is a rectangle of a texture (in points, measured from the
// texture's top-left corner), possibly stored rotated 90 degrees clockwise in a sheet and
// possibly trimmed: the content size is the untrimmed size and the trimmed rectangle sits
// inside it, moved from the centre by the frame's offset (y up). Flips mirror the picture
// within the content rectangle. Anchor defaults to the centre.
//
// A sprite whose texture or frame could not be found is an empty sprite: zero size, draws
// nothing, and can be given a texture or frame later. create functions never return null.
//
// Outside a batch a sprite draws as one command of its own; inside a SpriteBatchNode the
// batch gathers its quad (see appendQuad) and the sprite emits nothing itself.

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace eng {

class Renderer;
struct Vertex;

class Sprite : public Node {
  public:
    // An empty sprite.
    static Sprite* create();
    // Through the texture cache; the whole image.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    // The whole texture, or a rectangle of it (rotated: stored rotated in the texture).
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Through the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    // Initialisers for subclasses; each leaves an empty sprite and returns false when the
    // texture or frame is missing, so a subclass may still hand out the object.
    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& frameName);

    // --- picture ----------------------------------------------------------------------
    // Keeps the current rectangle; an empty sprite takes the whole texture.
    virtual void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return texture_.get(); }

    // An untrimmed, unrotated rectangle; the content size becomes its size.
    virtual void setTextureRect(const Rect& rect);
    // The general form: `untrimmedSize` becomes the content size.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    // Centre offset of the trimmed rectangle within the content rectangle.
    const Vec2& getOffset() const { return offset_; }

    // Texture, rectangle, rotation, offset and content size from the frame. A null frame
    // leaves the sprite as it is. The name form goes through the sprite-frame cache.
    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // The frame last set, or a new one describing the current picture (never null).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // Draws nothing: no texture, or a texture without pixels.
    bool isEmpty() const;

    // The picture stays its size and is re-centred in the new box.
    void setContentSize(const Size& size) override;

    virtual void setFlippedX(bool flipped);
    virtual void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // --- drawing ----------------------------------------------------------------------
    void draw(Renderer& renderer, const AffineTransform& transform,
              std::uint8_t displayedOpacity) override;
    // Appends this sprite's quad to the renderer's open Triangles command. Texture
    // coordinates come from the sprite's own texture; the command's texture is the
    // caller's business (a batch uses its own).
    void appendQuad(Renderer& renderer, const AffineTransform& transform,
                    std::uint8_t displayedOpacity) const;
    // Where the picture's own bottom-left, bottom-right, top-left and top-right corners
    // land in the sprite's space (a flip mirrors them within the content rectangle).
    void getLocalQuad(Vec2 corners[4]) const;

  protected:
    Sprite();
    friend struct Creation;
    // Recomputes the local corners and texture coordinates after a change.
    void updateQuad();
    void resetPicture();

    RefPtr<Texture2D> texture_;
    mutable RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 offset_;
    bool flippedX_ = false;
    bool flippedY_ = false;

    // Cached quad in local space, corner order as in getLocalQuad.
    Vec2 localCorners_[4];
    Vec2 texCoords_[4];
};

}  // namespace eng
