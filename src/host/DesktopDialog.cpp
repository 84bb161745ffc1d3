/*
 * Builds a modal panel of labels and coloured boxes, then turns touches and keys into one answer
 * code for its owner. build lays everything out once and keeps the button boxes, which drawing,
 * hit tests and the focus frame all share by index with the button list. Touches and keys each
 * take two steps: the press is remembered, and the matching release calls answer. From the first
 * answer on, further answers and keys are ignored. The panel does not remove itself; the handler
 * has to do that.
 */
#include "host/DesktopDialog.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Touch.h"
#include "host/HostEvents.h"

namespace host {

namespace {

constexpr float kMargin = 14.f;
constexpr float kGap = 10.f;
constexpr float kButtonHeight = 34.f;
constexpr float kMaxPanelWidth = 380.f;
constexpr float kMinPanelHeight = 110.f;

constexpr eng::Color4B kDim{0, 0, 0, 150};
constexpr eng::Color4B kPanel{38, 42, 52, 245};
constexpr eng::Color4B kButton{78, 84, 98, 255};
constexpr eng::Color4B kPositiveButton{58, 112, 196, 255};
constexpr eng::Color4B kFocusFrame{250, 214, 90, 255};
constexpr float kFocusBorder = 3.f;

// Shrinks a label that is wider than the room it has.
void fitWidth(eng::Label* label, float width) {
    const float w = label->getContentSize().width;
    // Labels are never enlarged. The test for w > 0 avoids a division by zero for an empty label
    // when a tiny window makes the room negative.
    if (w > width && w > 0.f) label->setScale(width / w);
}

float shownHeight(const eng::Label* label) {
    return label->getContentSize().height * label->getScaleY();
}

}  // namespace

DesktopDialog* DesktopDialog::create(const std::string& fontFile, const std::string& title,
                                     const std::string& message, std::vector<Button> buttons,
                                     AnswerHandler onAnswer) {
    return eng::createAutoreleased<DesktopDialog>(eng::initBy, [&](DesktopDialog& d) {
        return d.build(fontFile, title, message, std::move(buttons), std::move(onAnswer));
    });
}

bool DesktopDialog::build(const std::string& fontFile, const std::string& title,
                          const std::string& message, std::vector<Button> buttons,
                          AnswerHandler onAnswer) {
    if (!Layer::init()) return false;
    buttons_ = std::move(buttons);
    onAnswer_ = std::move(onAnswer);
    setTouchEnabled(true);

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addChild(eng::LayerColor::create(kDim, win.width, win.height), -1);

    // In a window 480 wide the panel gets its full 380, leaving 352 inside; at 300 wide it shrinks
    // to 272, leaving 244.
    const float panelWidth = std::min(kMaxPanelWidth, win.width - 2 * kMargin);
    const float inner = panelWidth - 2 * kMargin;

    title_ = eng::Label::createWithBMFont(fontFile, title, eng::TextHAlignment::CENTER);
    fitWidth(title_, inner);
    message_ = eng::Label::createWithBMFont(fontFile, message, eng::TextHAlignment::CENTER,
                                            static_cast<int>(inner));
    fitWidth(message_, inner);

    const float titleH = shownHeight(title_);
    const float messageH = shownHeight(message_);
    // Heights are taken after fitWidth, since a shrunk label needs less room. With buttons, a
    // title of 20 and a message of 40 give 14 + 20 + 10 + 40 + 10 + 34 + 14 = 142; without the
    // message the sum is 92 and the minimum of 110 applies.
    float panelHeight = kMargin + titleH + (messageH > 0.f ? kGap + messageH : 0.f) + kGap +
                        (buttons_.empty() ? 0.f : kButtonHeight) + kMargin;
    // max: in a window too low for the smallest box, clamp's bounds would cross.
    panelHeight = std::clamp(panelHeight, kMinPanelHeight,
                             std::max(kMinPanelHeight, win.height - 2 * kMargin));
    panelRect_ = eng::Rect((win.width - panelWidth) / 2, (win.height - panelHeight) / 2, panelWidth,
                           panelHeight);

    auto* panel = eng::LayerColor::create(kPanel, panelWidth, panelHeight);
    panel->setPosition(panelRect_.origin);
    addChild(panel);

    const float top = panelRect_.getMaxY() - kMargin;
    title_->setPosition(panelRect_.getMidX(), top - titleH / 2);
    addChild(title_, 1);
    const float buttonsTop = panelRect_.getMinY() + kMargin + kButtonHeight;
    const float messageTop = top - titleH - kGap;
    // Centred between the title and the button row, so any height added by the minimum is shared
    // above and below the message.
    message_->setPosition(panelRect_.getMidX(), (messageTop + buttonsTop) / 2);
    addChild(message_, 1);

    if (!buttons_.empty()) {
        // Starts without a size; setFocus sizes and places it. It lies below the button boxes
        // (order 1 against 2), so only its 3-unit rim shows.
        focusFrame_ = eng::LayerColor::create(kFocusFrame, 0.f, 0.f);
        addChild(focusFrame_, 1);
        const auto n = static_cast<float>(buttons_.size());
        // The buttons share the row equally after the gaps: three in 352 get (352 - 20) / 3, about
        // 110.7 each.
        const float width = (inner - (n - 1) * kGap) / n;
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            const eng::Rect r(
                panelRect_.getMinX() + kMargin + static_cast<float>(i) * (width + kGap),
                panelRect_.getMinY() + kMargin, width, kButtonHeight);
            buttonRects_.push_back(r);
            auto* box = eng::LayerColor::create(
                buttons_[i].code == kAlertPositive ? kPositiveButton : kButton, r.size.width,
                r.size.height);
            box->setPosition(r.origin);
            addChild(box, 2);
            auto* label = eng::Label::createWithBMFont(fontFile, buttons_[i].label,
                                                       eng::TextHAlignment::CENTER);
            fitWidth(label, width - 8.f);
            label->setPosition(r.getMidX(), r.getMidY());
            addChild(label, 3);
        }
        // Must follow the loop, because setFocus ignores an index that has no box yet.
        const int positive = buttonForKey(kAlertPositive);
        setFocus(positive >= 0 ? static_cast<std::size_t>(positive) : 0);
    }
    return true;
}

void DesktopDialog::setFocus(std::size_t index) {
    // Also covers a panel without buttons, where focusFrame_ is still null.
    if (index >= buttonRects_.size()) return;
    focused_ = index;
    const eng::Rect f = getFocusFrameRect();
    focusFrame_->changeWidthAndHeight(f.size.width, f.size.height);
    focusFrame_->setPosition(f.origin);
}

eng::Rect DesktopDialog::getFocusFrameRect() const {
    if (focused_ >= buttonRects_.size()) return eng::Rect::ZERO;
    const eng::Rect& r = buttonRects_[focused_];
    return {r.getMinX() - kFocusBorder, r.getMinY() - kFocusBorder, r.size.width + 2 * kFocusBorder,
            r.size.height + 2 * kFocusBorder};
}

eng::Rect DesktopDialog::getButtonRect(std::size_t index) const {
    return index < buttonRects_.size() ? buttonRects_[index] : eng::Rect::ZERO;
}

int DesktopDialog::buttonAt(const eng::Vec2& point) const {
    for (std::size_t i = 0; i < buttonRects_.size(); ++i) {
        if (buttonRects_[i].containsPoint(point)) return static_cast<int>(i);
    }
    return -1;
}

// The first button with the code wins. Failing that, a lone button stands in for any code, and
// with several buttons the result is -1.
int DesktopDialog::buttonForKey(std::int32_t wantedCode) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].code == wantedCode) return static_cast<int>(i);
    }
    return buttons_.size() == 1 ? 0 : -1;
}

// The flag is set before the handler runs, so a handler that calls answer again changes nothing.
// The code is passed on as given, without a check that a button carries it.
void DesktopDialog::answer(std::int32_t code) {
    if (answered_) return;
    answered_ = true;
    setTouchEnabled(false);
    // Kept alive through the handler, which usually removes this panel.
    eng::RefPtr<DesktopDialog> self(this);
    if (onAnswer_) onAnswer_(this, code);
}

void DesktopDialog::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    for (eng::Touch* t : touches) {
        event->claimTouch(t);
        // Only the first touch is followed until it ends or is cancelled; further fingers are
        // claimed but cannot answer. A press beside the buttons is followed too, with
        // pressedButton_ at -1, so sliding onto a button does not click it.
        if (pressedTouch_ < 0) {
            pressedTouch_ = t->getId();
            pressedButton_ = buttonAt(t->getLocation());
        }
    }
    event->stopPropagation();
}

void DesktopDialog::onTouchesMoved(const std::vector<eng::Touch*>&, eng::Event* event) {
    event->stopPropagation();
}

void DesktopDialog::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    event->stopPropagation();
    for (eng::Touch* t : touches) {
        if (t->getId() != pressedTouch_) continue;
        const int began = pressedButton_;
        // Cleared before answering, so the handler runs with no press pending and a release
        // elsewhere leaves the panel ready for the next one.
        pressedTouch_ = -1;
        pressedButton_ = -1;
        if (buttons_.empty()) {
            answer(0);
        } else if (began >= 0 && buttonAt(t->getLocation()) == began) {
            answer(buttons_[static_cast<std::size_t>(began)].code);
        }
        return;
    }
}

void DesktopDialog::onTouchesCancelled(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    event->stopPropagation();
    for (eng::Touch* t : touches) {
        if (t->getId() == pressedTouch_) {
            pressedTouch_ = -1;
            pressedButton_ = -1;
        }
    }
}

bool DesktopDialog::handleKey(int keyCode) {
    if (answered_) return false;
    const std::size_t n = buttons_.size();
    switch (keyCode) {
        case eng::kKeyRight:
        case eng::kKeyTab:
            if (n > 0) setFocus((focused_ + 1) % n);
            return n > 0;
        case eng::kKeyLeft:
        case eng::kKeyBackTab:
            // Adding n first keeps the unsigned index from dropping below zero: with three
            // buttons, Left from 0 gives (0 + 3 - 1) % 3 = 2.
            if (n > 0) setFocus((focused_ + n - 1) % n);
            return n > 0;
        case eng::kKeyEnter:
        case eng::kKeySpace:
        case eng::kKeyBack:
            // One slot holds the readied key, so a second answering key replaces the first: after
            // Enter down and Space down, letting go of Enter does nothing and letting go of Space
            // answers.
            readiedKey_ = keyCode;
            return true;
        default:
            return false;
    }
}

bool DesktopDialog::handleKeyReleased(int keyCode) {
    // The kKeyNone test keeps a release without a key from matching the empty slot.
    if (answered_ || keyCode == eng::kKeyNone || keyCode != readiedKey_) return false;
    readiedKey_ = eng::kKeyNone;
    if (buttons_.empty()) {
        answer(0);
        return true;
    }
    // The focus is read at the release, so moving it while Enter is held changes which button
    // answers. Back with several buttons and no negative one finds -1 and leaves the panel open.
    const int b =
        keyCode == eng::kKeyBack ? buttonForKey(kAlertNegative) : static_cast<int>(focused_);
    if (b < 0) return false;
    answer(buttons_[static_cast<std::size_t>(b)].code);
    return true;
}

}  // namespace host
