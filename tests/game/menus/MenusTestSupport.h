#pragma once
// The menu screens' tests: the game's application (its menu manager and profile
// list, a current profile) on a private user data folder, in a fresh
// folder of the test's own files with the scene tests' fake pictures and font,
// and the screen classes of game/menus in their rows for the test's duration.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/shell/System.h"
#include "game/framework/MenuManager.h"
#include "game/framework/ScreenTable.h"
#include "game/menus/MenuScreens.h"
#include "game/model/Application.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/game/model/GameAppTestSupport.h"

namespace menustest {

// The rows' own factories come back at the end.
class ScopedMenuScreens {
public:
    ScopedMenuScreens() {
        int count = 0;
        const ScreenDescriptor* rows = GetScreenTable(count);
        for (int i = 0; i < count; ++i) mSaved[rows[i].index] = rows[i].factory;
        RegisterMenuScreens();
    }
    ~ScopedMenuScreens() {
        for (const auto& saved : mSaved) SetScreenFactory(saved.first, saved.second);
    }

private:
    std::map<int, ScreenFactory> mSaved;
};

class MenusTest : public Kelm::test::SceneTest {
protected:
    MenusTest() {
        // One platform object: the scene tests' pictures and the profile list.
        scoped.system.mProfileManager = env.manager;
        Kelm::System::SetInstance(&scoped.system);
    }

    // Title 0 ("Morvane Tovin") or title 1 ("Quister Lodes").
    void MakeApplication(const std::string& title = "Quister Lodes", const std::wstring& player = L"Ann") {
        app = gametest::TestApplication::Make(title);
        ASSERT_TRUE(app);
        // The application read its "game.ini"; the screens read the test's files.
        std::filesystem::current_path(folder);
        app->CreateManagers();
        app->GetMenuManager()->SetInitialised(true);
        ASSERT_TRUE(app->GetProfileManager()->CreateProfile(player));
        profile = app->GetCurrentGameProfile();
        ASSERT_TRUE(profile);
    }

    // The table indices of the menu manager's stack, bottom first.
    std::vector<int> Stack() const {
        std::vector<int> indices;
        for (const TMenuManager::Entry& entry : app->GetMenuManager()->GetStack()) indices.push_back(entry.index);
        return indices;
    }

    Kelm::testing_support::ProfileTestEnvironment env;
    gametest::FakeCalendar calendar;
    ScopedMenuScreens screens;
    boost::shared_ptr<gametest::TestApplication> app;
    boost::shared_ptr<TGameProfile> profile;
};

}  // namespace menustest
