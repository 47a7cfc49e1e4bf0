#pragma once
// An X server of the test's own (Xvfb on a display number it picks itself, so
// that tests running side by side never share one), and the mouse and the
// screen's pixels through xdotool and ImageMagick. Tests that need one skip
// when the programs are missing.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace xserver {

// True when `program` is an executable on PATH.
inline bool HaveProgram(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

class XServer {
public:
    // A 1024 x 768 screen: the game's logical screen, full screen, one to one.
    XServer() {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        const pid_t test = ::getpid();
        mPid = ::fork();
        if (mPid == 0) {
            // The server shares the test's output; a test that dies must not
            // leave it running, holding that output open and ctest waiting.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != test) ::_exit(127);
            ::close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        std::string number;
        char c;
        while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipeFds[0]);
        if (!number.empty()) mDisplay = ":" + number;
    }
    ~XServer() { Stop(); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N", empty when the server did not start.
    const std::string& Display() const { return mDisplay; }
    // The server goes away, as at a logout.
    void Stop() {
        if (mPid <= 0) return;
        ::kill(mPid, SIGTERM);
        ::waitpid(mPid, nullptr, 0);
        mPid = -1;
    }

    // Runs a command with DISPLAY set to this server; its output.
    std::string Run(const std::string& command) const {
        std::string out;
        FILE* pipe = ::popen(("DISPLAY=" + mDisplay + " " + command + " 2>/dev/null").c_str(), "r");
        if (pipe == nullptr) return out;
        std::array<char, 256> buffer;
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
        ::pclose(pipe);
        return out;
    }
    void Click(int x, int y) const {
        Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }
    // The colour on the screen at (x, y) as red, green and blue; all -1 when
    // it could not be read.
    std::array<int, 3> Pixel(int x, int y) const {
        const std::string text = Run("import -window root -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                                     " -depth 8 txt:-");
        std::array<int, 3> rgb = {-1, -1, -1};
        const size_t at = text.find(": (");  // "0,0: (92,54,116)  #5C3674  srgb(92,54,116)"
        if (at != std::string::npos) std::sscanf(text.c_str() + at + 3, "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]);
        return rgb;
    }
    // The pixel is within `tolerance` of the colour in every channel.
    bool Shows(int x, int y, const std::array<int, 3>& colour, int tolerance = 16) const {
        const std::array<int, 3> seen = Pixel(x, y);
        for (int i = 0; i < 3; ++i)
            if (seen[i] < colour[i] - tolerance || seen[i] > colour[i] + tolerance) return false;
        return true;
    }

    // The whole screen saved as a PNG in the test's work folder, named after
    // `what` and the process (rounds of a test may run side by side); a line
    // naming the file, for a failure to say what was on screen.
    std::string Screenshot(const std::string& what) const {
        std::string name;
        for (char c : what) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        const std::filesystem::path file =
            std::filesystem::absolute("screen-" + name + "-" + std::to_string(::getpid()) + ".png");
        Run("import -window root '" + file.string() + "'");
        if (!std::filesystem::exists(file)) return "(the screen could not be saved)";
        return "the screen is saved in " + file.string();
    }
    // The windows on the screen, one line each (xwininfo's names and places).
    std::string Windows() const { return Run("xwininfo -root -children"); }

private:
    pid_t mPid = -1;
    std::string mDisplay;
};

}  // namespace xserver
