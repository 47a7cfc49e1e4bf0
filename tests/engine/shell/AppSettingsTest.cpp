// The application base's settings, command line, input listeners and fatal data
// errors.
#include <gtest/gtest.h>

#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "tests/engine/shell/AppTestSupport.h"
#include "tests/support/ShellFakes.h"

namespace Kelm {
namespace {

using namespace test;

// ---- Settings ----

TEST(AppSettings, FreshStoreAndTheRunningFlag) {
    // Passing true gives this environment a settings store in a folder of its own, so LoadSettings
    // starts with no saved keys and the defaults below apply.
    AppEnvironment env(true);
    TestApp& app = *env.app;
    app.LoadSettings();
    EXPECT_FLOAT_EQ(app.GetMasterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(app.GetMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(app.GetSfxVolume(), 1.0f);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_TRUE(env.cursors->AreCursorsEnabled());
    // Stored opens a second manager on the file, so this holds only if LoadSettings has already
    // written the flag out, not merely set it in memory.
    EXPECT_EQ(env.Stored("InProgress"), 1);  // on disk while running

    app.SaveSettings();
    for (const char* key : {"MasterVolume", "MusicVolume", "SfxVolume"}) EXPECT_EQ(env.Stored(key), 100) << key;
    EXPECT_EQ(env.Stored("Muted"), 0);
    EXPECT_EQ(env.Stored("CustomCursors"), 1);
    EXPECT_EQ(env.Stored("InProgress"), 0);
}

TEST(AppSettings, PercentagesSurviveEveryRun) {
    AppEnvironment env(true);
    TestApp& app = *env.app;
    app.LoadSettings();
    // 0.57f is about 0.56999999, so its exact product with 100 lies just under 57 and cutting off
    // the fraction would store 56. The saved value has to come out rounded.
    app.SetMasterVolume(0.57f);  // just below 57 as a float
    app.SaveSettings();
    EXPECT_EQ(env.Stored("MasterVolume"), 57);

    // A stored percentage read and written again stays what it was.
    for (int percent = 0; percent <= 100; ++percent) {
        env.Store("MasterVolume", percent);
        env.Store("MusicVolume", percent);
        // The effects volume gets the complement, so at 30 the stored values are 30, 30 and 70. A
        // mix-up between the effects key and either of the others then shows at each step except
        // 50.
        env.Store("SfxVolume", 100 - percent);
        app.LoadSettings();
        app.SaveSettings();
        // ASSERT leaves the test at the first percentage that drifts, instead of reporting up to a
        // hundred follow-on failures.
        ASSERT_EQ(env.Stored("MasterVolume"), percent);
        ASSERT_EQ(env.Stored("MusicVolume"), percent);
        ASSERT_EQ(env.Stored("SfxVolume"), 100 - percent);
    }
}

// A hand-edited 750 played seven times too loud and read "750%" in the
// settings: a stored percentage is kept within 0 to 100 as it is read.
TEST(AppSettings, PercentagesOutsideZeroToAHundredAreReadAsTheNearestEnd) {
    AppEnvironment env(true);
    TestApp& app = *env.app;
    // Two values above the range and one below it end at 1.0 or 0.0. The 40 is the control, since
    // a value inside the range must pass through unchanged as 0.4.
    const struct {
        int stored;
        float read;
    } rows[] = {{750, 1.0f}, {101, 1.0f}, {-5, 0.0f}, {40, 0.4f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored);
        for (const char* key : {"MasterVolume", "MusicVolume", "SfxVolume"}) env.Store(key, r.stored);
        app.LoadSettings();
        EXPECT_FLOAT_EQ(app.GetMasterVolume(), r.read);
        EXPECT_FLOAT_EQ(app.GetMusicVolume(), r.read);
        EXPECT_FLOAT_EQ(app.GetSfxVolume(), r.read);
    }
}

// Being muted and saving a mute are separate things. An unfocused window makes IsMuted true but
// saves 0, while the player's own mute saves 1. Each row loads, acts, checks the live state and
// then checks what SaveSettings wrote.
TEST(AppSettings, WhatIsStoredOfMutesAndCursors) {
    struct Row {
        const char* name;
        int storedMuted;  // -99: absent
        // A plain function pointer is enough because the lambdas capture nothing. They reach the
        // row's application and cursor manager through the arguments.
        void (*act)(TestApp&, ICursorManager&);
        bool mutedAfter;
        int savedMuted, savedCursors;
    } rows[] = {
        {"inactive window at shutdown", -99, [](TestApp& a, ICursorManager&) { a.SetHasFocus(false); }, true, 0, 1},
        {"player's mute", -99, [](TestApp& a, ICursorManager&) { a.Mute(false); }, true, 1, 1},
        {"player's mute while inactive", -99,
         [](TestApp& a, ICursorManager&) {
             // Both causes of silence apply here. The saved 1 comes from the player's mute, as the
             // first row shows that an inactive window alone saves 0.
             a.Mute(false);
             a.SetMinimized(true);
         },
         true, 1, 1},
        {"Muted 2 needs two unmutes, saves 1", 2, [](TestApp& a, ICursorManager&) { a.Unmute(false); }, true, 1, 1},
        {"system arrow chosen", -99, [](TestApp&, ICursorManager& c) { c.SetCursorsEnabled(false); }, false, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Built inside the loop, so a mute or cursor choice made by one row is not carried into
        // the next by the same application or managers.
        AppEnvironment env(true);
        // This must come before LoadSettings. Rows with -99 write nothing, so the load meets a
        // store without the key.
        if (r.storedMuted != -99) env.Store("Muted", r.storedMuted);
        env.app->LoadSettings();
        r.act(*env.app, *env.cursors);
        EXPECT_EQ(env.app->IsMuted(), r.mutedAfter);
        env.app->SaveSettings();
        EXPECT_EQ(env.Stored("Muted"), r.savedMuted);
        EXPECT_EQ(env.Stored("CustomCursors"), r.savedCursors);
    }
}

TEST(AppSettings, StoredCursorChoiceIsApplied) {
    AppEnvironment env(true);
    // Cursors are enabled on a fresh store, as the first test checks, so the false below can come
    // only from this stored 0.
    env.Store("CustomCursors", 0);
    env.app->LoadSettings();
    EXPECT_FALSE(env.cursors->AreCursorsEnabled());
}

TEST(AppSettings, NothingIsWrittenBeforeTheSettingsWereRead) {
    // A run that ends early (a broken data file) leaves the player's settings alone.
    AppEnvironment env(true);
    env.Store("MasterVolume", 40);
    env.Store("Muted", 1);
    // LoadSettings was not called, so the application has not taken over the stored 40 or the
    // mute. Writing now would put its own values over the player's. Both ways of saving are tried,
    // the direct call and Shutdown.
    env.app->SaveSettings();
    env.app->Shutdown();
    EXPECT_EQ(env.Stored("MasterVolume"), 40);
    EXPECT_EQ(env.Stored("Muted"), 1);
    // -99 means the key is absent, so not even the running flag was written.
    EXPECT_EQ(env.Stored("InProgress"), -99);
}

// Making a profile current pushes its volumes and cursor choice into the application and cursor
// manager. SaveCurrentProfile copies the live values back into the same profile object.
TEST(AppSettings, CurrentProfileCarriesVolumesBothWays) {
    AppEnvironment env(true);
    boost::shared_ptr<PlayerProfile> profile(new PlayerProfile);
    profile->SetMusicVolume(0.25f);
    profile->SetSoundVolume(0.5f);
    profile->SetCustomCursor(false);
    SetCurrentPlayerProfile(profile);
    EXPECT_FLOAT_EQ(env.app->GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(env.app->GetSfxVolume(), 0.5f);
    EXPECT_FALSE(env.cursors->AreCursorsEnabled());
    // The log may hold earlier volume lines, so just the last one is compared. It shows that the
    // value reached the music player and not only the application's getter.
    EXPECT_EQ(env.music->log.back(), "music 0.25");
    EXPECT_EQ(env.sound->log.back(), "sfx 0.5");

    // Both new values differ from those the profile supplied, 0.25 to 0.75 and false to true, so a
    // profile that was not updated fails the checks.
    env.app->SetMusicVolume(0.75f);
    env.cursors->SetCursorsEnabled(true);
    SaveCurrentProfile();
    EXPECT_FLOAT_EQ(profile->GetMusicVolume(), 0.75f);
    EXPECT_TRUE(profile->GetCustomCursor());
    // Called before env goes out of scope, so the release runs while the application and cursor
    // manager still exist.
    ReleaseGamesBaseGlobals();
}

// ---- Command line ----

TEST(AppCommandLine, ImageOptionsOnlyAsTheWholeText) {
    // The flags state what the application still allows, so an option that is recognised turns one
    // of them false. A leading space, a second option or capital letters each stop the match and
    // leave both true.
    struct Row {
        const char* text;
        bool nonAtlas, nonNative;
    } rows[] = {
        {"-atlas_only", false, true},  {" -atlas_only", true, true}, {"-atlas_only -gl", true, true},
        {"-native_only", true, false}, {"-dds_only", true, false},   {"-DDS_ONLY", true, true},
        {"", true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        AppEnvironment env;
        // The row's text is passed as a single argument, so its spaces arrive intact.
        const char* const args[] = {r.text};
        EXPECT_TRUE(env.app->ParseCommandLine(1, args));
        EXPECT_EQ(env.app->AllowsNonAtlasImages(), r.nonAtlas);
        EXPECT_EQ(env.app->AllowsNonNativeImages(), r.nonNative);
    }
}

// TestApp records each pair as name, equals sign, value, so "c=" is a name with an empty value.
// Quotes keep a space inside a pair, repeated or trailing spaces add no pair, a second equals sign
// is dropped ("a=b=c" gives "a=bc"), and a value without a name is ignored.
TEST(AppCommandLine, NameValuePairs) {
    struct Row {
        const char* text;
        std::vector<std::string> pairs;
    } rows[] = {
        {"a=1 \"b=x y\" c", {"a=1", "b=x y", "c="}},
        {"", {}},
        {"a=1  b=2 ", {"a=1", "b=2"}},
        {"a=b=c", {"a=bc"}},
        {"=v", {}},
        {"\"n v\"=w", {"n v="}},  // the closing quote ended the pair
        {"-gl level=3", {"-gl=", "level=3"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        AppEnvironment env;
        env.app->ParseNameValuePairs(r.text);
        EXPECT_EQ(env.app->pairs, r.pairs);
    }
}

TEST(AppCommandLine, ProcessCommandLinePairsAtStartupOnce) {
    AppEnvironment env;
    // The platform object holds the command line the entry function passed.
    const char* const args[] = {"-null_renderer volume=5"};
    env.scoped.system.mArguments = args;
    env.scoped.system.mArgumentCount = 1;
    env.app->Startup();
    EXPECT_EQ(env.app->pairs, (std::vector<std::string>{"-null_renderer=", "volume=5"}));
    env.app->Startup();
    // A second parse would append the same two pairs again and make four.
    EXPECT_EQ(env.app->pairs.size(), 2u);
}

// ---- Input listeners ----

TEST(AppListeners, AltEnterTogglesTheFullScreenRequest) {
    // The key codes are 18 for Alt and 13 for Enter. The request flips on Enter going down while
    // Alt is held, so in "twice" the two presses cancel out and the request ends where it began.
    struct Row {
        const char* name;
        std::vector<int> keys;  // positive: down, negative: up
        bool toggled;
    } rows[] = {
        {"Alt then Enter", {18, 13}, true},
        {"Enter then Alt", {13, 18}, false},
        {"Enter alone", {13, -13}, false},
        {"twice", {18, 13, -13, 13}, false},
        {"Alt released before Enter", {18, -18, 13}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AppEnvironment env;
        env.app->Startup();
        // Starting from a known true lets the last check read as "flipped or not" for each row.
        env.app->SetFullScreenRequested(true);
        for (int k : r.keys) {
            if (k > 0) env.input->KeyDown(k);
            else env.input->KeyUp(-k);
        }
        EXPECT_EQ(env.app->IsFullScreenRequested(), !r.toggled);
    }
}

TEST(AppListeners, WidgetManagerGetsTruncatedPositionsAndClickCodes) {
    AppEnvironment env;
    Log log;
    // The screen covers the whole 1024 by 768 logical area, which is also the window size set by
    // the environment, so mouse positions reach it unscaled.
    boost::shared_ptr<Widget> screen(new LogWidget(&log, "S", 0, 0, 1024, 768));
    env.app->Startup();
    env.app->PushScreen(screen, false);
    // One frame runs with the pushed screen before the log is cleared, so lines from its arrival
    // do not mix with the input events.
    env.app->UpdateFrame();
    log.clear();

    InputManager& in = *env.input;
    // 100.9 separates truncation from rounding, since rounding would log 101.
    in.SetMousePosition(100.9f, 200.2f);
    in.RightButtonDown();
    in.RightButtonUp();
    in.MiddleButtonDown();
    in.MiddleButtonUp();
    in.LeftButtonDown();
    in.LeftButtonUp();
    in.KeyChar('x');
    const std::vector<std::string> expected = {"S.enter", "S.move 100,200", "S.down 100,200 b1 c1", "S.up 100,200 b1 c1",
                                               "S.down 100,200 b2 c1", "S.up 100,200 b2 c1", "S.down 100,200 b0 c1",
                                               "S.up 100,200 b0 c1", "S.char 120"};
    // Focus and right-press notices are left out. The remaining lines must match in number and
    // order, with button codes 0 for left, 1 for right and 2 for middle, and 120 as the code of
    // 'x'.
    std::vector<std::string> got;
    for (const std::string& line : log)
        if (line != "S.rightpressed" && line != "S.focus") got.push_back(line);
    EXPECT_EQ(got, expected);

    // With the widget manager gone, events are dropped.
    env.app->Shutdown();
    // There is no check after these calls. The test passes if they return without touching the
    // widget manager that Shutdown released.
    in.LeftButtonDown();
    in.LeftButtonUp();
}

// ---- Fatal data errors ----

class TableApp : public TestApp {
public:
    // The table is loaded as required, so a missing file makes this return false, which
    // InitDataAndText turns into the end of the run.
    bool LoadTextTables() override { return LoadProperties(path, true); }
    std::string path;
};

TEST(AppDataErrors, RequiredTextTableEndsTheRunNamingTheFile) {
    AppEnvironment env;
    // This application is separate from env.app and is not installed in the platform object. The
    // environment is needed for its services, which collect the message.
    TableApp app;
    // The folder is made but no Text.xml is written to it, so the load fails on opening the file.
    app.path = (testfiles::FreshFolder("tables") / "Text.xml").string();
    testing::internal::CaptureStderr();
    try {
        app.InitDataAndText();
        // Reached only if InitDataAndText returns normally. The expected way out is the
        // ExitRequest caught below.
        FAIL() << "the run went on";
    } catch (const ExitRequest& request) {
        EXPECT_EQ(request.exitCode, 2);
    }
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(env.services->messages.size(), 1u);
    EXPECT_NE(env.services->messages[0].find("'" + app.path + "'"), std::string::npos) << env.services->messages[0];
    // SetCaption in TestApp would have changed the title to "caption", so the default title shows
    // that the step was not reached.
    EXPECT_EQ(app.GetTitle(), L"KelmApp");  // stopped before the caption
}

TEST(AppDataErrors, MissingManifestEndsTheRunNamingTheFile) {
    AppEnvironment env;
    const std::string path = (testfiles::FreshFolder("manifests") / "ResourceManifest.xml").string();
    try {
        LoadManifestOrExit(path);
        FAIL() << "the run went on";
    } catch (const ExitRequest& request) {
        EXPECT_EQ(request.exitCode, 2);
    }
    // Exactly one message is expected, so the player is told once before the run ends.
    ASSERT_EQ(env.services->messages.size(), 1u);
    EXPECT_NE(env.services->messages[0].find(path), std::string::npos) << env.services->messages[0];
}

}  // namespace
}  // namespace Kelm
