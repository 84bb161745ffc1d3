// Where the game scene's backdrop lives: created with the scene, prepared for every new
// level, scrolled with the camera. Until the themed backdrop is built it is an empty node
// at the bottom of the scene.

#include "engine/Node.h"
#include "game/GameScene.h"

void GameScene::CreateBackground() {
    background_ = eng::Node::create();
    addChild(background_, 0);
}

void GameScene::PrepareBackground(int world, int variant, int direction) {
    (void)world;
    (void)variant;
    (void)direction;
}

void GameScene::UpdateBackground(float delta) {
    (void)delta;
}
