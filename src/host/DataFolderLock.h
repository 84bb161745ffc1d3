#pragma once
// One game per save folder. The desktop program takes an exclusive lock on its data folder
// (flock on the folder itself, so nothing is left behind) for as long as it runs; a second
// copy started on the same folder is refused instead of interleaving its saves with the
// first one's. The lock goes with the process, however it ends.
//
// Before locking, the folder is checked: it must be a folder the game can create files in.

#include <string>

namespace host {

class DataFolderLock {
  public:
    enum class Result {
        Locked,    // this process holds the folder
        InUse,     // another process holds it
        Unusable,  // not a folder, or no file can be made in it; see error()
    };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    Result acquire(const std::string& folder);
    void release();
    bool isHeld() const { return fd_ >= 0; }
    // Result::Unusable: what is wrong with the folder, with the system's reason.
    const std::string& error() const { return error_; }

  private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace host
