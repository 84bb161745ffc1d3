#include "engine/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace eng {

namespace fs = std::filesystem;

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

static std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

void FileUtils::setResourceRoot(const std::string& path) {
    resourceRoot_ = withSlash(path);
}

void FileUtils::addSearchPath(const std::string& path) {
    const bool relative = !path.empty() && path.front() != '/';
    searchPaths_.push_back(withSlash(relative ? resourceRoot_ + path : path));
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) addSearchPath(p);
}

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
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !filename.empty() && isRegularFile(fullPathForFilename(filename));
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    if (filename.empty()) return {};
    std::ifstream in(fullPathForFilename(filename), std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string s = getStringFromFile(filename);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

std::string FileUtils::getWritablePath() const {
    std::string dir;
    if (const char* own = std::getenv("ROLLVEX_DATA_DIR"); own && *own) {
        dir = own;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = withSlash(xdg) + "rollvex3";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = withSlash(home) + ".local/share/rollvex3";
    } else {
        dir = "rollvex3";
    }
    dir = withSlash(dir);
    createDirectory(dir);
    return dir;
}

}  // namespace eng
