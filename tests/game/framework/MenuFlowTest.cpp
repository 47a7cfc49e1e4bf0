// The menus of the demo data driven through the widget tree and the engine's
// screen stack, frame by frame, as the game runs them: each screen loads its
// layout the frame after it was shown, a click follows the button's targets,
// a dialog keeps the menu in sight, a hidesBelow screen hides it.
#include <gtest/gtest.h>

#include <string>

#include "engine/widgets/InputManager.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/framework/MenuOwner.h"
#include "game/framework/ScreenTable.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/support/ShellFakes.h"

namespace {

using Kelm::test::FakeApp;

// The engine's screen stack as the menu framework's owner.
class MenuApp : public FakeApp, public IMenuOwner {
public:
    EMenuId::TYPE GetNextScreen() override { return EMenuId::ID_NONE; }
    void SetNextScreen(EMenuId::TYPE) override {}
    bool IsRetry() override { return false; }
    std::string GetLevelCutscenePath() override { return std::string(); }
    void RequestClose() override { ++closeRequests; }
    void AddScreen(const boost::shared_ptr<Kelm::Widget>& screen, int layer) override {
        ScreenManager::AddScreen(screen, layer);
    }
    void RemoveScreen(Kelm::Widget* screen) override { FakeApp::RemoveScreen(screen); }
    void SetScreenVisible(Kelm::Widget* screen, bool visible) override {
        for (const auto& s : GetScreens())
            if (s.get() == screen) s->SetVisible(visible);
    }
    boost::shared_ptr<TMenuManager> GetMenuManager() override { return menus; }
    void PlaySound(const std::string& id) override { sounds += id + " "; }

    boost::shared_ptr<TMenuManager> menus;
    int closeRequests = 0;
    std::string sounds;
};

class MenuFlowTest : public Kelm::test::SceneTest {
protected:
    MenuFlowTest()
        : inData(Kelm::testfiles::fs::path(KELM_SOURCE_DIR) / "data"),
          input(new Kelm::InputManager),
          app(new MenuApp) {
        scoped.system.mZoomManager.reset(new Kelm::test::FakeZoom);
        scoped.system.mCursorManager.reset(new Kelm::ICursorManager);
        scoped.system.mInputManager = input;
        EXPECT_TRUE(resources->LoadManifest("properties/ResourceManifest_menu.xml")) << resources->GetErrorText();
        Kelm::SetScreenManager(app);
        app->manager->GotFocus();
    }
    ~MenuFlowTest() override {
        app->menus.reset();
        app.reset();
        Kelm::SetScreenManager(boost::shared_ptr<Kelm::ScreenManager>());
    }

    // The application's frame: the deferred screen changes, then the menus.
    void Frame() {
        app->ScreenManager::Update(1 / 60.0f);
        app->menus->Update(1 / 60.0f);
    }
    void Click(int x, int y) {
        app->manager->MouseMove(x, y);
        app->manager->MouseDown(x, y, 1);
        app->manager->MouseUp(x, y, 1);
        app->manager->MouseMove(0, 0);
    }
    std::string Stack() const {
        std::string out;
        for (const TMenuManager::Entry& e : app->menus->GetStack())
            out += std::to_string(e.index) + (e.overlay ? "o" : "") + (e.screen->IsVisible() ? "+" : "-") + " ";
        return out;
    }

    Kelm::testfiles::ScopedCurrentFolder inData;
    boost::shared_ptr<Kelm::InputManager> input;
    boost::shared_ptr<MenuApp> app;
};

TEST_F(MenuFlowTest, IntroMainHidesBelowScreenAndBack) {
    app->menus = TMenuManager::Create(EMenuId::ID_NONE, app);
    app->menus->OpenScreenOnTop(EMenuId::ID_INTRO);
    const boost::shared_ptr<TMenuBase> intro = app->menus->GetTopScreen();
    EXPECT_FALSE(intro->IsLayoutLoaded());  // shown now, loaded next frame
    Frame();
    ASSERT_TRUE(intro->IsLayoutLoaded());
    EXPECT_EQ(Stack(), "17o+ ");
    app->menus->ShowScreen(EMenuId::ID_MAIN);  // as the intro does after its last slide
    Frame();
    EXPECT_EQ(Stack(), "0+ ");

    const struct {
        const char* what;
        int x, y;  // the button's centre in the layout
        const char* stack;
    } steps[] = {
        {"main: the profile screen hides the menu", 512, 400, "0- 1o+ "},
        {"profiles: a click beside its buttons reaches nothing below", 512, 680, "0- 1o+ "},
        {"profiles: back", 890, 470, "0+ "},
    };
    for (const auto& s : steps) {
        Click(s.x, s.y);
        Frame();
        Frame();
        EXPECT_EQ(Stack(), s.stack) << s.what;
        for (const TMenuManager::Entry& e : app->menus->GetStack()) EXPECT_TRUE(e.screen->IsLayoutLoaded()) << s.what;
    }
    // A dialog keeps the menu in sight (the confirmation's own code closes it).
    app->menus->OpenScreenOnTop(EMenuId::ID_CONFIRM_DIALOG);
    Frame();
    EXPECT_EQ(Stack(), "0+ 13o+ ");
    app->menus->OpenScreenOnTop(EMenuId::ID_BACK);
    Frame();
    EXPECT_EQ(Stack(), "0+ ");
    EXPECT_EQ(app->closeRequests, 0);
    Click(512, 610);  // quit
    EXPECT_EQ(app->closeRequests, 1);
    EXPECT_NE(app->sounds.find("SOUND_CLICK"), std::string::npos);
}

}  // namespace
