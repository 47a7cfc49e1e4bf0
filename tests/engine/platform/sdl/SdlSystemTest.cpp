#include "engine/platform/sdl/SdlSystem.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/renderers/null/NullRenderer.h"
#include "engine/resources/ResourceGroups.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/widgets/Widget.h"

extern char** environ;

namespace Kelm {
namespace {

// Runs the program with the factory; the current folder is put back afterwards.
int RunWith(const ApplicationFactory& factory, const char* commandLine) {
    const std::filesystem::path here = std::filesystem::current_path();
    System::SetApplicationFactory(factory);
    const char* const args[] = {commandLine};
    const int code = RunSystemMain(1, args, 1);
    System::SetApplicationFactory(ApplicationFactory());
    std::filesystem::current_path(here);
    return code;
}

TEST(RunSystemMain, ErrorsThatEscapeStartupAreShownAndEndWithCodeOne) {
    const struct {
        const char* name;
        ApplicationFactory factory;
        const char* shown;
    } rows[] = {
        {"narrow string", [](boost::shared_ptr<KelmAppBase>&) { throw std::string("create back render target failed"); },
         "ERROR: The game had to stop: create back render target failed\n"},
        {"standard exception", [](boost::shared_ptr<KelmAppBase>&) { throw std::runtime_error("no display"); },
         "ERROR: The game had to stop: no display\n"},
        {"anything else", [](boost::shared_ptr<KelmAppBase>&) { throw 0; }, "ERROR: The game had to stop: unknown error\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunWith(r.factory, "-null_renderer"), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.shown);
        EXPECT_FALSE(GetSystemSingleton().mMainLoop);  // shut down
    }
}

TEST(RunSystemMain, NoApplicationEndsWithMinusOne) {
    EXPECT_EQ(RunWith([](boost::shared_ptr<KelmAppBase>&) {}, "-null_renderer"), -1);
    EXPECT_EQ(&GetSystemSingleton(), System::Instance());
    // The platform parts exist; the renderer is the one the command line chose.
    EXPECT_TRUE(dynamic_cast<NullRenderer*>(GetRenderer().get()));
}

// An application whose first frame starts a background batch whose group takes
// half a minute to load, then ends the process with exit(7) as a library can.
class ExitingApp : public KelmAppBase {
public:
    bool LoadTextTables() override { return true; }
    std::string GetFolderPrefix() override { return "Morvane"; }
    void ShowFirstScreen() override { PushScreen(boost::shared_ptr<Widget>(new Widget), false); }
    void Update(float step) override {
        KelmAppBase::Update(step);
        SetGroupLoader([](const std::string&) {
            std::this_thread::sleep_for(std::chrono::seconds(30));
            return true;
        });
        ResourceGroupTable groups;
        const boost::shared_ptr<cResInstance> slow = groups.GetHandle("Slow", nullptr);
        slow->RequestLoad();
        StartBackgroundLoading();
        std::exit(7);
    }
};

// exit() in the middle of a run ends the process at once with its code: no
// destructor of a static object runs the shutdown or waits for a thread (the
// platform object's did, after the loader's state it waited through was gone:
// the game crashed when Xlib ended it so). The run is this test again in a
// fresh process of this program.
TEST(RunSystemMain, AnExitInTheMiddleOfARunWaitsForNoThread) {
    if (std::getenv("KELM_EXIT_MID_RUN") != nullptr) {
        System::SetApplicationFactory([](boost::shared_ptr<KelmAppBase>& app) { app.reset(new ExitingApp); });
        const char* const args[] = {"-null_renderer"};
        RunSystemMain(1, args, 1);
        _exit(99);  // the frame never ended the run
    }
    // Short enough for the single-instance socket's path.
    char folder[] = "/tmp/kelm-exit-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string user = folder;
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.push_back(*e);
    const char* asan = std::getenv("ASAN_OPTIONS");
    for (const std::string& set : std::vector<std::string>{
             "KELM_EXIT_MID_RUN=1", "SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "XDG_DATA_HOME=" + user,
             "XDG_RUNTIME_DIR=" + user,
          // What an ended run leaves is not this run's question.
          "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"})
        environment.push_back(set);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=RunSystemMain.AnExitInTheMiddleOfARunWaitsForNoThread";
    char* const argv[] = {&self[0], &filter[0], nullptr};
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execve("/proc/self/exe", argv, envp.data());
        _exit(127);
    }
    int status = 0;
    bool ended = false;
    while (!(ended = waitpid(child, &status, WNOHANG) == child) &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(user, ec);
    ASSERT_TRUE(ended) << "still running 20 s after it was started";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 7);
    // Well before the batch's half minute: nothing waited for it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
}

}  // namespace
}  // namespace Kelm
