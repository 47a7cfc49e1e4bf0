// Profile names (which characters a name takes, names equal in other case),
// the creation dialog (typing, the taken-name warning, Enter against Create),
// and the profile screen (slot texts, the eight-profile limit, selecting and
// deleting after a confirmation).
#include <cstdlib>
#include <ctime>

#include "engine/scene/Clip.h"
#include "engine/scene/TextRenderable.h"
#include "game/menus/MenuChooseProfile.h"
#include "game/menus/MenuCreateProfileDialog.h"
#include "game/menus/MenuDialogs.h"
#include "game/menus/ProfileNames.h"
#include "game/model/ProfileInt.h"
#include "tests/engine/widgets/ControlFakes.h"
#include "tests/game/menus/MenuScreenTestSupport.h"
#include "tests/support/WriteFailureSupport.h"

namespace {

using Kelm::Clip;
using frontdoortest::ButtonVar;

// Each row is tried against a field that counts as empty and against one holding "Ab", once per
// title. The blank and the tab differ between titles: both are refused in an empty field, and
// after text only title 1 takes them. The hyphen and the backslash are refused everywhere.
TEST(ProfileNames, WhichCharactersANameTakes) {
    const std::locale locale = MakeProfileNameLocale("C");  // counts as C.UTF-8
    // {character, accepted in an empty field (both titles), after text in title 0, in title 1}
    struct Row {
        wchar_t c;
        bool empty0, empty1, typed0, typed1;
    } rows[] = {
        {L' ', false, false, false, true},  {L'\t', false, false, false, true}, {L'a', true, true, true, true},
        {L'\u00e9', true, true, true, true}, {L'7', true, true, true, true},    {L'_', true, true, true, true},
        {L'-', false, false, false, false}, {L'\\', false, false, false, false},
    };
    for (const Row& r : rows) {
        // The trace prints the character's code, since a blank or a tab could not be told apart in
        // a failure message.
        SCOPED_TRACE(static_cast<int>(r.c));
        EXPECT_EQ(AcceptProfileNameChar(L"", r.c, 0, locale), r.empty0);
        EXPECT_EQ(AcceptProfileNameChar(L" ", r.c, 1, locale), r.empty1);  // blanks only count as empty
        EXPECT_EQ(AcceptProfileNameChar(L"Ab", r.c, 0, locale), r.typed0);
        EXPECT_EQ(AcceptProfileNameChar(L"Ab", r.c, 1, locale), r.typed1);
    }
    EXPECT_TRUE(SameProfileName(L"Ann", L"aNN", locale));
    // Case has to be folded outside ASCII too: U+00C9 and U+00E9 are the same letter, which needs
    // the locale and not a plain ASCII comparison.
    EXPECT_TRUE(SameProfileName(L"\u00c9mile", L"\u00e9MILE", locale));
    // A name that only starts with the other one is a different name.
    EXPECT_FALSE(SameProfileName(L"Ann", L"Anna", locale));
    // The limits for titles 0 and 1 show again in the typing test: eighteen typed letters are cut
    // to fifteen under one title, and "Qx Lodes12" is cut to eight characters under the other.
    EXPECT_EQ(MaxProfileNameLength(0), 15);
    EXPECT_EQ(MaxProfileNameLength(1), 8);
    EXPECT_EQ(MaxProfileNameLength(2), 16);
}

// Info, Warning and Error sit under Dialog because the tests reach them by dotted paths such as
// "Dialog.Error". Shown uses what FindChild returns without checking it, so renaming a clip here
// means changing those paths too. Error starts hidden and empty; the dialog has to fill it and
// show it.
const char kCreateLayout[] =
    "<scene><root><clip name=\"Dialog\"><clip name=\"Info\"/><clip name=\"Warning\"/>"
    "<text name=\"Error\" sText=\"\" visible=\"false\"/></clip></root><variables>"
    "<struct name=\"CreateButton\" text=\"#Create\"/><struct name=\"CancelButton\" text=\"#Cancel\" next=\"ID_BACK\"/>"
    "<struct name=\"EditButton\" width=\"300\" height=\"30\" x=\"500\" y=\"400\"/></variables></scene>";

// SetUp only writes the layouts. Each test starts the app itself, directly or through
// FirstStartDialog, because the title, the profiles already present, the clock or a replaced
// layout must be settled before that.
class MenuProfilesTest : public frontdoortest::MenuScreenTest {
protected:
    void SetUp() override {
        WriteLayout(EMenuId::ID_CREATE_PROFILE, kCreateLayout);
        WriteLayout(EMenuId::ID_CONFIRM_DIALOG,
                    "<scene><root/><variables>" + ButtonVar("YesButton") + ButtonVar("NoButton") + "</variables></scene>");
        std::string slots = "<scene><root><clip name=\"List\">";
        std::string buttons;
        // Nine slot clips are written but only eight buttons, so the screen must stop at the slots
        // that have both; SlotsShowEachProfile expects exactly eight.
        for (int k = 0; k < 9; ++k) {
            const std::string n = std::to_string(k);
            slots += "<clip name=\"Slot" + n + "\">";
            for (const char* text : {"ProfileName", "TimeStamp", "Level", "Stage", "Points"})
                slots += std::string("<text name=\"") + text + "\" sText=\"\"/>";
            slots += "</clip>";
            if (k < 8)  // the ninth slot has no button: eight slots are used
                buttons += "<struct name=\"SelectSlot" + n +
                           "Button\" normal=\"IMAGE_ONE\" check=\"IMAGE_SHEET\" width=\"50\"/>";
        }
        // Only Back names a next screen. What Create, Delete and Select do has to come from the
        // screen's own code.
        WriteLayout(EMenuId::ID_CHOOSE_PROFILE, slots + "</clip></root><variables>" + buttons +
                                                    ButtonVar("CreateButton") + ButtonVar("DeleteButton") +
                                                    ButtonVar("SelectButton") +
                                                    ButtonVar("BackButton", "next=\"ID_BACK\"") + "</variables></scene>");
        LoadImages();
    }
    // Opens the dialog above whatever is showing and runs one frame before looking at it. The
    // check is an EXPECT because googletest's ASSERT macros return without a value and so cannot
    // be used in a function that returns one; the result can therefore be null, and callers that
    // go on to use it should assert it first.
    boost::shared_ptr<TMenuCreateProfileDialog> OpenCreate() {
        Menus()->OpenScreenOnTop(EMenuId::ID_CREATE_PROFILE);
        Frame();
        const boost::shared_ptr<TMenuCreateProfileDialog> dialog = Top<TMenuCreateProfileDialog>();
        EXPECT_TRUE(dialog && dialog->GetEditWidget());
        return dialog;
    }
    // A first start: the main menu opens the dialog because no profile exists,
    // which cannot be cancelled yet.
    boost::shared_ptr<TMenuCreateProfileDialog> FirstStartDialog() {
        StartApp();
        Menus()->ShowScreen(EMenuId::ID_MAIN);
        Frame();
        const boost::shared_ptr<TMenuCreateProfileDialog> dialog = Top<TMenuCreateProfileDialog>();
        // A null result goes back to the caller, whose ASSERT_TRUE ends the test; going on would
        // use the null pointer in FindButton.
        if (!dialog) return dialog;
        Frame();
        const TButtonPtr cancel = dialog->FindButton("CancelButton");
        EXPECT_TRUE(cancel && !cancel->IsEnabled());
        return dialog;
    }
    // Sends one KeyChar per character, as a keyboard would, so each character is judged against
    // the text kept so far. A refused character is dropped and the next one is still tried: " Ab_c
    // d-e" can end as "Ab_cde".
    static void Type(TMenuCreateProfileDialog& dialog, const std::wstring& text) {
        for (wchar_t c : text) dialog.GetEditWidget()->KeyChar(c);
    }
    static bool Shown(const TMenuBase& screen, const char* path) {
        return screen.GetLayoutScene()->GetRoot()->FindChild(path)->IsVisible();
    }
    // The slot number counts from 0. The name must be one of the five text clips that SetUp writes
    // into every slot, because the clip and its string content are used without a check.
    static std::wstring SlotText(const TMenuChooseProfile& screen, int slot, const char* name) {
        const boost::shared_ptr<Clip> clip = screen.GetSlots()[static_cast<size_t>(slot)]->clip->FindChild(name);
        return boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent())->GetWideText();
    }
    // The main menu goes underneath first, so that Back and Escape have a screen to return to.
    // Callers make a profile beforehand; with none, the main menu would open the creation dialog,
    // as FirstStartDialog relies on.
    boost::shared_ptr<TMenuChooseProfile> OpenProfiles() {
        Menus()->ShowScreen(EMenuId::ID_MAIN);
        Menus()->OpenScreenOnTop(EMenuId::ID_CHOOSE_PROFILE);
        Frames(2);
        return boost::dynamic_pointer_cast<TMenuChooseProfile>(Menus()->GetStack().back().screen);
    }
};

TEST_F(MenuProfilesTest, TypingKeepsOnlyWhatTheTitleAllows) {
    // In the first row the blanks and the hyphen go, as this title takes no blanks at all. In the
    // second the inner blank stays and counts towards the limit: "Qx Lodes" is already eight
    // characters, so 1 and 2 are refused. In the last the two leading blanks are dropped because
    // the field is still empty, then the backslash and the exclamation mark.
    struct Row {
        const char* title;
        std::wstring typed, kept;
    } rows[] = {
        {"Morvane Tovin", L" Ab_c d-e", L"Ab_cde"},
        {"Quister Lodes", L"Qx Lodes12", L"Qx Lodes"},
        {"Morvane Tovin", L"abcdefghijklmnopqr", L"abcdefghijklmno"},
        {"Quister Lodes", L"  \u00e9t\u00e9\\!", L"\u00e9t\u00e9"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Kelm::WideToUtf8(r.typed));
        StartApp(r.title);
        const boost::shared_ptr<TMenuCreateProfileDialog> dialog = OpenCreate();
        ASSERT_TRUE(dialog);
        Type(*dialog, r.typed);
        EXPECT_EQ(dialog->GetEditWidget()->GetText(), r.kept);
        // The title is given to StartApp, so the next row needs an app of its own.
        app.reset();
    }
}

TEST_F(MenuProfilesTest, PastedTextPassesTheSameFilter) {
    const boost::shared_ptr<Kelm::test::ClipboardServices> services(new Kelm::test::ClipboardServices);
    // The fake services are put in place before the app starts. The test keeps its own pointer to
    // them so that each row can set the clipboard text.
    scoped.system.mOSServices = services;
    struct Row {
        const char* title;
        std::wstring clipboard, kept;
    } rows[] = {
        {"Morvane Tovin", L"Zo\\e-y_1 x", L"Zoey_1x"},
        {"Quister Lodes", L" Qx \\Lo\tdes\nrest", L"Qx Lo\tde"},  // up to the line end, eight at most
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.title);
        StartApp(r.title);
        const boost::shared_ptr<TMenuCreateProfileDialog> dialog = OpenCreate();
        ASSERT_TRUE(dialog);
        services->clipboard = r.clipboard;
        dialog->GetEditWidget()->KeyChar(22);  // Control+V
        EXPECT_EQ(dialog->GetEditWidget()->GetText(), r.kept);
        app.reset();
    }
    scoped.system.mOSServices.reset();
}

TEST_F(MenuProfilesTest, ATakenNameInOtherCaseWarnsAndDisablesCreate) {
    // This profile exists before the app starts. It is the one counted below, and having it is why
    // Cancel is enabled here, unlike on a first start.
    ASSERT_TRUE(env.manager->CreateProfile(L"\u00c9lan"));
    StartApp();
    const boost::shared_ptr<TMenuCreateProfileDialog> dialog = OpenCreate();
    const TButtonPtr create = dialog->FindButton("CreateButton");
    EXPECT_FALSE(create->IsEnabled());
    ASSERT_TRUE(dialog->FindButton("CancelButton"));
    EXPECT_TRUE(dialog->FindButton("CancelButton")->IsEnabled());
    // Differs from the stored name only in case, the accented first letter included, so it counts
    // as taken.
    Type(*dialog, L"\u00e9LAN");
    EXPECT_FALSE(create->IsEnabled());
    EXPECT_FALSE(Shown(*dialog, "Dialog.Info"));
    EXPECT_TRUE(Shown(*dialog, "Dialog.Warning"));
    dialog->GetEditWidget()->KeyDown(13);  // Enter: nothing
    EXPECT_EQ(Profiles()->GetProfileCount(), 1);
    // Leaves three letters, which no longer match the stored name, so the warning has to give way
    // to the information line and Create comes back.
    dialog->GetEditWidget()->KeyDown(8);  // Backspace
    EXPECT_TRUE(create->IsEnabled());
    EXPECT_TRUE(Shown(*dialog, "Dialog.Info"));
    EXPECT_FALSE(Shown(*dialog, "Dialog.Warning"));
    // Blanks only: nothing to create.
    dialog->GetEditWidget()->SetText(L"   ", true);
    // Blanks cannot be typed into an empty field, so this state is made with SetText and the check
    // is then called directly.
    bool flag = true;
    dialog->ValidateText(0, L"   ", flag);
    EXPECT_FALSE(create->IsEnabled());
}

TEST_F(MenuProfilesTest, EnterAndCreateMakeTheProfileOnlyCreateRunsTheCallback) {
    for (bool viaEnter : {true, false}) {
        SCOPED_TRACE(viaEnter ? "Enter" : "Create");
        StartApp();
        // The profile screen is the base here and not the main menu, which would open a creation
        // dialog of its own while no profile exists.
        Menus()->ShowScreen(EMenuId::ID_CHOOSE_PROFILE);
        Frame();
        const boost::shared_ptr<TMenuCreateProfileDialog> dialog = OpenCreate();
        int called = 0;
        dialog->SetCreatedCallback([&called]() { ++called; });
        // The two rounds use different names, so the second does not depend on the first round's
        // profile being gone. The blank typed after the name must not become part of it: the
        // checks below compare with the bare name.
        const std::wstring name = viaEnter ? L"Enid" : L"Cyd";
        Type(*dialog, name + L" ");
        if (viaEnter)
            dialog->GetEditWidget()->KeyDown(13);
        else
            Click(*dialog, "CreateButton");
        EXPECT_EQ(called, viaEnter ? 0 : 1);
        EXPECT_EQ(CurrentName(), name);
        EXPECT_TRUE(Profiles()->FindProfileInfo(name));
        EXPECT_EQ(Stack(), std::vector<int>{EMenuId::ID_CHOOSE_PROFILE});  // closed, no difficulty asked
        app.reset();
    }
}

// A profile that cannot be written (here a full disk) used to close the dialog
// as if made, and the new player simply did not appear. The dialog stays, says
// why, keeps the player who was current, and the name can be tried again.
TEST_F(MenuProfilesTest, ACreationThatCannotBeSavedStaysOpenAndSaysWhy) {
    StartApp();
    // Ann is made before the size limit applies, so there is a current player whom the failed
    // creation must leave in place.
    ASSERT_TRUE(Profiles()->CreateProfile(L"Ann"));
    Menus()->ShowScreen(EMenuId::ID_CHOOSE_PROFILE);
    Frame();
    const boost::shared_ptr<TMenuCreateProfileDialog> dialog = OpenCreate();
    int called = 0;
    dialog->SetCreatedCallback([&called]() { ++called; });
    Type(*dialog, L"Bob");
    {
        // The limit makes the save fail with the system's "File too large", the text expected in
        // brackets below. The block keeps the limit to this one click, so the later try can write.
        Kelm::testing_support::FileSizeLimit fullDisk(200);
        // Keeps what the failed save prints out of the test output. The captured text is not
        // checked, but it must be fetched, as googletest allows only one capture of stderr at a
        // time.
        testing::internal::CaptureStderr();
        Click(*dialog, "CreateButton");
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(called, 0);
    EXPECT_EQ(Top<TMenuCreateProfileDialog>(), dialog);
    EXPECT_TRUE(Shown(*dialog, "Dialog.Error"));
    EXPECT_FALSE(Shown(*dialog, "Dialog.Info"));
    EXPECT_FALSE(Shown(*dialog, "Dialog.Warning"));
    const boost::shared_ptr<Clip> error = dialog->GetLayoutScene()->GetRoot()->FindChild("Dialog.Error");
    EXPECT_EQ(boost::dynamic_pointer_cast<Kelm::TRenderableString>(error->GetContent())->GetWideText(),
              L"PROFILE_SAVE_FAILED (File too large)");
    EXPECT_EQ(CurrentName(), L"Ann");
    // The failed name must not stay in the list, or a second try with it would be refused as
    // taken.
    EXPECT_FALSE(Profiles()->FindProfileInfo(L"Bob"));

    // Typing puts the information line back; with room on the disk the name is made.
    Type(*dialog, L"o");
    EXPECT_FALSE(Shown(*dialog, "Dialog.Error"));
    EXPECT_TRUE(Shown(*dialog, "Dialog.Info"));
    Click(*dialog, "CreateButton");
    // The failed try did not use up the callback: it runs once, for the creation that succeeded.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(CurrentName(), L"Bobo");
    EXPECT_EQ(Stack(), std::vector<int>{EMenuId::ID_CHOOSE_PROFILE});
}

TEST_F(MenuProfilesTest, WithoutAnyProfileCreationCannotBeCancelledAndAsksTheDifficulty) {
    const boost::shared_ptr<TMenuCreateProfileDialog> dialog = FirstStartDialog();
    ASSERT_TRUE(dialog);
    Type(*dialog, L"Ann");
    dialog->GetEditWidget()->KeyDown(13);
    // The 0 is the main menu, which opened the dialog. Here Enter leads on to the difficulty
    // dialog, whereas the creation started from the profile screen closes without asking.
    EXPECT_EQ(Stack(), (std::vector<int>{0, EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG}));
    // The name is already in the file at this point, so the profile is saved on creation and not
    // only when the app closes.
    EXPECT_TRUE(env.Read("Profile_01.xml").find("Ann") != std::string::npos);
}

// Return creates as Create does, but the field's check of the text, which
// follows every key, put the information line back at once: Return showed no
// reason. And a first start where nothing can be saved held the player in the
// dialog for good, Cancel disabled: once a creation failed, Cancel leads out.
TEST_F(MenuProfilesTest, ReturnSaysWhyAsCreateDoesAndAFailedFirstProfileCanBeLeft) {
    const boost::shared_ptr<TMenuCreateProfileDialog> dialog = FirstStartDialog();
    ASSERT_TRUE(dialog);
    Type(*dialog, L"Ann");
    {
        Kelm::testing_support::FileSizeLimit fullDisk(200);
        // The capture spans the whole block because Return is pressed twice while the limit holds.
        testing::internal::CaptureStderr();
        dialog->GetEditWidget()->KeyDown(13);
        EXPECT_EQ(Top<TMenuCreateProfileDialog>(), dialog);
        EXPECT_TRUE(Shown(*dialog, "Dialog.Error"));
        EXPECT_FALSE(Shown(*dialog, "Dialog.Info"));
        const boost::shared_ptr<Clip> error = dialog->GetLayoutScene()->GetRoot()->FindChild("Dialog.Error");
        EXPECT_EQ(boost::dynamic_pointer_cast<Kelm::TRenderableString>(error->GetContent())->GetWideText(),
                  L"PROFILE_SAVE_FAILED (File too large)");
        // Keys that leave the name as it was keep the reason.
        dialog->GetEditWidget()->KeyDown(13);
        dialog->GetEditWidget()->KeyDown(35);  // End
        EXPECT_TRUE(Shown(*dialog, "Dialog.Error"));
        testing::internal::GetCapturedStderr();
    }
    ASSERT_TRUE(dialog->FindButton("CancelButton"));
    // There is still no profile, and FirstStartDialog saw this same button disabled; only the
    // failed creation has changed that.
    ASSERT_TRUE(dialog->FindButton("CancelButton")->IsEnabled());
    // An edit takes it away.
    Type(*dialog, L"a");
    EXPECT_FALSE(Shown(*dialog, "Dialog.Error"));
    EXPECT_TRUE(Shown(*dialog, "Dialog.Info"));

    Click(*dialog, "CancelButton");
    Frame();
    // The main menu stays alone after a further frame: although there is still no profile, it does
    // not open the dialog again at once.
    EXPECT_EQ(Stack(), std::vector<int>{0});
    EXPECT_EQ(CurrentName(), L"");
}

TEST_F(MenuProfilesTest, SlotsShowEachProfile) {
    // The slots show calendar dates, which depend on the time zone. Fixing it to UTC keeps the
    // expected days the same on every machine; it is unset at the end so that later tests in the
    // process are not affected.
    setenv("TZ", "UTC", 1);
    tzset();
    StartApp();
    calendar.now = 1267747200;  // 5 March 2010, 00:00 UTC
    ASSERT_TRUE(Profiles()->CreateProfile(L"Ann"));
    // Thirty days of 86400 seconds after 5 March is 4 April, as March has 31 days. Day and month
    // differ in both dates, so swapping them would show.
    calendar.now = 1267747200 + 86400 * 30;
    ASSERT_TRUE(Profiles()->CreateProfile(L"Bob"));
    // These values go to the current profile, which is Bob, the last one made. Ann gets none, so
    // her slot shows empty level and stage texts but still "Points: 0". The stored level and stage
    // count from 0 and are shown from 1.
    SetProfileInt("CurrentLevel", 0);
    SetProfileInt("CurrentStage", 0);
    SetProfileInt("PointCount", 1234);
    const boost::shared_ptr<TMenuChooseProfile> screen = OpenProfiles();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->GetSlots().size(), 8u);
    EXPECT_EQ(SlotText(*screen, 0, "ProfileName"), L"Ann");
    EXPECT_EQ(SlotText(*screen, 0, "TimeStamp"), L"05/03/2010");
    EXPECT_EQ(SlotText(*screen, 0, "Level"), L"");
    EXPECT_EQ(SlotText(*screen, 0, "Stage"), L"");
    EXPECT_EQ(SlotText(*screen, 0, "Points"), L"Points: 0");
    EXPECT_EQ(SlotText(*screen, 1, "TimeStamp"), L"04/04/2010");
    EXPECT_EQ(SlotText(*screen, 1, "Level"), L"Level: 1");
    EXPECT_EQ(SlotText(*screen, 1, "Stage"), L"Stage: 1");
    EXPECT_EQ(SlotText(*screen, 1, "Points"), L"Points: 1234");
    EXPECT_TRUE(screen->GetSlots()[1]->clip->IsVisible());
    // With two profiles, the third slot is the first unused one and must be hidden.
    EXPECT_FALSE(screen->GetSlots()[2]->clip->IsVisible());
    // The current profile's slot is selected on activation.
    EXPECT_EQ(screen->GetSelectedSlot(), screen->GetSlots()[1]);
    EXPECT_TRUE(screen->GetSlots()[1]->button->mChecked);
    EXPECT_EQ(TMenuChooseProfile::FormatCreationDate(1267747200), "05/03/2010");
    unsetenv("TZ");
    tzset();
}

TEST_F(MenuProfilesTest, CreateIsOfferedBelowEightProfiles) {
    StartApp();
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Profiles()->CreateProfile(L"P" + std::to_wstring(i)));
    const boost::shared_ptr<TMenuChooseProfile> screen = OpenProfiles();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->FindButton("CreateButton"));
    EXPECT_FALSE(screen->FindButton("CreateButton")->IsEnabled());
    Click(*screen, "DeleteButton");
    Frame();  // the confirmation loads its layout
    Click(*Menus()->GetTopScreen(), "YesButton");
    Frames(2);
    EXPECT_EQ(Profiles()->GetProfileCount(), 7);
    // The same screen is asked again without being reopened: after the deletion it has to enable
    // Create by itself.
    ASSERT_TRUE(screen->FindButton("CreateButton"));
    EXPECT_TRUE(screen->FindButton("CreateButton")->IsEnabled());
}

TEST_F(MenuProfilesTest, DeletingAfterConfirmingAndBackKeepTheRightProfile) {
    StartApp();
    for (const wchar_t* name : {L"Ann", L"Bob"}) {
        ASSERT_TRUE(Profiles()->CreateProfile(name));
        // Marks the difficulty as chosen for each profile. After Back the test expects the main
        // menu alone, with no difficulty dialog above it.
        app->GetCurrentGameProfile()->SetDifficultySelected(true);
    }
    const boost::shared_ptr<TMenuChooseProfile> screen = OpenProfiles();
    ASSERT_TRUE(screen);
    // Bob, current on entry, is selected; No and Escape keep him.
    Click(*screen, "DeleteButton");
    ASSERT_TRUE(Top<TMenuConfirmDialog>());
    Frame();
    Click(*Menus()->GetTopScreen(), "NoButton");
    Frames(2);
    EXPECT_EQ(Profiles()->GetProfileCount(), 2);
    Click(*screen, "DeleteButton");
    Frame();
    Click(*Menus()->GetTopScreen(), "YesButton");
    Frames(2);
    EXPECT_EQ(Profiles()->GetProfileCount(), 1);
    // Bob was made second, so his file is the one numbered 02. Deleting has to remove it from the
    // disk as well as from the list.
    EXPECT_FALSE(std::filesystem::exists(env.Path("Profile_02.xml")));
    EXPECT_EQ(CurrentName(), L"Ann");  // the first listed one is selected and current
    Click(*screen, "BackButton");
    Frames(2);
    EXPECT_EQ(CurrentName(), L"Ann");
    EXPECT_EQ(Stack(), std::vector<int>{0});

    // Deleting the last one leaves nothing selected: Select and Delete act on
    // nothing, Back still leaves; it stays enabled, and Escape leaves as it does
    // (with no player, only New was enabled and Escape did nothing: a trap).
    const boost::shared_ptr<TMenuChooseProfile> again = OpenProfiles();
    Click(*again, "DeleteButton");
    Frame();
    Click(*Menus()->GetTopScreen(), "YesButton");
    EXPECT_EQ(Profiles()->GetProfileCount(), 0);
    EXPECT_FALSE(again->GetSelectedSlot());
    Click(*again, "SelectButton");
    Click(*again, "DeleteButton");
    // An unchanged stack shows that Delete opened no confirmation and Select did not leave the
    // screen.
    EXPECT_EQ(Stack(), (std::vector<int>{0, EMenuId::ID_CHOOSE_PROFILE}));
    Frames(2);
    ASSERT_TRUE(again->FindButton("BackButton") && again->FindButton("SelectButton"));
    EXPECT_TRUE(again->FindButton("BackButton")->IsEnabled());
    EXPECT_FALSE(again->FindButton("SelectButton")->IsEnabled());
    ASSERT_TRUE(app->GetWidgetManager());
    app->GetWidgetManager()->KeyDown(27);  // from the keyboard, through the widget tree
    Frames(2);
    EXPECT_EQ(Stack(), std::vector<int>{0});
    EXPECT_EQ(CurrentName(), L"");
}

TEST_F(MenuProfilesTest, ALayoutWithoutTheFourButtonsStillWorks) {
    // Replaces the layout from SetUp before the app starts, leaving neither slots nor buttons to
    // find.
    WriteLayout(EMenuId::ID_CHOOSE_PROFILE, "<scene><root/></scene>");
    StartApp();
    ASSERT_TRUE(Profiles()->CreateProfile(L"Ann"));
    const boost::shared_ptr<TMenuChooseProfile> screen = OpenProfiles();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->GetSlots().empty());
    // With no buttons to click, both methods are called directly. Nothing is selected, so the
    // deletion must leave Ann alone even though she is the current profile.
    screen->UpdateSlots();
    screen->DeleteSelectedProfile();
    EXPECT_EQ(Profiles()->GetProfileCount(), 1);
}

}  // namespace
