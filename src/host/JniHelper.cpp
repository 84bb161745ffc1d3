/*
 * Gives native code its way into Java: one VM pointer for the process, an environment for each
 * calling thread, and method lookup and string conversion on top. The VM has to be stored first,
 * by JNI_OnLoad or setJavaVM; until then getEnv returns null and lookups fail. Texts cross as
 * UTF-16 because JNI's own UTF functions use a modified UTF-8.
 */
#include "host/JniHelper.h"

#include <atomic>
#include <climits>

#include "host/Utf16.h"

namespace host {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

static_assert(sizeof(jchar) == sizeof(char16_t));

// Threads we attached ourselves are detached when they end; a thread the VM attached
// (Java threads, the embedder's own) is left as it is.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm.load();
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    // Attaching helps only a detached thread; another error, such as an unsupported JNI version,
    // would remain.
    if (got != JNI_EDETACHED) return nullptr;
#if defined(__ANDROID__)
    // Android's jni.h declares this parameter as JNIEnv**, desktop JDK headers as void**.
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
#else
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
#endif
    // Set only after a successful attach, so the destructor never detaches a thread that GetEnv
    // already knew.
    t_attached.vm = vm;
    return env;
}

bool JniHelper::clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature) {
    info = JniMethodInfo{};
    JNIEnv* env = getEnv();
    if (!env || !className || !methodName || !signature) return false;
    // A lookup with an exception pending is not allowed; whatever left it is past caring.
    clearException(env);
    jclass cls = env->FindClass(className);
    if (!cls) {
        clearException(env);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        clearException(env);
        // The caller gets no class on failure and could not release it.
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

jstring JniHelper::newString(JNIEnv* env, std::string_view utf8) {
    const std::u16string utf16 = utf8ToUtf16(utf8);
    // jsize is a signed 32-bit type, so a greater length would not survive the cast below.
    if (utf16.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    jstring s = env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                               static_cast<jsize>(utf16.size()));
    if (!s) clearException(env);
    return s;
}

std::string JniHelper::toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    std::u16string utf16(static_cast<std::size_t>(length), u'\0');
    // Copies into our own buffer, so there are no borrowed characters to give back to the VM.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(utf16.data()));
    if (clearException(env)) return {};
    return utf16ToUtf8(utf16);
}

}  // namespace host

// The host application loading the game library hands us its VM here.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    host::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}
