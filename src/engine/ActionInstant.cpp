/*
 * Does an action's whole work in update, whatever progress value is passed: hiding the target or
 * calling a stored function. Nothing remembers an earlier update, so a second one repeats the
 * effect.
 */
#include "engine/ActionInstant.h"

#include "engine/Node.h"

namespace eng {

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const {
    return Hide::create();
}

CallFunc* CallFunc::create(std::function<void()> callback) {
    return createAutoreleased<CallFunc>(std::move(callback));
}
bool CallFunc::init(std::function<void()> callback) {
    callback_ = std::move(callback);
    return true;
}
void CallFunc::update(float) {
    // Calling an empty std::function would throw, so an empty one does nothing.
    if (callback_) callback_();
}
CallFunc* CallFunc::clone() const {
    // The clone gets its own copy of the function, but pointers captured in it still refer to the
    // same objects.
    return CallFunc::create(callback_);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback) {
    return createAutoreleased<CallFuncN>(std::move(callback));
}
bool CallFuncN::init(std::function<void(Node*)> callback) {
    callback_ = std::move(callback);
    return true;
}
void CallFuncN::update(float) {
    if (callback_ && target_) callback_(target_);
}
CallFuncN* CallFuncN::clone() const {
    return CallFuncN::create(callback_);
}

}  // namespace eng
