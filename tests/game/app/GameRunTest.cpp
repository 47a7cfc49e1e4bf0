// Runs of the real executable, headless: a clean end on SIGTERM with the settings
// saved, the hand-over of a second start, and a broken text table.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/resources/ProfileManager.h"
#include "engine/shell/TextUtils.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Generous: sanitizer builds start slowly on a busy machine.
const std::chrono::seconds kDeadline(60);

// A folder of the test's own (short enough for a socket path), removed afterwards.
class Sandbox {
public:
    Sandbox() {
        char pattern[] = "/tmp/kelm-game-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        fs::create_directories(root / "run");
        fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    }
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path UserFolder() const { return root / "share" / "Velkor Strand" / "Morvane Tovin"; }

    fs::path root;
};

// One started game with its own environment; stderr goes to a file.
class Game {
public:
    Game(const Sandbox& box, const std::string& exe, const std::vector<std::string>& words, const std::string& tag)
        : mStderrPath((box.root / (tag + ".stderr")).string()) {
        // No display: a message box must never wait for a click here.
        auto replaced = [](const std::string& entry) {
            for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=",
                                     "SDL_VIDEODRIVER=", "HOME="})
                if (entry.rfind(name, 0) == 0) return true;
            return false;
        };
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            if (!replaced(*e)) env.push_back(*e);
        env.push_back("SDL_VIDEODRIVER=offscreen");
        env.push_back("ALSOFT_DRIVERS=null");
        env.push_back("XDG_DATA_HOME=" + (box.root / "share").string());
        env.push_back("XDG_RUNTIME_DIR=" + (box.root / "run").string());
        env.push_back("HOME=" + box.root.string());
        std::vector<std::string> args = {exe};
        args.insert(args.end(), words.begin(), words.end());

        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(&e[0]);
        envp.push_back(nullptr);
        const int err = ::open(mStderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        mPid = ::fork();
        if (mPid == 0) {
            ::dup2(err, 2);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(err);
    }
    ~Game() {
        if (mPid > 0 && !mExited) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
    }

    // True with the exit code once the process ended before the deadline.
    bool Wait(int& exitCode, std::chrono::seconds limit = kDeadline) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (Poll()) {
                exitCode = mExitCode;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool Poll() {
        if (mExited) return true;
        int status = 0;
        if (::waitpid(mPid, &status, WNOHANG) != mPid) return false;
        mExited = true;
        mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    void Signal(int signal) { ::kill(mPid, signal); }
    std::string Stderr() const {
        std::ifstream in(mStderrPath);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string mStderrPath;
    pid_t mPid = -1;
    bool mExited = false;
    int mExitCode = -1;
};

// A stored setting as the game left it on disk; -99 when absent.
int StoredSetting(const Sandbox& box, const std::string& name) {
    Kelm::SetUserDataFolder(box.UserFolder().wstring());
    Kelm::ProfileManager settings(1);
    settings.LoadGlobalConfiguration();
    int value = -99;
    settings.GetInt(settings.MakeKeyName(name), value, -99);
    Kelm::SetUserDataFolder(std::wstring());
    return value;
}

// Waits until the running game has read its settings (it marks itself running).
bool WaitUntilRunning(const Sandbox& box, Game& game) {
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end && !game.Poll()) {
        if (StoredSetting(box, "InProgress") == 1) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(GameRun, TerminationQuitsCleanlyAndSavesTheSettings) {
    Sandbox box;
    Game game(box, KELM_GAME_EXE, {"-null_renderer"}, "game");
    ASSERT_TRUE(WaitUntilRunning(box, game)) << game.Stderr();
    // Some frames, then the signal.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    game.Signal(SIGTERM);
    int code = -1;
    ASSERT_TRUE(game.Wait(code)) << "still running after SIGTERM";
    EXPECT_EQ(code, 0) << game.Stderr();
    EXPECT_EQ(StoredSetting(box, "InProgress"), 0);
    EXPECT_EQ(StoredSetting(box, "MasterVolume"), 100);
    EXPECT_EQ(StoredSetting(box, "ScreenMode"), 1);
    // The user data folder is the user's alone.
    struct stat info;
    ASSERT_EQ(stat(box.UserFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(GameRun, SecondStartHandsOverAndEndsAtOnce) {
    Sandbox box;
    Game first(box, KELM_GAME_EXE, {"-null_renderer"}, "first");
    ASSERT_TRUE(WaitUntilRunning(box, first)) << first.Stderr();

    Game second(box, KELM_GAME_EXE, {"-null_renderer"}, "second");
    int code = -1;
    ASSERT_TRUE(second.Wait(code)) << "the second copy kept running";
    EXPECT_EQ(code, 0) << second.Stderr();
    EXPECT_FALSE(first.Poll()) << "the first copy ended: " << first.Stderr();
    EXPECT_EQ(StoredSetting(box, "InProgress"), 1);  // the second copy saved nothing

    first.Signal(SIGTERM);
    ASSERT_TRUE(first.Wait(code));
    EXPECT_EQ(code, 0) << first.Stderr();
}

TEST(GameRun, BrokenTextTableEndsWithCodeTwoNamingTheFile) {
    // The executable beside a data folder of the test's own.
    Sandbox box;
    fs::create_directories(box.root / "bin");
    const fs::path exe = box.root / "bin" / "game";
    std::error_code ec;
    fs::create_hard_link(KELM_GAME_EXE, exe, ec);
    if (ec) fs::copy_file(KELM_GAME_EXE, exe);
    const fs::path table = box.root / "Morvane" / "data" / "Game" / "properties" / "localized" / "Text.xml";
    fs::create_directories(table.parent_path());
    std::ofstream(table) << "<Workbook><Worksheet><Table>\n<Row><Cell><Data>A</Data></Cell></Row>\n<Row x=\"";

    Game game(box, exe.string(), {"-null_renderer"}, "game");
    int code = -1;
    ASSERT_TRUE(game.Wait(code));
    EXPECT_EQ(code, 2);
    const std::string said = game.Stderr();
    EXPECT_NE(said.find("Line 3 in File 'properties/localized/Text.xml'"), std::string::npos) << said;
    // The player's settings were never read, so none were written.
    EXPECT_EQ(StoredSetting(box, "InProgress"), -99);
}

}  // namespace
