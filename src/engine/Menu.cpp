/*
 * Follows one touch across the menu's items and turns it into selected, unselected and activate
 * calls. A press is held in tracking_, trackedId_ and selectedItem_: onTouchesBegan sets them, the
 * move and end handlers act only on the tracked touch, and releasePress drops them. tracking_ can
 * be true with no selected item, which is a finger that has slid off and may come back. Item calls
 * can run code that removes the menu, so handlers hold a reference to it meanwhile.
 */
#include "engine/Menu.h"

#include "engine/Director.h"

namespace eng {

Menu::Menu() = default;

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    // A failed init (a missing file) still gives an object, an empty one.
    return createAutoreleased<Menu>(initBy, [&](Menu& menu) {
        menu.initWithArray(items);
        return true;
    });
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray({item});
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    // Items are placed relative to the window's centre, since a layer's position is its lower-left
    // corner.
    setPosition(win.width * 0.5f, win.height * 0.5f);
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    enabled_ = true;
    setTouchEnabled(true);
    return true;
}

void Menu::setEnabled(bool enabled) {
    // Let go first, so the item loses its highlight and later moves of the same touch find nothing
    // tracked.
    if (!enabled) releasePress();
    enabled_ = enabled;
}

// Searches direct children from last to first, so of two overlapping items the later one wins.
// Children that are not menu items are passed over.
MenuItem* Menu::itemAt(const Vec2& worldPoint) const {
    const std::vector<Node*>& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() &&
            item->containsWorldPoint(worldPoint)) {
            return item;
        }
    }
    return nullptr;
}

const Touch* Menu::findTracked(const std::vector<Touch*>& touches) const {
    if (!tracking_) return nullptr;
    for (const Touch* touch : touches) {
        if (touch && touch->getId() == trackedId_) return touch;
    }
    return nullptr;
}

// The state is cleared before unselected runs, so code called from there sees no press, and the
// local reference keeps the item alive until it returns.
void Menu::releasePress() {
    tracking_ = false;
    RefPtr<MenuItem> item = std::move(selectedItem_);
    selectedItem_ = nullptr;
    if (item) item->unselected();
}

void Menu::onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {
    if (!enabled_ || tracking_) return;
    for (Touch* touch : touches) {
        if (!touch || touch->isFromKey()) continue;
        MenuItem* item = itemAt(touch->getLocation());
        if (!item) continue;
        tracking_ = true;
        trackedId_ = touch->getId();
        selectedItem_ = item;
        if (event) event->claimTouch(touch);
        // Taken before selected, whose override may drop the last other reference to this menu.
        RefPtr<Menu> keep(this);
        item->selected();
        return;
    }
}

void Menu::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    const Touch* touch = findTracked(touches);
    if (!touch) return;
    MenuItem* under = itemAt(touch->getLocation());
    // No change of item, including staying off all of them, so selected is not repeated on every
    // small move.
    if (under == selectedItem_.get()) return;
    RefPtr<Menu> keep(this);
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = under;
    if (under) under->selected();
}

void Menu::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    const Touch* touch = findTracked(touches);
    if (!touch) return;
    MenuItem* under = itemAt(touch->getLocation());
    RefPtr<Menu> keep(this);
    // The press is fully cleared before the item is told, so a handler that removes items or
    // disables the menu does not release it twice.
    RefPtr<MenuItem> item = std::move(selectedItem_);
    selectedItem_ = nullptr;
    tracking_ = false;
    if (!item) return;
    item->unselected();
    // Activates only if the touch ends on the item that was last selected. If it ends over B while
    // A is selected, with no move in between, A is unselected and neither is activated.
    if (under == item.get()) item->activate();
}

void Menu::onTouchesCancelled(const std::vector<Touch*>& touches, Event*) {
    if (!findTracked(touches)) return;
    RefPtr<Menu> keep(this);
    releasePress();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Done before removal, so the item is unselected while it is still a child.
    if (child && child == selectedItem_.get()) releasePress();
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    releasePress();
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    releasePress();
    Layer::onExit();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<Node*>& children = getChildren();
    // Starting at -padding cancels the one padding too many that the loop adds. Heights 40 and 60
    // with padding 10 give 110.
    float height = -padding;
    for (const Node* child : children) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    // y is the top edge of the next item. In the same example it starts at 55, the first centre is
    // 35, y drops to 5 and the second centre is -25. This takes the items to be anchored at their
    // centre, as MenuItem sets up.
    float y = height * 0.5f;
    for (Node* child : children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0.f, y - h * 0.5f);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<Node*>& children = getChildren();
    float width = -padding;
    for (const Node* child : children) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    // x is the left edge of the next item. Widths 40 and 60 with padding 10 start at -55 and give
    // centres at -35 and 25.
    float x = -width * 0.5f;
    for (Node* child : children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w * 0.5f, 0.f);
        x += w + padding;
    }
}

}  // namespace eng
