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

// Gives the store and level screens the layer, label measures, tap lock, dialogs and exits of the
// menu scene, so that they can build menus without being scenes themselves. Each of the two screen
// objects is made at its first request with this scene as its host, and the scene then keeps it
// and hands out the same one. Their calls come back through the overrides below, which mostly
// forward to members the scene's own screens use, so both kinds of screen share one lock, one
// pending transition and one pending dialog.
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

Layer* MenuScene::screenLayer() const {
    return menuLayer;
}

Size MenuScene::screenSize() const {
    return winSize();
}

float MenuScene::screenLabelLift() const {
    return labelLift;
}

float MenuScene::screenLabelInset() const {
    return labelInset;
}

std::string MenuScene::screenFont() const {
    return MenuFont();
}

ScreenButton MenuScene::addScreenButton(const std::string& text, const std::string& frame,
                                        bool fromRight, float labelScale, Tap tap) {
    ScreenButton b;
    Label* label = nullptr;
    Sprite* picture = makeButtonPicture(text, frame, fromRight, labelScale, &label);
    QMenuItemSprite* item = QMenuItemSprite::create(picture, nullptr, std::move(tap));
    b.item = item;
    b.label = label;
    b.w = picture->getContentSize().width;
    b.h = picture->getContentSize().height;
    b.menu = Menu::createWithItem(item);
    item->setPosition(Vec2::ZERO);
    // The holder gets no position here, so placing it is left to the caller, who finds the
    // picture's size in w and h.
    menuLayer->addChild(b.menu);
    return b;
}

bool MenuScene::screenLocked() const {
    // Two tests, because the lock lasts only as long as the action on menuLayer, while leaving
    // stays in force.
    return leaving || isMenuLocked();
}

bool MenuScene::sceneLeaving() const {
    return leaving;
}

void MenuScene::screenClick() const {
    playClick();
}

void MenuScene::screenChange(Transition code, float delay) {
    changeScreen(code, delay);
}

void MenuScene::screenDialog(AlertKind kind, const std::string& title, const std::string& message,
                             const std::string& positive, const std::string& negative,
                             const std::string& neutral) {
    openDialog(kind, title, message, positive, negative, neutral);
}

int MenuScene::pendingDialog() const {
    return pendingAlert;
}

void MenuScene::rebuildMenuScene() {
    leaveScene(1);
}

void MenuScene::startGame() {
    // The same exit chooseGameType takes; null, as no button was tapped.
    LevelsStartTapped(nullptr);
}

bool MenuScene::rewardedVideoAvailable() const {
    return QAdManager::getInstance()->isRewardedVideoAvailable();
}

bool MenuScene::offerWallAvailable() const {
    return QAdManager::getInstance()->isOfferWallAvailable();
}
