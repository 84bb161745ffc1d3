/*
 * Builds the splash scene and hands over to the menu. createScene wraps the layer in a scene; init
 * frees old textures, starts the music, asks for the menu's pictures and runs one action sequence
 * on the splash sprite. The last step of that sequence is a call to AnimationFinished, which
 * replaces the scene, so a variant whose sequence lacks `finished` would leave the player on the
 * splash.
 */
#include "app/SplashScene.h"

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "menu/MenuScene.h"
#include "progress/GameState.h"

using namespace eng;

Scene* SplashScene::createScene() {
    // The launch seeds the random source from the clock (or with --seed, for scripted runs).
    return createScene(Random::getInstance().nextInt(0, 2));
}

Scene* SplashScene::createScene(int variant) {
    SplashScene* layer = createAutoreleased<SplashScene>(variant);
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

bool SplashScene::init() {
    return init(Fade);
}

bool SplashScene::init(int chosen) {
    if (!Layer::init()) return false;
    // Before the splash picture loads: whatever the advert left behind goes.
    TextureCache::getInstance().removeUnusedTextures();
    if (GameState::getInstance().playMusic) {
        AudioEngine& audio = Audio::get();
        audio.setBackgroundMusicVolume(kMusicVolume);
        audio.playBackgroundMusic(kMusic, true);
    }
    const Size win = Director::getInstance()->getWinSize();
    black = LayerColor::create(Color4B(0, 0, 0, 255), win.width, win.height);
    addChild(black);
    splash = Sprite::create(kSplashImage);
    // The menu's pictures decode while the splash runs.
    TextureCache::getInstance().preloadImages(
        MenuScene::picturesFor(GameState::getInstance().themeName));
    // A number outside 0 to 2 becomes Fade: 7 gives the fade, not the roll-in. The `default` case
    // below is therefore reached only by RollIn.
    variant = chosen >= Fade && chosen <= RollIn ? chosen : Fade;

    const Vec2 centre(win.width / 2, win.height / 2);
    FiniteTimeAction* finished = CallFuncN::create(this, &SplashScene::AnimationFinished);
    FiniteTimeAction* sequence = nullptr;
    switch (variant) {
        case Fade:
            splash->setPosition(centre);
            splash->setOpacity(0);
            sequence = Sequence::create(FadeIn::create(1.f), DelayTime::create(1.f),
                                        FadeOut::create(1.f), finished);
            break;
        case Pop:
            splash->setPosition(centre);
            splash->setScale(0.f);
            // The pop lasts 0.5 + 1 + 0.5 + 0.1 = 2.1 seconds; the fade and the roll-in last 3
            // each.
            sequence = Sequence::create(
                EaseBackOut::create(ScaleTo::create(0.5f, 1.f)), DelayTime::create(1.f),
                EaseBackIn::create(ScaleTo::create(0.5f, 0.f)), DelayTime::create(0.1f), finished);
            break;
        default:
            // The sprite's centre starts half a window width outside the left edge: at x = -240 in
            // a window 480 wide. Spawn turns and moves it in the same second, which makes it roll.
            splash->setPosition(Vec2(-0.5f * win.width, 0.5f * win.height));
            sequence =
                Sequence::create(Spawn::create(EaseSineOut::create(RotateBy::create(1.f, 360.f)),
                                               EaseSineOut::create(MoveTo::create(1.f, centre))),
                                 DelayTime::create(1.f), FadeOut::create(1.f), finished);
            break;
    }
    addChild(splash);
    splash->runAction(sequence);
    return true;
}

void SplashScene::AnimationFinished(Node* sender) {
    if (sender) sender->setVisible(false);
    Director::getInstance()->replaceScene(MenuScene::createScene());
}
