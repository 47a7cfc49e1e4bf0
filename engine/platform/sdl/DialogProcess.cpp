#include "engine/platform/sdl/DialogProcess.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

extern char** environ;

namespace Kelm {

namespace {

// The child's status when it could not become the box program.
const int kChildNotStarted = 127;
// How often the parent looks at the child and asks whether to give up.
const int kPollMs = 20;

// Runs in the child between fork and exec: system calls only, on values made
// before the fork. Both descriptors lie above the ones they become.
[[noreturn]] void BecomeBoxProgram(pid_t parent, int questionFd, int answerFd, const char* program,
                                   char* const* argv, char* const* envp, long maxFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(kChildNotStarted);
    ::setpgid(0, 0);
    if (::dup2(questionFd, 0) != 0 || ::dup2(answerFd, kBoxAnswerFd) != kBoxAnswerFd) ::_exit(kChildNotStarted);
    // Descriptors the game opened without close-on-exec stay the game's.
    if (::close_range(kBoxAnswerFd + 1, ~0U, 0) != 0)
        for (long fd = kBoxAnswerFd + 1; fd < maxFd; ++fd) ::close(static_cast<int>(fd));
    // Ignored signals and the calling thread's mask would outlive the exec.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(program, argv, envp);
    ::_exit(kChildNotStarted);
}

// `fd` moved above the descriptors the box program holds (a game started with
// stdin closed gets its next files there), close-on-exec; -1 when it could not be.
int AboveTheBoxsOwn(int fd) {
    if (fd < 0 || fd > kBoxAnswerFd) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kBoxAnswerFd + 1);
    ::close(fd);
    return moved;
}

// The question in a file in memory, read from its start; -1 when it could not be made.
int QuestionFile(const std::string& bytes) {
    const int fd = AboveTheBoxsOwn(::memfd_create("kelmbox-question", MFD_CLOEXEC));
    if (fd < 0) return -1;
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void KillChild(pid_t child) {
    ::kill(-child, SIGKILL);  // the group: the child and what it started
    ::kill(child, SIGKILL);   // in case it had not made its group yet
}

void Reap(pid_t child) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::string& ChosenBoxProgram() {
    static std::string program;
    return program;
}

}  // namespace

void SetBoxProgramPath(const std::string& program) { ChosenBoxProgram() = program; }

std::string BoxProgramPath() {
    if (!ChosenBoxProgram().empty()) return ChosenBoxProgram();
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return std::string();
    std::string path(buffer.data(), static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    path = path.substr(0, slash + 1) + kBoxProgramName;
    return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

int AskInChildProcess(const BoxRequest& request, const std::function<bool()>& giveUp) {
    if (giveUp && giveUp()) return kDialogUnanswered;
    std::string error;
    if (!CheckBoxRequest(request, error)) {
        std::cerr << "DialogProcess: \"" << request.title.substr(0, 80) << "\" is not asked: " << error << "\n";
        return kDialogUnanswered;
    }
    std::string program = BoxProgramPath();
    if (program.empty()) {
        std::cerr << "DialogProcess: no box program \"" << kBoxProgramName << "\" next to the executable; \""
                  << request.title.substr(0, 80) << "\" is not asked\n";
        return kDialogUnanswered;
    }
    std::string argument = kBoxAskWord;
    char* const argv[] = {program.data(), argument.data(), nullptr};
    const long maxFd = ::sysconf(_SC_OPEN_MAX) > 0 ? ::sysconf(_SC_OPEN_MAX) : 1024;

    const int questionFd = QuestionFile(MakeBoxQuestion(request));
    if (questionFd < 0) {
        std::cerr << "DialogProcess: the question \"" << request.title.substr(0, 80)
                  << "\" could not be handed to the box program: " << std::strerror(errno) << "\n";
        return kDialogUnanswered;
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        ::close(questionFd);
        return kDialogUnanswered;
    }
    pipeFds[1] = AboveTheBoxsOwn(pipeFds[1]);
    if (pipeFds[1] < 0) {
        ::close(pipeFds[0]);
        ::close(questionFd);
        return kDialogUnanswered;
    }
    const pid_t parent = ::getpid();
    // _Fork runs no fork handlers: nothing of the game's runs in the child.
    const pid_t child = ::_Fork();
    if (child == 0) BecomeBoxProgram(parent, questionFd, pipeFds[1], program.c_str(), argv, environ, maxFd);
    ::close(pipeFds[1]);
    ::close(questionFd);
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
            // The whole answer, or the pipe closed: the box (and what it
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
    for (const BoxButton& button : request.buttons)
        if (button.id == answer) return answer;
    return kDialogUnanswered;
}

}  // namespace Kelm
