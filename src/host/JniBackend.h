#pragma once
// The host application's Java classes, reached through JNI. Every operation looks up its
// static method, converts its texts, calls, and deletes every local reference it made
// (the strings, then the class); a missing class or method makes it a silent no-op and a
// query false. A Java exception thrown by the host is cleared.
//
// Classes: the ad manager "com/qorvaplay/jni/AdManager", the game service
// "com/qorvaplay/jni/LeaderBoard", and in the engine's own Java package the alert class
// "org/rollvex/engine/AlertView" and the platform class "org/rollvex/engine/Platform"
// (static "openURL", "(Ljava/lang/String;)Z", given http and https links only).

#include "host/HostBackend.h"

namespace host {

class JniBackend : public HostBackend {
  public:
    static constexpr const char* kAlertClass = "org/rollvex/engine/AlertView";
    static constexpr const char* kPlatformClass = "org/rollvex/engine/Platform";
    static constexpr const char* kAdManagerClass = "com/qorvaplay/jni/AdManager";
    static constexpr const char* kLeaderBoardClass = "com/qorvaplay/jni/LeaderBoard";

    void showAlert(const std::string& title, const std::string& message,
                   const std::string& negative, const std::string& positive,
                   const std::string& neutral) override;

    void initAds() override;
    void setBannerVisible(bool visible) override;
    void showVideo() override;
    void showPrivacyPolicy() override;
    bool isRewardedVideoAvailable() override;
    bool isOfferWallAvailable() override;
    void showRewardedVideo() override;
    void showOfferWall() override;

    void signInUser() override;
    void showAchievements() override;
    void showLeaderboard(const std::string& leaderboardId) override;
    void reportScore(int score, const std::string& leaderboardId) override;
    void reportAchievement(const std::string& achievementId, float percent) override;

    bool openURL(const std::string& url) override;
};

}  // namespace host
