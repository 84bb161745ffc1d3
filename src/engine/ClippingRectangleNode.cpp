/*
 * Clips a subtree by wrapping the ordinary node visit in a clip push and pop on the renderer; the
 * create calls and the plain init funnel into the init that stores the rectangle.
 */
#include "engine/ClippingRectangleNode.h"

#include "engine/Renderer.h"

namespace eng {

ClippingRectangleNode::ClippingRectangleNode() = default;

ClippingRectangleNode* ClippingRectangleNode::create() {
    return create(Rect::ZERO);
}

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& clippingRegion) {
    // A failed init (a missing file) still gives an object, an empty one.
    return createAutoreleased<ClippingRectangleNode>(initBy, [&](ClippingRectangleNode& node) {
        node.init(clippingRegion);
        return true;
    });
}

bool ClippingRectangleNode::init() {
    return init(Rect::ZERO);
}

bool ClippingRectangleNode::init(const Rect& clippingRegion) {
    if (!Node::init()) return false;
    region_ = clippingRegion;
    return true;
}

void ClippingRectangleNode::visit(Renderer& renderer, const AffineTransform& parentTransform,
                                  std::uint8_t parentOpacity) {
    // Both early returns come before the push, so no push is left without its pop.
    if (!visible_) return;
    if (!clippingEnabled_) {
        Node::visit(renderer, parentTransform, parentOpacity);
        return;
    }
    // The combined transform serves the clip alone; the base visit still gets parentTransform, the
    // same as when clipping is off.
    const AffineTransform transform = getNodeToParentTransform().concat(parentTransform);
    renderer.pushClip(transform.applyToRect(region_));
    Node::visit(renderer, parentTransform, parentOpacity);
    renderer.popClip();
}

}  // namespace eng
