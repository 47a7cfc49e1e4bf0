// A question in a process of its own: the answer comes back; whatever ends the
// child (exit() from a library, an exception, std::terminate, its display going
// away) runs none of the program's exit handlers there and counts as
// unanswered; the wait gives up when asked and leaves no process behind.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/platform/sdl/DialogProcess.h"
#include "tests/support/XServer.h"

namespace Kelm {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The program's own exit handler: it writes a file when it runs. Set only
// while a case runs, so that the test program's own end writes nothing.
std::string gExitMarker;
extern "C" void WriteExitMarker() {
    if (!gExitMarker.empty()) std::ofstream(gExitMarker) << "ran";
}

class DialogProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = (std::atexit(&WriteExitMarker), true);
        (void)registered;
        folder = fs::path(KELM_TEST_WORK_DIR) / ("dialog-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        gExitMarker = (folder / "exit-handler-ran").string();
        fs::remove(gExitMarker);
    }
    void TearDown() override {
        gExitMarker.clear();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    bool ExitHandlerRan() const { return fs::exists(folder / "exit-handler-ran"); }

    fs::path folder;
};

// Gone, or a zombie nobody reaped yet: not running any more.
bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    if (!(stat >> pidText >> name >> state)) return false;
    return state != "Z" && state != "X";
}

TEST_F(DialogProcessTest, TheAnswerComesBackAndNoWayOutOfTheChildRunsTheProgramsExit) {
    struct Case {
        const char* name;
        std::function<int()> show;
        int expected;
    };
    const Case cases[] = {
        {"first button", [] { return 0; }, 0},
        {"second button", [] { return 1; }, 1},
        {"closed", [] { return kDialogUnanswered; }, kDialogUnanswered},
        {"exit() as a library calls it", []() -> int { std::exit(1); }, kDialogUnanswered},
        {"an exception", []() -> int { throw std::runtime_error("no display"); }, kDialogUnanswered},
        {"std::terminate", []() -> int { std::terminate(); }, kDialogUnanswered},
        {"killed", []() -> int {
             ::raise(SIGKILL);
             return 0;
         },
         kDialogUnanswered},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AskInChildProcess(c.show, [] { return false; }), c.expected) << c.name;
        EXPECT_FALSE(ExitHandlerRan()) << c.name;
    }
    // The handler itself works: this process's own exit would run it.
    WriteExitMarker();
    EXPECT_TRUE(ExitHandlerRan());
}

TEST_F(DialogProcessTest, GivingUpKillsTheChildAndWhatItStarted) {
    const std::string grandchildFile = (folder / "grandchild").string();
    const auto start = Clock::now();
    int asked = 0;
    const int answer = AskInChildProcess(
        [&grandchildFile]() -> int {
            // As SDL's box does: the box itself in a further child.
            const pid_t box = ::fork();
            if (box == 0) {
                for (;;) ::pause();
            }
            std::ofstream(grandchildFile) << box;
            for (;;) ::pause();
        },
        [&]() {
            ++asked;
            return fs::exists(grandchildFile) && Clock::now() - start > std::chrono::milliseconds(200);
        });
    EXPECT_EQ(answer, kDialogUnanswered);
    EXPECT_GT(asked, 1);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    pid_t grandchild = -1;
    std::ifstream(grandchildFile) >> grandchild;
    ASSERT_GT(grandchild, 0);
    // Killed with its group; reaping it is its new parent's business.
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (Running(grandchild) && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(Running(grandchild));
    EXPECT_FALSE(ExitHandlerRan());

    // Given up before it starts: nothing is shown at all.
    const fs::path shown = folder / "shown";
    EXPECT_EQ(AskInChildProcess(
                  [&shown] {
                      std::ofstream(shown) << "shown";
                      return 0;
                  },
                  [] { return true; }),
              kDialogUnanswered);
    EXPECT_FALSE(fs::exists(shown));
}

// The box's display goes away while the box is up (a logout): the child ends
// through Xlib's exit() without running the program's exit, and the question
// is unanswered at once.
TEST_F(DialogProcessTest, TheDisplayGoingAwayWhileTheBoxIsUpEndsTheQuestion) {
    if (!xserver::HaveProgram("Xvfb")) GTEST_SKIP() << "no Xvfb";
    xserver::XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const std::string upFile = (folder / "up").string();
    const std::string display = server.Display();
    bool stopped = false;
    const auto start = Clock::now();
    const int answer = AskInChildProcess(
        [&]() -> int {
            // A window on the server standing for the box, waiting for a click
            // that never comes.
            ::setenv("DISPLAY", display.c_str(), 1);
            if (SDL_VideoInit("x11") != 0) return 7;
            SDL_Window* box = SDL_CreateWindow("Question", 0, 0, 200, 100, 0);
            if (box == nullptr) return 8;
            std::ofstream(upFile) << "up";
            for (;;) {
                SDL_PumpEvents();
                SDL_Delay(10);
            }
        },
        [&]() {
            if (!stopped && fs::exists(upFile)) {
                server.Stop();
                stopped = true;
            }
            // Only a wait that never ends gives up here.
            return Clock::now() - start > std::chrono::seconds(30);
        });
    EXPECT_TRUE(stopped) << "the box never came up";
    EXPECT_EQ(answer, kDialogUnanswered);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(ExitHandlerRan());
}

}  // namespace
}  // namespace Kelm
