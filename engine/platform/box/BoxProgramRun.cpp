// The box program's run around its box (BoxProgramRun.h).
//
// It leads a process group of its own (the game made it so before starting
// it), and SDL may show the box from a further process of that group. The
// game's end takes the whole group along: the parent-death signal the game
// set (SIGKILL) is replaced here by SIGHUP, whose handler kills the group.
#include "engine/platform/box/BoxProgramRun.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace Kelm {
namespace {

// Exit codes: the answer was written; it could not be; no question was read.
const int kExitAnswered = 0;
const int kExitNotAnswered = 3;
const int kExitBadArguments = 2;

volatile sig_atomic_t gGroup = 0;

extern "C" void EndGroup(int) {
    if (gGroup > 0) ::kill(-static_cast<pid_t>(gGroup), SIGKILL);
    ::_exit(kExitNotAnswered);
}

// From here on the game's end, or a termination request, ends everything the
// box started too.
void TieToTheGame() {
    if (::getpgrp() == ::getpid()) gGroup = ::getpid();
    struct sigaction action {};
    action.sa_handler = &EndGroup;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) ::sigaction(signal, &action, nullptr);
    // An answer the game no longer reads (it gave up on the box) fails with
    // EPIPE and ends the program with its own code, not by SIGPIPE.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
    // Had the game ended before this, the SIGKILL it asked for would have ended us.
    ::prctl(PR_SET_PDEATHSIG, SIGHUP);
}

// The question's bytes from stdin, up to one byte beyond the most a question
// may take (so that a longer one is refused, not cut); false when it could not be read.
bool ReadQuestion(std::string& bytes, std::string& error) {
    char buffer[65536];
    while (bytes.size() <= kBoxMaxQuestionBytes) {
        const ssize_t n = ::read(0, buffer, std::min(sizeof buffer, kBoxMaxQuestionBytes + 1 - bytes.size()));
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("the question could not be read: ") + std::strerror(errno);
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// The answer's bytes to the game; false when the game no longer reads them.
bool SendAnswer(int answer) {
    const char* bytes = reinterpret_cast<const char*>(&answer);
    for (size_t done = 0; done < sizeof answer;) {
        const ssize_t n = ::write(kBoxAnswerFd, bytes + done, sizeof answer - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::fprintf(stderr, "kelmbox: the answer could not be handed back: %s\n",
                         n < 0 ? std::strerror(errno) : "nothing written");
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int RunBoxProgram(int argc, char** argv, int (*show)(const BoxRequest& request)) {
    TieToTheGame();
    // Started by hand (a terminal on stdin), it must not wait for a question.
    if (argc != 2 || std::strcmp(argv[1], kBoxAskWord) != 0) {
        std::fprintf(stderr, "kelmbox: not a question (the box program is started by the game)\n");
        return kExitBadArguments;
    }
    std::string bytes, error;
    BoxRequest request;
    if (!ReadQuestion(bytes, error) || !ReadBoxQuestion(bytes, request, error)) {
        std::fprintf(stderr, "kelmbox: %s\n", error.c_str());
        return kExitBadArguments;
    }
    const bool sent = SendAnswer(show(request));
    // Nothing of the box's is left to end: it is closed.
    ::_exit(sent ? kExitAnswered : kExitNotAnswered);
}

}  // namespace Kelm
