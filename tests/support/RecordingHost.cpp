/*
 * Plays the host for tests: calls are kept as a method name with text arguments, and alerts,
 * videos and offer walls are answered from queues scripted beforehand. Answers and rewards go
 * through postToMainThread instead of being delivered directly inside the call, so a test drains
 * the main thread before checking their effect.
 */
#include "support/RecordingHost.h"

#include <charconv>

#include "host/HostEvents.h"
#include "host/MainThread.h"

namespace host {

namespace {

std::string number(float f) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

const char* boolText(bool b) {
    return b ? "true" : "false";
}

}  // namespace

void RecordingHost::record(std::string method, std::vector<std::string> args) {
    calls_.push_back({std::move(method), std::move(args)});
}

void RecordingHost::scriptAlertAnswers(std::vector<std::int32_t> codes) {
    alertAnswers_.insert(alertAnswers_.end(), codes.begin(), codes.end());
}

void RecordingHost::answerAlert(std::int32_t code) {
    // With no alert open the answer is dropped, so the count cannot fall below zero.
    if (openAlerts_ == 0) return;
    --openAlerts_;
    postToMainThread([code] { deliverAlertAnswer(code); });
}

void RecordingHost::showAlert(const std::string& title, const std::string& message,
                              const std::string& negative, const std::string& positive,
                              const std::string& neutral) {
    record("show", {title, message, negative, positive, neutral});
    // Counted before the scripted answer is used, since answerAlert ignores a code while none is
    // open. With two codes scripted and three alerts shown, the third stays open until the test
    // answers it.
    ++openAlerts_;
    if (!alertAnswers_.empty()) {
        const std::int32_t code = alertAnswers_.front();
        alertAnswers_.pop_front();
        answerAlert(code);
    }
}

void RecordingHost::showAlertWithKeys(const std::string& title, const std::string& message,
                                      const std::string& negative, const std::string& positive,
                                      const std::string& neutral, const AlertKeys& keys) {
    // Only alerts shown with keys add an entry, so positions here need not match those of the
    // recorded "show" calls.
    alertKeys_.push_back(keys);
    showAlert(title, message, negative, positive, neutral);
}

void RecordingHost::setBannerVisible(bool visible) {
    record("SetBannerVisible", {boolText(visible)});
}

bool RecordingHost::isRewardedVideoAvailable() {
    record("GetRewardedVideoAvailable");
    return rewardedVideo_;
}

bool RecordingHost::isOfferWallAvailable() {
    record("GetOfferWallAvailable");
    return offerWall_;
}

void RecordingHost::scriptRewards(std::vector<std::int32_t> amounts) {
    rewards_.insert(rewards_.end(), amounts.begin(), amounts.end());
}

// Videos and offer walls share one queue: with 350 and 20 scripted, a video then an offer wall pay
// 350 and 20. Once it is empty, nothing is paid.
void RecordingHost::grantReward() {
    if (rewards_.empty()) return;
    const std::int32_t amount = rewards_.front();
    rewards_.pop_front();
    postToMainThread([amount] { deliverReward(amount); });
}

void RecordingHost::showRewardedVideo() {
    record("ShowRewardedVideo");
    grantReward();
}

void RecordingHost::showOfferWall() {
    record("ShowOfferWall");
    grantReward();
}

void RecordingHost::showLeaderboard(const std::string& leaderboardId) {
    record("ShowLeaderboard", {leaderboardId});
}

void RecordingHost::reportScore(int score, const std::string& leaderboardId) {
    record("ReportScore", {std::to_string(score), leaderboardId});
}

void RecordingHost::reportAchievement(const std::string& achievementId, float percent) {
    record("ReportAchievement", {achievementId, number(percent)});
}

bool RecordingHost::openURL(const std::string& url) {
    record("openURL", {url});
    return openURLResult_;
}

}  // namespace host
