#pragma once
// A host for tests: records every call with its arguments and answers from a script.
// Dialogs take the next scripted answer and rewarded videos and offer walls the next
// scripted reward; answers arrive as the usual events at the next drain of the main
// thread's queue, never inside the call that asked for them, as on a real host.
//
// Recorded calls are named after the host's Java methods ("show", "Init",
// "SetBannerVisible", "ReportScore", ..., and "openURL"), arguments as text in the
// order of the Java signature: texts as they are, booleans "true"/"false", numbers in
// their shortest decimal form.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/HostBackend.h"

namespace host {

class RecordingHost : public HostBackend {
  public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
        bool operator==(const Call&) const = default;
    };

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() {
        calls_.clear();
        alertKeys_.clear();
    }

    // Answer codes (2, 4, 8) for the next dialogs, in order. A dialog shown with no answer
    // left stays open: answerAlert delivers one later.
    void scriptAlertAnswers(std::vector<std::int32_t> codes);
    void answerAlert(std::int32_t code);
    std::size_t openAlerts() const { return openAlerts_; }

    void setRewardedVideoAvailable(bool available) { rewardedVideo_ = available; }
    void setOfferWallAvailable(bool available) { offerWall_ = available; }
    // Stars granted by the next rewarded videos and offer walls, in order; none: no reward.
    void scriptRewards(std::vector<std::int32_t> amounts);
    void setOpenURLResult(bool result) { openURLResult_ = result; }

    void showAlert(const std::string& title, const std::string& message,
                   const std::string& negative, const std::string& positive,
                   const std::string& neutral) override;
    // Recorded as "show"; the key rules of every dialog shown so far, in order, are kept
    // beside the calls.
    void showAlertWithKeys(const std::string& title, const std::string& message,
                           const std::string& negative, const std::string& positive,
                           const std::string& neutral, const AlertKeys& keys) override;
    const std::vector<AlertKeys>& alertKeys() const { return alertKeys_; }

    void initAds() override { record("Init"); }
    void setBannerVisible(bool visible) override;
    void showVideo() override { record("ShowVideo"); }
    void showPrivacyPolicy() override { record("ShowPrivacyPolicy"); }
    bool isRewardedVideoAvailable() override;
    bool isOfferWallAvailable() override;
    void showRewardedVideo() override;
    void showOfferWall() override;

    void signInUser() override { record("SignInUser"); }
    void showAchievements() override { record("ShowAchievements"); }
    void showLeaderboard(const std::string& leaderboardId) override;
    void reportScore(int score, const std::string& leaderboardId) override;
    void reportAchievement(const std::string& achievementId, float percent) override;

    bool openURL(const std::string& url) override;

  private:
    void record(std::string method, std::vector<std::string> args = {});
    void grantReward();

    std::vector<Call> calls_;
    std::vector<AlertKeys> alertKeys_;
    std::deque<std::int32_t> alertAnswers_;
    std::deque<std::int32_t> rewards_;
    std::size_t openAlerts_ = 0;
    bool rewardedVideo_ = false;
    bool offerWall_ = false;
    bool openURLResult_ = true;
};

}  // namespace host
