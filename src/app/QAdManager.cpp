/*
 * Passes each advert request straight to the current host back end and keeps no state of its own;
 * rewards come back the other way, from Java through the JNI entry point to the host's event
 * delivery.
 */
#include "app/QAdManager.h"

#include "host/HostBackend.h"
#include "host/HostEvents.h"

QAdManager* QAdManager::getInstance() {
    // Never deleted, so the pointer stays valid until the process ends.
    static QAdManager* instance = new QAdManager;
    return instance;
}

void QAdManager::Init() {
    host::backend().initAds();
}
void QAdManager::setBannerVisible(bool visible) {
    host::backend().setBannerVisible(visible);
}
void QAdManager::showVideo() {
    host::backend().showVideo();
}
void QAdManager::showPrivacyPolicy() {
    host::backend().showPrivacyPolicy();
}
bool QAdManager::isRewardedVideoAvailable() {
    return host::backend().isRewardedVideoAvailable();
}
bool QAdManager::isOfferWallAvailable() {
    return host::backend().isOfferWallAvailable();
}
void QAdManager::showRewardedVideo() {
    host::backend().showRewardedVideo();
}
void QAdManager::showOfferWall() {
    host::backend().showOfferWall();
}

// The Android host's entry point; a desktop build without the JNI back end has none.
#if ROLLVEX_JNI
#include <jni.h>

// The JVM finds this function by its name, which spells out the Java package, class and method;
// renaming either side alone breaks the link.
extern "C" JNIEXPORT void JNICALL Java_com_qorvaplay_jni_AdManager_onRewarded(JNIEnv*, jclass,
                                                                              jint amount) {
    host::deliverReward(amount);
}
#endif
