/*
 * Each update here carries out its whole effect in one call and ignores the progress value, so it
 * must be called once per run: a second call would undo a visibility toggle, for instance.
 * Parameters come in through create and init, stay unchanged in the action, and are what clone
 * hands to a fresh instance. Effects on the node are skipped while target_ is null.
 */
#include "engine/ActionInstant.h"

#include "engine/Node.h"

namespace eng {

Show* Show::create() {
    return createAutoreleased<Show>();
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const {
    return Show::create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const {
    return Hide::create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased<ToggleVisibility>();
}
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return ToggleVisibility::create();
}

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(position);
}
bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const {
    return Place::create(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}
bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}
// With cleanup on, the containing action can be stopped while this call is still on the stack, so
// target_ is not used again after the removal.
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}
RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(cleanup_);
}

CallFunc* CallFunc::create(std::function<void()> callback) {
    return createAutoreleased<CallFunc>(std::move(callback));
}
bool CallFunc::init(std::function<void()> callback) {
    callback_ = std::move(callback);
    return true;
}
// Needs no target, unlike CallFuncN; an empty std::function is skipped because calling one throws.
void CallFunc::update(float) {
    if (callback_) callback_();
}
// Copying the std::function copies captured pointers, not the objects behind them, so those
// objects must outlive the clone's run too.
CallFunc* CallFunc::clone() const {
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
