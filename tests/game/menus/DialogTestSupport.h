#pragma once
// The settings dialog's and the upgrade shop's tests: the real game
// application (no window) on a private user data folder with the player "Ann"
// current, in a scene-test folder whose resource manager knows the test images
// (IMAGE_ONE 64 x 32, IMAGE_CORNER 8 x 8 ...), with a cursor manager and a main
// loop of the test's own. The application records the volume, screen-mode and
// sound calls it receives.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/shell/IMainLoop.h"
#include "engine/widgets/ICursorManager.h"
#include "game/framework/MenuManager.h"
#include "game/framework/ScreenTable.h"
#include "game/model/GameProfile.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/game/model/GameAppTestSupport.h"

namespace menustest {

class RecordingApplication : public gametest::TestApplication {
public:
    static boost::shared_ptr<RecordingApplication> Make(const std::string& gameIni = "Morvane Tovin") {
        // In the scene test's own folder, which is already the case's alone.
        std::ofstream("game.ini", std::ios::binary | std::ios::trunc) << gameIni;
        boost::shared_ptr<RecordingApplication> app(new RecordingApplication);
        if (!app->Init(app)) app.reset();
        return app;
    }
    void SetMusicVolume(float volume) override {
        log.push_back("music " + std::to_string(static_cast<int>(volume * 100 + 0.5f)));
        TApplication::SetMusicVolume(volume);
    }
    void SetSfxVolume(float volume) override {
        log.push_back("sfx " + std::to_string(static_cast<int>(volume * 100 + 0.5f)));
        TApplication::SetSfxVolume(volume);
    }
    void SetFullScreenRequested(bool on) override {
        log.push_back(on ? "full on" : "full off");
        TApplication::SetFullScreenRequested(on);
    }
    void PlaySoundById(const std::string& id) override { log.push_back("sound " + id); }
    std::string Log() const {
        std::string out;
        for (const std::string& entry : log) out += (out.empty() ? "" : ", ") + entry;
        return out;
    }

    std::vector<std::string> log;
};

class RecordingCursors : public Kelm::ICursorManager {
public:
    void SetCursorsEnabled(bool enabled) override {
        ++sets;
        ICursorManager::SetCursorsEnabled(enabled);
    }
    int sets = 0;
};

class FakeMainLoop : public Kelm::IMainLoop {
public:
    void Run() override {}
    void Shutdown() override {}
    bool IsFullScreen() override { return fullScreen; }
    bool fullScreen = false;
};

// One row's factory for the test's duration.
class ScopedFactory {
public:
    ScopedFactory(int index, const ScreenFactory& factory) : mIndex(index), mSaved(FindScreenDescriptor(index)->factory) {
        SetScreenFactory(index, factory);
    }
    ~ScopedFactory() { SetScreenFactory(mIndex, mSaved); }

private:
    int mIndex;
    ScreenFactory mSaved;
};

class MenuScreenTest : public Kelm::test::SceneTest {
protected:
    MenuScreenTest() {
        // The profile environment installs its own platform object: it gets the
        // scene test's parts too.
        profiles.reset(new Kelm::testing_support::ProfileTestEnvironment);
        Kelm::System* system = Kelm::System::Instance();
        system->mRenderer = renderer;
        system->mResourceManager = resources;
        system->mCursorManager = cursors;
        system->mMainLoop = loop;
    }
    ~MenuScreenTest() override {
        if (app && app->GetMenuManager()) app->GetMenuManager()->SetInitialised(false);
        app.reset();
        profiles.reset();
    }
    void SetUp() override {
        LoadImages();
        ASSERT_TRUE(profiles->manager->CreateProfile(L"Ann"));
        app = RecordingApplication::Make();
        ASSERT_TRUE(app);
        app->CreateManagers();
        profile = app->GetCurrentGameProfile();
        ASSERT_TRUE(profile);
        app->SetWindowedAllowed(true);
    }
    // Every stored file's bytes, for "was the profile written" checks.
    std::string StoredFiles() const {
        std::string all;
        for (const std::string& name : profiles->Files()) all += profiles->Read(name);
        return all;
    }

    boost::shared_ptr<RecordingCursors> cursors{new RecordingCursors};
    boost::shared_ptr<FakeMainLoop> loop{new FakeMainLoop};
    std::unique_ptr<Kelm::testing_support::ProfileTestEnvironment> profiles;
    gametest::FakeCalendar calendar;
    boost::shared_ptr<RecordingApplication> app;
    boost::shared_ptr<TGameProfile> profile;
};

}  // namespace menustest
