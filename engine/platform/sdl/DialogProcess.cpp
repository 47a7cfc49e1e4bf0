#include "engine/platform/sdl/DialogProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

namespace Kelm {

namespace {

// The child's status when it leaves without an answer.
const int kChildNoAnswerStatus = 3;
// How often the parent looks at the child and asks whether to give up.
const int kPollMs = 20;

extern "C" void LeaveDialogChildAtExit() { ::_exit(kChildNoAnswerStatus); }

void LeaveDialogChildOnTerminate() { ::_exit(kChildNoAnswerStatus); }

// Every inherited descriptor above stderr, except the answer pipe, becomes
// /dev/null: writes vanish, reads end, and nothing reaches the game's peers.
void DetachInheritedFiles(int keep) {
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    std::vector<int> open;
    if (DIR* folder = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(folder);
        while (const dirent* entry = ::readdir(folder)) {
            char* end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end == entry->d_name || *end != '\0') continue;
            if (fd > 2 && fd != keep && fd != own && fd != null) open.push_back(static_cast<int>(fd));
        }
        ::closedir(folder);
    }
    for (int fd : open) {
        if (null >= 0) ::dup2(null, fd);
        else ::close(fd);
    }
    if (null >= 0) ::close(null);
}

[[noreturn]] void RunDialogChild(pid_t parent, int answerFd, const std::function<int()>& show) {
    // Registered last, so it runs first: no exit handler or static destructor
    // of the game runs here.
    if (std::atexit(&LeaveDialogChildAtExit) != 0) ::_exit(kChildNoAnswerStatus);
    std::set_terminate(&LeaveDialogChildOnTerminate);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) ::signal(signal, SIG_DFL);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(kChildNoAnswerStatus);
    ::setpgid(0, 0);
    DetachInheritedFiles(answerFd);
    int answer = kDialogUnanswered;
    try {
        answer = show();
    } catch (...) {
        answer = kDialogUnanswered;
    }
    const bool sent = ::write(answerFd, &answer, sizeof answer) == static_cast<ssize_t>(sizeof answer);
    ::_exit(sent ? 0 : kChildNoAnswerStatus);
}

void KillChild(pid_t child) {
    ::kill(-child, SIGKILL);  // the group: the child and what it started
    ::kill(child, SIGKILL);   // in case it had not made its group yet
}

void Reap(pid_t child) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

int AskInChildProcess(const std::function<int()>& show, const std::function<bool()>& giveUp) {
    if (giveUp && giveUp()) return kDialogUnanswered;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return kDialogUnanswered;
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        RunDialogChild(parent, pipeFds[1], show);
    }
    ::close(pipeFds[1]);
    if (child < 0) {
        ::close(pipeFds[0]);
        return kDialogUnanswered;
    }

    int answer = kDialogUnanswered;
    char bytes[sizeof answer];
    size_t got = 0;
    bool ended = false;
    for (;;) {
        pollfd watch{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&watch, 1, kPollMs);
        if (ready > 0) {
            const ssize_t n = ::read(pipeFds[0], bytes + got, sizeof bytes - got);
            if (n > 0) got += static_cast<size_t>(n);
            // The whole answer, or the pipe closed: the child (and what it
            // started) is done or about to be.
            if (got == sizeof bytes || n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
        }
        if (giveUp && giveUp()) {
            KillChild(child);
            Reap(child);
            ended = true;
            got = 0;
            break;
        }
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            // An answer written just before the end is still in the pipe.
            ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
            ssize_t n;
            while (got < sizeof bytes && (n = ::read(pipeFds[0], bytes + got, sizeof bytes - got)) > 0)
                got += static_cast<size_t>(n);
            ::kill(-child, SIGKILL);  // anything of its group left behind
            break;
        }
    }
    ::close(pipeFds[0]);
    if (!ended) {
        // It has answered and only leaves now; nothing it started may stay.
        KillChild(child);
        Reap(child);
    }
    if (got != sizeof bytes) return kDialogUnanswered;
    std::memcpy(&answer, bytes, sizeof answer);
    return answer;
}

}  // namespace Kelm
