// Where the game scene's backdrop lives: the theme's BackgroundNode, created with the
// scene at the bottom of its tree, prepared for every new level (in the variant drawn for
// it, passing the ball's direction along) and scrolled with the camera.

#include "background/BackgroundNode.h"
#include "game/GameScene.h"

std::vector<std::string> GameScene::picturesFor(const std::string& themeName) {
    const int world = tiles::worldForTheme(themeName);
    std::vector<std::string> pictures{themeName + "Foreground.png",
                                      BackgroundNode::ImageFileFor(world, 1)};
    if (BackgroundNode::ImageFileFor(world, 2) != pictures.back())
        pictures.push_back(BackgroundNode::ImageFileFor(world, 2));
    pictures.push_back(themeName + "GameFont.png");
    pictures.push_back(themeName + "SpriteSheet.png");
    return pictures;
}

void GameScene::createBackground() {
    background_ = BackgroundNode::create();
    addChild(background_, 0);
}

void GameScene::prepareBackground(int world, int variant, int direction) {
    if (auto* bg = static_cast<BackgroundNode*>(background_))
        bg->PrepareBackground(static_cast<Worlds>(world), variant, direction);
}

void GameScene::updateBackground(float delta) {
    if (auto* bg = static_cast<BackgroundNode*>(background_)) bg->UpdateBackground(delta);
}
