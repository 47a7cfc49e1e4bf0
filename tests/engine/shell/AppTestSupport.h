/*
 * Builds a complete set of platform parts around one application, so tests can drive it without a
 * real window, sound device or system clock. AppEnvironment creates the parts, installs them in a
 * scoped platform object and makes the TestApp last. A test then changes public fields such as the
 * clock or the renderer's switches, calls the application, and reads back the logs, events and
 * messages. Settings tests also use Store and Stored, which go through a file on disk. Tear-down
 * releases the application while the other parts are still installed.
 */
#pragma once
// A platform object for application-base tests: a clock the test moves, sound and
// music that log what they are told, a renderer that logs the frame calls, the
// real zoom, input and cursor managers, and (on request) a settings store in a
// folder of the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/io/Files.h"
#include "engine/resources/ProfileManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/widgets/InputManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/core/OSServices.h"
#include "engine/widgets/ZoomManager.h"
#include "engine/sound/SilentSound.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace test {

class ClockServices : public OSServices {
public:
    void Start() override {}
    void Stop() override {}
    // Time stands still until a test changes now, so timing results are exact and repeatable.
    uint32_t GetMilliseconds() override { return now; }
    int GetDesktopWidth() override { return desktopWidth; }
    int GetDesktopHeight() override { return desktopHeight; }
    std::wstring GetClipboardText() override { return L""; }
    bool SetClipboardText(const std::string&) override { return false; }
    // Returns at once and does not advance now. Code that sleeps in a loop until the clock moves
    // would not finish here.
    void Sleep(int) override {}
    // Keeps the text instead of opening a dialog and returns 1, so code that shows an error
    // carries on and the test can read what the player would have seen.
    int ShowMessage(const std::string& text) override {
        messages.push_back(text);
        return 1;
    }
    std::string GetLocaleName() override { return "C"; }
    bool GetEnvironmentVariable(const std::string&, std::string&) override { return false; }
    int GetProcessId() override { return 1; }
    std::wstring GetExecutablePath() override { return L""; }

    uint32_t now = 0;
    int desktopWidth = 1920;
    int desktopHeight = 1080;
    std::vector<std::string> messages;
};

class LoggingSound : public SilentSoundManager {
public:
    // The %g format drops trailing zeros, so 0.5 is logged as "sfx 0.5" and 1.0 as "sfx 1".
    // Expected lines must be written that way.
    void SetVolume(float v) override { log.push_back(Fmt("sfx %g", v)); }
    float GetMasterVolume() override { return master; }
    // The value is kept as well as logged, so GetMasterVolume returns what was last set.
    void SetMasterVolume(float v) override {
        master = v;
        log.push_back(Fmt("master %g", v));
    }
    void Update(float) override {}

    float master = 1.0f;
    std::vector<std::string> log;
};

// Music calls land in one list in the order they were made, so a test can check a sequence such as
// pause before resume. The last master volume is also readable directly from the field.
class LoggingMusic : public SilentMusicInterface {
public:
    void StopAllMusic() override { log.push_back("stop"); }
    void PauseAllMusic() override { log.push_back("pause"); }
    void ResumeAllMusic() override { log.push_back("resume"); }
    void SetVolume(float v) override { log.push_back(Fmt("music %g", v)); }
    void SetMasterVolume(float v) override {
        master = v;
        log.push_back(Fmt("master %g", v));
    }
    void Update(float) override {}

    float master = 1.0f;
    std::vector<std::string> log;
};

// The renderer's frame calls as log lines, with switches for what it offers.
class FrameRenderer : public RecordingRenderer {
public:
    bool SupportsRenderTargets() override { return renderTargets; }
    // With makesImages off, the caller gets an empty pointer, as from a renderer that cannot
    // create images. Otherwise the image comes from NullRenderer, named directly so that an
    // override in between is skipped.
    boost::shared_ptr<Image> CreateImage() override {
        return makesImages ? NullRenderer::CreateImage() : boost::shared_ptr<Image>();
    }
    bool IsFullscreen() override { return fullScreen; }
    bool BeginFrame() override {
        log.push_back("BeginFrame");
        return true;
    }
    bool EndFrame() override {
        log.push_back("EndFrame");
        return true;
    }
    // Logs whether a target was given but not which one, so two different images produce the same
    // line.
    bool SetRenderTarget(Image* target) override {
        log.push_back(target ? "SetRenderTarget image" : "SetRenderTarget none");
        return true;
    }
    void ClearTarget() override { log.push_back("ClearTarget"); }
    void SetDrawScale(float sx, float sy) override { log.push_back(Fmt("SetDrawScale %g %g", sx, sy)); }
    // Logs two entries of the last row, the x and y shift. Matrices that differ elsewhere give the
    // same line, and m must not be null.
    void SetWorldMatrix(const Matrix4x4* m) override {
        log.push_back(Fmt("SetWorldMatrix %g %g", m->m[3][0], m->m[3][1]));
    }
    void SetViewport(int x, int y, int w, int h) override { log.push_back(Fmt("SetViewport %d %d %d %d", x, y, w, h)); }
    // Reports a fixed 7 by 9 viewport, unlike the 1024 by 768 window. Code that saves the viewport
    // and puts it back therefore logs "SetViewport 0 0 7 9", which is easy to tell from a size it
    // worked out itself.
    void GetViewport(int* x, int* y, int* w, int* h) override {
        *x = 0, *y = 0, *w = 7, *h = 9;
    }
    void FillRect(float x, float y, float w, float h, uint32_t c) override {
        // The colour is padded to eight hex digits, so 0xff00 appears as "0000ff00".
        log.push_back(Fmt("FillRect %g %g %g %g %08x", x, y, w, h, c));
    }

    int GetDrawCalls() override { return drawCalls; }

    bool renderTargets = false;
    bool makesImages = true;
    bool fullScreen = false;
    int drawCalls = 0;
};

class TestApp : public KelmAppBase {
public:
    bool LoadTextTables() override { return tablesLoad; }
    std::string GetFolderPrefix() override { return "Morvane"; }
    void OnActivated() override { events.push_back("activated"); }
    void OnDeactivated() override {
        // The base handler runs first, so by the time "deactivated" is recorded its work is done.
        // OnActivated records the event without calling the base.
        KelmAppBase::OnDeactivated();
        events.push_back("deactivated");
    }
    void HandleNameValuePair(const std::string& name, const std::string& value) override {
        pairs.push_back(name + "=" + value);
    }
    void SetCaption(std::wstring& title) override { title = L"caption"; }
    void ShowFirstScreen() override { events.push_back("first screen"); }

    bool tablesLoad = true;
    std::vector<std::string> events;
    std::vector<std::string> pairs;
};

// The platform parts, installed for one test; the application is made last.
struct AppEnvironment {
    // Members are initialised in the order they are declared, so the platform object exists before
    // the parts are put into it. Without settings, the profile manager pointer stays null.
    explicit AppEnvironment(bool withSettings = false)
        : services(new ClockServices),
          renderer(new FrameRenderer),
          zoom(new ZoomManager),
          input(new InputManager),
          cursors(new ICursorManager),
          sound(new LoggingSound),
          music(new LoggingMusic),
          resources(new ResourceManager) {
        System& s = scoped.system;
        s.mOSServices = services;
        s.mRenderer = renderer;
        s.mZoomManager = zoom;
        s.mInputManager = input;
        s.mCursorManager = cursors;
        s.mSoundManager = sound;
        s.mMusicInterface = music;
        s.mResourceManager = resources;
        if (withSettings) {
            userFolder = testfiles::FreshFolder("user");
            // The user folder is set before the profile manager loads, so the load looks in the
            // test's folder and not in one used earlier.
            SetUserDataFolder(userFolder.wstring());
            settings.reset(new ProfileManager(1));
            settings->LoadGlobalConfiguration();
            s.mProfileManager = settings;
        }
        // The zoom is set up and all parts are installed before the application is constructed, so
        // its constructor can already rely on them.
        SetScreenMode(1024, 768, false);
        app.reset(new TestApp);
        s.mApplication = app;
    }
    ~AppEnvironment() {
        // Both references held here are dropped, so unless a test kept another, the application is
        // destroyed while the platform parts are still in place. The user folder is put back only
        // if this environment changed it.
        scoped.system.mApplication.reset();
        app.reset();
        if (settings) SetUserDataFolder(std::wstring());
    }

    // The main loop's zoom set-up for one screen mode.
    void SetScreenMode(int w, int h, bool fullScreen) {
        zoom->Reset();
        zoom->SetLogicalSize(1024, 768);
        zoom->SetCenter(512, 384);
        zoom->SetZoom(0);
        zoom->SetWindowSize(w, h, fullScreen);
        zoom->Recompute();
    }

    // A stored setting as a fresh manager reads it from the file; -99 when absent.
    int Stored(const std::string& name) const {
        ProfileManager fresh(1);
        fresh.LoadGlobalConfiguration();
        int value = -99;
        fresh.GetInt(fresh.MakeKeyName(name), value, -99);
        return value;
    }
    // Works only in an environment made with settings, as the pointer is null otherwise. It saves
    // at once, so Stored sees the value straight away.
    void Store(const std::string& name, int value) {
        settings->SetInt(settings->MakeKeyName(name), value);
        settings->SaveConfiguration();
    }

    // Declared first and so destroyed last, after the environment's own references to the parts
    // are gone.
    ScopedSystem scoped;
    boost::shared_ptr<ClockServices> services;
    boost::shared_ptr<FrameRenderer> renderer;
    boost::shared_ptr<ZoomManager> zoom;
    boost::shared_ptr<InputManager> input;
    boost::shared_ptr<ICursorManager> cursors;
    boost::shared_ptr<LoggingSound> sound;
    boost::shared_ptr<LoggingMusic> music;
    boost::shared_ptr<ResourceManager> resources;
    boost::shared_ptr<ProfileManager> settings;
    testfiles::fs::path userFolder;
    boost::shared_ptr<TestApp> app;
};

}  // namespace test
}  // namespace Kelm
