#pragma once
// Starting a program from a test: a copy of this process's environment with the variables
// that would point the program somewhere else (a display, another content or save folder, a
// feed) taken out and the test's own added, and its output optionally sent to files.

#include <sys/types.h>

#include <string>
#include <vector>

namespace support {

// What sends the game to a display or to other folders: every test that starts the program
// drops these, then adds what it wants.
inline const std::vector<std::string> kProgramEnvironment = {
    "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "ROLLVEX_ASSETS=", "ROLLVEX_DATA_DIR="};

struct ProgramLaunch {
    std::vector<std::string> args;     // after the program's name
    std::vector<std::string> dropEnv;  // "NAME=" prefixes taken out of the inherited environment
    std::vector<std::string> addEnv;   // "NAME=value", added after the inherited ones
    std::string stdoutFile;            // empty: inherited
    std::string stderrFile;            // empty: inherited
};

// -1 when the program cannot be started.
pid_t startProgram(const std::string& program, const ProgramLaunch& launch);
// The exit status, or 128 + the signal that ended it; -1 for a pid below 1.
int waitForProgram(pid_t pid);
int runProgram(const std::string& program, const ProgramLaunch& launch);

}  // namespace support
