/*
 * Turns a layer's touch and keyboard flags and its running state into a single registration with
 * the director. Both setters, onEnter and onExit end in updateInputRegistration, which calls the
 * director only when the wanted state differs from registered_. The base enter and exit calls run
 * first, since the decision reads running_.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace eng {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer::~Layer() {
    if (registered_) Director::getInstance()->unregisterInputLayer(this);
}

void Layer::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    updateInputRegistration();
}

void Layer::setKeyboardEnabled(bool enabled) {
    keyboardEnabled_ = enabled;
    updateInputRegistration();
}

void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}
void Layer::onKeyPressed(int) {}
void Layer::onKeyReleased(int) {}

void Layer::onEnter() {
    Node::onEnter();
    updateInputRegistration();
}

void Layer::onExit() {
    Node::onExit();
    updateInputRegistration();
}

void Layer::updateInputRegistration() {
    const bool wanted = running_ && (touchEnabled_ || keyboardEnabled_);
    // Turning the keyboard on while touch already has the layer registered changes nothing here,
    // so it isn't registered twice.
    if (wanted == registered_) return;
    registered_ = wanted;
    if (wanted)
        Director::getInstance()->registerInputLayer(this);
    else
        Director::getInstance()->unregisterInputLayer(this);
}

}  // namespace eng
