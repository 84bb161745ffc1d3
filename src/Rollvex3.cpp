// The game library's own entry points; everything else in it comes from the subsystem
// libraries linked in whole.

extern "C" __attribute__((visibility("default"))) const char* rollvex3_version() {
    return "3.0";
}
