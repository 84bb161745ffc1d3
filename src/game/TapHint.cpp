/*
 * Shows a pulsing line of text in the top right corner that tells the player how to jump, worded
 * for the input in use. It is built hidden; showHint starts the pulse, and tapped or jumped ends
 * it through hideHint. The per-frame update rewords the label when the last input moves to or from
 * a pad.
 */
#include "game/TapHint.h"

#include <cstdint>

#include "engine/ActionInterval.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "host/DesktopHost.h"
#include "host/HostBackend.h"

namespace {

constexpr float kMargin = 8.f;
constexpr float kScale = 0.8f;
// The breath's faintest point. Doodle's graphite letters over its paper still read at about
// 8 : 1 there (140 left them a grey of 4 : 1); the other faces are lighter on darker skies.
constexpr std::uint8_t kFaintest = 200;

}  // namespace

std::string TapHint::textFor(bool desktop, bool pad) {
    if (pad) return "Press A to jump";
    return desktop ? "Tap, click or press Space to jump" : "Tap to jump";
}

TapHint* TapHint::create(const std::string& font, float left) {
    return eng::createAutoreleased<TapHint>(eng::initBy,
                                            [&](TapHint& h) { return h.build(font, left); });
}

bool TapHint::build(const std::string& font, float left) {
    if (!Node::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    room_ = win.width - left - 2 * kMargin;
    label_ = eng::Label::createWithBMFont(font, "");
    // Anchored at its top right corner, the label grows leftwards, so a new text or scale needs no
    // new position.
    label_->setAnchorPoint(eng::Vec2(1.f, 1.f));
    label_->setPosition(win.width - kMargin, win.height - kMargin);
    addChild(label_);
    setVisible(false);
    // Read before refresh, which picks the wording from it.
    pad_ = eng::Director::getInstance()->isLastInputFromPad();
    refresh();
    scheduleUpdate();
    return true;
}

void TapHint::refresh() {
    const bool desktop = dynamic_cast<host::DesktopHost*>(&host::backend()) != nullptr;
    label_->setString(textFor(desktop, pad_));
    const float w = label_->getContentSize().width;
    // Shrinks the text only when it would overrun the room. With 364 free, a width of 400 keeps
    // 0.8 (320 fits), while 500 would need 400 and gets 364 / 500 = 0.728. The test on w avoids
    // dividing by zero.
    label_->setScale(w * kScale > room_ && w > 0.f ? room_ / w : kScale);
}

void TapHint::showHint(bool untilJump) {
    untilJump_ = untilJump;
    setVisible(true);
    // Ends an earlier pulse, so repeated calls don't leave two fades competing for the opacity.
    label_->stopAllActions();
    label_->setOpacity(255);
    // A slow breath draws the eye without moving the text.
    label_->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::FadeTo::create(0.8f, kFaintest), eng::FadeTo::create(0.8f, 255))));
}

void TapHint::tapped() {
    // With untilJump set, a tap alone leaves the hint up and jumped has to clear it.
    if (!untilJump_) hideHint();
}

void TapHint::jumped() {
    hideHint();
}

void TapHint::hideHint() {
    untilJump_ = false;
    label_->stopAllActions();
    setVisible(false);
}

void TapHint::update(float) {
    const bool pad = eng::Director::getInstance()->isLastInputFromPad();
    if (pad == pad_) return;
    pad_ = pad;
    refresh();
}
