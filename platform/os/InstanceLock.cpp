/*
 * Ties the lock to an open descriptor: flock holds as long as Handle stays open, so closing it is
 * what lets the lock go.
 */
#include "platform/os/InstanceLock.h"

#include "platform/os/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TInstanceLock::~TInstanceLock() {
    Release();
}

TInstanceLock::TResult TInstanceLock::Acquire(const std::string& Path) {
    Release();
    const int Fd = ::open(NativePath(Path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (Fd < 0) {
        return TResult::Failed;
    }
    if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may overwrite it.
        const bool Busy = errno == EWOULDBLOCK;
        ::close(Fd);
        return Busy ? TResult::HeldElsewhere : TResult::Failed;
    }
    Handle = Fd;
    return TResult::Taken;
}

void TInstanceLock::Release() {
    if (Handle >= 0) {
        ::close(Handle);
        Handle = -1;
    }
}
