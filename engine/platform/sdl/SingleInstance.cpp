/*
 * Decides by a file lock whether this process is the first of its name, and passes a wake-up
 * message from a later start to the first. Acquire takes the lock and, in the first process, binds
 * the socket that TakeNotification polls. A process told kAlreadyRunning calls
 * NotifyRunningInstance, which uses the name and socket path Acquire stored. Release undoes both
 * and runs at the start of Acquire and in the destructor.
 */
#include "engine/platform/sdl/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "engine/io/Files.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

namespace {

// False when the path does not fit a socket address.
bool MakeAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // One byte stays free for the terminating zero that the memset left: with a 108-byte sun_path,
    // 107 characters fit.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

}  // namespace

std::string SingleInstanceGuard::DefaultFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return runtime;
    std::string folder = WideToUtf8(GetUserDataFolder());
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

SingleInstanceGuard::Result SingleInstanceGuard::Acquire(const std::string& folder, const std::string& name) {
    Release();
    if (folder.empty()) {
        std::cerr << "SingleInstance: no folder for the lock file; a second copy of the game is not kept out\n";
        return kUnguarded;
    }
    const std::string lockPath = folder + "/" + name;
    // Close-on-exec matters for the lock: a child process that inherited the descriptor would keep
    // it held after this one ends.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::cerr << "SingleInstance: cannot open '" << lockPath << "': " << std::strerror(errno) << "\n";
        return kUnguarded;
    }
    // Stored before the lock is tried, because NotifyRunningInstance needs both after
    // kAlreadyRunning.
    mName = name;
    mSocketPath = lockPath + ".socket";
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may change errno, so it is kept first.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return kAlreadyRunning;
        std::cerr << "SingleInstance: cannot lock '" << lockPath << "': " << std::strerror(error) << "\n";
        return kUnguarded;
    }
    mLockFd = fd;

    sockaddr_un address;
    if (!MakeAddress(mSocketPath, address)) {
        std::cerr << "SingleInstance: the path '" << mSocketPath
                  << "' is too long for a socket; a second start will not raise this window\n";
        mSocketPath.clear();
        return kFirstInstance;
    }
    // Whatever is left there is from an earlier run: the lock says none is running.
    ::unlink(mSocketPath.c_str());
    mSocketFd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (mSocketFd < 0 || ::bind(mSocketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::cerr << "SingleInstance: cannot listen on '" << mSocketPath << "': " << std::strerror(errno) << "\n";
        if (mSocketFd >= 0) ::close(mSocketFd);
        mSocketFd = -1;
        mSocketPath.clear();
    }
    return kFirstInstance;
}

bool SingleInstanceGuard::NotifyRunningInstance() {
    sockaddr_un address;
    if (!MakeAddress(mSocketPath, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // MSG_DONTWAIT keeps the second start from hanging when the first one's queue is full; that
    // counts as not sent.
    const ssize_t sent = ::sendto(fd, mName.data(), mName.size(), MSG_DONTWAIT,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    return sent == static_cast<ssize_t>(mName.size());
}

bool SingleInstanceGuard::TakeNotification() {
    if (mSocketFd < 0) return false;
    bool notified = false;
    char buffer[256];
    for (;;) {
        // The socket is non-blocking, so an empty queue gives -1 and ends the loop.
        const ssize_t got = ::recv(mSocketFd, buffer, sizeof buffer, 0);
        if (got < 0) break;
        // Only the hand-over message counts.
        if (static_cast<size_t>(got) == mName.size() && std::memcmp(buffer, mName.data(), mName.size()) == 0)
            notified = true;
    }
    return notified;
}

void SingleInstanceGuard::Release() {
    // The socket goes while the lock is still held; the other way round, a new first instance
    // could bind its socket and have it unlinked here. The lock file itself stays on disk.
    if (mSocketFd >= 0) {
        ::close(mSocketFd);
        mSocketFd = -1;
        ::unlink(mSocketPath.c_str());
    }
    if (mLockFd >= 0) {
        ::close(mLockFd);
        mLockFd = -1;
    }
    mSocketPath.clear();
}

}  // namespace Kelm
