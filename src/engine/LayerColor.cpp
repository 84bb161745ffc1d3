/*
 * Builds a layer with a fill colour and draws it as one solid rectangle. Each way of creating it
 * ends in the three-argument initWithColor, which splits the colour into the node's colour and
 * opacity. From then on, draw uses only that node state and the content size, so later changes to
 * either show without further work here.
 */
#include "engine/LayerColor.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace eng {

LayerColor::LayerColor() = default;

LayerColor* LayerColor::create() {
    return create(Color4B(0, 0, 0, 0));
}

LayerColor* LayerColor::create(const Color4B& color) {
    // A failed init (a missing file) still gives an object, an empty one.
    return createAutoreleased<LayerColor>(initBy, [&](LayerColor& layer) {
        layer.initWithColor(color);
        return true;
    });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    // A failed init (a missing file) still gives an object, an empty one.
    return createAutoreleased<LayerColor>(initBy, [&](LayerColor& layer) {
        layer.initWithColor(color, width, height);
        return true;
    });
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Calls the base init, not this class's own, which would lead back here. It sets the window
    // size, so the requested size has to be set afterwards.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, contentSize_.height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(contentSize_.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform,
                      std::uint8_t displayedOpacity) {
    if (displayedOpacity == 0 || contentSize_.width <= 0.f || contentSize_.height <= 0.f) return;
    // Alpha comes from the displayed opacity passed in, not from the colour given at creation.
    renderer.addSolidRect(transform, Rect(Vec2::ZERO, contentSize_),
                          Color4B(color_, displayedOpacity));
}

}  // namespace eng
