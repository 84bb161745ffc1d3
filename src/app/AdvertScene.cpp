/*
 * Stacks a black backdrop, the advert picture and a black cover, and does all the timing on the
 * cover, so the picture itself never changes. Left alone, the cover's sequence runs to its end; a
 * finished touch swaps it for a shorter one. Both end in FadeInFinished, which replaces the scene.
 */
#include "app/AdvertScene.h"

#include "app/QNewsManager.h"
#include "app/SplashScene.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace eng;

Scene* AdvertScene::createScene() {
    AdvertScene* layer = createAutoreleased<AdvertScene>();
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

bool AdvertScene::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    leaving = false;

    advertSprite = QNewsManager::getInstance()->GetAdSprite();
    // The splash's picture decodes while the advert shows (the splash's first frame would
    // otherwise wait for it).
    TextureCache::getInstance().preloadImages({SplashScene::kSplashImage});
    const Size win = Director::getInstance()->getWinSize();
    const Color4B black(0, 0, 0, 255);
    advertCover = LayerColor::create(black, win.width, win.height);
    backdrop = LayerColor::create(black, win.width, win.height);
    advertSprite->setPosition(Vec2(win.width / 2, win.height / 2));
    advertCover->setPosition(Vec2::ZERO);
    // The backdrop keeps black whatever part of the window the picture leaves bare.
    addChild(backdrop, 0);
    addChild(advertSprite, 1);
    addChild(advertCover, 2);

    // Fading the cover out reveals the advert, and fading it in hides it again.
    advertCover->runAction(
        Sequence::create(FadeOut::create(kFadeSeconds), DelayTime::create(kShowSeconds),
                         FadeIn::create(kFadeSeconds), DelayTime::create(kSettleSeconds),
                         CallFunc::create(this, &AdvertScene::FadeInFinished)));
    return true;
}

void AdvertScene::onTouchesEnded(const std::vector<Touch*>&, Event*) {
    // Later touches stop here, since restarting the fade would put off the splash.
    if (leaving) return;
    leaving = true;
    // The running sequence must end first, or its fades would compete with the new one. A tap at 1
    // s then hands over at about 1.55 s.
    advertCover->stopAllActions();
    advertCover->runAction(Sequence::create(FadeIn::create(kFadeSeconds),
                                            DelayTime::create(kSettleSeconds),
                                            CallFunc::create(this, &AdvertScene::FadeInFinished)));
}

void AdvertScene::FadeInFinished() {
    if (handedOver) return;
    handedOver = true;
    Director::getInstance()->replaceScene(SplashScene::createScene());
}
