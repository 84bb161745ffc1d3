#pragma once
// The store's two screens in the menu scene: the categories of the store description with
// the free-stars button, and the item screen that pages through one category's items and
// buys or selects them. The menu scene's operations of the same names call these.
//
// A purchase is made at most once per confirmation: the item is remembered when "Buy" is
// tapped, a second "Buy" is refused while that confirmation is open, and "Yes" buys only
// when the item screen is still on show, the stars still suffice and the item is not yet
// owned. The stars spent and the item granted reach the disk in one flush.

#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "progress/MenuScreenHost.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace eng {
class Label;
class Menu;
class Sprite;
}  // namespace eng

class StoreScreens {
  public:
    // Reads the store description (Store_Android.xml), once for every visit of the store.
    explicit StoreScreens(MenuScreenHost& host);
    ~StoreScreens();

    void MoveStoreCategoriesMenuIn();
    void MoveStoreCategoriesMenuOut();
    void CategoryTapped(eng::Ref* sender);
    void FreeStarsTapped(eng::Ref* sender);
    void StoreBackTapped(eng::Ref* sender);
    void MoveCategoryMenuIn();
    void MoveCategoryMenuOut();
    void SetStoreItem();
    void NextTapped(eng::Ref* sender);
    void PreviousTapped(eng::Ref* sender);
    void SelectBuyTapped(eng::Ref* sender);
    void CategoryBackTapped(eng::Ref* sender);
    bool CheckItemSelected(const std::string& id) const;
    // Every answer to the purchase confirmation; only the positive one buys.
    void answerPurchase(int answer);
    // A reward of `stars` from a rewarded video or the offer wall.
    void RewardCallback(int stars);
    // The menu scene rebuilt its screen layer: the category buttons are gone.
    void forgetCategoryMenus();
    // The menu scene goes: the description, the item on show and the buttons go with it.
    void forgetStore();

    // What tests look at and set.
    bool isItemScreenLive() const;
    const tinyxml2::XMLDocument* getStoreDocument() const { return document_.get(); }
    // A theme was selected since the store was opened: leaving it rebuilds the menu.
    void setThemeChanged(bool changed) { themeChanged_ = changed; }
    eng::Sprite* getPicture() const { return picture_.get(); }
    eng::Label* getSelectBuyLabel() const { return selectBuyLabel_.get(); }
    eng::Menu* getSelectBuyMenu() const { return selectBuyMenu_.get(); }
    eng::Menu* getNextMenu() const { return nextMenu_.get(); }
    eng::Menu* getPreviousMenu() const { return previousMenu_.get(); }
    eng::Label* getStarBalance() const { return starBalance_.get(); }
    eng::Label* getTokenBalance() const { return tokenBalance_.get(); }
    eng::Label* getFirstText() const { return firstText_.get(); }
    eng::Label* getSecondText() const { return secondText_.get(); }

  private:
    void Buy(tinyxml2::XMLElement* element);

    MenuScreenHost& host_;
    std::unique_ptr<tinyxml2::XMLDocument> document_;
    // The item on show in the item screen, and the category buttons of the categories screen.
    tinyxml2::XMLElement* item_ = nullptr;
    std::vector<eng::RefPtr<eng::Menu>> categoryMenus_;
    bool themeChanged_ = false;
    // Categories screen.
    eng::RefPtr<eng::Menu> freeStarsMenu_, storeBackMenu_;
    // Item screen; kept so that a late answer finds the widgets, live or not.
    eng::RefPtr<eng::Menu> nextMenu_, previousMenu_, categoryBackMenu_, selectBuyMenu_;
    eng::RefPtr<eng::Sprite> panel_, picture_;
    eng::RefPtr<eng::Label> selectBuyLabel_, starBalance_, tokenBalance_, firstText_, secondText_;
    bool itemScreenShown_ = false;
    // The item "Buy" was tapped on, while its confirmation is open.
    tinyxml2::XMLElement* pendingPurchase_ = nullptr;
};
