/*
 * Gives menu items their state, hit test and callback, with two ways of showing that state. The
 * base class holds the enabled and selected flags; the sprite and toggle versions call it first
 * and then bring their children into line. MenuItemSprite keeps up to three images as children and
 * switches their visibility. MenuItemToggle has one sub-item at a time as its child and moves to
 * the next on activation, before the callback runs.
 */
#include "engine/MenuItem.h"

namespace eng {

// --- MenuItem ---------------------------------------------------------------------------

MenuItem::MenuItem() = default;

MenuItem* MenuItem::create(MenuCallback callback) {
    // A failed init (a missing file) still gives an object, an empty one.
    return createAutoreleased<MenuItem>(initBy, [&](MenuItem& item) {
        item.initWithCallback(std::move(callback));
        return true;
    });
}

bool MenuItem::init() {
    return initWithCallback({});
}

bool MenuItem::initWithCallback(MenuCallback callback) {
    // The fields are set after Node::init and the flags are reset, so an item starts out enabled
    // and unselected.
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    callback_ = std::move(callback);
    enabled_ = true;
    selected_ = false;
    return true;
}

// Needs both an enabled item and a callback; otherwise the call does nothing.
void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The handler may tear down the screen holding this item; keep both alive meanwhile.
    RefPtr<MenuItem> keep(this);
    MenuCallback callback = callback_;
    callback(this);
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

// Tests in the item's own space, so its position, scale and rotation are taken into account by the
// conversion. The area is the content size, whatever the children cover.
bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(Vec2::ZERO, contentSize_).containsPoint(local);
}

// --- MenuItemSprite ---------------------------------------------------------------------

MenuItemSprite::MenuItemSprite() = default;

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       MenuCallback callback) {
    // Passes on the init result, unlike MenuItem::create, because a sprite item without a normal
    // image counts as failed.
    return createAutoreleased<MenuItemSprite>(initBy, [&](MenuItemSprite& item) {
        return item.initWithNormalSprite(normal, selected, disabled, std::move(callback));
    });
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          MenuCallback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    if (!normal) return false;
    // The normal image goes first because it sets the item's content size; the other two may be
    // null.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image, int zOrder) {
    // Setting the same image again must not go on, as it would be removed with cleanup and added
    // back.
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    // The slot takes its reference before addChild, and a null image simply leaves it empty.
    slot = RefPtr<Node>(image);
    if (image) {
        // Puts the image's lower-left corner at its position, so an image left at (0, 0) starts at
        // the item's own corner.
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        addChild(image, zOrder);
    }
}

// Null is ignored, so a normal image once set can be replaced but not taken away. Its size becomes
// the touch area, which larger selected or disabled images do not change.
void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) return;
    replaceImage(normal_, image, 0);
    setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image, 0);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, 0);
    updateImagesVisibility();
}

// Picks one state to show and falls back to the normal image when the wanted one is absent. A
// disabled item with no disabled image shows the normal one, even if it is selected and has a
// selected image. Must run after each change to a flag or a slot.
void MenuItemSprite::updateImagesVisibility() {
    const bool showDisabled = !enabled_ && disabled_;
    const bool showSelected = enabled_ && selected_ && selectedImage_;
    if (normal_) normal_->setVisible(!showDisabled && !showSelected);
    if (selectedImage_) selectedImage_->setVisible(showSelected);
    if (disabled_) disabled_->setVisible(showDisabled);
}

void MenuItemSprite::selected() {
    // The flag has to change first, since the visibility is worked out from it.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// --- MenuItemToggle ---------------------------------------------------------------------

MenuItemToggle::MenuItemToggle() = default;

MenuItemToggle* MenuItemToggle::createWithCallback(MenuCallback callback,
                                                   const std::vector<MenuItem*>& items) {
    // A failed init (a missing file) still gives an object, an empty one.
    return createAutoreleased<MenuItemToggle>(initBy, [&](MenuItemToggle& toggle) {
        toggle.initWithCallback(std::move(callback), items);
        return true;
    });
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
    return createWithCallback({}, std::vector<MenuItem*>{item});
}

bool MenuItemToggle::initWithCallback(MenuCallback callback, const std::vector<MenuItem*>& items) {
    if (!MenuItem::initWithCallback(std::move(callback))) return false;
    for (MenuItem* item : items) addSubItem(item);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    subItems_.emplace_back(item);
    // The first item added goes on show at once, so a toggle with items has a valid index and a
    // size.
    if (subItems_.size() == 1) {
        selectedIndex_ = 0;
        showSelected();
    }
}

// Gives null while there are no sub-items, as index 0 is then out of range.
MenuItem* MenuItemToggle::getSelectedItem() const {
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_] : nullptr;
}

void MenuItemToggle::setSelectedIndex(std::size_t index) {
    if (index >= subItems_.size()) return;
    // The same index is skipped only if something is on show already.
    if (index == selectedIndex_ && shown_) return;
    selectedIndex_ = index;
    showSelected();
}

// Swaps the child on show for the one at selectedIndex_. The old one is unselected and detached
// before the new one is looked up, so an empty toggle ends with nothing shown.
void MenuItemToggle::showSelected() {
    if (shown_) {
        // Without cleanup: a sub-item off show keeps its actions for when it returns.
        if (shown_->isSelected()) shown_->unselected();
        removeChild(shown_, false);
        shown_ = nullptr;
    }
    MenuItem* item = getSelectedItem();
    if (!item) return;
    const Size size = item->getContentSize();
    // The toggle takes the sub-item's size, so its touch area changes with the state on show.
    setContentSize(size);
    addChild(item);
    // The centre is right for an item with a middle anchor, which then fills the toggle exactly.
    item->setPosition(size.width * 0.5f, size.height * 0.5f);
    shown_ = item;
    // A swap during a press hands the highlight on to the new sub-item.
    if (selected_) item->selected();
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    if (!subItems_.empty()) {
        // Steps to the next state and wraps round: with two sub-items, index 1 goes to (1 + 1) % 2
        // = 0. This comes before the callback, so the handler reads the new index. It also happens
        // when there is no callback.
        selectedIndex_ = (selectedIndex_ + 1) % subItems_.size();
        showSelected();
    }
    // Runs the toggle's own callback with the toggle as sender; the sub-item's activate is not
    // called.
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (shown_) shown_->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (shown_) shown_->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Covers the sub-items off show as well, so whichever comes up next already has the right
    // state.
    for (MenuItem* item : subItems_) item->setEnabled(enabled);
}

}  // namespace eng
