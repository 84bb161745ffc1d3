#pragma once
// A full-window node that can take input. Content size is the window (design) size,
// anchor (0, 0), so its position is its lower-left corner.
//
// Input goes to running layers that enabled it and are visible (with every ancestor),
// topmost first: the reverse of drawing order, the director's overlay before the scene.
// Every layer gets the same delivery in turn unless one stops it or claims touches (see
// Event). Handlers may add, remove or disable layers, including themselves.

#include <vector>

#include "engine/Node.h"
#include "engine/Touch.h"

namespace eng {

class Layer : public Node {
  public:
    // Never null.
    static Layer* create();
    bool init() override;
    ~Layer() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return keyboardEnabled_; }

    // `touches` are the touches of this delivery that this layer may see (not claimed by a
    // layer above). `event` lives for the delivery only.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    // keyCode is one of Keys.h.
    virtual void onKeyPressed(int keyCode);
    virtual void onKeyReleased(int keyCode);

    void onEnter() override;
    void onExit() override;

  protected:
    Layer() = default;
    friend struct Creation;

  private:
    void updateInputRegistration();

    bool touchEnabled_ = false;
    bool keyboardEnabled_ = false;
    bool registered_ = false;
};

}  // namespace eng
