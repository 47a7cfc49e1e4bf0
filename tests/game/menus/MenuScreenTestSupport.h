#pragma once
// The front door's tests: the game's application (title 0 or 1) on a private
// user data folder, with the fake fonts and pictures of the scene tests, the
// menu screen classes in the screen table, and layouts written into the test's
// own folder. Unlike MenusTestSupport.h's fixture, no profile exists at the
// start: each test makes the ones it needs. Frame() runs one application
// update: deferred screen changes, layouts loading as screens enter the widget
// tree, the screens' updates, the command scheduler and the menu manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/TextTable.h"
#include "engine/shell/System.h"
#include "game/framework/MenuManager.h"
#include "game/framework/ScreenTable.h"
#include "game/menus/MenuScreens.h"
#include "game/model/Application.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/game/menus/MenusTestSupport.h"
#include "tests/game/model/GameAppTestSupport.h"
#include "tests/support/ProfileTestSupport.h"

namespace frontdoortest {

// The texts the test layouts and screens look up.
inline bool Texts(const std::string& id, std::wstring& text) {
    if (id == "COMMON_WELCOME") text = L"Welcome, %1!";
    else return false;
    return true;
}

// The fake font with a glyph for every character, so that edit fields take them.
class TypingFont : public Kelm::test::FakeFont {
public:
    bool HasChar(wchar_t /*c*/) override { return true; }
};

class MenuScreenTest : public Kelm::test::SceneTest {
protected:
    MenuScreenTest() {
        resources->fonts["FONT_DEFAULT"] = &typingFont;
        // The profile environment made its own platform object current; the
        // scene test's one gets the profile manager and is current again.
        scoped.system.mProfileManager = env.manager;
        Kelm::System::SetInstance(&scoped.system);
        Kelm::SetTextLookup(&Texts);
    }
    ~MenuScreenTest() override {
        if (app) app->GetMenuManager().reset();
        app.reset();
        Kelm::SetTextLookup(nullptr);
    }

    // The application of a title, its managers made (the last profile selected).
    void StartApp(const std::string& gameIni = "Morvane Tovin") {
        app = gametest::TestApplication::Make(gameIni);
        ASSERT_TRUE(app);
        // Make reads "game.ini" in a folder of its own; the layouts are in the test's.
        std::filesystem::current_path(folder);
        app->CreateManagers();
        Kelm::SetTextLookup(&Texts);  // in place of the application's empty tables
    }
    void Frame(float step = 0.02f) { app->Update(step); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    boost::shared_ptr<TMenuManager> Menus() const { return app->GetMenuManager(); }
    boost::shared_ptr<TProfileManager> Profiles() const { return app->GetProfileManager(); }
    // The current profile's name; empty without one.
    std::wstring CurrentName() const {
        const boost::shared_ptr<TProfile> current = Profiles()->GetCurrentProfile();
        return current ? current->GetName() : std::wstring();
    }

    // The table indices of the menu manager's stack, bottom first.
    std::vector<int> Stack() const {
        std::vector<int> indices;
        for (const TMenuManager::Entry& entry : Menus()->GetStack()) indices.push_back(entry.index);
        return indices;
    }
    template <class T>
    boost::shared_ptr<T> Top() const {
        return boost::dynamic_pointer_cast<T>(Menus()->GetTopScreen());
    }
    // A layout at the row's path below the test's folder.
    void WriteLayout(int row, const std::string& scene) {
        const std::string path = FindScreenDescriptor(row)->layout;
        Kelm::testfiles::WriteBytes(folder / path, scene);
    }
    // Presses a button of the screen the way the widget tree does.
    static void Click(TMenuBase& screen, const std::string& name) {
        const TButtonPtr button = screen.FindButton(name);
        ASSERT_TRUE(button) << name;
        screen.ButtonDepress(button->mId, 0);
    }

    menustest::ScopedMenuScreens screens;  // the menu screen classes in their rows
    TypingFont typingFont;
    Kelm::testing_support::ProfileTestEnvironment env;
    gametest::FakeCalendar calendar;
    boost::shared_ptr<gametest::TestApplication> app;
};

// A button of the layout, with a text so that it has a size.
inline std::string ButtonVar(const std::string& name, const std::string& extra = std::string()) {
    return "<struct name=\"" + name + "\" text=\"#" + name + "\" " + extra + "/>";
}

}  // namespace frontdoortest
