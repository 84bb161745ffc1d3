// The test stand-in for the shipped game library: the bridges, the host and the engine in
// one shared library that Java loads with System.load.
extern "C" int rollvexTestLibrary() {
    return 1;
}
