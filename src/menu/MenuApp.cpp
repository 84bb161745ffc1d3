/*
 * Brings the program up in a fixed order: main thread and settings first, then search paths, frame
 * rate and adverts, and last the menu scene, which is built once all of these are in place.
 */
#include "menu/MenuApp.h"

#include "app/QAdManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "host/MainThread.h"
#include "menu/MenuScene.h"
#include "progress/GameState.h"

bool MenuApp::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    host::bindMainThread();
    GameState::getInstance().LoadSettings();
    eng::FileUtils& files = eng::FileUtils::getInstance();
    for (const char* folder : {"Music", "Sound", "Levels"}) files.addSearchPath(folder);
    director->setAnimationInterval(1.0 / 60.0);
    QAdManager::getInstance()->Init();
    eng::Scene* scene = MenuScene::createScene();
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}
