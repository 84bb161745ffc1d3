// What the store and level screens of progress/ use of the menu scene.

#include "app/QAdManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "menu/MenuScene.h"
#include "menu/QMenuItemSprite.h"
#include "progress/GameState.h"

using namespace eng;

StoreScreens& MenuScene::getStoreScreens() {
    if (!storeScreens)
        storeScreens = std::make_unique<StoreScreens>(static_cast<MenuScreenHost&>(*this));
    return *storeScreens;
}

LevelScreens& MenuScene::getLevelScreens() {
    if (!levelScreens)
        levelScreens = std::make_unique<LevelScreens>(static_cast<MenuScreenHost&>(*this));
    return *levelScreens;
}

Layer* MenuScene::ScreenLayer() const {
    return menuLayer;
}

Size MenuScene::ScreenSize() const {
    return WinSize();
}

float MenuScene::ScreenLabelLift() const {
    return labelLift;
}

float MenuScene::ScreenLabelInset() const {
    return labelInset;
}

std::string MenuScene::ScreenFont() const {
    return MenuFont();
}

ScreenButton MenuScene::AddScreenButton(const std::string& text, const std::string& frame,
                                        bool fromRight, float labelScale, Tap tap) {
    ScreenButton b;
    Label* label = nullptr;
    Sprite* picture = MakeButtonPicture(text, frame, fromRight, labelScale, &label);
    if (!picture) return b;
    QMenuItemSprite* item = QMenuItemSprite::create(picture, nullptr, std::move(tap));
    if (!item) return b;
    b.item = item;
    b.label = label;
    b.w = picture->getContentSize().width;
    b.h = picture->getContentSize().height;
    b.menu = Menu::createWithItem(item);
    item->setPosition(Vec2::ZERO);
    menuLayer->addChild(b.menu);
    return b;
}

bool MenuScene::ScreenLocked() const {
    return leaving || IsMenuLocked();
}

bool MenuScene::SceneLeaving() const {
    return leaving;
}

void MenuScene::ScreenClick() const {
    PlayClick();
}

void MenuScene::ScreenChange(Transition code, float delay) {
    ChangeScreen(code, delay);
}

void MenuScene::ScreenDialog(AlertKind kind, const std::string& title, const std::string& message,
                             const std::string& positive, const std::string& negative,
                             const std::string& neutral) {
    OpenDialog(kind, title, message, positive, negative, neutral);
}

int MenuScene::PendingDialog() const {
    return pendingAlert;
}

void MenuScene::RebuildMenuScene() {
    LeaveScene(1);
}

void MenuScene::StartGame() {
    LevelsStartTapped(nullptr);
}

bool MenuScene::RewardedVideoAvailable() const {
    return QAdManager::getInstance()->isRewardedVideoAvailable();
}

bool MenuScene::OfferWallAvailable() const {
    return QAdManager::getInstance()->isOfferWallAvailable();
}
