/*
 * Chooses the host back end afresh at each call, so a newly installed one or a newly set Java VM
 * counts from the next call.
 */
#include <atomic>

#include "host/DesktopHost.h"
#include "host/HostBackend.h"
#include "host/JniBackend.h"
#include "host/JniHelper.h"

namespace host {

namespace {
std::atomic<HostBackend*> g_installed{nullptr};
}

HostBackend& backend() {
    if (HostBackend* b = g_installed.load()) return *b;
    if (JniHelper::getJavaVM()) {
        static JniBackend jni;
        return jni;
    }
    return DesktopHost::getInstance();
}

void setBackend(HostBackend* b) {
    g_installed.store(b);
}

}  // namespace host
