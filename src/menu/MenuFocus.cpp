/*
 * Keeps one button of the current screen focused and lets keys move that focus and press the
 * button. The buttons are collected afresh by ring() whenever they are needed, so a rebuilt screen
 * leaves no stale list behind. update() drops a focus whose button has left the running scene and
 * has Choose pick another, unless refused_ forbids it. A key going down in keyPressed records the
 * button in pressed_, and the same key coming up in keyReleased activates it. placeFrame turns
 * shown_ and focused_ into the visible frame.
 */
#include "menu/MenuFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"

using namespace eng;

namespace {

constexpr float kGap = 3.f;      // between the button and the frame
constexpr float kBorder = 3.f;   // the frame
constexpr float kOutline = 2.f;  // its outline, on both sides

}  // namespace

MenuFocus::Style MenuFocus::styleFor(const std::string& theme) {
    // The first colour is the frame and the second its outline; a theme name not listed here gets
    // the last pair.
    if (theme == "Futuristic") return {{0, 240, 255, 255}, {0, 40, 90, 200}};
    if (theme == "Doodle") return {{40, 70, 200, 255}, {255, 255, 255, 210}};
    if (theme == "Retro") return {{255, 255, 255, 255}, {0, 0, 0, 220}};
    return {{255, 222, 40, 255}, {110, 50, 0, 200}};
}

MenuFocus* MenuFocus::create(Node* screens, Style style, std::function<bool()> refused) {
    return createAutoreleased<MenuFocus>(
        initBy, [&](MenuFocus& f) { return f.build(screens, style, std::move(refused)); });
}

bool MenuFocus::build(Node* screens, Style style, std::function<bool()> refused) {
    if (!Layer::init()) return false;
    // A plain pointer that retains nothing, so the screens' node must outlive the use of this
    // layer.
    screens_ = screens;
    refused_ = std::move(refused);
    setTouchEnabled(true);
    frame_ = Node::create();
    // The four outline bars are added first, so the frame's bars draw over them. placeFrame relies
    // on this order and on every child being a LayerColor; the bars have no size until it runs.
    for (int i = 0; i < 8; ++i)
        frame_->addChild(LayerColor::create(i < 4 ? style.outer : style.inner, 0.f, 0.f));
    frame_->setVisible(false);
    addChild(frame_);
    scheduleUpdate();
    return true;
}

std::string MenuFocus::labelOf(const MenuItem* item) {
    // If the toggle has no selected item, item becomes null and the cast below yields null too,
    // giving an empty label.
    if (auto* toggle = dynamic_cast<const MenuItemToggle*>(item)) item = toggle->getSelectedItem();
    auto* sprite = dynamic_cast<const MenuItemSprite*>(item);
    if (!sprite || !sprite->getNormalImage()) return {};
    for (Node* n : sprite->getNormalImage()->getChildren())
        if (auto* label = dynamic_cast<Label*>(n)) return label->getString();
    return {};
}

// Built from two opposite corners; the min and abs keep the size positive even when a parent's
// negative scale swaps them.
Rect MenuFocus::worldBox(const MenuItem* item) {
    const Size size = item->getContentSize();
    const Vec2 a = item->convertToWorldSpace(Vec2::ZERO);
    const Vec2 b = item->convertToWorldSpace(Vec2(size.width, size.height));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

std::vector<MenuItem*> MenuFocus::ring() const {
    struct Entry {
        MenuItem* item;
        Rect box;
    };
    std::vector<Entry> entries;
    if (!screens_) return {};
    for (Node* child : screens_->getChildren()) {
        auto* holder = dynamic_cast<Menu*>(child);
        if (!holder || !holder->isVisible() || !holder->isEnabled()) continue;
        for (Node* n : holder->getChildren()) {
            auto* item = dynamic_cast<MenuItem*>(n);
            if (item && item->isVisible() && item->isEnabled())
                entries.push_back({item, worldBox(item)});
        }
    }
    // Rows from the top: a button joins the row of the one above it when their middles are
    // less than half the lower button's height apart; each row from the left.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.box.getMidY() > b.box.getMidY();
    });
    std::vector<MenuItem*> out;
    std::size_t rowStart = 0;
    // Runs one step past the end so that the last row is flushed too; the i == size test comes
    // first and keeps entries[i] from being read there. The distance is taken from the row's first
    // button, not from the previous one: with heights of 40 and middles at 300, 285 and 270, the
    // second joins (15 < 20) and the third starts a new row (30 >= 20).
    for (std::size_t i = 0; i <= entries.size(); ++i) {
        const bool rowEnds =
            i == entries.size() ||
            entries[rowStart].box.getMidY() - entries[i].box.getMidY() >=
                std::min(entries[rowStart].box.size.height, entries[i].box.size.height) / 2;
        if (!rowEnds) continue;
        std::stable_sort(
            entries.begin() + static_cast<std::ptrdiff_t>(rowStart),
            entries.begin() + static_cast<std::ptrdiff_t>(i),
            [](const Entry& a, const Entry& b) { return a.box.getMidX() < b.box.getMidX(); });
        for (std::size_t k = rowStart; k < i; ++k) out.push_back(entries[k].item);
        rowStart = i;
    }
    return out;
}

void MenuFocus::newScreen(std::string label) {
    letGoOfPress();
    focused_ = nullptr;
    // Turns off the nearest-button rule in Choose, since a position on the old screen means
    // nothing on the new one.
    hadFocus_ = false;
    wanted_ = std::move(label);
}

std::string MenuFocus::focusedLabel() const {
    return focused_ ? labelOf(focused_.get()) : std::string();
}

MenuItem* MenuFocus::getFocusedItem() const {
    return focused_.get();
}

bool MenuFocus::isFrameShown() const {
    return frame_->isVisible();
}

// Tries the wanted label, then the button nearest to lastBox_, then the first that is not "Back",
// then the first of all. With no buttons it returns before clearing wanted_, so the request waits
// until the screen has some. If several buttons carry the wanted label, the last in reading order
// wins.
void MenuFocus::Choose(const std::vector<MenuItem*>& buttons) {
    focused_ = nullptr;
    if (buttons.empty()) return;
    if (!wanted_.empty()) {
        for (MenuItem* item : buttons)
            if (labelOf(item) == wanted_) focused_ = item;
    }
    if (!focused_ && hadFocus_) {
        float best = std::numeric_limits<float>::max();
        for (MenuItem* item : buttons) {
            const Rect box = worldBox(item);
            const float dx = box.getMidX() - lastBox_.getMidX();
            const float dy = box.getMidY() - lastBox_.getMidY();
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                focused_ = item;
            }
        }
    }
    // A screen's Back button sits at its top, first in reading order; a screen is opened to
    // go on, so the focus starts on the first of its other buttons.
    for (MenuItem* item : buttons)
        if (!focused_ && labelOf(item) != "Back") focused_ = item;
    if (!focused_) focused_ = buttons.front();
    wanted_.clear();
    hadFocus_ = true;
}

void MenuFocus::Move(int step) {
    const std::vector<MenuItem*> buttons = ring();
    if (buttons.empty()) return;
    auto at = std::find(buttons.begin(), buttons.end(), focused_.get());
    if (at == buttons.end()) {
        Choose(buttons);
        return;
    }
    const auto n = static_cast<std::ptrdiff_t>(buttons.size());
    // Adding n keeps the left operand from going negative: with 3 buttons, stepping back from 0
    // gives (0 - 1 + 3) % 3 = 2.
    const std::ptrdiff_t i = ((at - buttons.begin()) + step + n) % n;
    focused_ = buttons[static_cast<std::size_t>(i)];
}

void MenuFocus::letGoOfPress() {
    // The members are cleared before unselected() runs, so the press is already over for anything
    // that call triggers, while the local reference keeps the item alive.
    RefPtr<MenuItem> item = std::move(pressed_);
    pressed_ = nullptr;
    pressedKey_ = kKeyNone;
    if (item && item->isSelected()) item->unselected();
}

bool MenuFocus::keyPressed(int keyCode) {
    int step = 0;
    switch (keyCode) {
        case kKeyRight:
        case kKeyDown:
        case kKeyTab:
            step = 1;
            break;
        case kKeyLeft:
        case kKeyUp:
        case kKeyBackTab:
            step = -1;
            break;
        case kKeyEnter:
        case kKeySpace:
            break;
        default:
            return false;
    }
    // Asked only for keys this class handles; returning false leaves the key to the caller.
    if (refused_ && refused_()) return false;
    const std::vector<MenuItem*> buttons = ring();
    if (buttons.empty()) return false;
    if (std::find(buttons.begin(), buttons.end(), focused_.get()) == buttons.end()) Choose(buttons);
    const bool wasShown = shown_;
    shown_ = true;
    // A moving key that finds the frame hidden only reveals it, whereas Enter or Space presses at
    // once. While a press is pending, a further Enter or Space is taken but starts no second one.
    if (step != 0) {
        if (wasShown) Move(step);
    } else if (!pressed_ && focused_) {
        pressed_ = focused_;
        pressedKey_ = keyCode;
        // Holds this layer until placeFrame below is done, in case selected() leads to its
        // release.
        RefPtr<MenuFocus> keep(this);
        pressed_->selected();
    }
    placeFrame();
    return true;
}

bool MenuFocus::keyReleased(int keyCode) {
    // Only the key that began the press can end it. The focus may have moved meanwhile; the button
    // pressed is still the one activated.
    if (!pressed_ || keyCode != pressedKey_) return false;
    RefPtr<MenuFocus> keep(this);
    RefPtr<MenuItem> item = pressed_;
    letGoOfPress();
    // The ring is read again because the button may have been hidden, disabled or removed while
    // the key was down; then the press ends without activating.
    const std::vector<MenuItem*> buttons = ring();
    const bool onShow = std::find(buttons.begin(), buttons.end(), item.get()) != buttons.end();
    if (onShow && !(refused_ && refused_())) item->activate();
    return true;
}

void MenuFocus::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    for (const Touch* t : touches)
        if (t && !t->isFromKey()) {
            shown_ = false;
            letGoOfPress();
        }
    placeFrame();
}

void MenuFocus::update(float) {
    // The reference keeps a removed button alive, so leaving the running scene is the sign that it
    // is gone.
    if (focused_ && !focused_->isRunning()) {
        focused_ = nullptr;
    }
    if (!focused_ && !(refused_ && refused_())) Choose(ring());
    if (pressed_ && !pressed_->isRunning()) letGoOfPress();
    placeFrame();
}

void MenuFocus::placeFrame() {
    const bool on = shown_ && focused_ && focused_->isRunning() && focused_->isVisible();
    frame_->setVisible(on);
    if (!on) return;
    const Rect box = worldBox(focused_.get());
    // Recorded only while the frame is on show; Choose measures distances from it.
    lastBox_ = box;
    // Only the corner is converted, the size stays in window units, so the frame fits as long as
    // this layer is not scaled.
    const Vec2 local = convertToNodeSpace(box.origin);
    const Rect f(local.x - kGap - kBorder, local.y - kGap - kBorder,
                 box.size.width + 2 * (kGap + kBorder), box.size.height + 2 * (kGap + kBorder));
    auto bars = [](const Rect& r, float b) {
        return std::vector<Rect>{{r.getMinX(), r.getMinY(), r.size.width, b},
                                 {r.getMinX(), r.getMaxY() - b, r.size.width, b},
                                 {r.getMinX(), r.getMinY() + b, b, r.size.height - 2 * b},
                                 {r.getMaxX() - b, r.getMinY() + b, b, r.size.height - 2 * b}};
    };
    const Rect outer(f.getMinX() - kOutline, f.getMinY() - kOutline, f.size.width + 2 * kOutline,
                     f.size.height + 2 * kOutline);
    // The outline bars are thicker than the frame's by kOutline on each side. For a button whose
    // left edge is at 50, the outline covers 42 to 49 and the frame 44 to 47, leaving 1 clear.
    std::vector<Rect> all = bars(outer, kBorder + 2 * kOutline);
    for (const Rect& r : bars(f, kBorder)) all.push_back(r);
    const auto& children = frame_->getChildren();
    for (std::size_t i = 0; i < children.size() && i < all.size(); ++i) {
        auto* bar = static_cast<LayerColor*>(children[i]);
        bar->changeWidthAndHeight(all[i].size.width, all[i].size.height);
        bar->setPosition(all[i].origin);
    }
}
