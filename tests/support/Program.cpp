/*
 * Launches a child program with posix_spawn and turns its wait status into one number. The
 * environment and argument strings are built in full first, then pointer arrays over them are
 * passed to the spawn. A failed start gives pid -1, which the wait passes on as -1, so runProgram
 * needs no check between the two.
 */
#include "support/Program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace support {

pid_t startProgram(const std::string& program, const ProgramLaunch& launch) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool keep = true;
        // Matches only at the start: "DISPLAY=" drops DISPLAY but keeps WAYLAND_DISPLAY.
        for (const std::string& drop : launch.dropEnv)
            if (v.rfind(drop, 0) == 0) keep = false;
        if (keep) env.push_back(v);
    }
    env.insert(env.end(), launch.addEnv.begin(), launch.addEnv.end());
#ifdef ROLLVEX_TEST_EMULATOR
    // A cross build's program runs through the emulator, as the test itself does.
    std::vector<std::string> argvStrings{ROLLVEX_TEST_EMULATOR, program};
#else
    std::vector<std::string> argvStrings{program};
#endif
    argvStrings.insert(argvStrings.end(), launch.args.begin(), launch.args.end());
    // These point into the strings above, which must not grow or move from here on.
    std::vector<char*> argv, envp;
    for (std::string& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!launch.stdoutFile.empty())
        posix_spawn_file_actions_addopen(&files, 1, launch.stdoutFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!launch.stderrFile.empty())
        posix_spawn_file_actions_addopen(&files, 2, launch.stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn returns an error number, not -1, and does not search PATH.
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

int waitForProgram(pid_t pid) {
    // waitpid would take 0 or -1 as a group of children, not one.
    if (pid <= 0) return -1;
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid) return -1;
    // Exit status 3 gives 3; death by SIGKILL (9) gives 137.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

int runProgram(const std::string& program, const ProgramLaunch& launch) {
    return waitForProgram(startProgram(program, launch));
}

}  // namespace support
