/*
 * Checks links and starts child processes, keeping each started pid in a mutex-guarded list until
 * it is reaped. Each spawn first sweeps that list, so finished children don't pile up as zombies
 * while launches continue.
 */
#include "host/UrlLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <mutex>

extern char** environ;

namespace host {

namespace {

// Only s is lowered, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

std::mutex g_childrenMutex;
std::vector<pid_t> g_children;

}  // namespace

bool isOpenableUrl(std::string_view url) {
    std::size_t rest;
    if (startsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (startsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (url.size() == rest || url[rest] == '/') return false;
    return std::all_of(url.begin(), url.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c > 0x20 && c != 0x7F;
    });
}

void reapFinishedChildren() {
    std::lock_guard lock(g_childrenMutex);
    std::erase_if(g_children, [](pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // Zero means still running, so the pid stays; an error drops it, as there is nothing left
        // to wait for.
        return r == pid || r < 0;
    });
}

pid_t spawnDetached(const std::vector<std::string>& argv) {
    reapFinishedChildren();
    if (argv.empty() || argv[0].empty()) return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // These pointers borrow argv's strings, which outlive the spawn call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    std::lock_guard lock(g_childrenMutex);
    g_children.push_back(pid);
    return pid;
}

}  // namespace host
