// build/bin/kelmbox: shows one question in SDL's box and writes the chosen
// button's id to descriptor 3 (BoxRequest.h). It is started with the single
// argument "--ask" and reads the question from its standard input. The game starts it afresh for
// every question, so no lock, thread or exit handler of the game is here.
//
// It leads a process group of its own (the game made it so before starting
// it), and SDL may show the box from a further process of that group. The
// game's end takes the whole group along: the parent-death signal the game
// set (SIGKILL) is replaced here by SIGHUP, whose handler kills the group.
//
// KELM_BOX_STAND_IN, for tests that do not look at SDL's box itself (it
// needs the X server's core fonts, and a person's click), stands in for it:
//   answer:<id>  answers <id> once it has loaded a library, as a box may
//   hang         stays up, with a further process as SDL's box has, until killed
//   window       a plain window titled with the question's title on $DISPLAY,
//                until the display goes away (Xlib then ends the program)
#include <SDL.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/box/BoxRequest.h"

namespace {

using namespace Kelm;

const int kNoAnswer = -1;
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

int ShowSdlBox(const BoxRequest& request) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (const BoxButton& button : request.buttons) {
        Uint32 flags = 0;
        if (button.returnKeyDefault) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (button.escapeKeyDefault) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, button.id, button.text.c_str()});
    }
    SDL_MessageBoxData data{};
    data.flags = request.kind == BoxKind::Error     ? SDL_MESSAGEBOX_ERROR
                 : request.kind == BoxKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                    : SDL_MESSAGEBOX_INFORMATION;
    data.title = request.title.c_str();
    data.message = request.message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int chosen = kNoAnswer;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        std::fprintf(stderr, "kelmbox: the box \"%s\" could not be shown: %s\n", request.title.c_str(),
                     SDL_GetError());
        return kNoAnswer;
    }
    return chosen;
}

int StandIn(const std::string& mode, const BoxRequest& request) {
    if (mode.rfind("answer:", 0) == 0) {
        const std::string number = mode.substr(7);
        int id = kNoAnswer;
        const auto result = std::from_chars(number.data(), number.data() + number.size(), id);
        if (result.ec != std::errc() || result.ptr != number.data() + number.size()) id = kNoAnswer;
        // As a box may while it shows (Xlib loads its locale modules on
        // demand): load a library not loaded yet, one the C library always has.
        if (void* library = SDL_LoadObject("libanl.so.1")) SDL_UnloadObject(library);
        std::fprintf(stderr, "kelmbox: stand-in for \"%s\" answers %d\n", request.title.c_str(), id);
        return id;
    }
    if (mode == "hang") {
        if (::fork() == 0) {
            for (;;) ::pause();
        }
        std::fprintf(stderr, "kelmbox: stand-in for \"%s\" is up\n", request.title.c_str());
        for (;;) ::pause();
    }
    if (mode == "window") {
        if (SDL_VideoInit("x11") != 0 ||
            SDL_CreateWindow(request.title.c_str(), 0, 0, 200, 100, SDL_WINDOW_SHOWN) == nullptr) {
            std::fprintf(stderr, "kelmbox: stand-in window: %s\n", SDL_GetError());
            return kNoAnswer;
        }
        for (;;) {
            SDL_PumpEvents();
            SDL_Delay(10);
        }
    }
    std::fprintf(stderr, "kelmbox: unknown stand-in '%s'\n", mode.c_str());
    return kNoAnswer;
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

int main(int argc, char** argv) {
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
    const char* standIn = std::getenv("KELM_BOX_STAND_IN");
    const int answer = standIn != nullptr ? StandIn(standIn, request) : ShowSdlBox(request);
    const bool sent = SendAnswer(answer);
    // Nothing of SDL's is left to end: the box is closed.
    ::_exit(sent ? kExitAnswered : kExitNotAnswered);
}
