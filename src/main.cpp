// The desktop program: reads the command line, opens the window (or the off-screen surface)
// and runs the application until it ends.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "engine/sdl/HostOptions.h"
#include "engine/sdl/SdlHost.h"
#include "host/DesktopSaves.h"

#ifndef ROLLVEX_ASSETS_DIR
#define ROLLVEX_ASSETS_DIR "assets"
#endif

int main(int argc, char** argv) {
    const std::string program = argc > 0 && argv[0] ? argv[0] : "rollvex3";
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    eng::CommandLine cl =
        eng::parseCommandLine(args, std::getenv("ROLLVEX_ASSETS"), ROLLVEX_ASSETS_DIR);
    if (cl.status == eng::CommandLine::Status::Help) {
        std::fputs(eng::usageText(program).c_str(), stdout);
        return 0;
    }
    if (cl.status == eng::CommandLine::Status::Error) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), cl.error.c_str());
        return 2;
    }

    // One copy of the game per save folder, held until the program ends.
    host::DataFolderLock dataLock;
    if (std::string why; !host::claimDesktopDataFolder(dataLock, why)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
        return 1;
    }

    DemoApp app;
    eng::SdlHost host(cl.options);
    if (!host.open()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), host.getError().c_str());
        return 1;
    }
    int status = host.run(app);
    if (cl.options.stats) std::fputs(host.getStats().report().c_str(), stdout);
    if (status != 0) std::fprintf(stderr, "%s: %s\n", program.c_str(), host.getError().c_str());
    return status;
}
