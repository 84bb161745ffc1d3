#pragma once
// Tappable items of a Menu. The menu calls selected() when a touch goes down on an item,
// unselected() when the touch leaves it or ends, and activate() when it ends on it (after
// unselected()). activate() calls the item's handler with the item as sender. Items anchor
// at their centre; their content size is their picture's.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"

namespace eng {

using MenuCallback = std::function<void(Ref* sender)>;

// A handler that calls a member function of `target` (which is not retained).
template <class T, class Base = T>
MenuCallback menuHandler(T* target, void (Base::*method)(Ref* sender)) {
    if (!target || !method) return {};
    return [target, method](Ref* sender) { (target->*method)(sender); };
}

class MenuItem : public Node {
  public:
    // Never null (nor is a MenuItemToggle).
    static MenuItem* create(MenuCallback callback = {});
    bool init() override;
    virtual bool initWithCallback(MenuCallback callback);

    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    const MenuCallback& getCallback() const { return callback_; }

    // True when the world point lies on the item's content rectangle.
    bool containsWorldPoint(const Vec2& worldPoint) const;

  protected:
    MenuItem();
    friend struct Creation;

    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item showing pictures (any nodes): the normal one, and, when given, a selected one
// while selected and a disabled one while disabled. The pictures are children anchored at
// their bottom-left corner at the item's origin.
class MenuItemSprite : public MenuItem {
  public:
    // selected and disabled may be null; null when normal is (a sprite's create never gives
    // none, so an item of a sprite made so needs no check).
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  MenuCallback callback = {});
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback = {});
    // false when there is no normal picture.
    virtual bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                      MenuCallback callback);

    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }
    // Replace a picture (null removes the selected or disabled one; the normal one stays).
    virtual void setNormalImage(Node* image);
    virtual void setSelectedImage(Node* image);
    virtual void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  protected:
    MenuItemSprite();
    friend struct Creation;
    void replaceImage(RefPtr<Node>& slot, Node* image, int zOrder);
    void updateImagesVisibility();

    RefPtr<Node> normal_;  // children of the item
    RefPtr<Node> selectedImage_;
    RefPtr<Node> disabled_;
};

// Holds sub-items and shows only the one at the selected index. A tap first advances the
// index (wrapping after the last), then calls the toggle's handler; selected()/unselected()
// are passed on to the sub-item on show, so their press feedback still works.
class MenuItemToggle : public MenuItem {
  public:
    template <class... Items>
    static MenuItemToggle* createWithCallback(MenuCallback callback, MenuItem* item,
                                              Items*... more) {
        return createWithCallback(std::move(callback),
                                  std::vector<MenuItem*>{item, static_cast<MenuItem*>(more)...});
    }
    static MenuItemToggle* createWithCallback(MenuCallback callback,
                                              const std::vector<MenuItem*>& items);
    static MenuItemToggle* create(MenuItem* item = nullptr);
    // Null items are skipped.
    using MenuItem::initWithCallback;
    virtual bool initWithCallback(MenuCallback callback, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    std::vector<MenuItem*> getSubItems() const {
        return std::vector<MenuItem*>(subItems_.begin(), subItems_.end());
    }
    // Out-of-range indices are ignored.
    void setSelectedIndex(std::size_t index);
    std::size_t getSelectedIndex() const { return selectedIndex_; }
    // nullptr when there are no sub-items.
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  protected:
    MenuItemToggle();
    friend struct Creation;
    void showSelected();

    std::vector<RefPtr<MenuItem>> subItems_;
    std::size_t selectedIndex_ = 0;
    MenuItem* shown_ = nullptr;  // the child on show
};

}  // namespace eng
