// Start-up: the real game (build/bin/game) from launch to its first menu frame,
// for both titles on OpenGL and for title 1 with -null_renderer, against the
// bare start of a program on the same libraries (SDL video, a window, a GL
// context and one presented frame; for the null renderer SDL video alone), the
// plain way, everything on its main thread (the game loads the GL driver on a
// thread of its own beside its own start, so its main thread can take less
// processor time than the bare start's). Like is timed against like: the game starts
// windowed through its stored "ScreenMode" 0 against a bare normal window, and
// full screen (no stored mode, as a new install) against a bare full-screen
// window; switching to full screen costs both sides alike (under Xvfb without
// a window manager, SDL waits about 100 ms for the switch). The game is started with -exit_after_first_frame
// and the time is taken when it prints "first menu frame"; the peer prints the
// same line. Both run in turn, A B A B, in one run of this program. Full screen,
// the bare start alone takes most of the time (SDL's wait for the switch among
// it), so that row's target is the game's time beyond the bare start, the
// median of the pairs' differences; the other rows keep their target on the
// time to the line. Beside the
// time to the line, the processor time spent up to it is reported, read from
// the kernel's figures when the line arrives: the main thread's (the start-up's
// own path) and all threads' (the helpers too, also those that have ended). On
// a busy machine the wall time mostly measures the others.
//
//   bench_startup_bench [ROUNDS]     (default 7 counted rounds after a warm-up)
//
// STARTUP_BENCH_GAME=<path> times another build of the game on this build's data
// (the "before" of a change, kept aside as a copy).
//
// OpenGL comes from the display in DISPLAY (e.g. Xvfb) or, without one, from
// SDL's offscreen driver. Start Xvfb with -noreset: otherwise it resets each time
// its last client leaves, and the next start may wait for that. Each title runs in a sandbox of its own in a
// temporary folder of this run's own (removed at the end, so that two runs at
// once do not meet): a link to the executable with its game.ini, the build's
// data layout, and a home folder of its own (a returning player after the warm-up).
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/resources/ProfileManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kLine = "first menu frame";
const double kTargetSeconds = 0.4;
// Full screen: the game's time beyond the bare full-screen start.
const double kTargetBeyondBare = 0.060;

// The peer: what every start of an SDL program with OpenGL pays before its
// first frame can show.
int BareStart(bool gl, bool fullScreen) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    if (gl) {
        const Uint32 flags = SDL_WINDOW_OPENGL | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // Full screen at the desktop's size, as the game makes its window: without
        // a window manager (Xvfb) nothing resizes one made smaller, and a smaller
        // window would present fewer bytes than the game's.
        int width = 1024, height = 768;
        SDL_DisplayMode desktop;
        if (fullScreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            width = desktop.w;
            height = desktop.h;
        }
        SDL_Window* window =
            SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
        if (window == nullptr) return 1;
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context == nullptr) return 1;
        using ClearColor = void (*)(float, float, float, float);
        using Clear = void (*)(unsigned);
        auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
        auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
        if (clearColor == nullptr || clear == nullptr) return 1;
        clearColor(0.0f, 0.0f, 0.0f, 1.0f);
        clear(0x00004000);  // GL_COLOR_BUFFER_BIT
        SDL_GL_SwapWindow(window);
        std::printf("%s\n", kLine);
        std::fflush(stdout);
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
    } else {
        std::printf("%s\n", kLine);
        std::fflush(stdout);
    }
    SDL_Quit();
    return 0;
}

struct Sandbox {
    fs::path root;
    fs::path exe;
};

// A folder holding a link to the game with its own game.ini beside it; the
// game finds its data at "../Morvane" from its folder, as in the build.
Sandbox MakeSandbox(const fs::path& work, const fs::path& game, const std::string& title, const std::string& tag) {
    Sandbox box;
    box.root = work / ("startup-" + tag);
    fs::create_directories(box.root / "bin");
    fs::create_directories(box.root / "home");
    box.exe = box.root / "bin" / "game";
    std::error_code ec;
    fs::create_hard_link(game, box.exe, ec);
    if (ec) fs::copy_file(game, box.exe);
    std::ofstream(box.root / "bin" / "game.ini", std::ios::binary) << title;
    fs::create_directory_symlink(fs::canonical(fs::path(KELM_GAME_EXE).parent_path() / ".." / "Morvane"),
                                 box.root / "Morvane");
    return box;
}

// The game's own settings store in the sandbox's home, as the player's mode
// switch leaves it: "ScreenMode" 0 starts the game windowed.
void StoreWindowed(const Sandbox& box, const std::string& product) {
    const fs::path folder = box.root / "home" / "share" / "Velkor Strand" / product;
    Kelm::SetUserDataFolder(folder.wstring());
    Kelm::MakeDirectories(folder.wstring());
    Kelm::ProfileManager settings(1);
    settings.LoadGlobalConfiguration();
    settings.SetInt(settings.MakeKeyName("ScreenMode"), 0);
    settings.SaveConfiguration();
    Kelm::SetUserDataFolder(std::wstring());
}

// The mode the game stored at its last clean exit: 0 windowed, 1 full screen;
// -1 when the game never wrote there (its folder is another).
int StoredScreenMode(const Sandbox& box, const std::string& product) {
    const fs::path folder = box.root / "home" / "share" / "Velkor Strand" / product;
    Kelm::SetUserDataFolder(folder.wstring());
    Kelm::ProfileManager settings(1);
    settings.LoadGlobalConfiguration();
    int mode = -1, inProgress = -1;
    settings.GetInt(settings.MakeKeyName("ScreenMode"), mode, -1);
    settings.GetInt(settings.MakeKeyName("InProgress"), inProgress, -1);
    if (inProgress == -1) mode = -1;
    Kelm::SetUserDataFolder(std::wstring());
    return mode;
}

struct Timing {
    double seconds = -1.0;    // fork to the line; negative when it never came
    double mainCpu = 0.0;     // processor time of the main thread up to the line
    double processCpu = 0.0;  // of all its threads
};

// Seconds a thread has run, from /proc/<pid>/task/<tid>/schedstat; 0 when gone.
double ThreadCpu(const fs::path& task) {
    double ns = 0.0;
    if (FILE* f = std::fopen((task / "schedstat").c_str(), "r")) {
        if (std::fscanf(f, "%lf", &ns) != 1) ns = 0.0;
        std::fclose(f);
    }
    return ns * 1e-9;
}

// Seconds all threads of a process have run, ended ones too (the helpers that
// decode pictures, open the audio device or load the GL driver end before the
// first frame), from /proc/<pid>/stat; clock ticks, so 10 ms steps.
double ProcessCpu(pid_t pid) {
    std::ifstream in(fs::path("/proc") / std::to_string(pid) / "stat");
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');  // the command's name may hold blanks
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double ticks = 0.0;
    for (int i = 3; i <= 15 && fields >> field; ++i)  // utime and stime are fields 14 and 15
        if (i >= 14) ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void ReadCpu(pid_t child, Timing& timing) {
    const fs::path tasks = fs::path("/proc") / std::to_string(child) / "task";
    timing.mainCpu = ThreadCpu(tasks / std::to_string(child));
    timing.processCpu = ProcessCpu(child);
}

Timing TimeToLine(const std::vector<std::string>& args, const fs::path& home) {
    int out[2];
    if (::pipe(out) != 0) return Timing();
    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDERR_FILENO);
        if (!home.empty()) {
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
        }
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    Timing timing;
    std::string text;
    char chunk[4096];
    // A start that never prints its line (a window that never gets the focus
    // never draws) would otherwise keep the run waiting for ever.
    const Clock::time_point giveUp = start + std::chrono::seconds(30);
    for (;;) {
        const long left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now()).count();
        pollfd readable = {out[0], POLLIN, 0};
        const int ready = left > 0 ? ::poll(&readable, 1, static_cast<int>(left)) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::read(out[0], chunk, sizeof chunk);
        if (n <= 0) break;
        text.append(chunk, static_cast<size_t>(n));
        if (text.find(kLine) != std::string::npos) {
            timing.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            ReadCpu(child, timing);
            break;
        }
    }
    ::close(out[0]);
    if (timing.seconds < 0) ::kill(child, SIGKILL);
    // The game quits by itself after the line; one that hangs is stopped.
    for (int waited = 0;; ++waited) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) break;
        if (waited == 3000) ::kill(child, SIGKILL);
        ::usleep(10000);
    }
    return timing;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1.0 : v[v.size() / 2];
}

struct Case {
    const char* name;
    std::string title;    // game.ini's line
    std::string product;  // the game's folder for the player's files
    bool gl;
    bool fullScreen;  // both sides; the game by its default, the bare start by its window's flag
};

// This run's scratch folder, made and removed by it.
struct WorkFolder {
    fs::path path;
    WorkFolder() {
        std::string pattern = (fs::temp_directory_path() / "kelm-startup-XXXXXX").string();
        if (::mkdtemp(&pattern[0]) != nullptr) path = pattern;
    }
    ~WorkFolder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--bare-gl") == 0) return BareStart(true, false);
    if (argc >= 2 && std::strcmp(argv[1], "--bare-gl-full-screen") == 0) return BareStart(true, true);
    if (argc >= 2 && std::strcmp(argv[1], "--bare-null") == 0) return BareStart(false, false);
    const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7;

    ::setenv("ALSOFT_DRIVERS", "null", 0);
    if (std::getenv("DISPLAY") == nullptr) ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const fs::path self = fs::canonical("/proc/self/exe");
    const char* otherGame = std::getenv("STARTUP_BENCH_GAME");
    const fs::path game = fs::canonical(otherGame != nullptr && *otherGame != 0 ? otherGame : KELM_GAME_EXE);
    const WorkFolder work;
    if (work.path.empty()) {
        std::perror("startup_bench: no temporary folder");
        return 1;
    }

    const Case cases[] = {
        {"title 1 (Quister Lodes), OpenGL, windowed", "Quister Lodes", "QX", true, false},
        {"title 0 (Morvane Tovin), OpenGL, windowed", "Morvane Tovin", "Morvane Tovin", true, false},
        {"title 1 (Quister Lodes), OpenGL, full screen", "Quister Lodes", "QX", true, true},
        {"title 1 (Quister Lodes), -null_renderer", "Quister Lodes", "QX", false, false},
    };
    std::printf("start-up to the first menu frame, %d rounds (median), video: %s, game: %s\n", rounds,
                std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "SDL offscreen", game.c_str());
    double loadBefore = 0.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &loadBefore) != 1) loadBefore = 0.0;
        std::fclose(f);
    }
    int failures = 0;
    int tag = 0;
    for (const Case& c : cases) {
        const Sandbox box = MakeSandbox(work.path, game, c.title, std::to_string(tag++));
        if (c.gl && !c.fullScreen) StoreWindowed(box, c.product);
        std::vector<std::string> ours = {box.exe.string(), "-exit_after_first_frame"};
        if (!c.gl) ours.push_back("-null_renderer");
        const std::vector<std::string> bare = {
            self.string(), !c.gl ? "--bare-null" : c.fullScreen ? "--bare-gl-full-screen" : "--bare-gl"};
        std::vector<double> a, b, beyond, mainA, mainB, allA, allB;
        for (int round = -1; round < rounds; ++round) {  // round -1: the warm-up, not counted
            const Timing ta = TimeToLine(ours, box.root / "home");
            const Timing tb = TimeToLine(bare, fs::path());
            if (ta.seconds < 0 || tb.seconds < 0) {
                std::printf("%-46s no first frame (%s)\n", c.name, ta.seconds < 0 ? "game" : "bare start");
                ++failures;
                break;
            }
            if (round >= 0) {
                a.push_back(ta.seconds);
                b.push_back(tb.seconds);
                beyond.push_back(ta.seconds - tb.seconds);
                mainA.push_back(ta.mainCpu);
                mainB.push_back(tb.mainCpu);
                allA.push_back(ta.processCpu);
                allB.push_back(tb.processCpu);
            }
        }
        // A desktop too small for the framed window forces full screen.
        if (c.gl && !c.fullScreen && StoredScreenMode(box, c.product) != 0)
            std::printf("%-46s the game did not start windowed: not like with like\n", c.name);
        if (a.size() == static_cast<size_t>(rounds)) {
            const double ma = Median(a), mb = Median(b), mbeyond = Median(beyond);
            if (c.fullScreen) {
                std::printf("%-46s %6.3f s vs bare start %6.3f s  ratio %5.2f\n", c.name, ma, mb, ma / mb);
                std::printf("%-46s beyond the bare start %5.1f ms (pairs' median)   target %.0f ms: %s\n", "",
                            mbeyond * 1e3, kTargetBeyondBare * 1e3, mbeyond <= kTargetBeyondBare ? "met" : "missed");
            } else {
                std::printf("%-46s %6.3f s vs bare start %6.3f s  ratio %5.2f   target %.1f s: %s\n", c.name, ma, mb,
                            ma / mb, kTargetSeconds, ma <= kTargetSeconds ? "met" : "missed");
                std::printf("%-46s beyond the bare start %5.1f ms (pairs' median)\n", "", mbeyond * 1e3);
            }
            const double ca = Median(mainA), cb = Median(mainB);
            std::printf("%-46s main thread's processor time %6.3f s vs %6.3f s  ratio %5.2f\n", "", ca, cb, ca / cb);
            const double pa = Median(allA), pb = Median(allB);
            std::printf("%-46s all threads' processor time  %6.3f s vs %6.3f s  ratio %5.2f\n", "", pa, pb, pa / pb);
        }
        fs::remove_all(box.root);
    }
    double loadAfter = 0.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &loadAfter) != 1) loadAfter = 0.0;
        std::fclose(f);
    }
    std::printf("load average (1 min) before %.1f, after %.1f, on %ld processors\n", loadBefore, loadAfter,
                ::sysconf(_SC_NPROCESSORS_ONLN));
    return failures == 0 ? 0 : 1;
}
