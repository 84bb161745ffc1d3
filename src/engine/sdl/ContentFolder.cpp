/*
 * Tests candidate folders for the game's files and words the messages for when none fits.
 * findGameContent tries the installed place first and the build tree's content second, judging
 * both with holdsGameContent and recording each place as it is tried. That record is what
 * contentNotFoundText prints. Nothing is cached, so every call looks at the disk again.
 */
#include "engine/sdl/ContentFolder.h"

#include <filesystem>
#include <system_error>

namespace eng {

namespace fs = std::filesystem;

namespace {

// The start-up scenes, the store and the first level: a folder without these is not a
// content folder, whatever else it holds.
constexpr const char* kContentFiles[] = {"Store_Android.xml", "Graphics/SD/QorvaSplash.png",
                                         "Graphics/HD/QorvaSplash.png", "Levels/Level1.tmx"};

// Compares whole path elements, not characters: /a/build/bin is inside /a/build, but /a/build2 is
// not. A folder counts as inside itself.
bool inside(const fs::path& folder, const fs::path& root) {
    auto f = folder.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f) {
        if (r->empty()) continue;  // the empty last element of a path ending in '/'
        if (f == folder.end() || *f != *r) return false;
    }
    return true;
}

// Resolves symlinks in the part of the path that exists, so two spellings of one folder compare
// equal in inside().
fs::path normal(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::path(path).lexically_normal() : p;
}

}  // namespace

bool holdsGameContent(const std::string& dir) {
    // An empty dir would turn the names into relative paths and test the working directory
    // instead.
    if (dir.empty()) return false;
    std::error_code ec;
    for (const char* file : kContentFiles)
        if (!fs::is_regular_file(fs::path(dir) / file, ec)) return false;
    return true;
}

std::string programFolder(const std::string& argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        // argv[0] tells only when it holds a folder; a bare name was found on PATH.
        if (argv0.find('/') == std::string::npos) return {};
        // A relative argv0 is resolved against the current directory, so this must run before the
        // program changes it.
        exe = fs::weakly_canonical(fs::absolute(argv0, ec), ec);
        if (ec) return {};
    }
    return exe.parent_path().string();
}

ContentSearch findGameContent(const std::string& programDir, const std::string& installedRelative,
                              const std::string& buildDir, const std::string& buildContent) {
    ContentSearch search;
    // Leaves looked empty too, so the message then omits its "looked in" part.
    if (programDir.empty()) return search;
    const fs::path installed = normal((fs::path(programDir) / installedRelative).string());
    // Recorded before the test, so a failed place is still named.
    search.looked.push_back(installed.string());
    if (holdsGameContent(installed.string())) {
        search.folder = installed.string();
        return search;
    }
    if (!buildDir.empty() && !buildContent.empty() &&
        inside(normal(programDir), normal(buildDir))) {
        search.looked.push_back(buildContent);
        if (holdsGameContent(buildContent)) search.folder = buildContent;
    }
    return search;
}

std::string contentNotFoundText(const ContentSearch& search) {
    std::string where;
    for (const std::string& place : search.looked) where += (where.empty() ? "" : ", ") + place;
    return "the game's content was not found" +
           (where.empty() ? std::string() : " (looked in " + where + ")") +
           "; reinstall the game, or name the content folder with --assets DIR or "
           "ROLLVEX_ASSETS";
}

std::string notAContentFolderText(const std::string& dir) {
    return "'" + dir +
           "' does not hold the game's content (Store_Android.xml, Graphics/, Levels/); name "
           "the installed content folder or the source tree's assets/";
}

}  // namespace eng
