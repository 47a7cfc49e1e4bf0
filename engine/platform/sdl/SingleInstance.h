#pragma once
// Keeps a second copy of the game from running. The first copy holds an exclusive
// lock on a file named "Notify" + product and listens on a datagram socket beside
// it; a second copy finds the lock taken, sends one datagram and ends, and the
// first brings its window to the front. The folder is $XDG_RUNTIME_DIR, else the
// user data folder: both are private to the user.
#include <string>

namespace Kelm {

class SingleInstanceGuard {
public:
    enum Result {
        kFirstInstance,
        kAlreadyRunning,
        // The lock could not be taken for another reason; the game runs unguarded.
        kUnguarded,
    };

    SingleInstanceGuard() = default;
    ~SingleInstanceGuard() { Release(); }
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // $XDG_RUNTIME_DIR when it is an absolute path, else the user data folder;
    // empty when there is neither.
    static std::string DefaultFolder();

    // Takes the lock "<folder>/<name>"; the first instance then listens on
    // "<folder>/<name>.socket".
    Result Acquire(const std::string& folder, const std::string& name);
    // Second instance: tells the running one. True when the datagram went out.
    bool NotifyRunningInstance();
    // First instance: true when another start asked for the hand-over since the
    // last call (every waiting datagram is taken).
    bool TakeNotification();
    // Lets the lock go and removes the socket.
    void Release();

    bool IsHeld() const { return mLockFd >= 0; }

private:
    std::string mName;
    std::string mSocketPath;
    int mLockFd = -1;
    int mSocketFd = -1;
};

}  // namespace Kelm
