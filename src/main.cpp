// The desktop program. The game lives in the game library (librollvex3), which needs SDL,
// its image and sound libraries and some eighty more: loading them is most of a short run's
// time. So the program loads the library only to run the game; asked for --help alone, it
// answers from the texts it holds itself (DesktopUsage.h), touching none of them.

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "DesktopUsage.h"

int main(int argc, char** argv) {
    const std::string program = argc > 0 && argv[0] ? argv[0] : "rollvex3";
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(desktopUsage(program).c_str(), stdout);
        return 0;
    }
    // Found through the program's run path: beside it in the build tree, in the game's own
    // library folder when installed.
    void* game = ::dlopen("librollvex3.so", RTLD_NOW | RTLD_LOCAL);
    if (!game) {
        std::fprintf(stderr, "%s: cannot load the game library: %s\n", program.c_str(),
                     ::dlerror());
        return 1;
    }
    using DesktopMain = int (*)(int, char**);
    auto run = reinterpret_cast<DesktopMain>(::dlsym(game, "rollvex3_desktop_main"));
    if (!run) {
        std::fprintf(stderr, "%s: the game library has no desktop entry: %s\n", program.c_str(),
                     ::dlerror());
        return 1;
    }
    return run(argc, argv);
}
