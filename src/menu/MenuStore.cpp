// The store screens of the menu scene. For now the categories screen is a stand-in with a
// Back button; rewards are credited in full.

#include <cstdint>
#include <string>

#include "engine/AudioEngine.h"
#include "engine/EventDispatcher.h"
#include "engine/Menu.h"
#include "menu/MenuScene.h"
#include "progress/GameState.h"

using namespace eng;

void MenuScene::StoreTapped(Ref*) {
    if (leaving || IsMenuLocked()) return;
    PlayClick();
    MoveMainMenuOut();
    ChangeScreen(kToStoreCategories, 0.65f);
}

void MenuScene::MoveStoreCategoriesMenuIn() {
    AddPlaceholderScreen(&MenuScene::StoreBackTapped, false);
}

void MenuScene::MoveStoreCategoriesMenuOut() {
    MovePlaceholderScreenOut();
    categoryMenus.clear();
}

void MenuScene::CategoryTapped(Ref*) {}

void MenuScene::FreeStarsTapped(Ref*) {}

void MenuScene::StoreBackTapped(Ref*) {
    if (leaving || IsMenuLocked()) return;
    PlayClick();
    MoveStoreCategoriesMenuOut();
    ChangeScreen(kStoreToMain, 0.65f);
}

void MenuScene::MoveCategoryMenuIn() {
    AddPlaceholderScreen(&MenuScene::CategoryBackTapped, false);
}

void MenuScene::MoveCategoryMenuOut() {
    MovePlaceholderScreenOut();
}

void MenuScene::SetStoreItem() {}

void MenuScene::NextTapped(Ref*) {}

void MenuScene::PreviousTapped(Ref*) {}

void MenuScene::SelectBuyTapped(Ref*) {}

void MenuScene::CategoryBackTapped(Ref*) {
    if (leaving || IsMenuLocked()) return;
    PlayClick();
    if (themeChanged) {
        LeaveScene(1);
        return;
    }
    MoveCategoryMenuOut();
    ChangeScreen(kCategoryToStore, 0.65f);
}

bool MenuScene::CheckItemSelected(const std::string& id) {
    const GameState& state = GameState::getInstance();
    if (id.rfind("Theme", 0) == 0) return id.substr(5) == state.themeName;
    if (id.rfind("Ball", 0) == 0) {
        const char digit = id.size() > 4 ? id[4] : '0';
        const int ball = digit >= '0' && digit <= '9' ? digit - '0' : 0;
        return ball == state.ballNo;
    }
    return false;
}

void MenuScene::BuyStoreItem() {}

void MenuScene::RewardCallback(EventCustom* event) {
    if (!event || !event->getUserData()) return;
    const std::int32_t stars = *static_cast<const std::int32_t*>(event->getUserData());
    GameState& state = GameState::getInstance();
    state.BuyStars(stars);
    if (state.playSound) Audio::get().playEffect("BlueStarCollect.wav", false, 1.f, 0.f, 1.f);
    OpenDialog(kAlertNone, "Free Stars!",
               "Congratulations, you have earned " + std::to_string(stars) + " stars!", "Ok");
}
