#pragma once
// Runs of the real game executable, headless, each in a sandbox of its own: a
// temporary home, data and runtime folder, no display, OpenAL's null output
// unless a run asks for another; the game's stderr and stdout go to files.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Files.h"
#include "engine/resources/ProfileManager.h"

extern char** environ;

namespace gameprocess {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Generous: sanitizer builds start slowly, and a machine three busy loops a
// core deep (scripts/under-load.sh) slower still; only a hang reaches it.
const std::chrono::seconds kDeadline(120);

inline std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    fs::path UserFolder() const { return root / "share" / "Velkor Strand" / "Morvane Tovin"; }

    fs::path root;
};

// A stored setting as the game left it on disk in `folder`; -99 when absent.
inline int StoredSetting(const fs::path& folder, const std::string& name) {
    Kelm::SetUserDataFolder(folder.wstring());
    Kelm::ProfileManager settings(1);
    settings.LoadGlobalConfiguration();
    int value = -99;
    settings.GetInt(settings.MakeKeyName(name), value, -99);
    Kelm::SetUserDataFolder(std::wstring());
    return value;
}
inline int StoredSetting(const Sandbox& box, const std::string& name) { return StoredSetting(box.UserFolder(), name); }

// Stores a setting before the game reads it.
inline void StoreSetting(const Sandbox& box, const std::string& name, int value) {
    Kelm::SetUserDataFolder(box.UserFolder().wstring());
    Kelm::MakeDirectories(box.UserFolder().wstring());
    Kelm::ProfileManager settings(1);
    settings.LoadGlobalConfiguration();
    settings.SetInt(settings.MakeKeyName(name), value);
    settings.SaveConfiguration();
    Kelm::SetUserDataFolder(std::wstring());
}

// One started game. `environment` adds or replaces variables of the sandbox's
// environment (e.g. OpenAL's drivers).
class Game {
public:
    Game(const Sandbox& box, const std::string& exe, const std::vector<std::string>& words, const std::string& tag,
         const std::map<std::string, std::string>& environment = {})
        : mStderrPath((box.root / (tag + ".stderr")).string()), mStdoutPath((box.root / (tag + ".stdout")).string()) {
        std::map<std::string, std::string> set = {
            {"SDL_VIDEODRIVER", "offscreen"},
            {"ALSOFT_DRIVERS", "null"},
            {"XDG_DATA_HOME", (box.root / "share").string()},
            {"XDG_RUNTIME_DIR", (box.root / "run").string()},
            {"HOME", box.root.string()},
            // No session bus: with a display and no bus address, SDL's start-up
            // has D-Bus launch one through the X server, and that start held
            // the game's first step for good, now and then, under load.
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (box.root / "no-session-bus").string()},
        };
        for (const auto& e : environment) set[e.first] = e.second;
        // No display: a message box must never wait for a click here.
        const std::vector<std::string> dropped = {"DISPLAY", "WAYLAND_DISPLAY", "ALSOFT_CONF"};
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool keep = set.count(name) == 0;
            for (const std::string& d : dropped) keep = keep && name != d;
            if (keep) env.push_back(entry);
        }
        for (const auto& e : set) env.push_back(e.first + "=" + e.second);
        std::vector<std::string> args = {exe};
        args.insert(args.end(), words.begin(), words.end());

        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(&e[0]);
        envp.push_back(nullptr);
        const int err = ::open(mStderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int out = ::open(mStdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        mPid = ::fork();
        if (mPid == 0) {
            // As a desktop starts it, whatever this test's runner ignores.
            ::signal(SIGPIPE, SIG_DFL);
            ::dup2(err, 2);
            ::dup2(out, 1);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(err);
        ::close(out);
    }
    ~Game() {
        if (mPid > 0 && !mExited) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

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
    // A line for each thread of the running game: its id and name, its state
    // (R running, S sleeping, D in the disk), the processor time it has used
    // (clock ticks) and the kernel call it waits in. What a run that timed out
    // says about where the game was: busy, or every thread waiting.
    std::string Threads() {
        if (mPid <= 0 || Poll()) return "the game is not running\n";
        std::string text;
        std::error_code ec;
        for (const fs::directory_entry& task :
             fs::directory_iterator(fs::path("/proc") / std::to_string(mPid) / "task", ec)) {
            const std::string stat = Slurp(task.path() / "stat");
            // "tid (name) state ppid ...": a name may hold blanks and brackets.
            const size_t open = stat.find('('), close = stat.rfind(')');
            if (open == std::string::npos || close == std::string::npos || close + 2 > stat.size()) continue;
            std::istringstream fields(stat.substr(close + 2));
            std::string state, skipped;
            unsigned long long user = 0, system = 0;
            fields >> state;
            for (int field = 4; field <= 13; ++field) fields >> skipped;
            fields >> user >> system;
            text += task.path().filename().string() + " " + stat.substr(open + 1, close - open - 1) + " " + state +
                    " cpu " + std::to_string(user + system) + " waits in " + Slurp(task.path() / "wchan") + "\n";
        }
        return text;
    }
    // Every thread's stack of the running game, by gdb when the machine has it:
    // where a game that does not end is held.
    std::string Stacks() {
        if (mPid <= 0 || Poll()) return std::string();
        if (std::system("command -v gdb >/dev/null 2>&1") != 0) return "(no gdb for the stacks)\n";
        const std::string command =
            "gdb -p " + std::to_string(mPid) + " -batch -nx -ex 'thread apply all bt 30' 2>/dev/null";
        std::string text;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
            ::pclose(pipe);
        }
        return text;
    }
    std::string Stderr() const { return Slurp(mStderrPath); }
    std::string Stdout() const { return Slurp(mStdoutPath); }

private:
    std::string mStderrPath;
    std::string mStdoutPath;
    pid_t mPid = -1;
    bool mExited = false;
    int mExitCode = -1;
};

// Waits until the running game has read its settings (it marks itself running).
inline bool WaitUntilRunning(const Sandbox& box, Game& game) {
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end && !game.Poll()) {
        if (StoredSetting(box, "InProgress") == 1) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace gameprocess
