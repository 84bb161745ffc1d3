#include "host/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

DataFolderLock::~DataFolderLock() {
    release();
}

void DataFolderLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

DataFolderLock::Result DataFolderLock::acquire(const std::string& folder) {
    release();
    error_.clear();
    auto unusable = [&](const std::string& what, int err) {
        error_ = what + " (" + std::strerror(err) + ")";
        return Result::Unusable;
    };
    int fd = -1;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        return unusable(err == ENOTDIR ? "it is not a folder" : "it cannot be opened", err);
    }

    // A real file made and removed again: permissions, a read-only file system and a full
    // inode table all show here, where access() would miss some of them.
    const std::string probe = (folder.empty() || folder.back() == '/' ? folder : folder + "/") +
                              ".rollvex3-probe." + std::to_string(::getpid());
    int pfd = -1;
    do {
        pfd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (pfd < 0 && errno == EINTR);
    if (pfd < 0) {
        const int err = errno;
        ::close(fd);
        return unusable("no file can be created in it", err);
    }
    ::close(pfd);
    ::unlink(probe.c_str());

    int r = 0;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return Result::InUse;
    }
    // A file system without locks (some network ones) still plays: the saves' own unique
    // temporary files keep them whole, only a second copy is not kept out.
    fd_ = fd;
    return Result::Locked;
}

}  // namespace host
