/*
 * Checks the SDL platform services against the real process: its environment, locale, id,
 * executable link and clock. Where a call would open a box or sleep, a subclass overrides that one
 * virtual method and records what it was given, so the inherited logic that leads to it still
 * runs. The allocation test also installs its own System for a while, since the wait asks that
 * shared instance's application whether it is loading.
 */
#include "engine/platform/sdl/SdlServices.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/TextUtils.h"
#include "engine/io/Files.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"

namespace Kelm {
namespace {

TEST(SdlServices, EnvironmentVariablesOfAnyLength) {
    SdlServices services;
    const std::string longValue(2000, 'v');
    setenv("KELM_TEST_LONG", longValue.c_str(), 1);
    std::string out = "stale";
    EXPECT_TRUE(services.GetEnvironmentVariable("KELM_TEST_LONG", out));
    EXPECT_EQ(out, longValue);
    unsetenv("KELM_TEST_LONG");
    // The string still holds the 2000 characters here, so the empty result shows that a missing
    // variable clears the output as well as returning false.
    EXPECT_FALSE(services.GetEnvironmentVariable("KELM_TEST_LONG", out));
    EXPECT_EQ(out, "");
}

TEST(SdlServices, LocaleNameComesFromTheEnvironmentInItsOrder) {
    struct Row {
        const char *all, *ctype, *lang, *expected;
    } rows[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8"},
        {"", "fr_FR.UTF-8", "en_GB.UTF-8", "fr_FR.UTF-8"},
        {nullptr, nullptr, "en_GB.UTF-8", "en_GB.UTF-8"},
        {nullptr, nullptr, nullptr, "C"},
        // Installed everywhere: a reader that set the process locale from the
        // environment would leave "C.UTF-8" behind here.
        {"C.UTF-8", nullptr, nullptr, "C.UTF-8"},
    };
    // A null value removes the variable, while "" leaves it set but empty. The second row relies
    // on the difference: an empty LC_ALL is passed over in favour of LC_CTYPE.
    const auto set = [](const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    };
    for (const Row& r : rows) {
        set("LC_ALL", r.all);
        set("LC_CTYPE", r.ctype);
        set("LANG", r.lang);
        SdlServices services;
        EXPECT_EQ(services.GetLocaleName(), r.expected);
        // With a null second argument setlocale only reports the current locale, so this check
        // changes nothing itself.
        EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    }
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("LANG");
}

// Answers every question with a set button instead of showing a box.
class AnsweringServices : public SdlServices {
public:
    // Runs the callback before returning, so a test can look at its effect right after the call
    // that asked.
    void ShowNativeDialog(const std::string&, const std::string&, const std::string& first,
                          const std::string& second, const boost::function<void(int)>& callback) override {
        asked.push_back(first + "/" + second);
        if (callback) callback(button);
    }
    int button = 0;
    std::vector<std::string> asked;
};

TEST(SdlServices, TheOkCancelBoxRunsItsCallbackForTheFirstButtonOnly) {
    AnsweringServices services;
    int accepted = 0;
    // Button 0 comes first and raises the count to 1; 1 and -1 must then leave it there, which is
    // why each pass expects the same number.
    for (int button : {0, 1, -1}) {
        services.button = button;
        services.ShowOkCancelBox("Extras", "Open the page?", "OK", "Cancel", [&accepted]() { ++accepted; });
        EXPECT_EQ(accepted, 1) << button;
    }
    EXPECT_EQ(services.asked, (std::vector<std::string>(3, "OK/Cancel")));
}

TEST(SdlServices, ProcessAndExecutableAreThisOne) {
    SdlServices services;
    EXPECT_EQ(services.GetProcessId(), static_cast<int>(::getpid()));
    EXPECT_EQ(services.GetExecutablePath(), Utf8ToWide(std::filesystem::read_symlink("/proc/self/exe").string()));
}

TEST(SdlServices, ClockAdvancesAndSleeps) {
    SdlServices services;
    const uint32_t before = services.GetMilliseconds();
    services.Sleep(5);
    // The unsigned difference stays right when the 32-bit counter wraps: from 0xFFFFFFFE to 4 it
    // is 6.
    EXPECT_GE(static_cast<uint32_t>(services.GetMilliseconds() - before), 5u);
}

// Loading for the first three questions, then idle.
class LoadingApp : public KelmAppBase {
public:
    bool IsLoading() override { return ++asked <= 3; }
    bool LoadTextTables() override { return true; }
    std::string GetFolderPrefix() override { return "Morvane"; }
    int asked = 0;
};

// Counts the pauses instead of sleeping.
class CountingServices : public SdlServices {
public:
    void Sleep(int milliseconds) override { sleeps.push_back(milliseconds); }
    std::vector<int> sleeps;
};

TEST(SdlServices, AllocationWaitsUntilNoGroupLoads) {
    System system;
    // The installed System is a local object, so the earlier instance has to be back before this
    // test returns, or the global pointer would dangle.
    System* previous = System::Instance();
    System::SetInstance(&system);
    boost::shared_ptr<LoadingApp> app(new LoadingApp);
    system.mApplication = app;
    CountingServices services;
    const std::unique_ptr<uint8_t[]> block = services.AllocateWhenIdle(64);
    EXPECT_TRUE(block);
    // Three answers of "loading" cost one pause of 50 each, and the fourth question finds the
    // application idle and ends the wait.
    EXPECT_EQ(services.sleeps, (std::vector<int>{50, 50, 50}));
    EXPECT_EQ(app->asked, 4);
    // A negative size gives a null block, whereas size 0 further down still gives a real one.
    EXPECT_FALSE(services.AllocateWhenIdle(-1));
    system.mApplication.reset();
    System::SetInstance(previous);
    // Without an application nothing is loading.
    EXPECT_TRUE(services.AllocateWhenIdle(0));
}

TEST(OpenURL, OnlyHttpAndHttpsWithoutControlCharacters) {
    struct Row {
        const char* url;
        bool openable;
    } rows[] = {
        {"http://example.org/", true},  {"https://example.org/a?b=c", true},
        {"file:///etc/passwd", false},  {"HTTP://example.org", false},
        {"javascript:alert(1)", false}, {"https://x\n--flag", false},
        {"https://x\x7f", false},       {"", false},
        {"; rm -rf /", false},          {"http:/x", false},
    };
    // The scheme must be lower case and followed by "://"; a newline or 0x7F later in the address
    // is enough to refuse it.
    for (const Row& r : rows) EXPECT_EQ(IsOpenableUrl(r.url), r.openable) << r.url;
    EXPECT_FALSE(OpenURL("file:///etc/passwd"));
}

}  // namespace
}  // namespace Kelm
