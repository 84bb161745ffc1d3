#pragma once
// The small JNI layer the host bridges stand on. The Java VM comes from JNI_OnLoad (when
// the host application loads the game library) or from an embedder that created it; every
// call then works on the calling thread's JNIEnv, attaching a thread the VM does not know
// yet (and detaching it again when the thread ends).
//
// Nothing here throws, logs or leaves a Java exception pending: a failed lookup or
// conversion clears the exception and reports failure.

#include <jni.h>

#include <string>
#include <string_view>

namespace host {

// A looked-up static method. classID is a local reference the caller deletes.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class JniHelper {
  public:
    // nullptr forgets the VM (the process then behaves as one without Java).
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment, attaching the thread when needed; nullptr without
    // a VM or when attaching fails.
    static JNIEnv* getEnv();

    // Finds class and static method. On success info holds the environment, a local class
    // reference and the method id; on failure nothing is held and no exception is pending.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);

    // A new local Java string holding the characters of the UTF-8 text (embedded NULs and
    // characters beyond the BMP included); nullptr, with no exception pending, on failure.
    static jstring newString(JNIEnv* env, std::string_view utf8);
    // The UTF-8 form of a Java string; "" for null.
    static std::string toUtf8(JNIEnv* env, jstring text);

    // Clears a pending exception; true when there was one.
    static bool clearException(JNIEnv* env);
};

}  // namespace host
