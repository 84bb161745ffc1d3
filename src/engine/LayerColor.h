#pragma once
// A layer filled with one colour: a solid rectangle over its content size, drawn as one
// command. The colour's alpha is the layer's opacity, so fades work on it like on any
// node (and cascade to its children).

#include <cstdint>

#include "engine/Layer.h"
#include "engine/Types.h"

namespace eng {

class Renderer;

class LayerColor : public Layer {
  public:
    // Never null. Transparent black, window-sized.
    static LayerColor* create();
    // Window-sized.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void draw(Renderer& renderer, const AffineTransform& transform,
              std::uint8_t displayedOpacity) override;

  protected:
    LayerColor();
    friend struct Creation;
};

}  // namespace eng
