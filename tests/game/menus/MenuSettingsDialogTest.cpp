// The settings dialog: what it shows when it opens, what each control does at
// once, what Yes keeps and No or Escape puts back, and when the profile is
// written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/scene/Clip.h"
#include "engine/scene/TextRenderable.h"
#include "game/menus/MenuSettingsDialog.h"
#include "game/model/ProfileValues.h"
#include "tests/game/menus/DialogTestSupport.h"

namespace {

using menustest::MenuScreenTest;

// Builds the markup of one check box. It has no text; a separate label button in the layout
// carries that, so a lock has to reach both.
std::string Check(const std::string& name, const std::string& clip) {
    return "<struct name=\"" + name + "\" clip=\"" + clip + "\" normal=\"IMAGE_ONE\" check=\"IMAGE_CORNER\"/>";
}

// One volume's clip. Both texts start empty, so any percentage a test reads there was written by
// the dialog. The inner Slider clip is what the slider buttons below name as "Music.Slider" and
// "Sound.Slider".
std::string Group(const std::string& name) {
    return "<clip name=\"" + name + "\"><text name=\"Text\" sText=\"\"/><text name=\"TextShadow\" sText=\"\"/>" +
           "<clip name=\"Slider\"/></clip>";
}

// Every control of the dialog; `leaveOut` names buttons the layout lacks.
std::string DialogLayout(const std::vector<std::string>& leaveOut = {}) {
    // The warning starts hidden, so a test that finds it visible knows that the dialog turned it
    // on.
    std::string root = Group("Music") + Group("Sound") +
                       "<clip name=\"Fullscreen\"><text name=\"Warning\" sText=\"\" visible=\"false\"/></clip>";
    // Each button's name is paired with its markup so that leaveOut can match by name alone. The
    // sliders' min and max run from 0 to 200, while the tests set and read slider values from 0 to
    // 1.
    const std::vector<std::pair<std::string, std::string>> vars = {
        {"MusicVolumeButton",
         "<struct name=\"MusicVolumeButton\" clip=\"Music.Slider\" normal=\"IMAGE_ONE\" slide=\"horizontal\" min=\"0\" "
         "max=\"200\"/>"},
        {"SoundVolumeButton",
         "<struct name=\"SoundVolumeButton\" clip=\"Sound.Slider\" normal=\"IMAGE_ONE\" slide=\"horizontal\" min=\"0\" "
         "max=\"200\"/>"},
        {"FullscreenButton", Check("FullscreenButton", "FullscreenCheck")},
        {"UseGameCursorsButton", Check("UseGameCursorsButton", "CursorsCheck")},
        {"DifficultyButton", Check("DifficultyButton", "DifficultyCheck")},
        {"TutorialButton", Check("TutorialButton", "TutorialCheck")},
        {"FullscreenLabelButton", "<struct name=\"FullscreenLabelButton\" text=\"#Full\"/>"},
        {"UseGameCursorsLabelButton", "<struct name=\"UseGameCursorsLabelButton\" text=\"#Cursors\"/>"},
        {"DifficultyLabelButton", "<struct name=\"DifficultyLabelButton\" text=\"#Expert\"/>"},
        {"TutorialLabelButton", "<struct name=\"TutorialLabelButton\" text=\"#Tutorials\"/>"},
        {"YesButton", "<struct name=\"YesButton\" normal=\"IMAGE_ONE\"/>"},
        {"NoButton", "<struct name=\"NoButton\" normal=\"IMAGE_ONE\"/>"},
        {"CreditsButton", "<struct name=\"CreditsButton\" normal=\"IMAGE_ONE\"/>"},
    };
    std::string variables;
    // Only the buttons are filtered; the clips in the root stay. A name in leaveOut that matches
    // no entry is ignored silently, so a misspelt one leaves the full layout.
    for (const auto& v : vars)
        if (std::find(leaveOut.begin(), leaveOut.end(), v.first) == leaveOut.end()) variables += v.second;
    return "<scene><variables>" + variables + "</variables><root>" + root + "</root></scene>";
}

// Runs the dialog through the application's menu manager with a layout written by the test.
// Results are read from four places: the layout's clips and buttons, the application's log, the
// cursor and profile state, and the stored files.
class SettingsDialogTest : public MenuScreenTest {
protected:
    // The folder is relative, so it is made below whatever directory is current once the base's
    // SetUp() has run. Every test starts with the complete layout.
    void SetUp() override {
        MenuScreenTest::SetUp();
        std::filesystem::create_directories("properties/menu");
        WriteLayout(DialogLayout());
    }
    // Replaces the layout file. A test that wants different buttons must call this before Open(),
    // which is where the layout gets loaded.
    void WriteLayout(const std::string& content) { Write("properties/menu/MenuSettingsDialog.xml", content); }

    // Opened over an empty stack as the layouts open it, its layout loaded.
    boost::shared_ptr<TMenuSettingsDialog> Open() {
        app->GetMenuManager()->OpenScreenOnTop("ID_SETTINGS_DIALOG", std::string());
        const auto dialog = boost::dynamic_pointer_cast<TMenuSettingsDialog>(app->GetMenuManager()->GetTopScreen());
        EXPECT_TRUE(dialog);
        // Loaded by hand, as no application update runs in between; the callers look up buttons
        // and clips right after this.
        if (dialog) dialog->LoadLayout();
        // Drops what the test's own preparation and the opening logged, such as volumes set
        // beforehand. Whatever a test finds in the log later comes from its own actions on the
        // dialog.
        app->log.clear();
        return dialog;
    }
    // Counts any screen on the stack as the dialog, which holds only because these tests open it
    // over an empty stack.
    bool IsOpen() const { return !app->GetMenuManager()->GetStack().empty(); }
    static std::wstring TextOf(const boost::shared_ptr<TMenuSettingsDialog>& d, const std::string& path) {
        const auto clip = d->GetLayoutScene()->GetRoot()->FindChild(path);
        const auto text = clip ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent()) : nullptr;
        return text ? text->GetWideText() : L"<none>";
    }
    // A press of a check button as the screen base makes it.
    static void Click(const boost::shared_ptr<TMenuSettingsDialog>& d, const std::string& name) {
        // A failed assertion here leaves only this helper; the calling test carries on with the
        // click not made.
        const TButtonPtr button = d->FindButton(name);
        ASSERT_TRUE(button) << name;
        // The state flips before the dialog is told, so the handler already sees the new value.
        button->ToggleChecked();
        d->OnCheckBoxClick(button);
    }

    // As a member it exists before SetUp() and until the fixture is destroyed, so it covers every
    // Open() in a test.
    menustest::ScopedFactory factory{EMenuId::ID_SETTINGS_DIALOG, &TMenuSettingsDialog::Create};
};

TEST(SettingsDialogText, VolumeTextCutsTowardZero) {
    // The first and last rows tell cutting from rounding: 0.855 is 85.5 percent and gives 85,
    // 0.999 is 99.9 percent and gives 99. Rounding would give 86 and 100.
    const struct {
        float value;
        const char* text;
    } rows[] = {{0.855f, "85%"}, {1.0f, "100%"}, {0.0f, "0%"}, {0.999f, "99%"}};
    for (const auto& r : rows) EXPECT_EQ(TMenuSettingsDialog::VolumeText(r.value), r.text) << r.value;
}

TEST_F(SettingsDialogTest, OpeningShowsTheVolumesAndTheCurrentChoices) {
    // Each of the four flags takes both values over the two rows, so a box stuck in one state
    // fails in one of them.
    const struct {
        bool cursors, fullScreen, expert, skip;
    } rows[] = {{true, false, true, false}, {false, true, false, true}};
    for (const auto& r : rows) {
        app->SetMusicVolume(0.855f);
        app->SetSfxVolume(1.0f);
        cursors->SetCursorsEnabled(r.cursors);
        loop->fullScreen = r.fullScreen;
        app->SetExpertMode(r.expert);
        profile->SetAllTutorialsState(r.skip, true);
        const auto d = Open();
        ASSERT_TRUE(d);
        EXPECT_EQ(TextOf(d, "Music.Text"), L"85%");
        EXPECT_EQ(TextOf(d, "Music.TextShadow"), L"85%");
        EXPECT_EQ(TextOf(d, "Sound.Text"), L"100%");
        const TButtonPtr music = d->FindButton("MusicVolumeButton"), sound = d->FindButton("SoundVolumeButton");
        const TButtonPtr gameCursors = d->FindButton("UseGameCursorsButton"), fullScreen = d->FindButton("FullscreenButton");
        const TButtonPtr difficulty = d->FindButton("DifficultyButton"), tutorial = d->FindButton("TutorialButton");
        const auto warning = d->GetLayoutScene()->GetRoot()->FindChild("Fullscreen.Warning");
        ASSERT_TRUE(music && sound) << "a volume slider is missing";
        ASSERT_TRUE(gameCursors && fullScreen && difficulty && tutorial) << "a check button is missing";
        ASSERT_TRUE(warning) << "no Fullscreen.Warning";
        // The knob keeps the exact volume although the text is cut to 85%, so opening the dialog
        // doesn't lose the fraction.
        EXPECT_NEAR(music->GetSliderValue(), 0.855f, 1e-5);
        EXPECT_NEAR(sound->GetSliderValue(), 1.0f, 1e-5);
        EXPECT_EQ(gameCursors->mChecked, r.cursors);
        EXPECT_EQ(fullScreen->mChecked, r.fullScreen);
        EXPECT_EQ(difficulty->mChecked, r.expert);
        EXPECT_EQ(tutorial->mChecked, !r.skip);  // checked: tutorials shown
        EXPECT_TRUE(difficulty->IsEnabled());
        EXPECT_TRUE(fullScreen->IsEnabled());
        EXPECT_FALSE(warning->IsVisible());
        // Closes the dialog so that the next row again opens over an empty stack.
        d->Cancel();
    }
}

TEST_F(SettingsDialogTest, OnlyTheEffectSliderClicksWhenLetGo) {
    const auto d = Open();
    ASSERT_TRUE(d);
    const TButtonPtr music = d->FindButton("MusicVolumeButton"), sound = d->FindButton("SoundVolumeButton");
    ASSERT_TRUE(music && sound) << "a volume slider is missing";
    music->SetSliderValue(0.25f);
    d->OnSliderRelease(music);
    // The whole log is compared, so a click sound for the music slider would fail here. Volumes
    // are logged in percent: 0.25 appears as 25.
    EXPECT_EQ(app->Log(), "music 25");
    EXPECT_FLOAT_EQ(app->GetMusicVolume(), 0.25f);
    app->log.clear();
    sound->SetSliderValue(0.5f);
    d->OnSliderRelease(sound);
    EXPECT_EQ(app->Log(), "sfx 50, sound SND_COMMON_MENUCLICK");  // the click at the new volume
    EXPECT_FLOAT_EQ(app->GetSfxVolume(), 0.5f);
}

// Departure: the volume text was set only when the layout loaded, so after a
// drag it contradicted its own knob. It follows the knob while it moves and
// shows the volume set at the release; the volume itself is still set only then.
TEST_F(SettingsDialogTest, TheVolumeTextFollowsTheKnobAndShowsTheVolumeLetGo) {
    app->SetMusicVolume(0.855f);
    app->SetSfxVolume(1.0f);
    const auto d = Open();
    ASSERT_TRUE(d);
    const TButtonPtr music = d->FindButton("MusicVolumeButton"), sound = d->FindButton("SoundVolumeButton");
    ASSERT_TRUE(music && sound) << "a volume slider is missing";
    EXPECT_EQ(TextOf(d, "Music.Text"), L"85%");
    music->SetSliderValue(0.5f);
    // The test calls the move handler itself after placing the knob.
    d->OnSliderMove(music);
    EXPECT_EQ(app->Log(), "");  // nothing is set before the release
    EXPECT_EQ(TextOf(d, "Music.Text"), L"50%");
    EXPECT_EQ(TextOf(d, "Music.TextShadow"), L"50%");
    EXPECT_EQ(TextOf(d, "Sound.Text"), L"100%");  // the other slider's text stays
    music->SetSliderValue(0.25f);
    d->OnSliderRelease(music);
    EXPECT_EQ(TextOf(d, "Music.Text"), L"25%");
    EXPECT_EQ(TextOf(d, "Music.TextShadow"), L"25%");
    sound->SetSliderValue(0.0f);
    d->OnSliderRelease(sound);  // a release without a move (a click on the track)
    EXPECT_EQ(TextOf(d, "Sound.Text"), L"0%");
    EXPECT_EQ(TextOf(d, "Music.Text"), L"25%");
}

TEST_F(SettingsDialogTest, ChecksActAtOnceAndCancelPutsBackOnlyWhatChanged) {
    // Set once, not per round: each round starts from what the previous way out put back, so an
    // incomplete restore also upsets the rounds after it.
    cursors->SetCursorsEnabled(true);
    app->SetExpertMode(false);
    app->SetMusicVolume(0.5f);
    app->SetSfxVolume(0.75f);
    profile->SetAllTutorialsState(false, false);
    for (const char* how : {"NoButton", "Escape", "CreditsButton"}) {
        SCOPED_TRACE(how);
        const auto d = Open();
        ASSERT_TRUE(d);
        // Needed for the Escape round, since the dialog ignores keys until the manager is
        // initialised.
        app->GetMenuManager()->SetInitialised(true);
        cursors->sets = 0;
        Click(d, "UseGameCursorsButton");
        EXPECT_FALSE(cursors->AreCursorsEnabled());
        Click(d, "FullscreenButton");
        Click(d, "FullscreenButton");  // changed and back: not set again
        Click(d, "DifficultyButton");
        EXPECT_TRUE(app->IsExpertMode());
        Click(d, "TutorialButton");
        EXPECT_TRUE(profile->IsAllTutorialsSkipped());
        EXPECT_FALSE(profile->IsAllTutorialsAsked());  // the asked flag keeps its value
        const TButtonPtr sound = d->FindButton("SoundVolumeButton");
        ASSERT_TRUE(sound) << "no SoundVolumeButton";
        sound->SetSliderValue(0.1f);
        d->OnSliderRelease(sound);
        app->log.clear();
        // Cleared together with the log after the changes, so that only what the way out does is
        // counted.
        cursors->sets = 0;

        // The other two entries of the loop are button names and are looked up as such.
        if (std::string(how) == "Escape") {
            d->OnKey(27);
        } else {
            const TButtonPtr button = d->FindButton(how);
            ASSERT_TRUE(button) << "no " << how;
            d->OnButtonClick(button);
        }
        // Both volumes are set again, the untouched music one too; only the screen mode is skipped
        // when it ends up unchanged.
        EXPECT_EQ(app->Log(), "music 50, sfx 75");  // no screen-mode request: it did not change
        EXPECT_EQ(cursors->sets, 1);
        EXPECT_TRUE(cursors->AreCursorsEnabled());
        EXPECT_FALSE(app->IsExpertMode());
        EXPECT_FALSE(profile->IsAllTutorialsSkipped());
        EXPECT_FALSE(profile->IsAllTutorialsAsked());
        EXPECT_FALSE(IsOpen());
    }
}

// Skipping starts off, so the box opens checked and one click turns skipping on. Yes then also
// marks the question as asked, which the click alone doesn't do.
TEST_F(SettingsDialogTest, YesStoresTheTutorialChoiceOnlyWhenChanged) {
    profile->SetAllTutorialsState(false, false);
    auto d = Open();
    ASSERT_TRUE(d);
    Click(d, "TutorialButton");
    Click(d, "FullscreenButton");
    const TButtonPtr yesButton = d->FindButton("YesButton");
    ASSERT_TRUE(yesButton) << "no YesButton";
    d->OnButtonClick(yesButton);
    EXPECT_TRUE(profile->IsAllTutorialsSkipped());
    EXPECT_TRUE(profile->IsAllTutorialsAsked());
    EXPECT_TRUE(app->IsFullScreenRequested());  // kept
    EXPECT_FALSE(IsOpen());

    // Cleared by hand while skipping stays on from the first half. If Yes stored the choice
    // without a change, the flag would turn true again.
    SetProfileBool("Tutorial.All.Asked", false);
    d = Open();
    ASSERT_TRUE(d);
    d->Accept();  // no change: the asked flag stays as it was
    EXPECT_TRUE(profile->IsAllTutorialsSkipped());
    EXPECT_FALSE(profile->IsAllTutorialsAsked());
}

TEST_F(SettingsDialogTest, DuringAStartedGameDifficultyIsLockedAndOnlyYesSaves) {
    app->mbNewGameStarted = true;
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // Each round has its own marker because the No round's value is still in the profile when
        // the Yes round saves. No goes first, so its marker is looked for before anything is meant
        // to write it.
        const std::string marker = yes ? "MarkerYes" : "MarkerNo";
        {
            // The pointer lives in an inner block so that the test's reference is gone before the
            // stored files are read. The No round thus also covers the closing itself, which must
            // not save during a started game.
            boost::shared_ptr<TMenuSettingsDialog> d = Open();
            ASSERT_TRUE(d);
            const TButtonPtr difficulty = d->FindButton("DifficultyButton"), label = d->FindButton("DifficultyLabelButton");
            ASSERT_TRUE(difficulty && label) << "a difficulty button is missing";
            EXPECT_FALSE(difficulty->IsEnabled());
            EXPECT_FALSE(label->IsEnabled());
            SetProfileInt(marker, 7);  // unsaved until someone writes the profile
            if (yes)
                d->Accept();
            else
                d->Cancel();
        }
        EXPECT_EQ(StoredFiles().find(marker) != std::string::npos, yes);
    }
}

TEST_F(SettingsDialogTest, ClosingOutsideAStartedGameSavesTheProfile) {
    {
        // Made directly and not through Open(), so the menu manager never holds it and the end of
        // the block lets go of the test's only pointer.
        const boost::shared_ptr<TMenuBase> d = TMenuSettingsDialog::Create(app, "properties/menu/MenuSettingsDialog.xml");
        ASSERT_TRUE(d);
        d->LoadLayout();
        const TButtonPtr difficulty = d->FindButton("DifficultyButton");
        ASSERT_TRUE(difficulty) << "no DifficultyButton";
        EXPECT_TRUE(difficulty->IsEnabled());
        // Set after the layout has loaded, so a save during opening can't account for it. Neither
        // Accept() nor Cancel() is called; finding the marker afterwards shows that the dialog's
        // end wrote the profile.
        SetProfileInt("MarkerClosed", 3);
    }
    EXPECT_NE(StoredFiles().find("MarkerClosed"), std::string::npos);
}

TEST_F(SettingsDialogTest, ASmallDesktopLocksFullScreenAndShowsTheWarning) {
    // Must come before Open(), as the test looks at the locked state straight after opening. The
    // opening test above covers the opposite case, with the box enabled and the warning hidden.
    app->SetWindowedAllowed(false);
    const auto d = Open();
    ASSERT_TRUE(d);
    const TButtonPtr fullScreen = d->FindButton("FullscreenButton"), label = d->FindButton("FullscreenLabelButton");
    const auto warning = d->GetLayoutScene()->GetRoot()->FindChild("Fullscreen.Warning");
    ASSERT_TRUE(fullScreen && label) << "a full-screen button is missing";
    ASSERT_TRUE(warning) << "no Fullscreen.Warning";
    EXPECT_FALSE(fullScreen->IsEnabled());
    EXPECT_FALSE(label->IsEnabled());
    EXPECT_TRUE(warning->IsVisible());
}

TEST_F(SettingsDialogTest, EnterAndEscapeActOnlyOnceTheManagerStarted) {
    app->SetMusicVolume(0.5f);
    app->GetMenuManager()->SetInitialised(false);  // not started yet
    auto d = Open();
    ASSERT_TRUE(d);
    // 13 is Enter, 27 is Escape and 65 is the letter A, a key the dialog ignores even after the
    // manager has started.
    for (int key : {13, 27, 65}) d->OnKey(key);
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(app->Log(), "");
    app->GetMenuManager()->SetInitialised(true);
    d->OnKey(65);
    EXPECT_TRUE(IsOpen());
    d->OnKey(13);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(app->Log(), "");  // accepting sets nothing again
}

TEST_F(SettingsDialogTest, ALayoutWithoutDifficultyOrTutorialLeavesThemAlone) {
    // Only the two check boxes are left out; their label buttons stay in the layout.
    WriteLayout(DialogLayout({"DifficultyButton", "TutorialButton"}));
    app->SetExpertMode(true);
    // Skipping on with the asked flag off reveals a wrong write: a missing box taken for an
    // unchecked one would switch expert mode off, and a tutorial choice stored by Yes would set
    // the asked flag.
    profile->SetAllTutorialsState(true, false);
    for (bool yes : {true, false}) {
        const auto d = Open();
        ASSERT_TRUE(d);
        if (yes)
            d->Accept();
        else
            d->Cancel();
        EXPECT_TRUE(app->IsExpertMode());
        EXPECT_TRUE(profile->IsAllTutorialsSkipped());
        EXPECT_FALSE(profile->IsAllTutorialsAsked());
        EXPECT_FALSE(IsOpen());
    }
}

}  // namespace
