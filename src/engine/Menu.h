#pragma once
// A touch-enabled layer holding MenuItems. It sits at the window centre unless placed
// elsewhere, and its items are laid out around its origin. One touch at a time is tracked:
// a touch that begins on an enabled, visible item (topmost first) is claimed from the
// layers below and selects the item; moving off unselects it, moving onto an item selects
// that one; ending on an item unselects it and then activates it; a cancelled touch only
// unselects. Touches that begin elsewhere pass on to the layers below, and so do touches a
// key stands in for (Touch::isFromKey): keys reach a menu's items through its screen's focus.

#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"

namespace eng {

class Menu : public Layer {
  public:
    // Never null; null items are skipped.
    static Menu* create();
    // Menu::create(a, b, c) and the traditional Menu::create(a, b, c, nullptr).
    template <class... Rest>
    static Menu* create(MenuItem* first, Rest... rest) {
        std::vector<MenuItem*> items{first};
        (items.push_back(static_cast<MenuItem*>(rest)), ...);
        return createWithArray(items);
    }
    // Null items are skipped.
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);

    bool init() override;
    virtual bool initWithArray(const std::vector<MenuItem*>& items);

    // A disabled menu ignores touches (a press in progress is let go, unselected).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The item under the tracked touch, or nullptr.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    // Column or row of the items around the origin, `padding` apart.
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontallyWithPadding(float padding);

    void onTouchesBegan(const std::vector<Touch*>& touches, Event* event) override;
    void onTouchesMoved(const std::vector<Touch*>& touches, Event* event) override;
    void onTouchesEnded(const std::vector<Touch*>& touches, Event* event) override;
    void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) override;

    // Removing the pressed item lets go of the press.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

  protected:
    Menu();
    friend struct Creation;
    // The topmost enabled, visible item under the world point, or nullptr.
    MenuItem* itemAt(const Vec2& worldPoint) const;
    const Touch* findTracked(const std::vector<Touch*>& touches) const;
    // Lets go of the press without activating anything.
    void releasePress();

    bool enabled_ = true;
    bool tracking_ = false;
    int trackedId_ = 0;
    RefPtr<MenuItem> selectedItem_;
};

}  // namespace eng
