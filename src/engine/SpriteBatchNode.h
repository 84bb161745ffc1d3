#pragma once
// Draws every sprite below it from one texture in ONE Triangles command, in tree order:
// children by z-order (then insertion), a sprite's negative-z children before it, the
// rest after. Plain nodes inside the batch group sprites (their transform, visibility and
// opacity apply) but draw nothing themselves; sprites should use the batch's texture, and
// their texture coordinates are taken from their own texture.
//
// A missing image gives a batch with an empty (0 x 0) texture: it keeps its children and
// draws nothing, and getTexture() is never null. The create functions never return null.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"

namespace eng {

class Renderer;

class SpriteBatchNode : public Node {
  public:
    static constexpr std::size_t kDefaultCapacity = 29;

    // Through the texture cache. capacity: expected number of sprites (a hint).
    static SpriteBatchNode* create(const std::string& file,
                                   std::size_t capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture,
                                              std::size_t capacity = kDefaultCapacity);

    virtual bool initWithFile(const std::string& file, std::size_t capacity);
    virtual bool initWithTexture(Texture2D* texture, std::size_t capacity);

    Texture2D* getTexture() const { return texture_.get(); }
    // A null texture is replaced by an empty one.
    void setTexture(Texture2D* texture);
    std::size_t getCapacity() const { return capacity_; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               std::uint8_t parentOpacity) override;

  protected:
    SpriteBatchNode();
    friend struct Creation;
    // Appends the quads of `node` and its subtree, in drawing order.
    static void gatherNode(Renderer& renderer, const Node* node,
                           const AffineTransform& parentTransform, std::uint8_t parentOpacity);

    RefPtr<Texture2D> texture_;
    std::size_t capacity_ = kDefaultCapacity;
};

}  // namespace eng
