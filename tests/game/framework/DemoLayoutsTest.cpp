// The menu layouts of both titles' data: each loads, and its buttons come out
// with the targets, sliders, check looks and states the demo relies on.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Scene.h"
#include "game/framework/MenuBase.h"
#include "game/framework/ScreenTable.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/game/framework/MenuTestSupport.h"

namespace {

using Kelm::testfiles::ScopedCurrentFolder;

class DemoLayoutsTest : public Kelm::test::SceneTest {};

TEST_F(DemoLayoutsTest, EveryMenuLayoutLoadsWithItsButtons) {
    struct Row {
        int screen;
        const char* buttons;  // name:target, in name order
    } rows[] = {
        {EMenuId::ID_INTRO, "SkipButton: "},
        {EMenuId::ID_MAIN,
         "CreditsButton:ID_CREDITS ExtrasButton: MoreGamesButton: NewEndlessButton: NewGameButton: "
         "ProfilesButton:ID_CHOOSE_PROFILE QuitButton:ID_CLOSE "},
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
         "BounceButton: CloseButton:ID_BACK CursorsButton: FullScreenButton: LaterButton: MusicButton: SoundButton: "},
    };
    const boost::shared_ptr<menutest::FakeOwner> owner(new menutest::FakeOwner);
    for (const char* title : {"data", "dataQX"}) {
        ScopedCurrentFolder inData(Kelm::testfiles::fs::path(KELM_SOURCE_DIR) / title);
        resources.reset(new Kelm::test::SceneResourceManager);  // each title defines the same ids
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
                buttons += b->mName + ":" + b->mDialog + b->mNext + " ";
                EXPECT_TRUE(b->GetClip()) << b->mName;
            }
            EXPECT_EQ(buttons, r.buttons);
            if (r.screen != EMenuId::ID_SETTINGS_DIALOG) continue;
            EXPECT_EQ(screen->FindButton("MusicButton")->mSlideMode, TButton::kHorizontal);
            EXPECT_FLOAT_EQ(screen->FindButton("SoundButton")->GetSliderValue(), 50.0f);
            EXPECT_TRUE(screen->FindButton("FullScreenButton")->IsCheckBox());
            EXPECT_TRUE(screen->FindButton("CursorsButton")->mChecked);
            EXPECT_FALSE(screen->FindButton("LaterButton")->IsEnabled());
            EXPECT_EQ(GetButtonState(screen->FindButton("BounceButton")), "Normal");
        }
    }
}

}  // namespace
