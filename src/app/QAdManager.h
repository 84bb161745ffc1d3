#pragma once
// The host's advertising: banner, full-screen video, rewarded video, offer wall and the
// privacy page. Stateless; a host without adverts makes every call a no-op and both
// availability queries false. Earned stars arrive as "RewardNotification" carrying the
// amount.

class QAdManager {
  public:
    static QAdManager* getInstance();

    void Init();
    void setBannerVisible(bool visible);
    void showVideo();
    void showPrivacyPolicy();
    bool isRewardedVideoAvailable();
    bool isOfferWallAvailable();
    void showRewardedVideo();
    void showOfferWall();

  private:
    QAdManager() = default;
};
