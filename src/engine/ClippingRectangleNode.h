#pragma once
// Shows its children only inside a rectangle given in its own space. Visiting pushes that
// rectangle (as the world-space box around it, intersected with any enclosing clip), visits
// the children and pops it again.

#include <cstdint>

#include "engine/Node.h"
#include "engine/Types.h"

namespace eng {

class Renderer;

class ClippingRectangleNode : public Node {
  public:
    // Never null.
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& clippingRegion);
    bool init() override;
    virtual bool init(const Rect& clippingRegion);

    const Rect& getClippingRegion() const { return region_; }
    void setClippingRegion(const Rect& region) { region_ = region; }
    bool isClippingEnabled() const { return clippingEnabled_; }
    void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               std::uint8_t parentOpacity) override;

  protected:
    ClippingRectangleNode();
    friend struct Creation;

    Rect region_;
    bool clippingEnabled_ = true;
};

}  // namespace eng
