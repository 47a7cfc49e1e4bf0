// The screens over a running game: the in-game menu (the application muted
// while it exists, Retry), the briefing and summary dialogs that keep the game
// moving under them, and the credits that hide what lies below.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "game/menus/MenuCredits.h"
#include "game/menus/MenuInGame.h"
#include "game/menus/MenuSummaryDialog.h"
#include "tests/game/menus/MenusTestSupport.h"
#include "tests/support/FakeGame.h"

namespace {

using Kelm::testing_support::FakeGame;

// Drives the screens that lie over a running level through a real application and its menu
// manager, then checks the stack, the mute counts, the elapsed time and the visibility they leave
// behind. CountingGame plays the level's game: it answers CanRetry with the flag given by the test
// and counts the Retry calls. OverGameTest writes the in-game menu's layout and builds the
// application, and OpenInGameMenu puts the menu over the level's screen. The manager's stack
// changes at once, while the application catches up in NextFrame, so the mute counts are read
// after that call.
class CountingGame : public FakeGame {
public:
    explicit CountingGame(bool retry) : FakeGame(Kelm::Scene::Create()), canRetry(retry) {}
    bool CanRetry() override { return canRetry; }
    void Retry() override { ++retries; }
    bool canRetry;
    int retries = 0;
};

class OverGameTest : public menustest::MenusTest {
protected:
    void SetUp() override {
        LoadImages();
        MakeApplication();
        std::filesystem::create_directories("properties/menu");
        // BackButton names ID_BACK as its next screen, which is what the layout-button case below
        // relies on to close the menu.
        Write("properties/menu/MenuInGame.xml",
              "<scene><root/><variables>"
              "<struct name=\"RetryButton\" normal=\"IMAGE_ONE\" disabled=\"IMAGE_CORNER\"/>"
              "<struct name=\"BackButton\" normal=\"IMAGE_ONE\" next=\"ID_BACK\"/>"
              "</variables></scene>");
    }

    // The level's screen with the in-game menu over it, its layout loaded.
    boost::shared_ptr<TMenuBase> OpenInGameMenu() {
        app->GetMenuManager()->ShowScreen(EMenuId::ID_HOTEL_GAME);
        app->GetMenuManager()->OpenScreenOnTop(EMenuId::ID_IN_GAME);
        const boost::shared_ptr<TMenuBase> menu = app->GetMenuManager()->GetTopScreen();
        // ASSERT macros need a function returning void, so this records the failure and goes on;
        // the null check below then keeps LoadLayout from being called on nothing.
        EXPECT_TRUE(boost::dynamic_pointer_cast<TMenuInGame>(menu));
        if (menu) menu->LoadLayout();
        return menu;
    }

    // The application takes screens in and out at the start of its next update.
    void NextFrame() { app->ScreenManager::Update(0.0f); }
};

// Each way of closing has to end in the same state: the menu off the stack, the object destroyed
// and both mute counts back at 0. A count left over from one case would also show in the next,
// since all cases share one application.
TEST_F(OverGameTest, TheInGameMenuMutesTheGameUntilItCloses) {
    struct Case {
        const char* how;
        std::function<void(TMenuManager&, TMenuBase&)> close;
    } cases[] = {
        {"Escape", [](TMenuManager&, TMenuBase& m) { m.OnKey(27); }},
        {"a layout button",
         [](TMenuManager&, TMenuBase& m) {
             const TButtonPtr back = m.FindButton("BackButton");
             // A failed ASSERT leaves only this lambda, not the test; the stack check after the
             // call then fails as well.
             ASSERT_TRUE(back) << "no BackButton";
             m.ButtonDepress(back->mId, 0);
         }},
        {"a change of screen",
         [](TMenuManager& manager, TMenuBase&) { manager.ShowScreen(EMenuId::ID_MAIN); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        boost::weak_ptr<TMenuBase> watch;
        {
            // The strong pointer must go out of scope before the next frame, or it would itself
            // keep the menu alive and the weak pointer could not expire.
            const boost::shared_ptr<TMenuBase> menu = OpenInGameMenu();
            ASSERT_TRUE(menu);
            watch = menu;
            NextFrame();
            EXPECT_EQ(app->GetMuteCount(), 1);
            EXPECT_TRUE(app->IsMuted());
            menu->OnKey(13);  // other keys do nothing
            c.close(*app->GetMenuManager(), *menu);
            EXPECT_NE(Stack().back(), EMenuId::ID_IN_GAME);
        }
        NextFrame();
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(app->GetMuteCount(), 0);
        EXPECT_EQ(app->GetInactiveMuteCount(), 0);
    }
    // Escape while the manager is not initialised leaves the menu open.
    app->GetMenuManager()->SetInitialised(false);
    const boost::shared_ptr<TMenuBase> menu = OpenInGameMenu();
    menu->OnKey(27);
    EXPECT_EQ(Stack().back(), EMenuId::ID_IN_GAME);
}

// The button's enabled state and its click are separate checks. OnButtonClick is called directly,
// so even the game that cannot retry counts one Retry: the disabled state belongs to the button
// and is not tested again in the handler.
TEST_F(OverGameTest, RetryIsOfferedExactlyWhenTheGameCanRetry) {
    struct Case {
        const char* game;
        bool enabled;
    } cases[] = {{"none", false}, {"a game that can retry", true}, {"a game that cannot", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        const std::string what = c.game;
        boost::shared_ptr<CountingGame> game;
        if (what != "none") game.reset(new CountingGame(c.enabled));
        // The game is set before the menu opens, so the button's state is that of this row's game;
        // for "none" the pointer is null.
        app->SetCurrentGame(game);
        const boost::shared_ptr<TMenuBase> menu = OpenInGameMenu();
        ASSERT_TRUE(menu);
        const TButtonPtr retry = menu->FindButton("RetryButton");
        EXPECT_EQ(retry->IsEnabled(), c.enabled);
        menu->OnButtonClick(retry);  // without a game: nothing
        if (game) {
            EXPECT_EQ(game->retries, 1);
        }
    }
}

TEST_F(OverGameTest, BriefingAndSummaryKeepTheGameMoving) {
    for (int row : {EMenuId::ID_BREIFING, EMenuId::ID_SUMMARY}) {
        SCOPED_TRACE(row);
        const boost::shared_ptr<CountingGame> game(new CountingGame(true));
        app->SetCurrentGame(game);
        app->GetMenuManager()->ShowScreen(EMenuId::ID_HOTEL_GAME);
        app->GetMenuManager()->OpenScreenOnTop(row);
        const boost::shared_ptr<TMenuBase> dialog = app->GetMenuManager()->GetTopScreen();
        ASSERT_TRUE(boost::dynamic_pointer_cast<TMenuSummaryDialog>(dialog));
        EXPECT_EQ(dialog->GetLayoutPath(), row == EMenuId::ID_BREIFING ? "properties/menu/MenuBriefing.xml"
                                                                      : "properties/menu/MenuSummary.xml");
        // The two steps must add up on the level's screen: 0.25 + 0.5 = 0.75 seconds, although
        // only the dialog is updated here.
        dialog->Update(0.25f);
        dialog->Update(0.5f);
        EXPECT_FLOAT_EQ(boost::static_pointer_cast<TGameBase>(game->screen)->GetElapsedTime(), 0.75f);

        // Without a game screen, or without a game: nothing is forwarded.
        game->screen.reset();
        // These last updates have no expectation after them; what counts is that the dialog
        // returns normally, first with a game whose screen is null and then with no game.
        dialog->Update(0.25f);
        app->SetCurrentGame(boost::shared_ptr<IGame>());
        dialog->Update(0.25f);
    }
}

TEST_F(OverGameTest, TheCreditsHideEverythingBelowThem) {
    app->GetMenuManager()->ShowScreen(EMenuId::ID_MAIN);
    app->GetMenuManager()->OpenScreenOnTop(EMenuId::ID_SETTINGS_DIALOG);
    app->GetMenuManager()->OpenScreenOnTop(EMenuId::ID_CREDITS);
    const boost::shared_ptr<TMenuBase> credits = app->GetMenuManager()->GetTopScreen();
    ASSERT_TRUE(boost::dynamic_pointer_cast<TMenuCredits>(credits));
    NextFrame();
    // The application's update only takes the screens in; the manager's own update runs too before
    // visibility is read. Of the three entries the main menu and the settings must then be hidden
    // and the credits visible.
    app->GetMenuManager()->Update(0.0f);
    for (const TMenuManager::Entry& e : app->GetMenuManager()->GetStack())
        EXPECT_EQ(e.screen->IsVisible(), e.index == EMenuId::ID_CREDITS) << e.index;
}

}  // namespace
