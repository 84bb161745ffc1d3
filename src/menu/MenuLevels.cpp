// The level-pack and level-selection screens of the menu scene. For now each is a stand-in
// with a Start button (the current level of the chosen pack) and a Back button that leads
// where the finished screen's Back will.

#include "engine/Menu.h"
#include "menu/MenuScene.h"
#include "progress/GameState.h"

using namespace eng;

void MenuScene::MoveLevelPackMenuIn() {
    AddPlaceholderScreen(&MenuScene::LevelPackBackTapped, true);
}

void MenuScene::MoveLevelPackMenuOut() {
    MovePlaceholderScreenOut();
}

void MenuScene::MoveOriginalsLevelPackMenuIn() {
    AddPlaceholderScreen(&MenuScene::OriginalsLevelPackBackTapped, true);
}

void MenuScene::MoveOriginalsLevelPackMenuOut() {
    MovePlaceholderScreenOut();
}

void MenuScene::WiseTapped(Ref*) {}

void MenuScene::NoviceTapped(Ref*) {}

void MenuScene::LevelPackBackTapped(Ref*) {
    if (leaving || IsMenuLocked()) return;
    PlayClick();
    MoveLevelPackMenuOut();
    ChangeScreen(kToGameType, 0.45f);
}

void MenuScene::EvolutionTapped(Ref*) {}

void MenuScene::BeginningTapped(Ref*) {}

void MenuScene::OriginalsLevelPackBackTapped(Ref*) {
    if (leaving || IsMenuLocked()) return;
    PlayClick();
    MoveOriginalsLevelPackMenuOut();
    ChangeScreen(kToGameType, 0.45f);
}

void MenuScene::MoveLevelSelectionMenuIn() {
    AddPlaceholderScreen(&MenuScene::LevelsBackTapped, true);
}

void MenuScene::MoveLevelSelectionMenuOut() {
    MovePlaceholderScreenOut();
}

void MenuScene::UpdateLevelSelection() {}

void MenuScene::LevelsNextTapped(Ref*) {}

void MenuScene::LevelsPreviousTapped(Ref*) {}

void MenuScene::LevelsBackTapped(Ref*) {
    if (leaving || IsMenuLocked()) return;
    PlayClick();
    MoveLevelSelectionMenuOut();
    const bool levels = GameState::getInstance().gameType == GameType::Levels;
    ChangeScreen(levels ? kToLevelPacks : kLevelSelectionToGameType, 0.65f);
}
