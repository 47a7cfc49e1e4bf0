// The menu layouts of both titles' data: each loads, and its buttons come out
// with the targets, sliders, check looks and states the demo relies on.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "game/framework/MenuBase.h"
#include "game/framework/ScreenTable.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/game/framework/MenuTestSupport.h"

namespace {

using Kelm::testfiles::ScopedCurrentFolder;

// Runs menu layouts from the title data folders through the same loading path: the screen table
// gives a layout file, the scene is loaded from it, and buttons are then built from that scene.
// What comes out is flattened into one line of text and compared with a literal, so a changed
// button shows up as a text difference. The order matters: the title's folder must be current
// before its manifest is read, and the scene must be loaded before its buttons are created. The
// fixture adds nothing of its own; both tests use the resources, font and system it inherits.
class DemoLayoutsTest : public Kelm::test::SceneTest {};

TEST_F(DemoLayoutsTest, EveryMenuLayoutLoadsWithItsButtons) {
    struct Row {
        int screen;
        // Each button adds its name, a colon, its target and a space, so a button without a target
        // reads "SkipButton: " and the text ends in a space. An empty string means the layout has
        // no buttons at all.
        const char* buttons;  // name:target, in name order
    } rows[] = {
        {EMenuId::ID_INTRO, "SkipButton: "},
        {EMenuId::ID_MAIN,
         "CreditsButton:ID_CREDITS ExtrasButton: MoreGamesButton: NewEndlessButton: NewGameButton: "
         "OptionsButton:ID_SETTINGS_DIALOG ProfilesButton:ID_CHOOSE_PROFILE QuitButton:ID_CLOSE "},
        {EMenuId::ID_CREDITS, "BackButton:ID_BACK "},
        {EMenuId::ID_LOADING, ""},
        {EMenuId::ID_EXIT_DIALOG, "NoButton:ID_BACK YesButton: "},
        {EMenuId::ID_CONFIRM_DIALOG, "NoButton: YesButton: "},
        {EMenuId::ID_CHOOSE_PROFILE,
         "BackButton:ID_BACK CreateButton: DeleteButton: SelectButton: SelectSlot0Button: SelectSlot1Button: "
         "SelectSlot2Button: SelectSlot3Button: SelectSlot4Button: SelectSlot5Button: SelectSlot6Button: "
         "SelectSlot7Button: "},
        {EMenuId::ID_CREATE_PROFILE, "CancelButton:ID_BACK CreateButton: EditButton: "},
        {EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG, "ExpertButton: NormalButton: "},
        {EMenuId::ID_SKIP_TUTORIAL_DIALOG, "NoButton: YesButton: "},
        {EMenuId::ID_TRY_EXPERT_MODE_DIALOG, "NoButton: YesButton: "},
        {EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG, "OKButton: "},
        {EMenuId::ID_SETTINGS_DIALOG,
         "DifficultyButton: DifficultyLabelButton: FullscreenButton: FullscreenLabelButton: MusicTrackButton: "
         "MusicVolumeButton: NoButton: SoundTrackButton: SoundVolumeButton: TutorialButton: TutorialLabelButton: "
         "UseGameCursorsButton: UseGameCursorsLabelButton: YesButton: "},
    };
    const boost::shared_ptr<menutest::FakeOwner> owner(new menutest::FakeOwner);
    for (const char* title : {"data", "dataQX"}) {
        // The manifest and layout paths are relative, so this object has to live through the whole
        // pass for one title.
        ScopedCurrentFolder inData(Kelm::testfiles::fs::path(KELM_SOURCE_DIR) / title);
        resources.reset(new Kelm::test::SceneResourceManager);  // each title defines the same ids
        // A new manager starts without the fixture's font, and the system still points at the old
        // manager, so both are set again before anything loads.
        resources->fonts["FONT_DEFAULT"] = &font;
        scoped.system.mResourceManager = resources;
        ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest_menu.xml")) << resources->GetErrorText();
        for (const Row& r : rows) {
            const ScreenDescriptor* row = FindScreenDescriptor(r.screen);
            SCOPED_TRACE(std::string(title) + " " + row->layout);
            const boost::shared_ptr<TMenuBase> screen = TMenuBase::Create(owner, row->layout);
            ASSERT_TRUE(Kelm::Scene::Load(screen->GetLayoutScene(), row->layout));
            screen->CreateLayoutButtons();
            std::string buttons;
            for (const TButtonPtr& b : screen->GetButtons()) {
                // The two target fields are joined without a separator: the expected text shows
                // the target but not which field held it.
                buttons += b->mName + ":" + b->mDialog + b->mNext + " ";
                EXPECT_TRUE(b->GetClip()) << b->mName;
            }
            // The comparison is exact, so a missing, extra, renamed, retargeted or reordered
            // button fails it. The loop still goes on to the next layout.
            EXPECT_EQ(buttons, r.buttons);
            // The checks below apply to the settings dialog alone; other rows end here.
            if (r.screen != EMenuId::ID_SETTINGS_DIALOG) continue;
            for (const char* slider : {"MusicVolumeButton", "SoundVolumeButton"}) {
                const TButtonPtr button = screen->FindButton(slider);
                ASSERT_TRUE(button && button->GetClip()) << "no " << slider;
                EXPECT_EQ(button->mSlideMode, TButton::kHorizontal);
                // The volume texts sit two levels above the slider's own clip.
                ASSERT_TRUE(button->GetClip()->GetParent() && button->GetClip()->GetParent()->GetParent()) << slider;
                const auto group = button->GetClip()->GetParent()->GetParent();
                EXPECT_TRUE(group->FindChild("Text") && group->FindChild("TextShadow")) << slider;
            }
            // Only the boxes themselves are tested for the check look; their label buttons appear
            // just in the button list above.
            for (const char* check : {"UseGameCursorsButton", "FullscreenButton", "DifficultyButton", "TutorialButton"}) {
                const TButtonPtr button = screen->FindButton(check);
                ASSERT_TRUE(button) << "no " << check;
                EXPECT_TRUE(button->IsCheckBox()) << check;
            }
            // The dotted path finds Warning inside Fullscreen. It must exist and start hidden.
            const auto warning = screen->GetLayoutScene()->GetRoot()->FindChild("Fullscreen.Warning");
            ASSERT_TRUE(warning);
            EXPECT_FALSE(warning->IsVisible());
        }
    }
}

}  // namespace

namespace {

// Title 1's upgrade shop: its buttons, the two hint panels whose first child
// carries the picture that sizes them, and the two-step tutorial.
TEST_F(DemoLayoutsTest, TitleOneUpgradeShopHasItsPanelsAndTutorial) {
    ScopedCurrentFolder inData(Kelm::testfiles::fs::path(KELM_SOURCE_DIR) / "dataQX");
    // With a single title the fixture's own manager is kept, so only the font has to be added.
    resources->fonts["FONT_DEFAULT"] = &font;
    ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest_menu.xml")) << resources->GetErrorText();
    const boost::shared_ptr<menutest::FakeOwner> owner(new menutest::FakeOwner);
    const ScreenDescriptor* row = FindScreenDescriptor(EMenuId::ID_UPGRADE_DIALOG);
    const boost::shared_ptr<TMenuBase> screen = TMenuBase::Create(owner, row->layout);
    ASSERT_TRUE(Kelm::Scene::Load(screen->GetLayoutScene(), row->layout));
    screen->CreateLayoutButtons();
    std::string buttons;
    // Unlike the test above, this text leaves out the dialog field, so a target held there would
    // not show.
    for (const TButtonPtr& b : screen->GetButtons()) buttons += b->mName + ":" + b->mNext + " ";
    EXPECT_EQ(buttons, "BackButton:ID_BACK ResetButton: TutorialNextButton: TutorialSkipButton: ");
    const Kelm::Clip::Ptr root = screen->GetLayoutScene()->GetRoot();
    for (const char* object : {"Buttons", "PointCount"}) EXPECT_TRUE(root->FindChild(object)) << object;
    for (const char* panel : {"UpgradeEnabled", "UpgradeDisabled"}) {
        SCOPED_TRACE(panel);
        const Kelm::Clip::Ptr clip = root->FindChild(panel);
        ASSERT_TRUE(clip);
        EXPECT_FALSE(clip->IsVisible());
        for (const char* part : {"Title", "Cost.Value", "Hint"}) EXPECT_TRUE(clip->FindChild(part)) << part;
        // The cast gives null when the first child holds something other than an image, which the
        // next check reports as a failure.
        const auto image = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetChildren().front()->GetContent());
        EXPECT_TRUE(image && image->GetImage());
    }
    const Kelm::Clip::Ptr tutorial = root->FindChild("Tutorial");
    ASSERT_TRUE(tutorial);
    // With exactly two children, front and back are the first and second tutorial steps, so their
    // order in the layout matters.
    ASSERT_EQ(tutorial->GetChildren().size(), 2u);
    EXPECT_TRUE(tutorial->GetChildren().front()->FindChild("Action.ItemLobbyPlant"));
    EXPECT_TRUE(tutorial->GetChildren().back()->FindChild("Next"));
}

}  // namespace
