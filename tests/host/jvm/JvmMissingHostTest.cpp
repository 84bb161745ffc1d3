// The bridges against a Java VM whose host lacks classes and methods: no leaderboard or
// platform class, an ad manager with only Init (and two methods of other signatures), an
// alert class whose "show" takes four texts.

#include <gtest/gtest.h>

#include "BridgeOps.h"
#include "JvmHarness.h"
#include "engine/Ref.h"
#include "host/HostBackend.h"
#include "host/JniHelper.h"

namespace jvmtest {
namespace {

class JvmMissingHost : public ::testing::Test {
  protected:
    void SetUp() override {
        jvm.takeCalls();
        jvm.setAnswers(true, true, true);
        jvm.clearOutput();
    }
    void TearDown() override {
        eng::AutoreleasePool::getInstance().clear();
        EXPECT_FALSE(jvm.env()->ExceptionCheck());
        EXPECT_EQ(jvm.output().find("in native method"), std::string::npos)
            << "checked JNI complained:\n"
            << jvm.output();
    }
    Jvm& jvm = Jvm::get();
};

TEST_F(JvmMissingHost, EveryMissingOperationIsASilentNoOp) {
    LocalRefCounter refs;
    for (const BridgeOp& op : allBridgeOps()) {
        SCOPED_TRACE(op.name);
        EXPECT_FALSE(op.run()) << "a query of a missing method is false";
        EXPECT_FALSE(jvm.env()->ExceptionCheck());
        EXPECT_EQ(refs.live(), 0);
    }
    EXPECT_FALSE(host::backend().openURL("https://example.org/"));
    EXPECT_FALSE(jvm.env()->ExceptionCheck());
    // Init is the one method this host has.
    EXPECT_EQ(jvm.takeCalls(), std::vector<Call>{(Call{"Init", {}})});
}

TEST_F(JvmMissingHost, LookupReportsFailureAndHoldsNothing) {
    struct Case {
        const char *cls, *method, *sig;
        bool found;
    };
    const Case cases[] = {
        {"com/qorvaplay/jni/LeaderBoard", "SignInUser", "()V", false},       // no class
        {"com/qorvaplay/jni/AdManager", "ShowVideo", "()V", false},          // no method
        {"com/qorvaplay/jni/AdManager", "SetBannerVisible", "(Z)V", false},  // other signature
        {"org/rollvex/engine/AlertView", "show", "(Ljava/lang/String;)V", false},
        {"not a class name", "x", "()V", false},
        {"com/qorvaplay/jni/AdManager", "Init", "()V", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.method + c.sig);
        host::JniMethodInfo info;
        info.methodID = reinterpret_cast<jmethodID>(1);  // stale contents are overwritten
        EXPECT_EQ(host::JniHelper::getStaticMethodInfo(info, c.cls, c.method, c.sig), c.found);
        EXPECT_FALSE(jvm.env()->ExceptionCheck());
        EXPECT_EQ(info.env != nullptr, c.found);
        EXPECT_EQ(info.classID != nullptr, c.found);
        EXPECT_EQ(info.methodID != nullptr, c.found);
        if (info.classID) info.env->DeleteLocalRef(info.classID);
    }
}

}  // namespace
}  // namespace jvmtest
