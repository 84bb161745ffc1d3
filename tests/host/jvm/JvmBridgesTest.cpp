// The bridges against a real Java VM whose host classes record every call.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <thread>

#include "BridgeOps.h"
#include "JvmHarness.h"
#include "engine/EventDispatcher.h"
#include "engine/Ref.h"
#include "host/HostBackend.h"
#include "host/HostEvents.h"
#include "host/JniHelper.h"
#include "host/MainThread.h"

namespace jvmtest {
namespace {

// Runs the bridges with no backend set by the test, so their calls go to the Java host classes.
// The Java side records what it receives and can be told what to answer; events sent back from
// Java are gathered in alerts and rewards.
class JvmBridges : public ::testing::Test {
  protected:
    void SetUp() override {
        // The VM is shared by all tests, so calls, answers and output left by an earlier one are
        // dropped first.
        jvm.takeCalls();
        jvm.setAnswers(false, false, false);
        jvm.clearOutput();
        host::setBackend(nullptr);
        // With no main thread bound, reports are dispatched at once on the thread that brings
        // them; a test that wants them queued binds it itself.
        host::unbindMainThread();
        auto& events = eng::EventDispatcher::getInstance();
        events.removeAllCustomEventListeners();
        events.addCustomEventListener(host::kAlertViewNotification, [this](eng::EventCustom* e) {
            alerts.push_back(*static_cast<std::int32_t*>(e->getUserData()));
        });
        events.addCustomEventListener(host::kRewardNotification, [this](eng::EventCustom* e) {
            rewards.push_back(*static_cast<std::int32_t*>(e->getUserData()));
        });
    }
    void TearDown() override {
        eng::AutoreleasePool::getInstance().clear();
        eng::EventDispatcher::getInstance().removeAllCustomEventListeners();
        host::unbindMainThread();
        // A Java exception left pending would disturb the next JNI call, which may belong to
        // another test.
        EXPECT_FALSE(jvm.env()->ExceptionCheck());
        // The output was cleared in SetUp, so a complaint found here comes from this test.
        EXPECT_EQ(jvm.output().find("in native method"), std::string::npos)
            << "checked JNI complained:\n"
            << jvm.output();
    }

    // Returns a local reference that the caller has to delete. NewStringUTF expects modified
    // UTF-8, which is the same as plain text for the ASCII names used here.
    jstring text(const char* s) { return jvm.env()->NewStringUTF(s); }

    Jvm& jvm = Jvm::get();
    std::vector<std::int32_t> alerts;
    std::vector<std::int32_t> rewards;
};

TEST_F(JvmBridges, TheVmComesFromJniOnLoad) {
    // The harness never hands the VM over: loading the library did.
    EXPECT_EQ(host::JniHelper::getJavaVM(), jvm.vm());
    // On the thread that started the VM, the helper must hand out that thread's own environment.
    EXPECT_EQ(host::JniHelper::getEnv(), jvm.env());
}

TEST_F(JvmBridges, EachOperationReachesItsMethodAndDeletesWhatItMade) {
    LocalRefCounter refs;
    for (const BridgeOp& op : allBridgeOps()) {
        SCOPED_TRACE(op.name);
        // Counting starts again for each operation, so the deletions compared below belong to this
        // one alone.
        refs.reset();
        // False for every entry: the plain operations always return it, and the queries do because
        // SetUp made Java answer no.
        EXPECT_FALSE(op.run());
        EXPECT_EQ(refs.deletions(), op.deletions) << "strings first, then the class";
        EXPECT_EQ(refs.live(), 0);
        EXPECT_FALSE(jvm.env()->ExceptionCheck());
        // Taking the calls also empties the record, so each operation must have made exactly one
        // call.
        EXPECT_EQ(jvm.takeCalls(), std::vector<Call>{op.expected});
    }
}

TEST_F(JvmBridges, QueriesAnswerWhatJavaAnswers) {
    struct Case {
        bool rewarded, offerWall;
    };
    // All four combinations, so that swapped or shared answers would show.
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.rewarded << c.offerWall);
        jvm.setAnswers(c.rewarded, c.offerWall, false);
        EXPECT_EQ(QAdManager::getInstance()->isRewardedVideoAvailable(), c.rewarded);
        EXPECT_EQ(QAdManager::getInstance()->isOfferWallAvailable(), c.offerWall);
    }
    for (const bool opened : {false, true}) {
        jvm.setAnswers(false, false, opened);
        // The umlaut and the shell characters in the link have to reach Java unchanged.
        EXPECT_EQ(host::backend().openURL("https://example.org/ä?q=1&r=$(x)"), opened);
    }
    const std::vector<Call> urlCalls(2, Call{"openURL", {"https://example.org/ä?q=1&r=$(x)"}});
    std::vector<Call> calls = jvm.takeCalls();
    // Needed before the iterator arithmetic below, which would run off the front of a shorter
    // list.
    ASSERT_GE(calls.size(), 2u);
    // The eight availability queries above were recorded too, so just the last two of the calls
    // are compared.
    EXPECT_EQ(std::vector<Call>(calls.end() - 2, calls.end()), urlCalls);
}

TEST_F(JvmBridges, OnlyWebLinksReachTheHost) {
    struct Case {
        std::string url;
        bool reaches;
    };
    const Case cases[] = {
        {"http://example.org/app", true},
        {"HTTPS://example.org/a?b=c", true},
        {"intent://scan/#Intent;scheme=zxing;package=com.example;end", false},
        {"file:///data/data/com.example/shared_prefs/x.xml", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"", false},
    };
    // Java would say yes to everything, so a false result means that the link was stopped before
    // it got there.
    jvm.setAnswers(false, false, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(host::backend().openURL(c.url), c.reaches);
        // A refused link must leave no call at all. The upper-case HTTPS passes, so the scheme is
        // matched without regard to case, and a space is enough to refuse an otherwise good link.
        const std::vector<Call> expected =
            c.reaches ? std::vector<Call>{{"openURL", {c.url}}} : std::vector<Call>{};
        EXPECT_EQ(jvm.takeCalls(), expected);
    }
}

TEST_F(JvmBridges, EachAlertButtonDispatchesOneEventWithItsCode) {
    struct Case {
        const char* button;
        std::int32_t code;
    };
    for (const Case c : {Case{"positive", 2}, Case{"neutral", 4}, Case{"negative", 8}}) {
        SCOPED_TRACE(c.button);
        alerts.clear();
        jstring b = text(c.button);
        // The answer is dispatched during this call, so the list can be checked right after it
        // without a drain.
        jvm.callVoid("org/rollvex/engine/AlertView", "press", "(Ljava/lang/String;)V", b);
        jvm.env()->DeleteLocalRef(b);
        EXPECT_EQ(alerts, std::vector<std::int32_t>{c.code});
    }
    EXPECT_TRUE(rewards.empty());
}

TEST_F(JvmBridges, ARewardDispatchesOneEventWithTheAmount) {
    // The amount is passed on as it is: zero, a negative number and the largest 32-bit value are
    // neither dropped nor changed.
    for (const std::int32_t amount : {1, 25, 0, -7, INT32_MAX}) {
        SCOPED_TRACE(amount);
        rewards.clear();
        jvm.callVoid("com/qorvaplay/jni/AdManager", "reward", "(I)V", static_cast<jint>(amount));
        EXPECT_EQ(rewards, std::vector<std::int32_t>{amount});
    }
    EXPECT_TRUE(alerts.empty());
}

TEST_F(JvmBridges, AReportFromAHostThreadWaitsForTheMainThread) {
    // Makes this thread the main one, so the report from the Java worker has to wait in the queue.
    host::bindMainThread();
    jvm.callVoid("com/qorvaplay/jni/AdManager", "rewardFromWorker", "(I)V", jint{40});
    EXPECT_TRUE(rewards.empty()) << "listeners run on the main thread only";
    EXPECT_EQ(host::pendingMainThreadWork(), 1u);
    host::drainMainThread();
    EXPECT_EQ(rewards, std::vector<std::int32_t>{40});
    // A second drain finds nothing, so the first one removed the reward as it delivered it.
    host::drainMainThread();
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(JvmBridges, AHostExceptionIsClearedAndTheQueryIsFalse) {
    // Java is set to answer yes, so the false below can only come from the exception.
    jvm.setAnswers(true, true, true);
    jvm.throwOnNextCall();
    EXPECT_FALSE(QAdManager::getInstance()->isRewardedVideoAvailable());
    EXPECT_FALSE(jvm.env()->ExceptionCheck());
    jvm.throwOnNextCall();
    // A call without a result has no way to tell of the failure; it still has to clear the
    // exception.
    QLeaderBoard::getInstance()->ReportScore(3, "x");
    EXPECT_FALSE(jvm.env()->ExceptionCheck());
    EXPECT_TRUE(QAdManager::getInstance()->isRewardedVideoAvailable()) << "the next call works";
    // The two calls that threw are recorded as well, along with the one that worked.
    EXPECT_EQ(jvm.takeCalls().size(), 3u);
}

TEST_F(JvmBridges, OtherThreadsAreAttachedForTheCallAndDetachedWhenTheyEnd) {
    // Counted before the worker exists, to compare with the count after it has ended.
    const int before = jvm.liveThreads();
    bool attachedDuringCall = false;
    std::thread worker([&] {
        QLeaderBoard::getInstance()->ReportScore(7, "worker");
        JNIEnv* env = nullptr;
        // GetEnv attaches nothing by itself. A good result after the report shows that the thread
        // stays attached between calls and is not detached after each one.
        attachedDuringCall =
            jvm.vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK;
    });
    worker.join();
    EXPECT_TRUE(attachedDuringCall);
    EXPECT_EQ(jvm.takeCalls(), (std::vector<Call>{{"ReportScore", {"7", "worker"}}}));
    EXPECT_NE(jvm.lastThread(), "main");
    // Checked after the join, because the detaching happens as the thread ends. A thread that
    // stayed attached would make the count one higher.
    EXPECT_EQ(jvm.liveThreads(), before) << "the attached thread was detached when it ended";
}

TEST_F(JvmBridges, NoLocalReferenceLeaksOverTenThousandCalls) {
    LocalRefCounter refs;
    // The counter sees a leak when there is one.
    jstring leaked = host::JniHelper::newString(host::JniHelper::getEnv(), "leak");
    // Without this proof, a counter that always said 0 would make the long run below pass for
    // nothing.
    EXPECT_EQ(refs.live(), 1);
    host::JniHelper::getEnv()->DeleteLocalRef(leaked);
    EXPECT_EQ(refs.live(), 0);

    const std::vector<BridgeOp> ops = allBridgeOps();
    // Recording is off so that ten thousand calls do not fill the record; callCount goes on
    // counting.
    jvm.setRecording(false);
    const long long callsBefore = jvm.callCount();
    refs.reset();
    constexpr int kCalls = 10000;
    for (int i = 0; i < kCalls; ++i) {
        // Goes round the table of 17 entries, so each one runs at least 588 times.
        ops[static_cast<std::size_t>(i) % ops.size()].run();
        // Frees the dialogs made so far, so the loop does not hold hundreds of them until its end.
        if (i % 256 == 0) eng::AutoreleasePool::getInstance().clear();
    }
    jvm.setRecording(true);
    // One Java call for each run, so none of the operations was skipped on the way.
    EXPECT_EQ(jvm.callCount() - callsBefore, kCalls);
    // Each call makes at least a reference to its class, so a lower number would mean that the
    // counter missed some.
    EXPECT_GE(refs.made(), kCalls);
    EXPECT_EQ(refs.live(), 0);
}

TEST_F(JvmBridges, TextsCrossAsTheirCharactersNotAsModifiedUtf8) {
    using namespace std::string_literals;
    struct Case {
        std::string in, javaSees;
    };
    // In the last case C3 announces a second byte but a space follows. The C3 alone becomes U+FFFD
    // and the space is kept.
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"Grüße 日本語", "Grüße 日本語"},
        {"😀 and 𝄞", "😀 and 𝄞"},  // beyond the BMP: surrogate pairs in Java
        {"a\0b"s, "a\0b"s},      // modified UTF-8 would turn NUL into C0 80
        {"bad \xC3 byte", "bad \xEF\xBF\xBD byte"},
    };
    JNIEnv* env = jvm.env();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.javaSees);
        jstring s = host::JniHelper::newString(env, c.in);
        ASSERT_NE(s, nullptr);
        // Java turns the string into UTF-8 itself, so a mistake in the native conversion cannot
        // cancel itself out on the way back.
        EXPECT_EQ(jvm.javaUtf8(s), c.javaSees);
        env->DeleteLocalRef(s);
    }
    jstring sample = jvm.sampleText();
    // The other direction, with a text made in Java. The part after the NUL must survive, and the
    // s suffix keeps it in the expected value too.
    EXPECT_EQ(host::JniHelper::toUtf8(env, sample), "Grüße 日本 😀 \0 end"s);
    env->DeleteLocalRef(sample);
    // A null from Java reads as empty text, so callers need no check of their own.
    EXPECT_EQ(host::JniHelper::toUtf8(env, nullptr), "");
}

}  // namespace
}  // namespace jvmtest
