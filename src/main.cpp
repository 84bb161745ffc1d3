// The desktop program. The game lives in the game library (librollvex3), which needs SDL,
// its image and sound libraries and some eighty more: loading them is most of a short run's
// time. So the program loads the library only to run the game; asked for --help alone, it
// answers from the texts it holds itself (DesktopUsage.h), touching none of them.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "DesktopUsage.h"

// The installed library's folder relative to the program's.
#ifndef ROLLVEX_LIBRARY_FROM_BINDIR
#define ROLLVEX_LIBRARY_FROM_BINDIR "../lib/rollvex3"
#endif

int main(int argc, char** argv) {
    const std::string program = argc > 0 && argv[0] ? argv[0] : "rollvex3";
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(desktopUsage(program).c_str(), stdout);
        return 0;
    }
    // Found through the program's run path: beside it in the build tree, in the game's own
    // library folder when installed. A sanitizer's dlopen looks from its own library, which
    // has no such path: then by the program's own folder.
    void* game = ::dlopen("librollvex3.so", RTLD_NOW | RTLD_LOCAL);
    if (!game) {
        const std::string why = ::dlerror();
        char self[4096];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        const std::string exe(self, n > 0 ? static_cast<std::size_t>(n) : 0);
        const std::string folder = exe.substr(0, exe.find_last_of('/') + 1);
        for (const std::string& path :
             {folder + "librollvex3.so", folder + ROLLVEX_LIBRARY_FROM_BINDIR "/librollvex3.so"})
            if (!folder.empty() && !game) game = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!game) {
            std::fprintf(stderr, "%s: cannot load the game library: %s\n", program.c_str(),
                         why.c_str());
            return 1;
        }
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
