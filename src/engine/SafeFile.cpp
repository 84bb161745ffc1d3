/*
 * Replaces files by writing a temporary one beside the target, syncing it, renaming it over the
 * target and syncing the folder. The order matters: a rename before the data is on disk could
 * leave the name pointing at incomplete contents after a crash. The temporary names built here are
 * the pattern that removeLeftoverTempFiles() recognises, so the two must change together.
 * Separately, asideNameFor() finds an unused name for a damaged file, and one process-wide handler
 * receives save problems.
 */
#include "engine/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace eng {

namespace {

// "scores" gives ".", "/scores" gives "/" and "data/scores" gives "data", so the result can be
// opened as a folder in each case.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string reason(const std::string& what, const std::string& path, int err) {
    return what + " " + path + " (" + std::strerror(err) + ")";
}

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    for (;;) {
        const int fd = ::open(path, flags, mode);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write() may take fewer bytes than asked; the loop goes on with the rest.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool syncRetrying(int fd) {
    for (;;) {
        if (::fsync(fd) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool renameRetrying(const char* from, const char* to) {
    for (;;) {
        if (::rename(from, to) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// Shared by all writers in the process; being atomic, it gives two threads different numbers.
std::atomic<unsigned> tempCounter{0};

// A fresh temporary file next to `path`, opened for writing; -1 with errno set when none
// could be made. O_EXCL makes sure no other writer, nor a leftover of a process that had
// the same id, shares it.
int createTemp(const std::string& path, std::string& tmp) {
    // The same folder means the same file system, which rename() needs to replace the target in
    // one step.
    const std::string stem = path + ".tmp." + std::to_string(::getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = stem + std::to_string(tempCounter++);
        const int fd =
            openRetrying(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        // Only a taken name is worth another number; other errors, such as a missing folder, would
        // come back each time.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "<name>.tmp" or "<name>.tmp.<digits>.<digits>".
bool isLeftoverOf(std::string_view entry, std::string_view name) {
    // For the name "scores", "scores.tmp.12.3" is cut to "12.3" and accepted, as both halves are
    // digits. "scores.tmp.12" lacks the second number and "scores.tmp.12.3.4" leaves "3.4" after
    // the first dot, so both are refused.
    if (!entry.starts_with(name)) return false;
    entry.remove_prefix(name.size());
    if (!entry.starts_with(".tmp")) return false;
    entry.remove_prefix(4);
    if (entry.empty()) return true;
    if (entry.front() != '.') return false;
    entry.remove_prefix(1);
    const auto dot = entry.find('.');
    return dot != std::string_view::npos && isDigits(entry.substr(0, dot)) &&
           isDigits(entry.substr(dot + 1));
}

SaveProblemHandler& problemHandler() {
    // Built on first use, so it can be called during static initialisation of other files.
    static SaveProblemHandler handler;
    return handler;
}

}  // namespace

bool writeFileDurably(const std::string& path, std::string_view data, std::string* why,
                      bool stopBeforeRename) {
    const std::string folder = folderOf(path);
    auto fail = [&](std::string what) {
        if (why) *why = std::move(what);
        return false;
    };
    std::string tmp;
    const int fd = createTemp(path, tmp);
    if (fd < 0) return fail(reason("cannot create a file in", folder, errno));
    bool ok = writeAll(fd, data) && syncRetrying(fd);
    // Saved at once because close() and unlink() may overwrite errno.
    int err = errno;
    // close() is not retried on EINTR: on Linux the descriptor is gone either way.
    if (::close(fd) != 0 && ok) {
        // A close error counts only when writing and syncing succeeded; otherwise the earlier
        // error is the one reported.
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(reason("cannot write to", folder, err));
    }
    if (stopBeforeRename) return fail("stopped before the rename");
    // Until this succeeds the old file is untouched, so a failure costs only the temporary file.
    if (!renameRetrying(tmp.c_str(), path.c_str())) {
        err = errno;
        ::unlink(tmp.c_str());
        return fail(reason("cannot replace a file in", folder, err));
    }
    // The rename is only durable once the folder's entry is on disk too. A folder that
    // cannot be synced (some file systems refuse) still holds the new file.
    const int dfd = openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on the new contents are in place, so a failed open or sync of the folder does not
    // change the result.
    if (dfd >= 0) {
        syncRetrying(dfd);
        ::close(dfd);
    }
    return true;
}

void removeLeftoverTempFiles(const std::string& folder,
                             std::initializer_list<std::string_view> names) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* e = ::readdir(d)) {
        const std::string_view entry = e->d_name;
        for (std::string_view name : names) {
            if (!isLeftoverOf(entry, name)) continue;
            const std::string full = prefix + std::string(entry);
            struct stat st {};
            // lstat() looks at the entry itself, so a symbolic link or folder with a matching name
            // is left alone.
            if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(full.c_str());
            break;
        }
    }
    ::closedir(d);
}

std::string asideNameFor(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = "unknown-time";
    if (::gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    for (int i = 0; i < 1000; ++i) {
        std::string aside = i == 0 ? base : base + "-" + std::to_string(i);
        struct stat st {};
        // Only ENOENT proves the name free. Another error, such as a folder that may not be
        // searched, counts as taken, and after 1000 tries the result is empty.
        if (::lstat(aside.c_str(), &st) != 0 && errno == ENOENT) return aside;
    }
    return {};
}

void setSaveProblemHandler(SaveProblemHandler handler) {
    problemHandler() = std::move(handler);
}

void reportSaveProblem(const std::string& why) {
    if (problemHandler()) problemHandler()(why);
}

}  // namespace eng
