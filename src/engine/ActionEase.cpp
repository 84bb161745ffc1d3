/*
 * Runs a timed action on the wrapper's clock. Each update bends the progress through the
 * subclass's curve and passes the result to the inner action, which does the work on the target.
 * Start and stop are forwarded as well, so the inner action's own step plays no part here.
 */
#include "engine/ActionEase.h"

#include <cmath>
#include <numbers>

namespace eng {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;

template <class E>
E* makeEase(ActionInterval* inner) {
    return createAutoreleased<E>(inner);
}
}  // namespace

bool ActionEase::init(ActionInterval* inner) {
    if (!inner) return false;
    // A successful init leaves inner_ non-null, which the other methods rely on without checking.
    inner_ = RefPtr<ActionInterval>(inner);
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::update(float t) {
    // The curves' ends are pinned so that eased actions end exactly where plain ones do.
    inner_->update(t >= 1.f ? 1.f : t <= 0.f ? 0.f : ease(t));
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

EaseSineIn* EaseSineIn::create(ActionInterval* inner) {
    return makeEase<EaseSineIn>(inner);
}
float EaseSineIn::ease(float t) const {
    return 1.f - std::cos(t * kPi / 2.f);
}
EaseSineIn* EaseSineIn::clone() const {
    return create(inner_->clone());
}

EaseSineOut* EaseSineOut::create(ActionInterval* inner) {
    return makeEase<EaseSineOut>(inner);
}
float EaseSineOut::ease(float t) const {
    return std::sin(t * kPi / 2.f);
}
EaseSineOut* EaseSineOut::clone() const {
    return create(inner_->clone());
}

EaseBackIn* EaseBackIn::create(ActionInterval* inner) {
    return makeEase<EaseBackIn>(inner);
}
float EaseBackIn::ease(float t) const {
    // Negative until t is about 0.63: at 0.5 it gives 0.25 * (1.35079 - 1.70158), about -0.088, so
    // inner actions must accept progress below 0.
    return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot);
}
EaseBackIn* EaseBackIn::clone() const {
    return create(inner_->clone());
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    return makeEase<EaseBackOut>(inner);
}
float EaseBackOut::ease(float t) const {
    const float u = t - 1.f;
    // The back-in curve turned round: t = 0.5 gives about 1.088, past the end.
    return u * u * ((kBackOvershoot + 1.f) * u + kBackOvershoot) + 1.f;
}
EaseBackOut* EaseBackOut::clone() const {
    return create(inner_->clone());
}

}  // namespace eng
