/*
 * Finds files by name, reads them whole and works out the folders the game writes to. A relative
 * name is tried in the search paths in order, then in the resource root; the resulting path goes
 * to readFile, which holds its descriptor in a UniqueFd so that early returns close it too. Search
 * paths are joined to the resource root as they are added, so the root has to be set first. The
 * writable and cache folders are worked out afresh from the environment on each call.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

namespace eng {

namespace fs = std::filesystem;

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten; the self check above keeps
        // an object assigned to itself from closing its own.
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool UniqueFd::close() {
    if (fd_ < 0) return true;
    // Linux releases the descriptor even when close fails, so it is never retried.
    const bool ok = ::close(fd_) == 0;
    // The destructor calls close again; with -1 it does nothing, rather than closing a number the
    // system may have handed out anew.
    fd_ = -1;
    return ok;
}

FileRead FileUtils::readFile(const std::string& path, std::size_t maxBytes) {
    FileRead result;
    // O_NONBLOCK so that a pipe by that name cannot stall the game; it is refused below.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        result.status =
            errno == ENOENT || errno == ENOTDIR ? ReadStatus::Absent : ReadStatus::Unreadable;
        return result;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the checks hold for the very file that is read
    // even if the name is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0) {
        result.status = ReadStatus::Unreadable;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = ReadStatus::NotAFile;
        return result;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        // A signal arrived before any data; nothing was consumed, so the read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.status = ReadStatus::Unreadable;
            return result;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            // With maxBytes 10000, a file measured at 9000 that grows to 12000 passes the first
            // check; after 8192 bytes, a further 3808 end here.
            result.status = ReadStatus::TooLarge;
            return result;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    result.status = ReadStatus::Read;
    // Filled in only after the last read, so a failure midway hands out no partial bytes.
    result.bytes = std::move(bytes);
    return result;
}

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

// An empty path stays empty: a slash would turn an unset folder into the filesystem root.
static std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

void FileUtils::setResourceRoot(const std::string& path) {
    resourceRoot_ = withSlash(path);
}

void FileUtils::addSearchPath(const std::string& path) {
    const bool relative = !path.empty() && path.front() != '/';
    // With the root "/opt/game/", "Music" is stored as "/opt/game/Music/". Later changes of the
    // root leave stored entries as they are.
    searchPaths_.push_back(withSlash(relative ? resourceRoot_ + path : path));
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) addSearchPath(p);
}

// The error_code overload makes a missing or inaccessible path a plain false instead of an
// exception.
static bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty() || filename.front() == '/') return filename;
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    if (!resourceRoot_.empty() && isRegularFile(resourceRoot_ + filename))
        return resourceRoot_ + filename;
    return filename;
}

std::string FileUtils::directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    // "a/b.png" gives "a/" and "/b.png" gives "/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool FileUtils::isFileExist(const std::string& filename) const {
    // The lookup returns the name unchanged when nothing matches, so its result still has to be
    // checked.
    return !filename.empty() && isRegularFile(fullPathForFilename(filename));
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    if (filename.empty()) return {};
    // The bound is the largest size_t, so size is no practical limit; the status is dropped, and
    // an empty file looks the same as a failed read.
    return readFile(fullPathForFilename(filename), std::numeric_limits<std::size_t>::max()).bytes;
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string s = getStringFromFile(filename);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a folder that already existed, so the answer comes from
    // looking afterwards.
    return fs::is_directory(path, ec);
}

namespace {

bool isAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// The user's home folder: $HOME when it is an absolute path, else the password database's
// entry; "" when neither has one.
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); isAbsolute(home)) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no size.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A user without an entry yields 0 with found left null. pw_dir points into buffer, so it is
    // returned as a string copy.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        isAbsolute(found->pw_dir))
        return found->pw_dir;
    return {};
}

}  // namespace

std::string FileUtils::getWritablePath() const {
    std::string dir;
    if (const char* own = std::getenv("ROLLVEX_DATA_DIR"); own && *own) {
        dir = own;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); isAbsolute(xdg)) {
        dir = withSlash(xdg) + "rollvex3";
    } else if (const std::string home = homeFolder(); !home.empty()) {
        dir = withSlash(home) + ".local/share/rollvex3";
    } else {
        // No home at all: a folder that can never be made, so nothing is written into
        // whatever folder the game was started in and the player is told to choose one.
        dir = "/dev/null/rollvex3";
    }
    dir = withSlash(dir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::error_code isDirError;
    if (fs::is_directory(dir, isDirError))
        writableProblem_.clear();
    else
        writableProblem_ = "it cannot be created (" + (ec ? ec : isDirError).message() + ")";
    // The path is returned even when the folder could not be made; getWritablePathProblem tells
    // the two cases apart.
    return dir;
}

std::string FileUtils::getCachePath() const {
    std::string dir;
    if (const char* own = std::getenv("ROLLVEX_DATA_DIR"); own && *own) {
        dir = own;
    } else if (const char* xdg = std::getenv("XDG_CACHE_HOME"); isAbsolute(xdg)) {
        dir = withSlash(xdg) + "rollvex3";
    } else if (const std::string home = homeFolder(); !home.empty()) {
        dir = withSlash(home) + ".cache/rollvex3";
    } else {
        // As for the saves: never the folder the game was started in.
        dir = "/dev/null/rollvex3";
    }
    dir = withSlash(dir);
    // A failure here is not recorded, so writableProblem_ keeps describing the writable folder
    // alone.
    createDirectory(dir);
    return dir;
}

}  // namespace eng
