// The level-pack and level-selection screens of the menu scene: built by LevelScreens
// (progress/), on this scene.

#include "menu/MenuScene.h"

using namespace eng;

// Passes the level-pack and level-selection actions of the menu scene on to the object that
// getLevelScreens returns. Each method is a single call to the method of the same name there, and
// the tap handlers hand over their sender unchanged. No state is kept or changed on this side, so
// a change to how these screens move or react belongs in that object.
void MenuScene::MoveLevelPackMenuIn() {
    getLevelScreens().MoveLevelPackMenuIn();
}

void MenuScene::MoveLevelPackMenuOut() {
    getLevelScreens().MoveLevelPackMenuOut();
}

void MenuScene::MoveOriginalsLevelPackMenuIn() {
    getLevelScreens().MoveOriginalsLevelPackMenuIn();
}

void MenuScene::MoveOriginalsLevelPackMenuOut() {
    getLevelScreens().MoveOriginalsLevelPackMenuOut();
}

// The tap handlers here test neither leaving nor IsMenuLocked before the call, so a condition on a
// tap has to be checked by the called method.
void MenuScene::WiseTapped(Ref* sender) {
    getLevelScreens().WiseTapped(sender);
}

void MenuScene::NoviceTapped(Ref* sender) {
    getLevelScreens().NoviceTapped(sender);
}

void MenuScene::LevelPackBackTapped(Ref* sender) {
    getLevelScreens().LevelPackBackTapped(sender);
}

void MenuScene::EvolutionTapped(Ref* sender) {
    getLevelScreens().EvolutionTapped(sender);
}

void MenuScene::BeginningTapped(Ref* sender) {
    getLevelScreens().BeginningTapped(sender);
}

void MenuScene::OriginalsLevelPackBackTapped(Ref* sender) {
    getLevelScreens().OriginalsLevelPackBackTapped(sender);
}

void MenuScene::MoveLevelSelectionMenuIn() {
    getLevelScreens().MoveLevelSelectionMenuIn();
}

void MenuScene::MoveLevelSelectionMenuOut() {
    getLevelScreens().MoveLevelSelectionMenuOut();
}

void MenuScene::UpdateLevelSelection() {
    getLevelScreens().UpdateLevelSelection();
}

void MenuScene::LevelsNextTapped(Ref* sender) {
    getLevelScreens().LevelsNextTapped(sender);
}

void MenuScene::LevelsPreviousTapped(Ref* sender) {
    getLevelScreens().LevelsPreviousTapped(sender);
}

void MenuScene::LevelsBackTapped(Ref* sender) {
    getLevelScreens().LevelsBackTapped(sender);
}
