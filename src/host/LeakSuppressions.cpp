// Built into the desktop program and the windowed tests only under the sanitizers.
//
// Two system libraries keep allocations until the process ends, which LeakSanitizer
// reports at exit with or without our code: the D-Bus library SDL talks to the session bus
// through (screen saver, input methods), and Mesa's GL driver (a "*_dri.so" that libGL
// loads and unloads again when SDL lets go of the window). Their reports are let off by
// the library's name; a leak anywhere else, ours included, still fails the run.
// LSAN_OPTIONS=suppressions=... adds to this list rather than replacing it.

#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:_dri.so\n";
}

// A library unloaded before the leak check leaves frames no name can match (the checker
// then even credits them to whatever module lies below), so nothing is unloaded: every
// library stays mapped to the end of the process, as most do anyway. Only in these builds.
extern "C" int dlclose(void* handle) {
    (void)handle;
    return 0;
}
