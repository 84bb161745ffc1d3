// The desktop program's body, in the game library: reads the command line, opens the
// window (or the off-screen surface) and runs the application until it ends. The program
// itself (main.cpp) loads the library and calls rollvex3_desktop_main.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DesktopUsage.h"
#include "app/GameApplication.h"
#include "background/BackdropView.h"
#include "engine/sdl/ContentFolder.h"
#include "engine/sdl/HostOptions.h"
#include "engine/sdl/SdlHost.h"
#include "engine/sdl/WindowMemory.h"
#include "game/LevelRun.h"
#include "host/DesktopSaves.h"

// The content folder relative to the installed program, and the build tree with the
// content its programs use.
#ifndef ROLLVEX_CONTENT_FROM_BINDIR
#define ROLLVEX_CONTENT_FROM_BINDIR "../share/games/rollvex3"
#endif
#ifndef ROLLVEX_BUILD_DIR
#define ROLLVEX_BUILD_DIR ""
#endif
#ifndef ROLLVEX_ASSETS_DIR
#define ROLLVEX_ASSETS_DIR ""
#endif

extern "C" __attribute__((visibility("default"))) int rollvex3_desktop_main(int argc, char** argv) {
    const std::string program = argc > 0 && argv[0] ? argv[0] : "rollvex3";
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    BackdropChoice backdrop;
    std::string backdropError;
    if (!TakeBackdropOption(args, backdrop, backdropError)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), backdropError.c_str());
        return 2;
    }
    LevelRunOptions level;
    std::string levelError;
    if (!takeLevelRunOptions(args, level, levelError)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), levelError.c_str());
        return 2;
    }
    const eng::ContentSearch content =
        eng::findGameContent(eng::programFolder(program), ROLLVEX_CONTENT_FROM_BINDIR,
                             ROLLVEX_BUILD_DIR, ROLLVEX_ASSETS_DIR);
    eng::CommandLine cl =
        eng::parseCommandLine(args, std::getenv("ROLLVEX_ASSETS"), content.folder);
    if (cl.status == eng::CommandLine::Status::Help) {
        std::fputs(desktopUsage(program).c_str(), stdout);
        return 0;
    }
    if (cl.status == eng::CommandLine::Status::Error) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), cl.error.c_str());
        return 2;
    }

    // Without its content the game would show a black screen: it says so and ends instead.
    if (!eng::holdsGameContent(cl.options.assetsDir)) {
        const std::string why = cl.options.assetsDir.empty()
                                    ? eng::contentNotFoundText(content)
                                    : eng::notAContentFolderText(cl.options.assetsDir);
        std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
        if (!cl.options.headless) eng::SdlHost::showStartupProblem(why);
        return 1;
    }

    // One copy of the game per save folder, held until the program ends. A level run keeps
    // its saves in a folder of its own and a backdrop view saves nothing: both run beside
    // the game, and whatever the data folder is like.
    host::DataFolderLock dataLock;
    std::string claimError;
    if (!level.active && !backdrop.requested &&
        !host::claimDesktopDataFolder(dataLock, claimError)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), claimError.c_str());
        if (!cl.options.headless) eng::SdlHost::showStartupProblem(claimError);
        return 1;
    }

    // The game's window opens as the player left it, unless the command line says otherwise.
    if (!level.active && !backdrop.requested && !cl.options.headless && !cl.options.windowGiven &&
        !cl.options.fullscreen)
        cl.options.windowFile = eng::windowPlacementFile();
    eng::SdlHost host(cl.options);
    if (!host.open()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), host.getError().c_str());
        return 1;
    }
    int status = 0;
    if (level.active) {
        if (const std::string why = checkLevelFile(level.levelFile); !why.empty()) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
            return 1;
        }
        LevelRunApp app(level);
        status = host.run(app);
        if (status == 0 && !app.writeReport()) {
            std::fprintf(stderr, "%s: cannot write the report %s\n", program.c_str(),
                         level.reportFile.c_str());
            return 1;
        }
    } else if (backdrop.requested) {
        BackdropApp app(backdrop);
        status = host.run(app);
    } else {
        GameApplication* app = GameApplication::StartUp();
        if (cl.options.seed) app->setFixedSeed(*cl.options.seed);
        status = host.run(*app);
    }
    if (cl.options.stats) std::fputs(host.getStats().report().c_str(), stdout);
    if (status != 0) std::fprintf(stderr, "%s: %s\n", program.c_str(), host.getError().c_str());
    return status;
}
