#pragma once
// Finding and reading files. Relative names are looked up in the search paths, in the
// order they were added; absolute names are used as they are. The writable path is
// $ROLLVEX_DATA_DIR if set (tests, portable installs), else $XDG_DATA_HOME/rollvex3/ when
// that is an absolute path (the XDG rule: a relative one is ignored), else
// ~/.local/share/rollvex3/ with the home folder from $HOME when absolute, else from the
// password database; it never depends on the folder the game was started in. It is created
// on first use. Every path handed out ends in '/' for folders.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// A file descriptor, closed when the object goes.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { close(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now; false when close reports an error (where a write's last failure shows).
    bool close();

  private:
    int fd_ = -1;
};

// What a whole-file read found.
enum class ReadStatus {
    Read,        // the bytes are all there
    Absent,      // nothing by that name, or a folder on the way is missing
    NotAFile,    // something that is not a regular file (a folder, a pipe, a device)
    TooLarge,    // larger than the bound given
    Unreadable,  // there, but it could not be opened or read (permissions, I/O error)
};

struct FileRead {
    ReadStatus status = ReadStatus::Absent;
    std::string bytes;  // empty unless status is Read
};

class FileUtils {
  public:
    static FileUtils& getInstance();

    // The folder the game's content is installed in. Relative search paths added after it
    // is set are taken inside it, and a relative name found in no search path is looked
    // for there last, so the launch code names folders as the content has them ("Music").
    void setResourceRoot(const std::string& path);
    const std::string& getResourceRoot() const { return resourceRoot_; }

    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The first existing match in the search paths, or the name itself when there is none.
    std::string fullPathForFilename(const std::string& filename) const;
    // The folder part of a path, with its trailing '/', or "" when there is none.
    static std::string directoryOf(const std::string& path);

    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;
    // Reads the file at `path` as it stands (no search paths) if it is a regular file of at
    // most maxBytes; never blocks on a pipe.
    static FileRead readFile(const std::string& path, std::size_t maxBytes);

    // Whole-file reads through the search paths; a missing or unreadable file gives an
    // empty result.
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<std::uint8_t> getDataFromFile(const std::string& filename) const;

    // Creates the folder and its parents; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;
    std::string getWritablePath() const;
    // The folder for what can be fetched again (the feed's cached copy), with a trailing '/':
    // $XDG_CACHE_HOME/rollvex3/, else ~/.cache/rollvex3/; with $ROLLVEX_DATA_DIR set, that
    // folder, which then holds everything the game writes. Created when missing.
    std::string getCachePath() const;
    // Why the writable folder could not be created by the last getWritablePath ("" when it
    // exists), so the message a player sees names the real cause.
    std::string getWritablePathProblem() const { return writableProblem_; }

  private:
    FileUtils() = default;
    mutable std::string writableProblem_;
    std::vector<std::string> searchPaths_;
    std::string resourceRoot_;
};

}  // namespace eng
