/*
 * Chooses which host serves the game, anew on each call, so a back end installed or a Java VM set
 * later counts from the next call.
 */
#include <atomic>

#include "host/DesktopHost.h"
#include "host/HostBackend.h"
#if ROLLVEX_JNI
#include "host/JniBackend.h"
#include "host/JniHelper.h"
#endif

namespace host {

namespace {
std::atomic<HostBackend*> g_installed{nullptr};
}

HostBackend& backend() {
    if (HostBackend* b = g_installed.load()) return *b;
#if ROLLVEX_JNI
    if (JniHelper::getJavaVM()) {
        static JniBackend jni;
        return jni;
    }
#endif
    return DesktopHost::getInstance();
}

void setBackend(HostBackend* b) {
    g_installed.store(b);
}

}  // namespace host
