#pragma once
// What the game asks of its host: dialogs, adverts, the game service and opening links.
// The bridge classes (AlertView, QAdManager, QLeaderBoard) forward here. Three back ends
// exist: the Java host application over JNI, the desktop host (engine-drawn dialogs,
// local scores) and a recording host for tests.
//
// Operations are called on the game's main thread. Answers come back as the custom
// events "AlertViewNotification" and "RewardNotification" (see HostEvents.h).

#include <string>

namespace host {

class HostBackend {
  public:
    virtual ~HostBackend() = default;

    // A dialog with a button for each non-empty label.
    virtual void showAlert(const std::string& title, const std::string& message,
                           const std::string& negative, const std::string& positive,
                           const std::string& neutral) = 0;
    // What keys do in a dialog, where the host gives its buttons a focus (the desktop).
    struct AlertKeys {
        // The focus starts on the negative answer (else on the positive one): the positive
        // answer leaves, spends or discards something.
        bool safeFocus = false;
        // The pause key (gamepad Start) answers the positive button: a pause menu's resume.
        bool pauseAnswersPositive = false;
    };
    // The same dialog with those key rules; a host without a focus shows it as above.
    virtual void showAlertWithKeys(const std::string& title, const std::string& message,
                                   const std::string& negative, const std::string& positive,
                                   const std::string& neutral, const AlertKeys& keys) {
        (void)keys;
        showAlert(title, message, negative, positive, neutral);
    }

    virtual void initAds() = 0;
    virtual void setBannerVisible(bool visible) = 0;
    virtual void showVideo() = 0;
    virtual void showPrivacyPolicy() = 0;
    virtual bool isRewardedVideoAvailable() = 0;
    virtual bool isOfferWallAvailable() = 0;
    virtual void showRewardedVideo() = 0;
    virtual void showOfferWall() = 0;

    virtual void signInUser() = 0;
    virtual void showAchievements() = 0;
    virtual void showLeaderboard(const std::string& leaderboardId) = 0;
    virtual void reportScore(int score, const std::string& leaderboardId) = 0;
    virtual void reportAchievement(const std::string& achievementId, float percent) = 0;

    // Hands a link to the system's browser; true when it was handed over.
    virtual bool openURL(const std::string& url) = 0;
};

// The back end in use: the one installed with setBackend, else the JNI back end when the
// process has a Java VM, else the desktop host.
HostBackend& backend();
// Installs a back end (not owned; it must outlive its use); nullptr restores the default.
void setBackend(HostBackend* backend);

}  // namespace host
