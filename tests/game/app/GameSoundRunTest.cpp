// Runs of the real executable with OpenAL Soft's wave output writing the mix to a
// file: the stand-in's music is heard, the player's stored mute keeps it silent,
// and a machine without any output runs silent with one line saying so.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/resources/ProfileManager.h"

// Each test builds a throwaway folder tree, starts the game as a child process whose environment
// points into it, and judges the run by what is left there: the exit code, the captured stderr and
// the recorded mix. A setting can be stored before the launch, through the engine's own settings
// class, for the child to read from disk. The wave file is walked chunk by chunk and reduced to
// its peak level, which the tests compare with a threshold. The Sandbox has to outlive those
// reads, since its destructor deletes the tree.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class Sandbox {
public:
    // mkdtemp writes the unique name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    Sandbox() {
        char pattern[] = "/tmp/kelm-sound-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        fs::create_directories(root / "run");
        // This becomes XDG_RUNTIME_DIR, which has to be accessible to its owner alone.
        fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The "share" part has to match the XDG_DATA_HOME that RunGame passes; otherwise a stored
    // setting and the polled globalcfg.xml would lie in a different folder from the game's.
    fs::path UserFolder() const { return root / "share" / "Velkor Strand" / "Morvane Tovin"; }
    // A file that can't be opened reads as an empty string, so RunGame can poll for one that does
    // not exist yet.
    std::string Slurp(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path root;
};

// Sets stored values in the settings store before the game reads it.
void StoreSetting(const Sandbox& box, const std::string& name, int value) {
    // The folder is set in the test's own process, so it has to come before the load and stay
    // until the save is done.
    Kelm::SetUserDataFolder(box.UserFolder().wstring());
    Kelm::MakeDirectories(box.UserFolder().wstring());
    Kelm::ProfileManager settings(1);
    settings.LoadGlobalConfiguration();
    settings.SetInt(settings.MakeKeyName(name), value);
    settings.SaveConfiguration();
    Kelm::SetUserDataFolder(std::wstring());
}

// Runs the game for a while with the given sound drivers, ends it with SIGTERM
// and returns its exit code (-1 when it had to be killed).
int RunGame(const Sandbox& box, const std::string& drivers, std::chrono::milliseconds playing) {
    const fs::path conf = box.root / "alsoft.conf";
    // The driver list has no trailing comma, so OpenAL Soft tries no other driver when the named
    // one is unavailable.
    std::ofstream(conf) << "[general]\ndrivers=" << drivers << "\n[wave]\nfile=" << (box.root / "mix.wav").string()
                        << "\n";
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // The "=" in each name makes the prefix test match whole variable names: "HOME=" drops
        // HOME but keeps HOMEBREW. The two display variables are not set again below.
        for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=", "SDL_VIDEODRIVER=",
                                 "HOME=", "ALSOFT_DRIVERS=", "ALSOFT_CONF="})
            replaced = replaced || entry.rfind(name, 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("ALSOFT_DRIVERS=" + drivers);
    env.push_back("ALSOFT_CONF=" + conf.string());
    env.push_back("XDG_DATA_HOME=" + (box.root / "share").string());
    env.push_back("XDG_RUNTIME_DIR=" + (box.root / "run").string());
    env.push_back("HOME=" + box.root.string());
    std::vector<std::string> args = {KELM_GAME_EXE, "-null_renderer"};
    // These arrays point into args and env, so neither may change before execve. They are built
    // ahead of the fork, leaving the child only plain system calls.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    // Close-on-exec applies to this descriptor alone; the copy dup2 makes as descriptor 2 stays
    // open in the game.
    const int err = ::open((box.root / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err, 2);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(err);
    // Playing starts once the game has read its settings (it marks itself running).
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    int status = 0;
    bool started = false;
    while (Clock::now() < deadline && !started) {
        // An exit before the start mark ends the wait at once with the game's own code, 127 if
        // execve failed; death by a signal gives -1.
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        started = box.Slurp(box.UserFolder() / "globalcfg.xml").find("InProgress") != std::string::npos &&
                  box.Slurp(box.UserFolder() / "globalcfg.xml").find(">1<") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(playing);
    ::kill(pid, SIGTERM);
    // The 60 seconds also cover the start, so a game that never marks itself running finds this
    // loop expired and is killed.
    while (Clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

// The loudest sample of the mix file (16-bit or float), as a share of full scale.
double LoudestInMix(const std::string& bytes) {
    // Chunks begin after the 12-byte RIFF/WAVE header. With a 16-byte "fmt " chunk there, the next
    // one is at 12 + 8 + 16 = 36.
    size_t pos = 12;
    int bits = 0;
    while (pos + 8 <= bytes.size()) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + pos + 4, 4);
        const std::string id = bytes.substr(pos, 4);
        if (id == "fmt ") std::memcpy(&bits, bytes.data() + pos + 8 + 14, 2);
        if (id == "data") {
            double loudest = 0.0;
            // Samples are read up to the end of the file, not up to the size in the chunk's
            // header.
            for (size_t i = pos + 8; i + bits / 8 <= bytes.size(); i += bits / 8) {
                if (bits == 16) {
                    int16_t s = 0;
                    std::memcpy(&s, bytes.data() + i, 2);
                    // Dividing by 32768 maps -32768 to exactly 1.0 and 16384 to 0.5.
                    loudest = std::max(loudest, std::abs(s / 32768.0));
                } else if (bits == 32) {
                    float s = 0.0f;
                    std::memcpy(&s, bytes.data() + i, 4);
                    loudest = std::max(loudest, std::fabs(static_cast<double>(s)));
                }
            }
            return loudest;
        }
        // Chunks are padded to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
        pos += 8 + size + (size & 1);
    }
    // No data chunk was found, which stays distinct from the 0.0 of pure silence.
    return -1.0;
}

TEST(GameSound, TheMusicIsInTheMix) {
    Sandbox box;
    ASSERT_EQ(RunGame(box, "wave", std::chrono::milliseconds(2500)), 0) << box.Slurp(box.root / "stderr.txt");
    const std::string mix = box.Slurp(box.root / "mix.wav");
    ASSERT_GT(mix.size(), 44100u) << box.Slurp(box.root / "stderr.txt");
    EXPECT_GT(LoudestInMix(mix), 0.05);
    EXPECT_EQ(box.Slurp(box.root / "stderr.txt").find("Sound:"), std::string::npos);
}

TEST(GameSound, TheStoredMuteKeepsItSilent) {
    Sandbox box;
    StoreSetting(box, "Muted", 1);
    ASSERT_EQ(RunGame(box, "wave", std::chrono::milliseconds(2500)), 0) << box.Slurp(box.root / "stderr.txt");
    const std::string mix = box.Slurp(box.root / "mix.wav");
    ASSERT_GT(mix.size(), 44100u);
    // For 16-bit samples the limit lies between 32 and 33 steps: 32 / 32768 is about 0.00098.
    EXPECT_LT(LoudestInMix(mix), 0.001);
    // The player's mute is kept for the next run.
    EXPECT_NE(box.Slurp(box.UserFolder() / "globalcfg.xml").find("Muted"), std::string::npos);
}

TEST(GameSound, NoOutputRunsSilentWithOneLine) {
    Sandbox box;
    ASSERT_EQ(RunGame(box, "no-such-output", std::chrono::milliseconds(300)), 0) << box.Slurp(box.root / "stderr.txt");
    const std::string said = box.Slurp(box.root / "stderr.txt");
    const size_t first = said.find("Sound: ");
    ASSERT_NE(first, std::string::npos) << said;
    // Searching from one past the first hit finds only a second message.
    EXPECT_EQ(said.find("Sound: ", first + 1), std::string::npos) << said;
    EXPECT_NE(said.find("runs silent"), std::string::npos) << said;
}

}  // namespace
