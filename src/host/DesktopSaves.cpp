#include "host/DesktopSaves.h"

#include <cstdio>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/SafeFile.h"
#include "host/DesktopDialog.h"
#include "host/DesktopHost.h"

namespace host {

bool claimDesktopDataFolder(DataFolderLock& lock, std::string& message) {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::string folder = files.getWritablePath();
    switch (lock.acquire(folder)) {
        case DataFolderLock::Result::InUse:
            message = "the game is already running with the data folder " + folder;
            return false;
        case DataFolderLock::Result::Unusable: {
            // A folder that could not be made says why, not just that it is missing now.
            const std::string problem = files.getWritablePathProblem();
            message = "cannot use the data folder " + folder + ": " +
                      (problem.empty() ? lock.error() : problem) +
                      "; set ROLLVEX_DATA_DIR to a folder the game can write to";
            return false;
        }
        case DataFolderLock::Result::Locked:
            break;
    }
    // Only the holder of the lock may do this: another writer's temporary file could be
    // on its way to being renamed.
    eng::removeLeftoverTempFiles(folder, {"settings.txt", "GameService.txt"});
    eng::setSaveProblemHandler([](const std::string& why) {
        const std::string text = "Your progress could not be saved: " + why;
        // The settings and the scores fail together when the folder does (the reason names
        // the folder, not the file): one notice in front of the player is enough.
        DesktopHost& desktop = DesktopHost::getInstance();
        if (const DesktopDialog* top = desktop.topPanel();
            top && top->getMessageLabel() && top->getMessageLabel()->getString() == text)
            return;
        std::fprintf(stderr, "rollvex3: %s\n", text.c_str());
        desktop.showNotice("Saving failed", text);
    });
    return true;
}

}  // namespace host
