// The main menu: where its first showing sends a fresh, damaged or undecided
// profile state, a new game with and without a current profile, the profile
// name and welcome line, raising hovered button groups, Escape per title, the
// newsletter buttons and the resource groups.
#include "game/menus/MenuMain.h"

#include <utility>

#include "engine/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/TextRenderable.h"
#include "engine/shell/IMainLoop.h"
#include "game/menus/MenuChooseProfile.h"
#include "game/menus/MenuCreateProfileDialog.h"
#include "game/menus/MenuDialogs.h"
#include "game/model/GameBase.h"
#include "tests/game/menus/MenuScreenTestSupport.h"

namespace {

using Kelm::Clip;
using frontdoortest::ButtonVar;

// Runs the main menu in a real application over profiles the test has put on disk, and checks the
// screens, texts and clips that result. MenuMainTest writes the layouts, and a test then usually
// creates profiles, calls StartApp, chooses the current profile and only then calls ShowMain,
// because the first showing acts on the profile state it finds. Screens enter and load during a
// frame, so Frame or Frames stands between opening a screen and using it. Tests that loop over
// rows destroy the application at the end of each, so that the next StartApp begins anew.
const char kMainLayout[] =
    "<scene><root>"
    "<text name=\"ProfileNameShadow\" sText=\"\" transx=\"940\"/><text name=\"ProfileName\" sText=\"\" transx=\"940\"/>"
    "<text name=\"ProfileNameShadowRight\" sText=\"\" transx=\"990\"/>"
    "<text name=\"ProfileNameRight\" sText=\"\" transx=\"990\"/>"
    "<text name=\"WelcomeText\" sText=\"\"/>"
    "<clip name=\"Buttons\"><clip name=\"NewGame\"/><clip name=\"NewEndless\"/><clip name=\"Other\"/></clip>"
    "</root><variables>"
    "<struct name=\"NewGameButton\" text=\"#New\" clip=\"Buttons.NewGame\"/>"
    "<struct name=\"NewEndlessButton\" text=\"#Endless\" clip=\"Buttons.NewEndless\"/>"
    "</variables></scene>";

class MenuMainTest : public frontdoortest::MenuScreenTest {
protected:
    void SetUp() override {
        LoadImages();
        // Layouts are files read when a screen loads, so a test that needs other buttons writes
        // this one again before showing the menu.
        WriteLayout(EMenuId::ID_MAIN, kMainLayout);
        WriteLayout(EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG,
                    "<scene><root/><variables>" + ButtonVar("OKButton") + "</variables></scene>");
        // The profile choice gets a single slot, enough for the one profile its test picks, and
        // the button that confirms it.
        WriteLayout(EMenuId::ID_CHOOSE_PROFILE,
                    std::string("<scene><root><clip name=\"List\"><clip name=\"Slot0\"/></clip></root><variables>") +
                        "<struct name=\"SelectSlot0Button\" normal=\"IMAGE_ONE\" check=\"IMAGE_SHEET\"/>" +
                        ButtonVar("SelectButton") + "</variables></scene>");
    }
    // Shows the main menu and runs the frame in which it loads. The menu is taken from the bottom
    // of the stack, not the top, because its first showing may already have opened a dialog over
    // it. On failure the result can be null, so callers assert it before use.
    boost::shared_ptr<TMenuMain> ShowMain() {
        Menus()->ShowScreen(EMenuId::ID_MAIN);
        Frame();
        const boost::shared_ptr<TMenuMain> main =
            Menus()->GetStack().empty() ? nullptr
                                        : boost::dynamic_pointer_cast<TMenuMain>(Menus()->GetStack().front().screen);
        EXPECT_TRUE(main && main->IsLayoutLoaded());
        return main;
    }
    // Reads what a text clip shows. A missing clip, or one without text content, fails the test
    // and gives a marker that none of the expected texts equals, so the caller's comparison goes
    // on without a null pointer.
    std::wstring TextOf(const boost::shared_ptr<TMenuMain>& main, const char* name) {
        const boost::shared_ptr<Clip> clip = main->GetLayoutScene()->GetRoot()->FindChild(name);
        const auto text = clip ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent()) : nullptr;
        if (!text) {
            ADD_FAILURE() << "no text clip " << name;
            return L"<none>";
        }
        return text->GetWideText();
    }
    // Whether the clip shows; a missing one fails the test and counts as hidden.
    bool Shown(const boost::shared_ptr<TMenuMain>& main, const char* name) {
        const boost::shared_ptr<Clip> clip = main->GetLayoutScene()->GetRoot()->FindChild(name);
        if (!clip) ADD_FAILURE() << "no clip " << name;
        return clip && clip->IsVisible();
    }
};

// One row of the first-showing test: the state of the profiles before the menu appears, and the
// stacks expected afterwards, bottom screen first.
struct FirstShowing {
    int profiles;  // Ann, Bert, ...; the last one damaged when asked
    bool damaged, difficultyChosen, current;
    std::vector<int> stack;           // after the first showing
    std::vector<int> afterTheReport;  // after OK on the report, when there is one
};

class MenuMainFirstShowing : public MenuMainTest, public testing::WithParamInterface<FirstShowing> {};

// Builds the profile files first, then starts the application on them, so damage is found the way
// it would be at a real start. The menu is shown only after the current profile and its difficulty
// flag are settled.
TEST_P(MenuMainFirstShowing, OpensWhatTheProfilesNeed) {
    const FirstShowing& r = GetParam();
    const std::wstring names[] = {L"Ann", L"Bert"};
    for (int i = 0; i < r.profiles; ++i) ASSERT_TRUE(env.manager->CreateProfile(names[i]));
    if (r.damaged) {
        char file[32];
        // File numbers count from 1, so with two profiles the damaged file is Profile_02.xml,
        // which is Bert's; Ann's stays readable.
        std::snprintf(file, sizeof file, "Profile_%02d.xml", r.profiles);
        // This has to follow CreateProfile, whose good file it overwrites, and come before
        // StartApp, which reads it.
        env.Write(file, env.DamagedProfile(names[r.profiles - 1]));
    }
    StartApp();
    if (r.current) Profiles()->SelectProfile(L"Ann");
    // After the start there may be no current profile at all, as in the rows without a readable
    // one, hence the test for null.
    if (const boost::shared_ptr<TGameProfile> profile = app->GetCurrentGameProfile())
        profile->SetDifficultySelected(r.difficultyChosen);
    // Selecting a name that does not exist leaves no profile current. It comes after the flag is
    // set, because the flag can be reached only through the current profile.
    if (!r.current) Profiles()->SelectProfile(L"nobody");
    ShowMain();
    Frame();
    EXPECT_EQ(Stack(), r.stack);
    if (r.stack.back() == EMenuId::ID_CREATE_PROFILE) {
        const boost::shared_ptr<TMenuCreateProfileDialog> create = Top<TMenuCreateProfileDialog>();
        ASSERT_TRUE(create);
        // The dialog opened for want of any profile must know that one is required, unlike a
        // creation the player asked for.
        EXPECT_TRUE(create->IsProfileRequired());
    }
    if (!r.afterTheReport.empty()) {
        {  // the report is not held once it is answered
            const boost::shared_ptr<TMenuBase> report = Menus()->GetTopScreen();
            ASSERT_TRUE(report) << "no screen on top";
            Click(*report, "OKButton");
        }
        // One frame is not enough here: the report has to leave and the menu below it has to
        // decide what to open next.
        Frames(2);
        EXPECT_EQ(Stack(), r.afterTheReport);
    }
}

// The 0 at the bottom of each stack is the main menu's id. With no profile the creation dialog
// opens, and a current profile without a difficulty gets the difficulty dialog; a profile that
// exists but is not current opens nothing. Damage is reported before any of this: after OK, Ann
// goes on to the difficulty dialog, while the row whose only profile was damaged goes on to
// creation.
INSTANTIATE_TEST_SUITE_P(
    Rows, MenuMainFirstShowing,
    testing::Values(FirstShowing{0, false, false, false, {0, EMenuId::ID_CREATE_PROFILE}, {}},
                    FirstShowing{1, false, false, true, {0, EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG}, {}},
                    FirstShowing{1, false, true, true, {0}, {}},
                    FirstShowing{1, false, false, false, {0}, {}},
                    FirstShowing{2, true, false, true, {0, EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG},
                                 {0, EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG}},
                    FirstShowing{1, true, false, false, {0, EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG},
                                 {0, EMenuId::ID_CREATE_PROFILE}}),
    [](const testing::TestParamInfo<FirstShowing>& info) { return "Row" + std::to_string(info.index); });

// Follows a new game started with nobody current: the press is remembered, the profile screen
// opens, and the choice made there carries on to the level selection in the mode first asked for.
TEST_F(MenuMainTest, NewGameWithoutAProfileGoesThroughTheProfileScreenOnce) {
    ASSERT_TRUE(env.manager->CreateProfile(L"Ann"));
    StartApp();
    // With the difficulty already chosen, no difficulty dialog comes between the profile choice
    // and the level selection in the stacks below.
    app->GetCurrentGameProfile()->SetDifficultySelected(true);
    Profiles()->SelectProfile(L"nobody");
    const boost::shared_ptr<TMenuMain> main = ShowMain();
    ASSERT_TRUE(main) << "no main menu";
    Click(*main, "NewEndlessButton");
    EXPECT_TRUE(app->mbEndlessMode);
    EXPECT_TRUE(app->mbNewGameStarted);
    // The pending flag is what remembers the press while the profile screen is open; the menu
    // itself stays at the bottom of the stack.
    EXPECT_TRUE(main->IsLevelSelectionPending());
    EXPECT_EQ(Stack(), (std::vector<int>{0, EMenuId::ID_CHOOSE_PROFILE}));
    Frames(2);
    const boost::shared_ptr<TMenuChooseProfile> profiles = Top<TMenuChooseProfile>();
    ASSERT_TRUE(profiles);
    // The slot is picked first and then confirmed, since SelectButton acts on the picked slot.
    Click(*profiles, "SelectSlot0Button");
    Click(*profiles, "SelectButton");
    Frames(2);
    EXPECT_EQ(Stack(), (std::vector<int>{0, EMenuId::ID_SELECT_LEVEL}));
    EXPECT_TRUE(app->mbEndlessMode);
    EXPECT_EQ(CurrentName(), L"Ann");

    // With a profile current the same press goes straight on, and back on the
    // main menu the pending flag has acted once.
    Menus()->ShowScreen(EMenuId::ID_MAIN);
    Frames(2);
    const boost::shared_ptr<TMenuMain> again = boost::dynamic_pointer_cast<TMenuMain>(Menus()->GetTopScreen());
    ASSERT_TRUE(again);
    // Showing the main menu again has cleared the endless mode left by the first press, so the
    // ordinary button below starts from a clean flag.
    EXPECT_FALSE(app->mbEndlessMode);
    Click(*again, "NewGameButton");
    EXPECT_FALSE(app->mbEndlessMode);
    EXPECT_EQ(Stack(), (std::vector<int>{0, EMenuId::ID_SELECT_LEVEL}));
}

TEST_F(MenuMainTest, ThePendingGameWaitsForAProfile) {
    ASSERT_TRUE(env.manager->CreateProfile(L"Ann"));
    StartApp();
    Profiles()->SelectProfile(L"nobody");
    const boost::shared_ptr<TMenuMain> main = ShowMain();
    ASSERT_TRUE(main) << "no main menu";
    Click(*main, "NewGameButton");
    Frames(2);
    Menus()->ShowScreen(EMenuId::ID_BACK);  // the profile screen closes, nobody chosen
    Frames(2);
    // Coming back without a profile drops the request: the main menu stands alone and the flag is
    // cleared, with no level selection opened.
    EXPECT_EQ(Stack(), std::vector<int>{0});
    EXPECT_FALSE(main->IsLevelSelectionPending());
}

TEST_F(MenuMainTest, ProfileNameWelcomeLineAndTheRightAlignedPair) {
    // The two long names sit on either side of the limit: 12 characters end at 940 + 60 = 1000,
    // which still fits, and 13 end at 940 + 65 = 1005, which does not.
    struct Row {
        std::wstring name;  // empty: no current profile
        bool overflow;
    } rows[] = {{L"", false}, {L"Ann", false}, {std::wstring(12, L'x'), false}, {std::wstring(13, L'y'), true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(Kelm::WideToUtf8(r.name));
        if (!r.name.empty()) {
            ASSERT_TRUE(env.manager->CreateProfile(r.name));
        }
        StartApp();
        // In the first row no profile exists yet, so the creation dialog lies over the menu;
        // ShowMain still returns the menu below it. Later rows add their profiles to those already
        // on disk.
        Profiles()->SelectProfile(r.name.empty() ? L"nobody" : r.name);
        if (!r.name.empty()) app->GetCurrentGameProfile()->SetDifficultySelected(true);
        const boost::shared_ptr<TMenuMain> main = ShowMain();
        ASSERT_TRUE(main) << "no main menu";
        // The name clips get a single space when nobody is current, not an empty string.
        const std::wstring shown = r.name.empty() ? L" " : r.name;
        for (const char* name : {"ProfileName", "ProfileNameShadow", "ProfileNameRight", "ProfileNameShadowRight"})
            EXPECT_EQ(TextOf(main, name), shown) << name;
        // Without a name the greeting stays empty rather than greet a blank
        // (a deliberate departure, see DEVELOPERS.md).
        EXPECT_EQ(TextOf(main, "WelcomeText"), r.name.empty() ? L"" : L"Welcome, " + shown + L"!");

        // x = 940 plus half of ten pixels a character: beyond 1000 only from 13 characters
        // (names are at most 15 in title 0).
        EXPECT_EQ(Shown(main, "ProfileName"), !r.overflow);
        // Each shadow must follow its name, so exactly one pair, the centred or the right-aligned,
        // is visible at a time.
        EXPECT_EQ(Shown(main, "ProfileNameShadow"), !r.overflow);
        EXPECT_EQ(Shown(main, "ProfileNameRight"), r.overflow);
        EXPECT_EQ(Shown(main, "ProfileNameShadowRight"), r.overflow);
        app.reset();
    }
    // A greeting without a placeholder is kept as it is, and only the first %1 is replaced, so a
    // second one stays in the text.
    EXPECT_EQ(TMenuMain::WelcomeLine(L"Hello", L"Ann"), L"Hello");
    EXPECT_EQ(TMenuMain::WelcomeLine(L"Hi %1.", L"Ann"), L"Hi Ann.");
    EXPECT_EQ(TMenuMain::WelcomeLine(L"%1 and %1", L"Ann"), L"Ann and %1");
}

TEST_F(MenuMainTest, HoveringRaisesTheButtonsGroup) {
    // The path is cut behind the part that follows "Buttons", so hovering a clip deep inside a
    // group, such as its Glow, raises the whole group. Without a part named exactly "Buttons" the
    // result is empty.
    EXPECT_EQ(TMenuMain::RaisedGroupPath("_root.Menu.Buttons.NewGame.Glow"), "_root.Menu.Buttons.NewGame");
    EXPECT_EQ(TMenuMain::RaisedGroupPath("_root.Buttons.NewGame"), "_root.Buttons.NewGame");
    EXPECT_EQ(TMenuMain::RaisedGroupPath("_root.ButtonsNewGame"), "");
    StartApp();
    Profiles()->SelectProfile(L"nobody");
    const boost::shared_ptr<TMenuMain> main = ShowMain();
    ASSERT_TRUE(main) << "no main menu";
    const boost::shared_ptr<Clip> group = main->GetLayoutScene()->GetRoot()->FindChild("Buttons");
    const TButtonPtr newGame = main->FindButton("NewGameButton"), newEndless = main->FindButton("NewEndlessButton");
    ASSERT_TRUE(group) << "no Buttons";
    ASSERT_TRUE(newGame && newEndless) << "a new-game button is missing";
    main->ButtonMouseEnter(newGame->mId);
    ASSERT_FALSE(group->GetChildren().empty());
    // Raised means moved to the end of the parent's children.
    EXPECT_EQ(group->GetChildren().back()->GetName(), "NewGame");
    main->ButtonMouseEnter(newEndless->mId);
    EXPECT_EQ(group->GetChildren().back()->GetName(), "NewEndless");
    // The count stays at 3 because the clip is moved within its parent, not added a second time.
    EXPECT_EQ(group->GetChildCount(), 3);
}

// More Games and Extras only open web addresses: where nothing can open one
// they are not shown (a deliberate departure, see DEVELOPERS.md). Extras asks
// through the application's question, at the next frame.
TEST_F(MenuMainTest, LinkButtonsShowOnlyWhereAnAddressCanOpen) {
    std::string layout = kMainLayout;
    // The buttons go in just before the closing tag, so the rest of the shared layout stays as it
    // is.
    layout.insert(layout.find("</variables>"), ButtonVar("MoreGamesButton") + ButtonVar("ExtrasButton"));
    WriteLayout(EMenuId::ID_MAIN, layout);
    ASSERT_TRUE(env.manager->CreateProfile(L"Ann"));
    std::vector<std::string> opened, asked;
    // The opener decides first: without it the buttons are hidden. With it, canOpenUrl may still
    // say no, and when that hook is absent the opener alone is enough.
    const struct {
        bool opener;
        int canOpen;  // -1: no such hook
        bool shown;
    } rows[] = {{false, -1, false}, {true, 0, false}, {true, 1, true}, {true, -1, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.opener << " " << r.canOpen);
        TApplication::PlatformHooks hooks;
        if (r.opener) hooks.openUrl = [&](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        if (r.canOpen >= 0) hooks.canOpenUrl = [&]() { return r.canOpen == 1; };
        // Records the four texts in one string, which also proves their order, and accepts at
        // once, so the address opens within the same call.
        hooks.askQuestion = [&](TApplication&, const std::wstring& title, const std::wstring& message,
                                const std::wstring& accept, const std::wstring& cancel,
                                const boost::function<void()>& onAccept) {
            asked.push_back(Kelm::WideToUtf8(title + L"|" + message + L"|" + accept + L"|" + cancel));
            onAccept();
            return true;
        };
        // The hooks are set for the application class as a whole and outlive each row's
        // application; they are in place before StartApp.
        TApplication::SetPlatformHooks(hooks);
        StartApp();
        Profiles()->SelectProfile(L"Ann");
        app->GetCurrentGameProfile()->SetDifficultySelected(true);
        const boost::shared_ptr<TMenuMain> main = ShowMain();
        ASSERT_TRUE(main) << "no main menu";
        const TButtonPtr moreGames = main->FindButton("MoreGamesButton"), extras = main->FindButton("ExtrasButton");
        ASSERT_TRUE(moreGames && extras) << "a link button is missing";
        EXPECT_EQ(moreGames->IsShown(), r.shown);
        EXPECT_EQ(extras->IsShown(), r.shown);
        app.reset();
    }
    // Extras: the question comes a frame later; its first answer opens the page.
    StartApp();
    // The last row's hooks are still in force here: an opener, no canOpenUrl, and the question
    // that accepts itself.
    Profiles()->SelectProfile(L"Ann");
    app->GetCurrentGameProfile()->SetDifficultySelected(true);
    for (const auto& text : {std::make_pair("EXTRAS_TITLE", L"Extras"), std::make_pair("EXTRAS_MESSAGE", L"Open?"),
                             std::make_pair("EXTRAS_OK", L"Open"), std::make_pair("EXTRAS_CANCEL", L"Cancel"),
                             std::make_pair("URL_EXTRAS", L"https://example.org/extras")})
        app->SetLocalizedText(text.first, text.second);
    const boost::shared_ptr<TMenuMain> main = ShowMain();
    ASSERT_TRUE(main) << "no main menu";
    opened.clear();
    Click(*main, "ExtrasButton");
    // The click alone must not ask yet; the question is put during the following frame.
    EXPECT_TRUE(asked.empty());
    Frame();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Extras|Open?|Open|Cancel");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/extras"});
    app.reset();
    // The hooks refer to this test's local vectors, so they are replaced by empty ones before
    // those vectors go, and after the application that used them.
    TApplication::SetPlatformHooks(TApplication::PlatformHooks());
}

// Escape from the keyboard, through the application's widget tree to the
// screen on top. Title 0 switches off only the main menu's and the exit
// dialog's Escape; a game screen opens the in-game menu in both titles and the
// other screens keep theirs.
TEST_F(MenuMainTest, EscapePerTitleFromTheKeyboard) {
    for (const int row : {EMenuId::ID_EXIT_DIALOG, EMenuId::ID_IN_GAME, EMenuId::ID_SETTINGS_DIALOG})
        WriteLayout(row, "<scene><root/></scene>");
    // The level is replaced by a bare TGameBase, which needs no level data to handle the key. It
    // is created first and then initialised, because Init is given the shared pointer to the
    // object itself.
    SetScreenFactory(EMenuId::ID_HOTEL_GAME, [](const boost::shared_ptr<IMenuOwner>& owner, const std::string&) {
        const boost::shared_ptr<TGameBase> game(new TGameBase);
        game->Init(game, owner, std::string());
        return boost::static_pointer_cast<TMenuBase>(game);
    });
    ASSERT_TRUE(env.manager->CreateProfile(L"Ann"));
    // Sends the key in at the widget manager, not to a screen's OnKey, so the routing to the top
    // screen is tested too; the frame then lets the opened or closed screen take effect.
    const auto escape = [this] {
        ASSERT_TRUE(app->GetWidgetManager());
        app->GetWidgetManager()->KeyDown(27);
        Frame();
    };
    struct Case {
        const char* title;
        bool leaves;  // the main menu's and the exit dialog's Escape
    } cases[] = {{"Morvane Tovin", false}, {"Quister Lodes", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        StartApp(c.title);
        Profiles()->SelectProfile(L"nobody");
        ShowMain();
        escape();
        EXPECT_EQ(Stack(), c.leaves ? (std::vector<int>{0, EMenuId::ID_EXIT_DIALOG}) : std::vector<int>{0});
        EXPECT_FALSE(app->IsQuitRequested());

        // Where Escape did not open the exit dialog it is opened by hand, so both titles meet the
        // next key with that dialog on top.
        if (!c.leaves) {
            Menus()->OpenScreenOnTop(EMenuId::ID_EXIT_DIALOG);
            Frame();
        }
        escape();  // on the exit dialog
        // The same key closes the dialog in one title and leaves it standing in the other.
        EXPECT_EQ(Stack(), c.leaves ? std::vector<int>{0} : (std::vector<int>{0, EMenuId::ID_EXIT_DIALOG}));

        Menus()->OpenScreenOnTop(EMenuId::ID_SETTINGS_DIALOG);
        Frame();
        ASSERT_EQ(Stack().back(), EMenuId::ID_SETTINGS_DIALOG);
        escape();
        EXPECT_NE(Stack().back(), EMenuId::ID_SETTINGS_DIALOG) << "the settings close in both titles";

        Menus()->ShowScreen(EMenuId::ID_HOTEL_GAME);
        Frame();
        ASSERT_EQ(Stack().back(), EMenuId::ID_HOTEL_GAME);
        // The depth is measured here so that the checks below show one screen added by the first
        // Escape and the same one removed by the second.
        const size_t depth = Stack().size();
        escape();
        EXPECT_EQ(Stack().back(), EMenuId::ID_IN_GAME);
        EXPECT_EQ(Stack().size(), depth + 1);
        escape();  // and closes it again
        EXPECT_EQ(Stack().back(), EMenuId::ID_HOTEL_GAME);
        EXPECT_EQ(Stack().size(), depth);
        app.reset();
    }
}

// Counts the newsletter sign-ups it is asked for.
class NewsletterLoop : public Kelm::IMainLoop {
public:
    void Run() override {}
    void Shutdown() override {}
    bool IsFullScreen() override { return false; }
    void OpenNewsletter() override { ++opened; }
    int opened = 0;
};

TEST_F(MenuMainTest, BothNewsletterButtonsOpenTheSignUpAndOnlyTheFullOneShows) {
    // Each button gets a clip of its own, so that one can be hidden while the other shows.
    WriteLayout(EMenuId::ID_MAIN,
                "<scene><root><clip name=\"Letter\"/><clip name=\"Lite\"/></root><variables>" +
                    ButtonVar("NewsletterButton", "clip=\"Letter\"") +
                    ButtonVar("NewsletterLiteButton", "clip=\"Lite\"") + "</variables></scene>");
    // With a profile on disk the menu does not open the creation dialog.
    ASSERT_TRUE(env.manager->CreateProfile(L"Ann"));
    const boost::shared_ptr<NewsletterLoop> loop(new NewsletterLoop);
    // The counting loop has to be in the system before StartApp, so that the application runs with
    // it from the beginning.
    scoped.system.mMainLoop = loop;
    StartApp();
    const boost::shared_ptr<TMenuMain> main = ShowMain();
    ASSERT_TRUE(main) << "no main menu";
    const TButtonPtr newsletter = main->FindButton("NewsletterButton");
    const TButtonPtr lite = main->FindButton("NewsletterLiteButton");
    ASSERT_TRUE(newsletter && lite) << "a newsletter button is missing";
    EXPECT_TRUE(newsletter->IsShown());
    EXPECT_FALSE(lite->IsShown());
    Click(*main, "NewsletterButton");
    Click(*main, "NewsletterLiteButton");
    // Both clicks count, the hidden lite button's included: hiding affects what is shown, while a
    // click delivered to the button still opens the sign-up.
    EXPECT_EQ(loop->opened, 2);
    // The application is destroyed before the loop it was using is taken out of the system.
    app.reset();
    scoped.system.mMainLoop.reset();
}

// The screens are created with an empty layout path and never loaded, so the group names must be
// available before any layout is. The main menu also names the level selection's groups, which the
// profile choice does not.
TEST_F(MenuMainTest, TheMenuAndTheProfileChoiceNameTheirGroupsInBothLists) {
    StartApp();
    const struct {
        boost::shared_ptr<TMenuBase> screen;
        std::vector<std::string> groups;
    } rows[] = {
        {TMenuMain::Create(app, std::string()), {"Menu", "MainMenuBackground", "MenuSelectLevel", "MenuSelectLevelHQ"}},
        {TMenuChooseProfile::Create(app, std::string()), {"Menu", "MainMenuBackground"}},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(row.screen);
        std::vector<std::string> groups, atlasSets;
        // Both lists are filled by the one call, and each must hold the same names in the same
        // order.
        row.screen->GetResourceGroups(groups, atlasSets);
        EXPECT_EQ(groups, row.groups);
        EXPECT_EQ(atlasSets, row.groups);
    }
}

}  // namespace
