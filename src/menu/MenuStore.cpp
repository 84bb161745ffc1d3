// The store screens of the menu scene: built by StoreScreens (progress/), on this scene.

#include <cstdint>
#include <string>

#include "engine/EventDispatcher.h"
#include "host/HostEvents.h"
#include "menu/MenuScene.h"

using namespace eng;

// Passes the store's taps and screen changes on to StoreScreens, which getStoreScreens makes when
// first needed. Only the way in from the main menu is handled by the scene itself, with its own
// lock test; the other handlers forward without one, and StoreScreens can ask its host through
// screenLocked and sceneLeaving.
void MenuScene::StoreTapped(Ref*) {
    if (leaving || isMenuLocked()) return;
    playClick();
    MoveMainMenuOut();
    changeScreen(kToStoreCategories, 0.65f);
}

void MenuScene::MoveStoreCategoriesMenuIn() {
    getStoreScreens().MoveStoreCategoriesMenuIn();
}

void MenuScene::MoveStoreCategoriesMenuOut() {
    getStoreScreens().MoveStoreCategoriesMenuOut();
}

void MenuScene::CategoryTapped(Ref* sender) {
    getStoreScreens().CategoryTapped(sender);
}

void MenuScene::FreeStarsTapped(Ref* sender) {
    getStoreScreens().FreeStarsTapped(sender);
}

void MenuScene::StoreBackTapped(Ref* sender) {
    getStoreScreens().StoreBackTapped(sender);
}

void MenuScene::MoveCategoryMenuIn() {
    getStoreScreens().MoveCategoryMenuIn();
}

void MenuScene::MoveCategoryMenuOut() {
    getStoreScreens().MoveCategoryMenuOut();
}

void MenuScene::SetStoreItem() {
    getStoreScreens().SetStoreItem();
}

void MenuScene::NextTapped(Ref* sender) {
    getStoreScreens().NextTapped(sender);
}

void MenuScene::PreviousTapped(Ref* sender) {
    getStoreScreens().PreviousTapped(sender);
}

void MenuScene::SelectBuyTapped(Ref* sender) {
    getStoreScreens().SelectBuyTapped(sender);
}

void MenuScene::CategoryBackTapped(Ref* sender) {
    getStoreScreens().CategoryBackTapped(sender);
}

bool MenuScene::CheckItemSelected(const std::string& id) {
    return getStoreScreens().CheckItemSelected(id);
}

void MenuScene::buyStoreItem() {
    // The positive answer is fixed here, so this may be called only once the player has confirmed.
    getStoreScreens().answerPurchase(host::kAlertPositive);
}

void MenuScene::RewardCallback(EventCustom* event) {
    if (!event || !event->getUserData()) return;
    // The user data has no type of its own: whoever sends the event must point it at a 32-bit
    // signed integer.
    const std::int32_t stars = *static_cast<const std::int32_t*>(event->getUserData());
    getStoreScreens().RewardCallback(stars);
}
