#pragma once
// A real Java VM for the bridge tests, started once per process with the stand-in host
// classes on its class path and checked JNI on. Everything the VM prints (checked-JNI
// warnings included) is captured. The game library is loaded through System.load, as the
// host application does, so JNI_OnLoad and the exported native names are the real ones.
//
// The helpers here talk to Java with plain JNI, not through the code under test.

#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

namespace jvmtest {

struct Call {
    std::string method;
    std::vector<std::string> args;
    bool operator==(const Call&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Call& c);

class Jvm {
  public:
    // Starts the VM on first use; aborts the test program when that fails.
    static Jvm& get();

    JavaVM* vm() const { return vm_; }
    JNIEnv* env() const { return env_; }

    // What the VM printed since the last clear. Checked JNI reports a misuse as
    // "WARNING in native method: ..." (or "FATAL ERROR in native method: ..." and aborts).
    std::string output() const;
    void clearOutput();

    // Recorder access: the calls the stand-in classes saw since the last take.
    std::vector<Call> takeCalls();
    long long callCount();
    void setRecording(bool on);
    void setAnswers(bool rewardedVideo, bool offerWall, bool openUrl);
    void throwOnNextCall();
    std::string lastThread();
    int liveThreads();
    // Java's own UTF-8 encoding of a string.
    std::string javaUtf8(jstring s);
    // A Java-made string (see Recorder.sampleText); a local reference.
    jstring sampleText();

    // Static calls by class, name and signature; Java exceptions fail the test.
    void callVoid(const char* cls, const char* name, const char* sig, ...);

  private:
    Jvm();
    jclass recorder() const { return recorder_; }

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    jclass recorder_ = nullptr;  // global reference
};

// Counts the local references made on the main thread while it exists: every JNI function
// that hands out a local reference is wrapped. live() is what was made and not yet
// deleted; deletions are recorded in order, 'C' for a class, 'S' for a string, 'O' for
// anything else. Only the main thread's calls are seen.
class LocalRefCounter {
  public:
    LocalRefCounter();
    ~LocalRefCounter();
    LocalRefCounter(const LocalRefCounter&) = delete;
    LocalRefCounter& operator=(const LocalRefCounter&) = delete;

    long long made() const;
    long long live() const;
    std::string deletions() const;
    void reset();
};

}  // namespace jvmtest
