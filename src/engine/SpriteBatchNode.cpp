/*
 * Gathers the quads of a whole subtree into a single Triangles command drawn with the batch's
 * texture. visit opens the command, gatherNode walks the tree depth first, passing the combined
 * transform and opacity down, and visit closes it. The descendants' own visit and draw are not
 * called, so overrides of those have no effect inside a batch.
 */
#include "engine/SpriteBatchNode.h"

#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace eng {

namespace {

// The flag is read from the child: without it the parent's opacity is ignored and the child's own
// value is what its descendants receive.
std::uint8_t childOpacity(const Node* child, std::uint8_t parentOpacity) {
    return child->isCascadeOpacityEnabled() ? mulOpacity(child->getOpacity(), parentOpacity)
                                            : child->getOpacity();
}

}  // namespace

SpriteBatchNode::SpriteBatchNode() = default;

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, std::size_t capacity) {
    // A failed init (a missing file) still gives an object, an empty one.
    return createAutoreleased<SpriteBatchNode>(initBy, [&](SpriteBatchNode& batch) {
        batch.initWithFile(file, capacity);
        return true;
    });
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, std::size_t capacity) {
    // A failed init (a missing file) still gives an object, an empty one.
    return createAutoreleased<SpriteBatchNode>(initBy, [&](SpriteBatchNode& batch) {
        batch.initWithTexture(texture, capacity);
        return true;
    });
}

bool SpriteBatchNode::initWithFile(const std::string& file, std::size_t capacity) {
    return initWithTexture(TextureCache::getInstance().addImage(file), capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, std::size_t capacity) {
    Node::init();
    capacity_ = capacity;
    setTexture(texture);
    // Tells the caller that the texture was missing, even though setTexture has put an empty one
    // in its place.
    return texture != nullptr;
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    texture_ = texture ? texture : Texture2D::createWithImage(Image{});
}

void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentTransform,
                            std::uint8_t parentOpacity) {
    if (!visible_) return;
    // An empty batch texture skips the entire subtree, including sprites that have a usable
    // texture of their own.
    if (!texture_ || texture_->getPixelsWide() <= 0 || texture_->getPixelsHigh() <= 0) return;
    const AffineTransform transform = getNodeToParentTransform().concat(parentTransform);
    const std::uint8_t opacity = childOpacity(this, parentOpacity);
    renderer.beginTriangles(texture_.get());
    // Only direct children are counted, so this is an estimate: with a capacity of 29, 10 children
    // reserve 29 quads and 40 children reserve 40.
    renderer.reserveQuads(std::max(capacity_, children_.size()));
    for (Node* child : getChildren()) gatherNode(renderer, child, transform, opacity);
    renderer.endTriangles();
}

void SpriteBatchNode::gatherNode(Renderer& renderer, const Node* node,
                                 const AffineTransform& parentTransform,
                                 std::uint8_t parentOpacity) {
    // Hiding a node hides everything below it.
    if (!node->isVisible()) return;
    const AffineTransform transform = node->getNodeToParentTransform().concat(parentTransform);
    const std::uint8_t opacity = childOpacity(node, parentOpacity);
    const std::vector<Node*>& children = node->getChildren();
    std::size_t i = 0;
    // Relies on the children being ordered by z. With z values -1, 0 and 2, this loop takes the
    // first, the node's own quad follows, and the last loop continues from the same index with the
    // other two.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        gatherNode(renderer, children[i], transform, opacity);
    }
    if (const auto* sprite = dynamic_cast<const Sprite*>(node)) {
        // An empty sprite adds no quad, but its children are still gathered.
        if (!sprite->isEmpty()) sprite->appendQuad(renderer, transform, opacity);
    }
    for (; i < children.size(); ++i) gatherNode(renderer, children[i], transform, opacity);
}

}  // namespace eng
