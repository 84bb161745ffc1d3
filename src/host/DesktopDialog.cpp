/*
 * Builds a modal panel and turns clicks and keys into a single call of the owner's handler. build
 * lays out the texts first, because their heights decide the panel's, then places the buttons and
 * records their boxes in buttonRects_, which hit testing and the focus frame share with the
 * drawing. Touches and keys each work in two steps: the press is remembered in pressedTouch_ and
 * pressedButton_ or in readiedKey_, and the matching release goes to answer. There answered_
 * closes the panel to further answers before the handler runs.
 */
#include "host/DesktopDialog.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"
#include "host/HostEvents.h"

namespace host {

namespace {

constexpr float kMargin = 14.f;
constexpr float kGap = 10.f;
constexpr float kButtonHeight = 34.f;
constexpr float kPicturedButtonHeight = 40.f;
constexpr float kMaxPanelWidth = 380.f;
constexpr float kMinPanelHeight = 110.f;

constexpr eng::Color4B kDim{0, 0, 0, 150};
constexpr eng::Color4B kPanel{38, 42, 52, 245};
constexpr eng::Color4B kButton{78, 84, 98, 255};
constexpr eng::Color4B kPositiveButton{58, 112, 196, 255};
// The frame lies outside the button and takes 3 of the 10 units of kGap, which leaves 7 before the
// neighbouring button.
constexpr float kFocusBorder = 3.f;

// Shrinks a label that is wider than the room it has.
void fitWidth(eng::Label* label, float width) {
    const float w = label->getContentSize().width;
    if (w > width && w > 0.f) label->setScale(width / w);
}

// The content size leaves the label's scale out, so the layout has to multiply it in.
float shownHeight(const eng::Label* label) {
    return label->getContentSize().height * label->getScaleY();
}

}  // namespace

DesktopDialog* DesktopDialog::create(const std::string& fontFile, const std::string& title,
                                     const std::string& message, std::vector<Button> buttons,
                                     AnswerHandler onAnswer) {
    DialogStyle plain;
    plain.font = fontFile;
    return create(plain, title, message, std::move(buttons), std::move(onAnswer));
}

DesktopDialog* DesktopDialog::create(const DialogStyle& style, const std::string& title,
                                     const std::string& message, std::vector<Button> buttons,
                                     AnswerHandler onAnswer, DialogKeys keys) {
    // The lambda moves the buttons and the handler out of the arguments, so it is good for one run
    // only.
    return eng::createAutoreleased<DesktopDialog>(eng::initBy, [&](DesktopDialog& d) {
        return d.build(style, title, message, std::move(buttons), std::move(onAnswer), keys);
    });
}

// Stretches a sprite frame over r inside a holder node. A null result tells build to draw a plain
// box instead; it comes from an empty name, a frame still missing after the sheet was loaded, or a
// picture without size, which could not be divided by below.
eng::Node* DesktopDialog::picture(const DialogStyle& style, const std::string& frame,
                                  const eng::Rect& r, bool button) {
    if (frame.empty()) return nullptr;
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    if (!frames.getSpriteFrameByName(frame) && !style.sheet.empty())
        frames.addSpriteFramesWithFile(style.sheet);
    eng::SpriteFrame* f = frames.getSpriteFrameByName(frame);
    if (!f) return nullptr;
    auto* holder = eng::Node::create();
    holder->setPosition(r.origin);
    // A button is two halves of the picture, the right one mirrored: its round ends stay
    // round however wide the button is.
    const int parts = button ? 2 : 1;
    // For a button 170 wide each half gets 85: a picture 50 wide is scaled by 1.7, and the
    // mirrored half starts at x = 85.
    const float partWidth = r.size.width / static_cast<float>(parts);
    for (int i = 0; i < parts; ++i) {
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(f);
        const eng::Size size = sprite->getContentSize();
        if (size.width <= 0.f || size.height <= 0.f) return nullptr;
        sprite->setAnchorPoint(eng::Vec2(0.f, 0.f));
        sprite->setScaleX(partWidth / size.width);
        sprite->setScaleY(r.size.height / size.height);
        sprite->setPosition(static_cast<float>(i) * partWidth, 0.f);
        if (i == 1) sprite->setFlippedX(true);
        holder->addChild(sprite);
    }
    return holder;
}

bool DesktopDialog::build(const DialogStyle& style, const std::string& title,
                          const std::string& message, std::vector<Button> buttons,
                          AnswerHandler onAnswer, DialogKeys keys) {
    if (!Layer::init()) return false;
    buttons_ = std::move(buttons);
    onAnswer_ = std::move(onAnswer);
    pauseAnswersPositive_ = keys.pauseAnswersPositive;
    setTouchEnabled(true);

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addChild(eng::LayerColor::create(kDim, win.width, win.height), -1);

    const float panelWidth = std::min(kMaxPanelWidth, win.width - 2 * kMargin);
    const bool pictures = !style.panelFrame.empty();
    // The pictured panel's frame is drawn into its border: everything keeps clear of it.
    const float margin = pictures ? kMargin + 6.f : kMargin;
    const float inner = panelWidth - 2 * margin;
    const float textWidth = inner;
    const float buttonHeight = pictures ? kPicturedButtonHeight : kButtonHeight;

    auto makeLabel = [&](const std::string& text, float scale, int wrap) {
        // The wrap width is counted before scaling, so it is divided by the scale: 352 units at
        // scale 0.5 wrap at 704 and show as 352. The test keeps a zero scale out of the division.
        eng::Label* label =
            eng::Label::createWithBMFont(style.font, text, eng::TextHAlignment::CENTER,
                                         scale > 0.f ? static_cast<int>(wrap / scale) : wrap);
        label->setScale(scale);
        return label;
    };
    title_ = makeLabel(title, style.titleScale, 0);
    title_->setColor(style.textColor);
    fitWidth(title_, textWidth);
    message_ = makeLabel(message, style.messageScale, static_cast<int>(textWidth));
    message_->setColor(style.textColor);
    fitWidth(message_, textWidth);

    // Measured after fitWidth, which may have changed the scale.
    const float titleH = shownHeight(title_);
    const float messageH = shownHeight(message_);
    // With plain boxes, a title 24 high and a message 40 high this gives 14 + 24 + 50 + 10 + 34 +
    // 14 = 146. Without the message it is 96, which the clamp below raises to 110.
    float panelHeight = margin + titleH + (messageH > 0.f ? kGap + messageH : 0.f) + kGap +
                        (buttons_.empty() ? 0.f : buttonHeight) + margin;
    // max: in a window too low for the smallest box, clamp's bounds would cross.
    panelHeight = std::clamp(panelHeight, kMinPanelHeight,
                             std::max(kMinPanelHeight, win.height - 2 * kMargin));
    panelRect_ = eng::Rect((win.width - panelWidth) / 2, (win.height - panelHeight) / 2, panelWidth,
                           panelHeight);

    eng::Node* panel = picture(style, style.panelFrame, panelRect_, false);
    // Set from the picture actually found, while margin and button height were chosen from the
    // style's frame name. If the panel's picture is missing, the buttons are drawn plain too.
    pictured_ = panel != nullptr;
    if (!panel) {
        auto* box = eng::LayerColor::create(kPanel, panelWidth, panelHeight);
        box->setPosition(panelRect_.origin);
        panel = box;
    }
    addChild(panel);

    const float top = panelRect_.getMaxY() - margin;
    title_->setPosition(panelRect_.getMidX(), top - titleH / 2);
    addChild(title_, 1);
    const float buttonsTop = panelRect_.getMinY() + margin + buttonHeight;
    const float messageTop = top - titleH - kGap;
    // Centred between title and buttons, so height added by the minimum is shared above and below
    // the message.
    message_->setPosition(panelRect_.getMidX(), (messageTop + buttonsTop) / 2);
    addChild(message_, 1);

    if (!buttons_.empty()) {
        // The bars start without size; setFocus shapes them once the button boxes are known. They
        // sit at 4, above the button labels at 3 and the boxes at 2.
        focusFrame_ = eng::Node::create();
        for (int i = 0; i < 4; ++i)
            focusFrame_->addChild(eng::LayerColor::create(style.focusColor, 0.f, 0.f));
        addChild(focusFrame_, 4);
        const auto n = static_cast<float>(buttons_.size());
        // The gaps come off before dividing: two plain buttons in a panel 380 wide get (352 - 10)
        // / 2 = 171 each.
        const float width = (inner - (n - 1) * kGap) / n;
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            const eng::Rect r(
                panelRect_.getMinX() + margin + static_cast<float>(i) * (width + kGap),
                panelRect_.getMinY() + margin, width, buttonHeight);
            buttonRects_.push_back(r);
            const bool positive = buttons_[i].code == kAlertPositive;
            // A positive frame that is named but cannot be found gives a plain box, not the
            // ordinary button picture.
            eng::Node* box =
                pictured_ ? picture(style,
                                    positive && !style.positiveFrame.empty() ? style.positiveFrame
                                                                             : style.buttonFrame,
                                    r, true)
                          : nullptr;
            if (!box) {
                auto* plain = eng::LayerColor::create(positive ? kPositiveButton : kButton,
                                                      r.size.width, r.size.height);
                plain->setPosition(r.origin);
                box = plain;
            }
            addChild(box, 2);
            eng::Label* label = makeLabel(buttons_[i].label, style.buttonScale, 0);
            fitWidth(label, width - 16.f);
            label->setPosition(r.getMidX(), r.getMidY());
            addChild(label, 3);
        }
        // Must follow the loop, as setFocus ignores an index that has no entry in buttonRects_
        // yet.
        int first = keys.safeFocus ? buttonForKey(kAlertNegative) : -1;
        if (first < 0) first = buttonForKey(kAlertPositive);
        setFocus(first >= 0 ? static_cast<std::size_t>(first) : 0);
    }
    return true;
}

void DesktopDialog::setFocus(std::size_t index) {
    // Also covers a panel without buttons, where focusFrame_ is still null.
    if (index >= buttonRects_.size()) return;
    focused_ = index;
    const eng::Rect f = getFocusFrameRect();
    const float b = kFocusBorder;
    const eng::Rect bars[4] = {
        {f.getMinX(), f.getMinY(), f.size.width, b},
        {f.getMinX(), f.getMaxY() - b, f.size.width, b},
        {f.getMinX(), f.getMinY(), b, f.size.height},
        {f.getMaxX() - b, f.getMinY(), b, f.size.height},
    };
    // The children are the four LayerColor bars added in build, in the order bottom, top, left,
    // right; the cast relies on nothing else being added to focusFrame_.
    const auto& children = focusFrame_->getChildren();
    for (std::size_t i = 0; i < children.size() && i < 4; ++i) {
        auto* bar = static_cast<eng::LayerColor*>(children[i]);
        bar->changeWidthAndHeight(bars[i].size.width, bars[i].size.height);
        bar->setPosition(bars[i].origin);
    }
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

int DesktopDialog::buttonForKey(std::int32_t wantedCode) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].code == wantedCode) return static_cast<int>(i);
    }
    // A lone button stands in for a code it does not have; with two or more, a missing code gives
    // -1.
    return buttons_.size() == 1 ? 0 : -1;
}

void DesktopDialog::answer(std::int32_t code) {
    if (answered_) return;
    // Set before the handler runs, so a handler that calls answer again gets nowhere.
    answered_ = true;
    setTouchEnabled(false);
    // Kept alive through the handler, which usually removes this panel.
    eng::RefPtr<DesktopDialog> self(this);
    if (onAnswer_) onAnswer_(this, code);
}

void DesktopDialog::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    for (eng::Touch* t : touches) {
        event->claimTouch(t);
        // The finger a key stands in for (Space, pad A: at the window's centre, which may
        // fall on any button) presses nothing: the key itself answers the focused button.
        if (pressedTouch_ < 0 && !t->isFromKey()) {
            // Only the first finger is followed until it ends or is cancelled; others are claimed
            // but press nothing. A press beside the buttons is recorded too, with button -1,
            // because a panel without buttons closes on it.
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
        // Cleared before answering, and the loop returns straight afterwards: the handler may have
        // removed the panel, so its members must not be touched again.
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
        // Without this reset pressedTouch_ would stay taken and later fingers could press nothing.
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
        case eng::kKeyDown:
        case eng::kKeyTab:
            if (n > 0) setFocus((focused_ + 1) % n);
            return n > 0;
        case eng::kKeyLeft:
        case eng::kKeyUp:
        case eng::kKeyBackTab:
            // Adding n first keeps the unsigned index from dropping below zero: with three
            // buttons, 0 moves to (0 + 2) % 3 = 2.
            if (n > 0) setFocus((focused_ + n - 1) % n);
            return n > 0;
        case eng::kKeyPause:
            if (!pauseAnswersPositive_ || buttonForKey(kAlertPositive) < 0) return false;
            readiedKey_ = keyCode;
            return true;
        case eng::kKeyEnter:
        case eng::kKeySpace:
        case eng::kKeyBack:
            // A later answering key replaces the earlier one: with Enter and then Space held down,
            // only letting go of Space answers.
            readiedKey_ = keyCode;
            return true;
        default:
            return false;
    }
}

bool DesktopDialog::handleKeyReleased(int keyCode) {
    // The kKeyNone test matters once readiedKey_ has been reset to that value, which would
    // otherwise match.
    if (answered_ || keyCode == eng::kKeyNone || keyCode != readiedKey_) return false;
    readiedKey_ = eng::kKeyNone;
    if (buttons_.empty()) {
        answer(0);
        return true;
    }
    // Focus is read at the release, so moving it while Enter is held changes which button is
    // answered.
    int b = static_cast<int>(focused_);
    if (keyCode == eng::kKeyBack) b = buttonForKey(kAlertNegative);
    if (keyCode == eng::kKeyPause) b = buttonForKey(kAlertPositive);
    // Back on a panel with several buttons and no negative one ends here: the key is no longer
    // readied and the panel stays open.
    if (b < 0) return false;
    answer(buttons_[static_cast<std::size_t>(b)].code);
    return true;
}

}  // namespace host
