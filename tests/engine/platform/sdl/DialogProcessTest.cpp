// A question in a program of its own (build/bin/kelmbox, started afresh): the
// answer comes back; the box is the box program, not a copy of the asking
// process, and holds none of its files; nothing of the program's own runs
// there; a lock another thread holds meanwhile does not stop it; giving up, the
// box's display going away and the asking program being killed leave no
// process behind. Nobody clicks here, so the tests' box program
// (build/bin/kelmbox_stand_in, told by KELM_BOX_STAND_IN) answers or stays up in
// place of SDL's box.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

struct ProcessInfo {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    bool running = false;  // neither gone nor a zombie nobody reaped yet
};

bool ReadProcess(pid_t pid, ProcessInfo& info) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(file, text)) return false;
    // "pid (name) state ppid pgrp ...": the name may hold spaces and brackets.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    rest >> state >> info.parent >> info.group;
    info.pid = pid;
    info.running = state != "Z" && state != "X";
    return true;
}

std::vector<ProcessInfo> AllProcesses() {
    std::vector<ProcessInfo> all;
    if (DIR* folder = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(folder)) {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            ProcessInfo info;
            if (pid > 0 && ReadProcess(pid, info)) all.push_back(info);
        }
        ::closedir(folder);
    }
    return all;
}

// The running processes of a group.
std::vector<pid_t> GroupMembers(pid_t group) {
    std::vector<pid_t> members;
    for (const ProcessInfo& info : AllProcesses())
        if (info.group == group && info.running) members.push_back(info.pid);
    return members;
}

// The running children of `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const ProcessInfo& info : AllProcesses())
        if (info.parent == parent && info.running) children.push_back(info.pid);
    return children;
}

std::string ExecutableOf(pid_t pid) {
    std::error_code ec;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
}

std::vector<std::string> ArgumentsOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    std::string argument;
    while (std::getline(file, argument, '\0')) arguments.push_back(argument);
    return arguments;
}

std::vector<int> OpenFiles(pid_t pid) {
    std::vector<int> fds;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
        fds.push_back(std::atoi(entry.path().filename().c_str()));
    std::sort(fds.begin(), fds.end());
    return fds;
}

// How long a case waits for a box before it gives up: a wait that ends
// earlier ended by what the case looks at, however slow the machine.
const std::chrono::seconds kGiveUp(120);

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = kGiveUp) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

BoxRequest TwoButtonQuestion(const std::string& title) {
    BoxRequest request;
    request.title = title;
    request.message = "Would you like to rate the game?";
    request.buttons = {{0, true, false, "Yes"}, {1, false, true, "No"}};
    return request;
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
        SetBoxProgramPath(StandInProgram());
    }
    void TearDown() override {
        SetBoxProgramPath("");
        ::unsetenv("KELM_BOX_STAND_IN");
        gExitMarker.clear();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    bool ExitHandlerRan() const { return fs::exists(folder / "exit-handler-ran"); }
    static void StandIn(const std::string& mode) { ::setenv("KELM_BOX_STAND_IN", mode.c_str(), 1); }
    static std::string StandInProgram() { return std::string(KELM_BINARY_DIR) + "/bin/kelmbox_stand_in"; }

    fs::path folder;
};

TEST_F(DialogProcessTest, TheBoxProgramLiesNextToTheExecutable) {
    EXPECT_EQ(BoxProgramPath(), StandInProgram());
    SetBoxProgramPath("");
    EXPECT_EQ(fs::path(BoxProgramPath()), fs::path(KELM_BINARY_DIR) / "bin" / "kelmbox");
}

TEST_F(DialogProcessTest, TheAnswerComesBackAndNothingOfTheProgramsOwnRunsInTheBox) {
    struct Case {
        const char* name;
        const char* standIn;
        int buttons;
        int expected;
    };
    const Case cases[] = {
        {"first button", "answer:0", 2, 0},
        {"second button", "answer:1", 2, 1},
        {"closed", "answer:-1", 2, kDialogUnanswered},
        {"an id no button has", "answer:7", 2, kDialogUnanswered},
        {"more buttons than a box holds", "answer:0", kBoxMaxButtons + 1, kDialogUnanswered},
        {"no buttons", "answer:0", 0, kDialogUnanswered},
        {"no stand-in known", "sing", 2, kDialogUnanswered},
    };
    for (const Case& c : cases) {
        StandIn(c.standIn);
        BoxRequest request = TwoButtonQuestion("Rate");
        request.buttons.resize(static_cast<size_t>(c.buttons), BoxButton{});
        EXPECT_EQ(AskInChildProcess(request, [] { return false; }), c.expected) << c.name;
        EXPECT_FALSE(ExitHandlerRan()) << c.name;
    }
    // The box killed by someone else, its further process left up: unanswered
    // at once (not given up on), and the wait takes the rest of its group along.
    StandIn("hang");
    pid_t box = 0;
    bool gaveUp = false;
    const auto start = Clock::now();
    EXPECT_EQ(AskInChildProcess(TwoButtonQuestion("Rate"),
                                [&] {
                                    for (pid_t child : ChildrenOf(::getpid()))
                                        if (box == 0 && ExecutableOf(child) == BoxProgramPath() &&
                                            GroupMembers(child).size() == 2) {
                                            box = child;
                                            ::kill(box, SIGKILL);
                                        }
                                    gaveUp = Clock::now() - start > kGiveUp;
                                    return gaveUp;
                                }),
              kDialogUnanswered);
    EXPECT_FALSE(gaveUp) << "the killed box was not noticed";
    ASSERT_GT(box, 0);
    EXPECT_TRUE(WaitFor([&] { return GroupMembers(box).empty(); }));
    ::kill(-box, SIGKILL);  // a failed case leaves nothing to hold the test's output open

    // A question far beyond what an argument list carries (128 KiB a word)
    // reaches the box whole and is answered; one the box would refuse (a
    // negative id) is not asked at all, and stderr says why.
    StandIn("answer:1");
    BoxRequest longQuestion = TwoButtonQuestion("Long");
    longQuestion.message.assign(200000, 'w');
    EXPECT_EQ(AskInChildProcess(longQuestion, [] { return false; }), 1);
    BoxRequest negative = TwoButtonQuestion("Negative");
    negative.buttons[1].id = -3;
    const size_t before = ChildrenOf(::getpid()).size();
    bool childSeen = false;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(AskInChildProcess(negative,
                                [&] {
                                    childSeen = childSeen || ChildrenOf(::getpid()).size() > before;
                                    return false;
                                }),
              kDialogUnanswered);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "DialogProcess: \"Negative\" is not asked: button 2 has a negative id (-3)\n");
    EXPECT_FALSE(childSeen);

    // The handler itself works: this process's own exit would run it.
    WriteExitMarker();
    EXPECT_TRUE(ExitHandlerRan());
}

// The box is the box program itself, started with the single argument
// "--ask" and the question on its stdin (text a shell would read as commands
// arrives as text), holding only that, stdout, stderr and the answer pipe;
// giving up kills it and the further process it started.
TEST_F(DialogProcessTest, TheBoxIsAFreshProgramWithTheQuestionOnItsStdinAndGivingUpLeavesNothing) {
    const std::string title = "Rate \"it\"; $(touch pwned) `id` & 'x' \\ \n--ask * ~";
    const std::string marker = (folder / "pwned").string();
    // A file this process opens without close-on-exec stays its own.
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    StandIn("hang");
    pid_t box = 0;
    std::vector<pid_t> group;
    std::string executable;
    std::vector<std::string> arguments;
    std::vector<int> files;
    std::string question;
    const auto start = Clock::now();
    const int answer = AskInChildProcess(TwoButtonQuestion(title), [&]() {
        if (box == 0) {
            for (pid_t child : ChildrenOf(::getpid()))
                if (ExecutableOf(child) == BoxProgramPath()) box = child;
            if (box == 0) return Clock::now() - start > kGiveUp;
        }
        group = GroupMembers(box);
        if (group.size() < 2) return Clock::now() - start > kGiveUp;
        executable = ExecutableOf(box);
        arguments = ArgumentsOf(box);
        files = OpenFiles(box);
        std::ifstream stdinOfTheBox("/proc/" + std::to_string(box) + "/fd/0", std::ios::binary);
        question.assign(std::istreambuf_iterator<char>(stdinOfTheBox), std::istreambuf_iterator<char>());
        return true;
    });
    ::close(leaky);
    EXPECT_EQ(answer, kDialogUnanswered);
    ASSERT_GT(box, 0) << "no box program among the children";
    EXPECT_EQ(executable, StandInProgram());
    EXPECT_EQ(group.size(), 2u) << "the box and the further process it started, in a group of their own";
    EXPECT_EQ(arguments, (std::vector<std::string>{BoxProgramPath(), kBoxAskWord}));
    EXPECT_EQ(question, MakeBoxQuestion(TwoButtonQuestion(title)));
    EXPECT_EQ(files, (std::vector<int>{0, 1, 2, kBoxAnswerFd}));
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(WaitFor([&] { return GroupMembers(box).empty(); })) << "the box's group outlived the question";
    ::kill(-box, SIGKILL);  // a failed case leaves nothing to hold the test's output open
    EXPECT_FALSE(ExitHandlerRan());

    // Given up before it starts: no box is started at all.
    const size_t before = ChildrenOf(::getpid()).size();
    bool childSeen = false;
    EXPECT_EQ(AskInChildProcess(TwoButtonQuestion("Never"),
                                [&] {
                                    childSeen = childSeen || ChildrenOf(::getpid()).size() > before;
                                    return true;
                                }),
              kDialogUnanswered);
    EXPECT_FALSE(childSeen);
}

// Another thread holds the dynamic loader's lock while the question is asked
// (a thread loading a library: the sound device's driver, a GL driver). A copy
// of this process made by fork would hold it for ever and hang where its box
// loads a library (the stand-in loads one not loaded yet; so did this test
// fail with a library loaded between the fork and the exec); the box program
// starts with locks of its own.
TEST_F(DialogProcessTest, ALockHeldByAnotherThreadDoesNotHangTheBox) {
    static std::atomic<bool> holding{false};
    static std::atomic<bool> release{false};
    holding = false;
    release = false;
    std::thread holder([] {
        ::dl_iterate_phdr(
            [](dl_phdr_info*, size_t, void*) -> int {
                holding = true;
                while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return 1;
            },
            nullptr);
    });
    ASSERT_TRUE(WaitFor([] { return holding.load(); }));
    StandIn("answer:1");
    const auto start = Clock::now();
    // A box that hangs is only given up on (unanswered); an answer is the
    // box's own, whenever it comes.
    const int answer =
        AskInChildProcess(TwoButtonQuestion("Rate"), [&] { return Clock::now() - start > kGiveUp; });
    release = true;
    holder.join();
    EXPECT_EQ(answer, 1);
}

// The asking program is killed (SIGKILL: nothing of it runs) while the box is
// up: the box and what it started end with it.
TEST_F(DialogProcessTest, AProgramKilledWhileTheBoxIsUpLeavesNoProcessBehind) {
    StandIn("hang");
    const pid_t asker = ::fork();
    if (asker == 0) {
        AskInChildProcess(TwoButtonQuestion("Rate"), [] { return false; });
        ::_exit(0);
    }
    ASSERT_GT(asker, 0);
    pid_t box = 0;
    const bool up = WaitFor([&] {
        for (pid_t child : ChildrenOf(asker))
            if (ExecutableOf(child) == BoxProgramPath()) box = child;
        return box > 0 && GroupMembers(box).size() == 2;
    });
    ::kill(asker, SIGKILL);
    ::waitpid(asker, nullptr, 0);
    ASSERT_TRUE(up) << "the box never came up";
    EXPECT_TRUE(WaitFor([&] { return GroupMembers(box).empty(); }))
        << GroupMembers(box).size() << " process(es) of the box left behind";
    if (box > 0) ::kill(-box, SIGKILL);  // a failed case leaves nothing to hold the test's output open
}

// The box's display goes away while the box is up (a logout): the box ends
// and the question is unanswered at once.
TEST_F(DialogProcessTest, TheDisplayGoingAwayWhileTheBoxIsUpEndsTheQuestion) {
    if (!xserver::HaveProgram("Xvfb") || !xserver::HaveProgram("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
    xserver::XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string savedDisplay = oldDisplay ? oldDisplay : "";
    ::setenv("DISPLAY", server.Display().c_str(), 1);
    StandIn("window");
    bool stopped = false, gaveUp = false;
    const auto start = Clock::now();
    const int answer = AskInChildProcess(TwoButtonQuestion("Question from the game"), [&]() {
        if (!stopped && !server.Run("xdotool search --name 'Question from the game'").empty()) {
            server.Stop();
            stopped = true;
        }
        // Only a wait that never ends gives up here.
        gaveUp = Clock::now() - start > kGiveUp;
        return gaveUp;
    });
    if (oldDisplay) ::setenv("DISPLAY", savedDisplay.c_str(), 1);
    else ::unsetenv("DISPLAY");
    EXPECT_TRUE(stopped) << "the box never came up";
    EXPECT_EQ(answer, kDialogUnanswered);
    EXPECT_FALSE(gaveUp) << "the box's end was not noticed";
    EXPECT_FALSE(ExitHandlerRan());
}

}  // namespace
}  // namespace Kelm
