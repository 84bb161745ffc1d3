/*
 * Starts one Java VM inside the test process, loads the native library into it and gives tests a
 * C++ view of what the Java recorder class saw. Jvm::get builds the VM on first use; the recorder
 * methods then look up a static method, call it and turn a Java exception into a test failure.
 * What the VM prints goes through captureOutput into one locked string. LocalRefCounter swaps the
 * function table of the same JNIEnv for a copy with wrappers, which keep their books in the object
 * behind g_counting until the destructor restores the old table. Recorder calls made meanwhile are
 * therefore counted too.
 */
#include "JvmHarness.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ostream>

#include "host/JniHelper.h"

namespace jvmtest {

namespace {

// Kept for the whole process: VM threads may still print while it exits.
struct Output {
    // Guards text: the VM may print from its own threads while a test reads or clears it.
    std::mutex mutex;
    std::string text;
};
Output& output() {
    // A local static is initialised once even when several threads arrive together, so the first
    // print may come from any thread.
    static Output* o = new Output;
    return *o;
}

// Given to the VM as its "vfprintf" hook. The stream argument is ignored, so text meant for stdout
// and for stderr ends up in one string, in order of arrival.
jint JNICALL captureOutput(FILE*, const char* format, va_list args) {
    char buf[4096];
    // A message longer than 4095 bytes is cut to fit buf with its ending zero, while n is the
    // length it would have had uncut.
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    std::lock_guard lock(output().mutex);
    output().text += buf;
    return n;
}

// For failures during VM start, after which no test could run. It never returns, so code after a
// call may rely on the condition just checked, and it shows the captured VM text, which would
// otherwise be lost with the process.
[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "JVM harness: %s\n%s\n", what, output().text.c_str());
    std::abort();
}

// Clears the exception after reporting it, because few JNI functions may be called while one is
// pending. The failure is non-fatal: the caller goes on.
void checkNoException(JNIEnv* env, const char* what) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << "Java exception in " << what;
    }
}

// Splits the recorder's text into calls at 0x1e and each call into fields at 0x1f, the first field
// being the method. Both are separators, not terminators, so an empty last argument survives: "a",
// 0x1f, "b", 0x1f, 0x1e, "c" gives a("b", "") and c().
std::vector<Call> parseCalls(const std::string& all) {
    std::vector<Call> calls;
    // Without this an empty text would come back as one call with an empty method name, since the
    // loops always yield at least one field.
    if (all.empty()) return calls;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = all.find('\x1e', start);
        // When no separator is left, npos serves as the length and substr takes the rest.
        const std::string one = all.substr(start, end == std::string::npos ? end : end - start);
        Call c;
        std::size_t f = 0;
        bool first = true;
        while (true) {
            const std::size_t g = one.find('\x1f', f);
            std::string field = one.substr(f, g == std::string::npos ? g : g - f);
            if (first) {
                c.method = std::move(field);
                first = false;
            } else {
                c.args.push_back(std::move(field));
            }
            if (g == std::string::npos) break;
            f = g + 1;
        }
        calls.push_back(std::move(c));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return calls;
}

}  // namespace

// GoogleTest prints a Call through this in its failure messages, in the form method("x", "y").
std::ostream& operator<<(std::ostream& os, const Call& c) {
    os << c.method << "(";
    for (std::size_t i = 0; i < c.args.size(); ++i)
        os << (i ? ", " : "") << '"' << c.args[i] << '"';
    return os << ")";
}

Jvm& Jvm::get() {
    // Never deleted, so the VM is not torn down at exit. The first caller's thread matters: env_
    // belongs to the thread that creates the VM, and a JNIEnv may be used only on its own thread.
    static Jvm* jvm = new Jvm;
    return *jvm;
}

Jvm::Jvm() {
    // The first option points into this string, so it has to stay alive until JNI_CreateJavaVM has
    // returned.
    std::string classPath = std::string("-Djava.class.path=") + ROLLVEX_JAVA_CLASSES;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-XX:-UsePerfData"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("-Xss2m"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureOutput)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    // An option the VM does not know makes creation fail, instead of being dropped silently and
    // leaving the tests without, say, checked JNI.
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&vm_, reinterpret_cast<void**>(&env_), &args) != JNI_OK) {
        die("JNI_CreateJavaVM failed");
    }
    jclass local = env_->FindClass("rvtest/Recorder");
    if (!local) die("rvtest/Recorder not found");
    // Every recorder method uses this reference, so it is never released.
    recorder_ = static_cast<jclass>(env_->NewGlobalRef(local));
    env_->DeleteLocalRef(local);

    // Load the game library the way the host application does.
    jmethodID load = env_->GetStaticMethodID(recorder_, "load", "(Ljava/lang/String;)V");
    jstring path = env_->NewStringUTF(ROLLVEX_JNI_LIBRARY);
    env_->CallStaticVoidMethod(recorder_, load, path);
    if (env_->ExceptionCheck()) {
        env_->ExceptionDescribe();
        die("System.load of the game library failed");
    }
    env_->DeleteLocalRef(path);
}

std::string Jvm::output() const {
    // The qualifier is needed: inside the class, plain output() means this member function. The
    // text is returned as a copy, so the caller reads it without the lock.
    std::lock_guard lock(jvmtest::output().mutex);
    return jvmtest::output().text;
}

void Jvm::clearOutput() {
    std::lock_guard lock(jvmtest::output().mutex);
    jvmtest::output().text.clear();
}

// The variadic arguments must match sig, as nothing here compares them. A missing class or method
// leaves a Java error pending, which checkNoException then reports as a failure under that name.
void Jvm::callVoid(const char* cls, const char* name, const char* sig, ...) {
    jclass c = env_->FindClass(cls);
    if (!c) {
        checkNoException(env_, cls);
        return;
    }
    jmethodID m = env_->GetStaticMethodID(c, name, sig);
    if (m) {
        // A variadic list cannot be passed on as it is, hence the va_list and the V form of the
        // call.
        va_list ap;
        va_start(ap, sig);
        env_->CallStaticVoidMethodV(c, m, ap);
        va_end(ap);
    }
    checkNoException(env_, name);
    env_->DeleteLocalRef(c);
}

std::vector<Call> Jvm::takeCalls() {
    jmethodID m = env_->GetStaticMethodID(recorder_, "take", "()[B");
    auto bytes = static_cast<jbyteArray>(env_->CallStaticObjectMethod(recorder_, m));
    checkNoException(env_, "take");
    // The string is sized first and the bytes are copied straight into it, so there is no array
    // buffer to release afterwards. A length of zero gives no calls.
    std::string all(static_cast<std::size_t>(env_->GetArrayLength(bytes)), '\0');
    env_->GetByteArrayRegion(bytes, 0, static_cast<jsize>(all.size()),
                             reinterpret_cast<jbyte*>(all.data()));
    env_->DeleteLocalRef(bytes);
    return parseCalls(all);
}

long long Jvm::callCount() {
    jmethodID m = env_->GetStaticMethodID(recorder_, "callCount", "()J");
    const jlong n = env_->CallStaticLongMethod(recorder_, m);
    checkNoException(env_, "callCount");
    return n;
}

void Jvm::setRecording(bool on) {
    jmethodID m = env_->GetStaticMethodID(recorder_, "setRecording", "(Z)V");
    env_->CallStaticVoidMethod(recorder_, m, static_cast<jboolean>(on));
    checkNoException(env_, "setRecording");
}

void Jvm::setAnswers(bool rewardedVideo, bool offerWall, bool openUrl) {
    jmethodID m = env_->GetStaticMethodID(recorder_, "setAnswers", "(ZZZ)V");
    env_->CallStaticVoidMethod(recorder_, m, static_cast<jboolean>(rewardedVideo),
                               static_cast<jboolean>(offerWall), static_cast<jboolean>(openUrl));
    checkNoException(env_, "setAnswers");
}

void Jvm::throwOnNextCall() {
    jmethodID m = env_->GetStaticMethodID(recorder_, "throwOnNextCall", "()V");
    env_->CallStaticVoidMethod(recorder_, m);
    checkNoException(env_, "throwOnNextCall");
}

std::string Jvm::lastThread() {
    jmethodID m = env_->GetStaticMethodID(recorder_, "lastThread", "()Ljava/lang/String;");
    auto s = static_cast<jstring>(env_->CallStaticObjectMethod(recorder_, m));
    checkNoException(env_, "lastThread");
    // This makes a second recorder call, which takes the string but leaves its local reference to
    // be deleted here.
    std::string name = javaUtf8(s);
    env_->DeleteLocalRef(s);
    return name;
}

int Jvm::liveThreads() {
    jmethodID m = env_->GetStaticMethodID(recorder_, "liveThreads", "()I");
    const jint n = env_->CallStaticIntMethod(recorder_, m);
    checkNoException(env_, "liveThreads");
    return n;
}

// Java does the encoding because JNI's own UTF functions use a modified UTF-8, where U+0000 takes
// two bytes and a character above U+FFFF takes six. The caller keeps ownership of s.
std::string Jvm::javaUtf8(jstring s) {
    jmethodID m = env_->GetStaticMethodID(recorder_, "utf8", "(Ljava/lang/String;)[B");
    auto bytes = static_cast<jbyteArray>(env_->CallStaticObjectMethod(recorder_, m, s));
    checkNoException(env_, "utf8");
    std::string out(static_cast<std::size_t>(env_->GetArrayLength(bytes)), '\0');
    env_->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()),
                             reinterpret_cast<jbyte*>(out.data()));
    env_->DeleteLocalRef(bytes);
    return out;
}

// The caller must delete the returned reference; on the thread that created the VM, no returning
// native method does it for them.
jstring Jvm::sampleText() {
    jmethodID m = env_->GetStaticMethodID(recorder_, "sampleText", "()Ljava/lang/String;");
    auto s = static_cast<jstring>(env_->CallStaticObjectMethod(recorder_, m));
    checkNoException(env_, "sampleText");
    return s;
}

// --- local reference counting ------------------------------------------------------------

namespace {

// The main thread's environment gets a function table of our own for a while (what a
// JVMTI agent would do with SetJNIFunctionTable): the reference-making functions are
// wrapped, everything else is the VM's own. A JNI function may run Java code (a class
// loader, the called method) whose own native parts use JNI on this thread too; their
// references live in their own native frames, so only the outermost calls count. That is
// why the calls into Java are wrapped as well, though they make no reference.
struct Counting {
    JNIEnv* env = nullptr;
    const JNINativeInterface_* original = nullptr;
    // A full copy of the VM's table with some entries replaced. The environment points into this
    // object while counting, so the object must outlive the swap.
    JNINativeInterface_ table{};
    jclass classClass = nullptr;   // global
    jclass stringClass = nullptr;  // global
    // Wrapped calls now running, nested ones included.
    int depth = 0;
    // Only grows until reset(), whereas live also falls with deletions and popped frames.
    long long made = 0;
    long long live = 0;
    // The value of live at each counted PushLocalFrame, innermost frame last.
    std::vector<long long> frames;
    std::string deletions;
};
// JNI functions carry no user data, so the wrappers find their state here. One pointer means one
// LocalRefCounter at a time; it is null when there is none.
Counting* g_counting = nullptr;

// Wrappers must reach the VM this way. A call through the environment would land in the wrapper
// again and recurse without end.
const JNINativeInterface_& vm() {
    return *g_counting->original;
}

// Marks a wrapped call for as long as it runs.
struct Outer {
    // The guard is destroyed only after the return expression has been evaluated, so counted() in
    // a wrapper's return still sees the raised depth.
    Outer() { ++g_counting->depth; }
    ~Outer() { --g_counting->depth; }
    Outer(const Outer&) = delete;
    Outer& operator=(const Outer&) = delete;
};
// Valid only below a live Outer, where the depth is 1 and not 0. A FindClass made by Java code
// inside a wrapped call runs at depth 2 and is left out.
bool outermost() {
    return g_counting->depth == 1;
}

// Null is not counted: a failed lookup or a null result leaves no reference to delete.
template <class T>
T counted(T ref) {
    if (ref && outermost()) {
        ++g_counting->made;
        ++g_counting->live;
    }
    return ref;
}

// The wrappers share one pattern: Outer raises the depth, the VM's function does the work, and
// counted() books the result.
jclass JNICALL wFindClass(JNIEnv* e, const char* name) {
    Outer outer;
    return counted(vm().FindClass(e, name));
}
jclass JNICALL wGetObjectClass(JNIEnv* e, jobject o) {
    Outer outer;
    return counted(vm().GetObjectClass(e, o));
}
jclass JNICALL wGetSuperclass(JNIEnv* e, jclass c) {
    Outer outer;
    return counted(vm().GetSuperclass(e, c));
}
jobject JNICALL wNewLocalRef(JNIEnv* e, jobject o) {
    Outer outer;
    return counted(vm().NewLocalRef(e, o));
}
// Each call hands out a new reference to the pending throwable, which has to be deleted like the
// others. ExceptionCheck makes none and stays unwrapped.
jthrowable JNICALL wExceptionOccurred(JNIEnv* e) {
    Outer outer;
    return counted(vm().ExceptionOccurred(e));
}
jstring JNICALL wNewString(JNIEnv* e, const jchar* s, jsize n) {
    Outer outer;
    return counted(vm().NewString(e, s, n));
}
jstring JNICALL wNewStringUTF(JNIEnv* e, const char* s) {
    Outer outer;
    return counted(vm().NewStringUTF(e, s));
}
jobject JNICALL wCallStaticObjectMethodV(JNIEnv* e, jclass c, jmethodID m, va_list ap) {
    Outer outer;
    return counted(vm().CallStaticObjectMethodV(e, c, m, ap));
}
jobject JNICALL wCallStaticObjectMethod(JNIEnv* e, jclass c, jmethodID m, ...) {
    va_list ap;
    va_start(ap, m);
    // No Outer here: the V wrapper has its own, and a second one would raise the depth to 2 so
    // that nothing was counted.
    jobject r = wCallStaticObjectMethodV(e, c, m, ap);
    va_end(ap);
    return r;
}
jobject JNICALL wCallStaticObjectMethodA(JNIEnv* e, jclass c, jmethodID m, const jvalue* a) {
    Outer outer;
    return counted(vm().CallStaticObjectMethodA(e, c, m, a));
}
jobject JNICALL wCallObjectMethodV(JNIEnv* e, jobject o, jmethodID m, va_list ap) {
    Outer outer;
    return counted(vm().CallObjectMethodV(e, o, m, ap));
}
jobject JNICALL wCallObjectMethod(JNIEnv* e, jobject o, jmethodID m, ...) {
    va_list ap;
    va_start(ap, m);
    jobject r = wCallObjectMethodV(e, o, m, ap);
    va_end(ap);
    return r;
}
jobject JNICALL wCallObjectMethodA(JNIEnv* e, jobject o, jmethodID m, const jvalue* a) {
    Outer outer;
    return counted(vm().CallObjectMethodA(e, o, m, a));
}
jobject JNICALL wGetStaticObjectField(JNIEnv* e, jclass c, jfieldID f) {
    Outer outer;
    return counted(vm().GetStaticObjectField(e, c, f));
}
jobject JNICALL wGetObjectField(JNIEnv* e, jobject o, jfieldID f) {
    Outer outer;
    return counted(vm().GetObjectField(e, o, f));
}
jobjectArray JNICALL wNewObjectArray(JNIEnv* e, jsize n, jclass c, jobject init) {
    Outer outer;
    return counted(vm().NewObjectArray(e, n, c, init));
}
// Every read makes a new reference, so a loop over an array that deletes none shows up in live.
jobject JNICALL wGetObjectArrayElement(JNIEnv* e, jobjectArray a, jsize i) {
    Outer outer;
    return counted(vm().GetObjectArrayElement(e, a, i));
}
jbyteArray JNICALL wNewByteArray(JNIEnv* e, jsize n) {
    Outer outer;
    return counted(vm().NewByteArray(e, n));
}
jcharArray JNICALL wNewCharArray(JNIEnv* e, jsize n) {
    Outer outer;
    return counted(vm().NewCharArray(e, n));
}
jint JNICALL wPushLocalFrame(JNIEnv* e, jint capacity) {
    Outer outer;
    const jint r = vm().PushLocalFrame(e, capacity);
    // Only a successful push is remembered, as a failed one has no matching pop.
    if (r == JNI_OK && outermost()) g_counting->frames.push_back(g_counting->live);
    return r;
}
// Popping frees everything made since the push, so live returns to the saved value; a non-null
// result lives on as a new reference in the outer frame. With live at 2 on the push and three
// references made inside, live goes from 5 back to 2, then to 3 with a result. Nothing is added to
// deletions.
jobject JNICALL wPopLocalFrame(JNIEnv* e, jobject result) {
    Outer outer;
    jobject r = vm().PopLocalFrame(e, result);
    // The list is empty when the frame was pushed before the counter existed or before reset();
    // live then stays as it is.
    if (outermost() && !g_counting->frames.empty()) {
        g_counting->live = g_counting->frames.back();
        g_counting->frames.pop_back();
    }
    return counted(r);
}
void JNICALL wDeleteLocalRef(JNIEnv* e, jobject o) {
    Outer outer;
    if (o && outermost()) {
        // The kind has to be found before the deletion, after which the reference is invalid. The
        // checks go straight to the VM and make no reference.
        char kind = 'O';
        if (vm().IsInstanceOf(e, o, g_counting->classClass)) {
            kind = 'C';
        } else if (vm().IsInstanceOf(e, o, g_counting->stringClass)) {
            kind = 'S';
        }
        g_counting->deletions += kind;
        // Deleting a reference made before the counter or before reset() takes live below zero.
        --g_counting->live;
    }
    vm().DeleteLocalRef(e, o);
}

// Calls into Java: they make no reference of their own, but what runs inside must not count.
#define RV_WRAP_STATIC_CALL(Type, jtype)                                                          \
    jtype JNICALL wCallStatic##Type##MethodV(JNIEnv* e, jclass c, jmethodID m, va_list ap) {      \
        Outer outer;                                                                              \
        return vm().CallStatic##Type##MethodV(e, c, m, ap);                                       \
    }                                                                                             \
    jtype JNICALL wCallStatic##Type##MethodA(JNIEnv* e, jclass c, jmethodID m, const jvalue* a) { \
        Outer outer;                                                                              \
        return vm().CallStatic##Type##MethodA(e, c, m, a);                                        \
    }
// Each use defines a V and an A wrapper, such as wCallStaticVoidMethodV and
// wCallStaticVoidMethodA. The variadic methods of the C++ JNIEnv go through the V entry, so they
// are covered as well.
RV_WRAP_STATIC_CALL(Void, void)
RV_WRAP_STATIC_CALL(Boolean, jboolean)
RV_WRAP_STATIC_CALL(Int, jint)
RV_WRAP_STATIC_CALL(Long, jlong)
RV_WRAP_STATIC_CALL(Float, jfloat)
#undef RV_WRAP_STATIC_CALL

}  // namespace

LocalRefCounter::LocalRefCounter() {
    auto* c = new Counting;
    JNIEnv* env = Jvm::get().env();
    c->env = env;
    c->original = env->functions;

    // These lookups run before the swap, so their references are not counted. The classes are kept
    // as global references because wDeleteLocalRef needs them until the counter is destroyed.
    jclass cls = env->FindClass("java/lang/Class");
    c->classClass = static_cast<jclass>(env->NewGlobalRef(cls));
    env->DeleteLocalRef(cls);
    jclass str = env->FindClass("java/lang/String");
    c->stringClass = static_cast<jclass>(env->NewGlobalRef(str));
    env->DeleteLocalRef(str);

    // The copy must come before the replacements, or it would overwrite them. Entries not replaced
    // below stay the VM's own.
    c->table = *c->original;
    c->table.FindClass = wFindClass;
    c->table.GetObjectClass = wGetObjectClass;
    c->table.GetSuperclass = wGetSuperclass;
    c->table.NewLocalRef = wNewLocalRef;
    c->table.ExceptionOccurred = wExceptionOccurred;
    c->table.NewString = wNewString;
    c->table.NewStringUTF = wNewStringUTF;
    c->table.CallStaticObjectMethod = wCallStaticObjectMethod;
    c->table.CallStaticObjectMethodV = wCallStaticObjectMethodV;
    c->table.CallStaticObjectMethodA = wCallStaticObjectMethodA;
    c->table.CallObjectMethod = wCallObjectMethod;
    c->table.CallObjectMethodV = wCallObjectMethodV;
    c->table.CallObjectMethodA = wCallObjectMethodA;
    c->table.GetStaticObjectField = wGetStaticObjectField;
    c->table.GetObjectField = wGetObjectField;
    c->table.NewObjectArray = wNewObjectArray;
    c->table.GetObjectArrayElement = wGetObjectArrayElement;
    c->table.NewByteArray = wNewByteArray;
    c->table.NewCharArray = wNewCharArray;
    c->table.PushLocalFrame = wPushLocalFrame;
    c->table.PopLocalFrame = wPopLocalFrame;
    c->table.DeleteLocalRef = wDeleteLocalRef;
    c->table.CallStaticVoidMethodV = wCallStaticVoidMethodV;
    c->table.CallStaticVoidMethodA = wCallStaticVoidMethodA;
    c->table.CallStaticBooleanMethodV = wCallStaticBooleanMethodV;
    c->table.CallStaticBooleanMethodA = wCallStaticBooleanMethodA;
    c->table.CallStaticIntMethodV = wCallStaticIntMethodV;
    c->table.CallStaticIntMethodA = wCallStaticIntMethodA;
    c->table.CallStaticLongMethodV = wCallStaticLongMethodV;
    c->table.CallStaticLongMethodA = wCallStaticLongMethodA;
    c->table.CallStaticFloatMethodV = wCallStaticFloatMethodV;
    c->table.CallStaticFloatMethodA = wCallStaticFloatMethodA;
    // Must be set before the table is swapped, since the first wrapped call already reads it.
    g_counting = c;
    env->functions = &c->table;
}

LocalRefCounter::~LocalRefCounter() {
    JNIEnv* env = g_counting->env;
    // The VM's table goes back first: the current one lives inside the object deleted below, and
    // the environment must not point into freed memory.
    env->functions = g_counting->original;
    env->DeleteGlobalRef(g_counting->classClass);
    env->DeleteGlobalRef(g_counting->stringClass);
    delete g_counting;
    g_counting = nullptr;
}

long long LocalRefCounter::made() const {
    return g_counting->made;
}
long long LocalRefCounter::live() const {
    return g_counting->live;
}
std::string LocalRefCounter::deletions() const {
    return g_counting->deletions;
}

// The depth is left alone, as it follows running calls and not totals. Frames still open are
// forgotten, so popping one later does not bring back an old live value.
void LocalRefCounter::reset() {
    g_counting->made = 0;
    g_counting->live = 0;
    g_counting->frames.clear();
    g_counting->deletions.clear();
}

}  // namespace jvmtest
