// The bridges over the recording host, and how answers reach the main thread.

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "app/AlertView.h"
#include "app/QAdManager.h"
#include "app/QLeaderBoard.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "host/HostEvents.h"
#if ROLLVEX_JNI
#include "host/JniHelper.h"
#endif
#include "host/MainThread.h"
#include "support/RecordingHost.h"

namespace {

using Call = host::RecordingHost::Call;

// Runs the app's bridge classes against a recording backend. Outgoing calls are logged in rec at
// once, while answers and rewards come back as custom events when the main thread queue is
// drained, and the listeners collect their numbers in alerts and rewards. The backend and the
// dispatcher are shared by the process, so TearDown must detach both.
class Bridges : public ::testing::Test {
  protected:
    void SetUp() override {
        // The backend is handed over as a plain pointer to a member, so it has to be taken out
        // again before the fixture is destroyed.
        host::setBackend(&rec);
        auto& events = eng::EventDispatcher::getInstance();
        // The event carries a pointer to a 32-bit number. The listener copies the number out
        // during the call and does not keep the pointer.
        events.addCustomEventListener(host::kAlertViewNotification, [this](eng::EventCustom* e) {
            alerts.push_back(*static_cast<std::int32_t*>(e->getUserData()));
        });
        events.addCustomEventListener(host::kRewardNotification, [this](eng::EventCustom* e) {
            rewards.push_back(*static_cast<std::int32_t*>(e->getUserData()));
        });
    }
    void TearDown() override {
        // Drained first, while the backend and the listeners are still in place, so that work
        // queued by one test does not turn up in the next.
        host::drainMainThread();
        host::unbindMainThread();
        host::setBackend(nullptr);
        // The listeners capture this fixture, so leaving them registered would let a later event
        // write into a destroyed object.
        eng::EventDispatcher::getInstance().removeAllCustomEventListeners();
        eng::AutoreleasePool::getInstance().clear();
    }

    host::RecordingHost rec;
    std::vector<std::int32_t> alerts;
    std::vector<std::int32_t> rewards;
};

// A dialog whose texts come from overridden getters: show must read them through the
// virtual getters, in the order title, message, negative, positive, neutral.
class PrefixedAlert : public AlertView {
  public:
    // Builds on the stored title, unlike the other getters, so "x" set by the caller must reach
    // the host as "T:x". That proves the setter's value and the override both count.
    std::string getTitle() const override {
        reads.push_back("title");
        return "T:" + AlertView::getTitle();
    }
    std::string getMessage() const override { return read("message", "M"); }
    std::string getNegative() const override { return read("negative", "N"); }
    std::string getPositive() const override { return read("positive", "P"); }
    std::string getNeutral() const override { return read("neutral", "U"); }
    // Mutable because the getters that log into it are const.
    mutable std::vector<std::string> reads;

  private:
    std::string read(const char* what, const char* text) const {
        reads.push_back(what);
        return text;
    }
};

TEST_F(Bridges, EveryOperationReachesTheHostWithItsArguments) {
    AlertView* alert = AlertView::create();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getTitle(), "");
    alert->setTitle("Paused!");
    alert->setPositive("Resume Game");
    alert->setNegative("Exit Game");
    alert->show();
    QAdManager* ads = QAdManager::getInstance();
    ads->Init();
    ads->setBannerVisible(true);
    ads->showVideo();
    ads->showPrivacyPolicy();
    ads->showRewardedVideo();
    ads->showOfferWall();
    QLeaderBoard* board = QLeaderBoard::getInstance();
    board->SignInUser();
    board->ShowAchievements();
    board->ShowLeaderboard("");
    board->ReportScore(1234, "L1");
    board->ReportAchievement("A15", 100.f);
    // The dialog's texts are recorded as title, message, negative, positive, neutral, so "Exit
    // Game" comes before "Resume Game" although it was set later, and texts never set arrive as
    // empty strings. Numbers and flags are recorded as text: 100.f becomes "100" and true becomes
    // "true".
    const std::vector<Call> expected = {
        {"show", {"Paused!", "", "Exit Game", "Resume Game", ""}},
        {"Init", {}},
        {"SetBannerVisible", {"true"}},
        {"ShowVideo", {}},
        {"ShowPrivacyPolicy", {}},
        {"ShowRewardedVideo", {}},
        {"ShowOfferWall", {}},
        {"SignInUser", {}},
        {"ShowAchievements", {}},
        {"ShowLeaderboard", {""}},
        {"ReportScore", {"1234", "L1"}},
        {"ReportAchievement", {"A15", "100"}},
    };
    EXPECT_EQ(rec.calls(), expected);
    EXPECT_EQ(QAdManager::getInstance(), ads) << "one instance for the process";
    EXPECT_EQ(QLeaderBoard::getInstance(), board);
}

TEST_F(Bridges, ShowReadsTheTextsThroughTheGetters) {
    PrefixedAlert alert;
    alert.setTitle("x");
    alert.show();
    EXPECT_EQ(alert.reads,
              (std::vector<std::string>{"title", "message", "negative", "positive", "neutral"}));
    EXPECT_EQ(rec.calls(), (std::vector<Call>{{"show", {"T:x", "M", "N", "P", "U"}}}));
}

TEST_F(Bridges, ScriptedAnswersArriveAtTheNextDrainNotDuringShow) {
    // Two answers for three dialogs: the first show takes 8, the second takes 2, and the third
    // stays open.
    rec.scriptAlertAnswers({host::kAlertNegative, host::kAlertPositive});
    std::vector<std::int32_t> seenDuringShow;
    for (int i = 0; i < 3; ++i) {
        AlertView::create()->show();
        // Copies whatever has arrived after each show, so an answer delivered from inside show
        // would be caught here.
        seenDuringShow.insert(seenDuringShow.end(), alerts.begin(), alerts.end());
    }
    EXPECT_TRUE(seenDuringShow.empty());
    host::drainMainThread();
    EXPECT_EQ(alerts, (std::vector<std::int32_t>{8, 2}));
    EXPECT_EQ(rec.openAlerts(), 1u) << "the third dialog had no scripted answer";
    // An answer given by hand waits for the drain just like a scripted one.
    rec.answerAlert(host::kAlertNeutral);
    host::drainMainThread();
    EXPECT_EQ(alerts, (std::vector<std::int32_t>{8, 2, 4}));
    rec.answerAlert(host::kAlertNeutral);  // nothing open any more
    host::drainMainThread();
    EXPECT_EQ(alerts.size(), 3u);
}

TEST_F(Bridges, QueriesAndRewardsFollowTheScript) {
    QAdManager* ads = QAdManager::getInstance();
    EXPECT_FALSE(ads->isRewardedVideoAvailable());
    EXPECT_FALSE(ads->isOfferWallAvailable());
    rec.setRewardedVideoAvailable(true);
    rec.setOfferWallAvailable(true);
    EXPECT_TRUE(ads->isRewardedVideoAvailable());
    EXPECT_TRUE(ads->isOfferWallAvailable());
    // Videos and the offer wall draw on one list in call order: the first video takes 25, the
    // offer wall takes 100, and the last video finds nothing.
    rec.scriptRewards({25, 100});
    ads->showRewardedVideo();
    ads->showOfferWall();
    ads->showRewardedVideo();  // script used up: no reward
    EXPECT_TRUE(rewards.empty());
    host::drainMainThread();
    EXPECT_EQ(rewards, (std::vector<std::int32_t>{25, 100}));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(Bridges, WithoutAJavaVmTheDesktopHostAnswersNoAndDoesNothing) {
    // Takes out the recording backend that SetUp installed, so the calls below go to the default
    // host.
    host::setBackend(nullptr);
#if ROLLVEX_JNI
    ASSERT_EQ(host::JniHelper::getJavaVM(), nullptr);
    EXPECT_EQ(host::JniHelper::getEnv(), nullptr);
    host::JniMethodInfo info;
    EXPECT_FALSE(
        host::JniHelper::getStaticMethodInfo(info, "com/qorvaplay/jni/AdManager", "Init", "()V"));
#endif
    QAdManager* ads = QAdManager::getInstance();
    ads->Init();
    ads->setBannerVisible(true);
    ads->showRewardedVideo();
    ads->showOfferWall();
    EXPECT_FALSE(ads->isRewardedVideoAvailable());
    EXPECT_FALSE(ads->isOfferWallAvailable());
    // A reward that had been queued by mistake would only show after a drain, so the check below
    // needs this one.
    host::drainMainThread();
    EXPECT_TRUE(rewards.empty());
}

TEST(MainThread, ReportsFromOtherThreadsWaitForTheDrainAndKeepTheirOrder) {
    std::vector<std::int32_t> seen;
    auto& events = eng::EventDispatcher::getInstance();
    events.addCustomEventListener(host::kRewardNotification, [&](eng::EventCustom* e) {
        seen.push_back(*static_cast<std::int32_t*>(e->getUserData()));
    });
    events.addCustomEventListener(host::kAlertViewNotification, [&](eng::EventCustom* e) {
        // Answers are stored negated so that one list can show the order of both kinds: a neutral
        // answer, 4, appears as -4.
        seen.push_back(-*static_cast<std::int32_t*>(e->getUserData()));
    });

    host::deliverReward(1);  // no main thread bound yet: every thread counts as main
    EXPECT_EQ(seen, std::vector<std::int32_t>{1});

    // From here on only the calling thread counts as main, and reports from other threads are
    // queued.
    host::bindMainThread();
    std::thread other([] {
        EXPECT_FALSE(host::isMainThread());
        host::deliverReward(5);
        host::deliverAlertAnswer(host::kAlertNeutral);
        host::drainMainThread();  // off the main thread: does nothing
    });
    // Joining makes sure both reports are queued before the checks, and that no other thread is
    // running while seen is read.
    other.join();
    EXPECT_EQ(seen, std::vector<std::int32_t>{1});
    host::deliverReward(9);  // on the main thread: at once, ahead of the queue
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 9}));
    host::drainMainThread();
    // 9 was delivered directly and overtook the queue; the drain then adds 5 and -4 in the order
    // the other thread reported them.
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 9, 5, -4}));
    EXPECT_EQ(host::pendingMainThreadWork(), 0u);

    // This test has no fixture, so it must undo the binding itself and remove the listeners that
    // refer to its local list.
    host::unbindMainThread();
    events.removeAllCustomEventListeners();
}

TEST(MainThread, ThePausedDirectorsTickDeliversWhatOtherThreadsHandedOver) {
    auto* director = eng::Director::getInstance();
    director->reset();
    std::vector<std::int32_t> seen;
    eng::EventDispatcher::getInstance().addCustomEventListener(
        host::kAlertViewNotification, [&](eng::EventCustom* e) {
            seen.push_back(*static_cast<std::int32_t*>(e->getUserData()));
        });
    host::bindMainThread();
    director->pause();  // a dialog answered while the game is paused must still arrive
    // The thread is joined within the statement, so the answer is already queued when the next
    // line finds that nothing has been delivered.
    std::thread([] { host::deliverAlertAnswer(host::kAlertPositive); }).join();
    EXPECT_TRUE(seen.empty());
    // No drain is called by hand here: the tick itself must empty the queue, even while the
    // director is paused.
    director->tick(1);
    EXPECT_EQ(seen, std::vector<std::int32_t>{host::kAlertPositive});

    host::unbindMainThread();
    // Cleared by hand so that ticks in later tests run without the hook.
    director->setTickHook(nullptr);
    director->reset();
}

}  // namespace
