// The platform object's run: creation order, the missing application, early ends
// and the shutdown order.
#include "engine/shell/System.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/io/Files.h"
#include "engine/shell/IMainLoop.h"
#include "engine/core/TextUtils.h"
#include "tests/engine/shell/AppTestSupport.h"

namespace Kelm {
namespace {

using namespace test;
using Log = std::vector<std::string>;

// Writes its life-cycle steps to a log shared with the renderer, application and system probes, so
// one list shows the order across all of them.
class LoopProbe : public IMainLoop {
public:
    LoopProbe(Log* log, int exitCode) : mLog(log), mExitCode(exitCode) {}
    ~LoopProbe() override { mLog->push_back("loop destroyed"); }
    void Init() override {
        mLog->push_back("loop init");
        // A negative code means no early end. Zero or more throws out of Init, so with 2 the log
        // goes from "loop init" straight to the shutdown entries, without "loop run".
        if (mExitCode >= 0) throw ExitRequest{mExitCode};
    }
    void Run() override { mLog->push_back("loop run"); }
    void Shutdown() override { mLog->push_back("loop shutdown"); }
    bool IsFullScreen() override { return false; }

private:
    Log* mLog;
    int mExitCode;
};

class RendererProbe : public NullRenderer {
public:
    explicit RendererProbe(Log* log) : mLog(log) {}
    ~RendererProbe() override { mLog->push_back("renderer destroyed"); }
    bool Shutdown() override {
        mLog->push_back("renderer shutdown");
        return true;
    }

private:
    // Not owned, and written to from the destructor, so the log has to outlive the probe.
    Log* mLog;
};

class AppProbe : public TestApp {
public:
    explicit AppProbe(Log* log) : mLog(log) { mCompanyName = "Company"; }
    ~AppProbe() override { mLog->push_back("app destroyed"); }
    void Shutdown() override {
        mLog->push_back("app shutdown");
        // The entry is made before the base class shuts down, so it marks the start of the
        // application's shutdown.
        TestApp::Shutdown();
    }

private:
    Log* mLog;
};

class ProbeSystem : public System {
public:
    ProbeSystem(Log* log, int exitCode) : mLog(log), mExitCode(exitCode) {}
    // The probes get the same log pointer as the system, and the exit code is handed on to the
    // loop, which is what acts on it.
    void InitPlatform() override {
        mLog->push_back("platform");
        mOSServices.reset(new ClockServices);
        mMainLoop.reset(new LoopProbe(mLog, mExitCode));
        mRenderer.reset(new RendererProbe(mLog));
    }

private:
    Log* mLog;
    int mExitCode;
};

// Run changes the current folder and makes the user data folder: both are put
// back, and the factory removed, after each case.
class SystemRun : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        // Kept apart from the value, so that a variable that was unset is unset again and not left
        // as an empty string.
        mHadXdg = old != nullptr;
        if (old) mOldXdg = old;
        setenv("XDG_DATA_HOME", testfiles::FreshFolder("share").c_str(), 1);
    }
    void TearDown() override {
        // The factory holds a pointer to this fixture's log, and the system was a local of the
        // test body, so neither may stay registered past this point.
        System::SetApplicationFactory(ApplicationFactory());
        System::SetInstance(nullptr);
        SetUserDataFolder(std::wstring());
        if (mHadXdg) setenv("XDG_DATA_HOME", mOldXdg.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }

    int Run(ProbeSystem& system, bool makesApplication) {
        Log* log = &mLog;
        // The factory stays registered after this function returns, so it captures copies. When no
        // application is wanted it leaves the pointer untouched, which makes the run return -1.
        System::SetApplicationFactory([log, makesApplication](boost::shared_ptr<KelmAppBase>& out) {
            if (makesApplication) out.reset(new AppProbe(log));
        });
        System::SetInstance(&system);
        testfiles::ScopedCurrentFolder keep(testfiles::fs::current_path());
        const char* const args[] = {"-null_renderer"};
        return system.Run(1, args, 1);
    }

    Log mLog;
    bool mHadXdg = false;
    std::string mOldXdg;
};

TEST_F(SystemRun, NoApplicationReturnsMinusOneWithoutShutdown) {
    // This -1 tells the loop probe not to throw; it is unrelated to the -1 expected from the run.
    ProbeSystem system(&mLog, -1);
    EXPECT_EQ(Run(system, false), -1);
    EXPECT_EQ(mLog, (Log{"platform"}));
    EXPECT_TRUE(system.mMainLoop);  // still held: the destructor shuts down at exit
}

TEST_F(SystemRun, NormalRunShutsDownInOrder) {
    ProbeSystem system(&mLog, -1);
    EXPECT_EQ(Run(system, true), 0);
    // Compared while the system is still alive, so these entries come from the run itself and not
    // from its destructor.
    EXPECT_EQ(mLog, (Log{"platform", "loop init", "loop run", "app shutdown", "loop shutdown", "loop destroyed",
                         "app destroyed", "renderer shutdown", "renderer destroyed"}));
    EXPECT_FALSE(system.mApplication);
    EXPECT_FALSE(system.mProfileManager);
    EXPECT_NE(GetUserDataFolder().find(L"/Company/Product/"), std::wstring::npos) << WideToUtf8(GetUserDataFolder());
}

TEST_F(SystemRun, ExitRequestDuringStartupShutsDownAndReturnsItsCode) {
    ProbeSystem system(&mLog, 2);
    EXPECT_EQ(Run(system, true), 2);
    EXPECT_EQ(mLog, (Log{"platform", "loop init", "app shutdown", "loop shutdown", "loop destroyed", "app destroyed",
                         "renderer shutdown", "renderer destroyed"}));
}

}  // namespace
}  // namespace Kelm
