// Built into the desktop program and the windowed tests only under the sanitizers.
//
// SDL talks to the session bus through the system's D-Bus library (screen saver, input
// methods) and that library keeps its connection's allocations until the process ends,
// which LeakSanitizer reports at exit, with or without our code. Those reports are let off
// by the library's name; a leak anywhere else, ours included, still fails the run.
// LSAN_OPTIONS=suppressions=... adds to this list rather than replacing it.

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
