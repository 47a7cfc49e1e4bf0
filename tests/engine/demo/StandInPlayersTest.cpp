// The title screen's players panel and notes, driven through SDL events: players
// are made of the name field's text, chosen, selected and deleted with their
// files (a damaged one is kept), a player's stored music volume comes back with
// them, and the notes fade in and out on a click anywhere, showing after showing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <algorithm>

#include "engine/adventure/Screens.h"
#include "engine/core/TextUtils.h"
#include "engine/demo/StandInOverlays.h"
#include "engine/demo/StandInPlayersPanel.h"
#include "engine/demo/StandInScreen.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/sound/MusicInterface.h"
#include "tests/engine/demo/StandInRunSupport.h"

namespace Kelm {
namespace test {
namespace {

class PlayersRun : public StandInRun {
protected:
    fs::path UserFile(const std::string& name) { return fs::path(NarrowString(GetUserDataFolder())) / name; }
    bool Exists(const std::string& name) { return fs::exists(UserFile(name)); }
    std::string Read(const std::string& name) {
        std::ifstream in(UserFile(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    std::wstring Current() {
        const boost::shared_ptr<PlayerProfile> p = GetCurrentPlayerProfile();
        return p ? p->m_Name : L"(none)";
    }
    // The panel's controls sit inside the panel: their rectangles are the panel's.
    void ClickPanel(Widget* w) {
        const TPoint<int> at = w->GetAbsPos();
        ClickAt(at.x + w->GetWidth() / 2.0f, at.y + w->GetHeight() / 2.0f);
    }
    // Types the name into the title screen's field and presses New.
    void NewPlayer(StandInScreen& title, const char* name) {
        title.GetNameField()->SetText(L"", true);
        ClickCentreOf(title.GetNameField());
        TypeText(name);
        ClickPanel(title.GetPlayers().GetButton(StandInPlayersPanel::kNewButton));
    }
    // Clicks the row of the name, then Select.
    void SelectPlayer(StandInPlayersPanel& panel, const std::wstring& name) {
        const auto& names = panel.GetNames();
        const auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end());
        ClickPanel(panel.GetButton(StandInPlayersPanel::kFirstRow + static_cast<int>(at - names.begin())));
        ClickPanel(panel.GetButton(StandInPlayersPanel::kSelectButton));
    }
    std::wstring Remembered() {
        std::wstring name;
        return system.mProfileManager->LoadCurrentProfilePath(name) ? name : L"(none)";
    }
};

TEST_F(PlayersRun, NewSelectAndDeleteThroughThePanel) {
    StandInScreen* title = Top<StandInScreen>(*app);
    ASSERT_NE(title, nullptr);
    StandInPlayersPanel& panel = title->GetPlayers();
    EXPECT_TRUE(panel.GetNames().empty());
    EXPECT_TRUE(panel.GetButton(StandInPlayersPanel::kDeleteButton)->IsDisabled());

    NewPlayer(*title, "Anna");
    NewPlayer(*title, "Bert");
    EXPECT_EQ(panel.GetNames(), (std::vector<std::wstring>{L"Anna", L"Bert"}));
    EXPECT_EQ(Current(), L"Bert");
    EXPECT_EQ(panel.GetShownCurrent(), L"Bert");
    EXPECT_EQ(Remembered(), L"Bert");  // remembered at once, not only at quit
    EXPECT_TRUE(Exists("Profile_01.xml") && Exists("Profile_02.xml"));

    // Refused without a change: a name already taken, and no name at all.
    struct Refused {
        const char* typed;
        const char* status;
    } refused[] = {{"Anna", "PLAYERS_CANNOT_CREATE"}, {"   ", "PLAYERS_NEED_NAME"}};
    for (const Refused& r : refused) {
        NewPlayer(*title, r.typed);
        EXPECT_EQ(Current(), L"Bert") << r.typed;
        EXPECT_EQ(panel.GetStatus(), app->GetText(r.status)) << r.typed;
        EXPECT_EQ(panel.GetNames().size(), 2u) << r.typed;
        EXPECT_FALSE(Exists("Profile_03.xml")) << r.typed;
    }

    // The volume of this run goes with Bert when another player is selected.
    app->SetMusicVolume(0.5f);
    SelectPlayer(panel, L"Anna");
    EXPECT_EQ(Current(), L"Anna");
    EXPECT_EQ(Remembered(), L"Anna");
    EXPECT_TRUE(panel.GetStatus().empty());
    EXPECT_TRUE(panel.GetButton(StandInPlayersPanel::kSelectButton)->IsDisabled());  // Anna is current
    boost::shared_ptr<PlayerProfile> bert;
    ASSERT_TRUE(system.mProfileManager->LoadProfileByName(bert, L"Bert"));
    EXPECT_EQ(bert->GetMusicVolume(), 0.5f);

    // Delete takes the current player's file and companion, and selects none.
    std::ofstream(UserFile("Profile_01.locsave")) << "notebook";
    ClickPanel(panel.GetButton(StandInPlayersPanel::kDeleteButton));
    EXPECT_EQ(Current(), L"(none)");
    EXPECT_FALSE(Exists("Profile_01.xml"));
    EXPECT_FALSE(Exists("Profile_01.locsave"));
    EXPECT_TRUE(Exists("Profile_02.xml"));
    EXPECT_EQ(panel.GetNames(), std::vector<std::wstring>{L"Bert"});
    EXPECT_TRUE(panel.GetShownCurrent().empty());
    EXPECT_TRUE(panel.GetButton(StandInPlayersPanel::kDeleteButton)->IsDisabled());
    EXPECT_FALSE(panel.GetButton(StandInPlayersPanel::kFirstRow + 1)->IsVisible());
}

// A player whose file's values hold a music volume of 0.25 hears the music at
// that volume; a player whose file does not read is not selected and its file
// is left as it was.
TEST_F(PlayersRun, StoredVolumeComesBackAndADamagedPlayerIsLeftAlone) {
    StandInScreen* title = Top<StandInScreen>(*app);
    ASSERT_NE(title, nullptr);
    StandInPlayersPanel& panel = title->GetPlayers();
    NewPlayer(*title, "Quiet");
    NewPlayer(*title, "Cracked");
    // Nobody plays while the files are changed behind the game's back.
    SetCurrentPlayerProfile(boost::shared_ptr<PlayerProfile>());

    // Quiet's settings copy among the values says 0.25, which wins over the field.
    std::string quiet = Read("Profile_01.xml");
    const size_t key = quiet.find(system.mProfileManager->MakeKeyName("mfMusicVolume") + "</first>");
    ASSERT_NE(key, std::string::npos);
    const size_t at = quiet.find("<second>", key) + 8;
    quiet.replace(at, quiet.find("</second>", at) - at, "0.25");
    std::ofstream(UserFile("Profile_01.xml"), std::ios::binary | std::ios::trunc) << quiet;
    // Cracked's file loses a field's value.
    std::string cracked = Read("Profile_02.xml");
    const size_t field = cracked.find("<mfSoundVolume>") + 15;
    cracked.replace(field, cracked.find("</mfSoundVolume>") - field, "loud");
    std::ofstream(UserFile("Profile_02.xml"), std::ios::binary | std::ios::trunc) << cracked;

    app->SetMusicVolume(0.9f);
    SelectPlayer(panel, L"Cracked");
    EXPECT_EQ(Current(), L"(none)");
    EXPECT_EQ(panel.GetStatus(), app->GetText("PLAYERS_CANNOT_SELECT"));
    EXPECT_EQ(Read("Profile_02.xml"), cracked);
    EXPECT_FLOAT_EQ(app->GetMusicVolume(), 0.9f);

    SelectPlayer(panel, L"Quiet");
    EXPECT_EQ(Current(), L"Quiet");
    EXPECT_FLOAT_EQ(app->GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.25f);
    EXPECT_EQ(panel.GetNames(), (std::vector<std::wstring>{L"Quiet", L"Cracked"}));
}

TEST_F(PlayersRun, NotesFadeInAndAClickAnywhereFadesThemOutEachTime) {
    StandInScreen* title = Top<StandInScreen>(*app);
    ASSERT_NE(title, nullptr);
    StandInOverlays& overlays = title->GetOverlays();
    ButtonEx* round = title->GetButton(StandInScreen::kRoundButton);
    for (int showing = 1; showing <= 3; ++showing) {
        SCOPED_TRACE(showing);
        testing::internal::CaptureStderr();
        ClickCentreOf(title->GetButton(StandInScreen::kNotesButton));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        cFadingSceneScreen* notes = overlays.GetNotes();
        ASSERT_NE(notes, nullptr);
        ASSERT_TRUE(notes->IsActive());
        ASSERT_TRUE(notes->scene && notes->scene->GetRoot());
        // The shade, the framed panel and its two texts.
        EXPECT_EQ(notes->scene->GetRoot()->GetChildCount(), 4);
        ASSERT_EQ(notes->widgets.size(), 1u);  // one button however often it is shown
        EXPECT_LT(notes->fadeValue, 1.0f);
        ASSERT_TRUE(StepUntil([&] { return notes->fadeValue == 1.0f; }));
        EXPECT_EQ(notes->color, 0xFFFFFFFFu);

        // A click on a control under the notes only closes them.
        const int rounds = title->GetClickCount(StandInScreen::kRoundButton);
        ClickCentreOf(round);
        EXPECT_EQ(title->GetClickCount(StandInScreen::kRoundButton), rounds);
        EXPECT_EQ(notes->fadeStep, cFadingScreen::FadeStep::kFadeOut);
        ASSERT_TRUE(StepUntil([&] { return !notes->IsActive(); }));
        EXPECT_TRUE(notes->widgets[0]->IsDisabled());
        // Closed: the controls answer again.
        ClickCentreOf(round);
        EXPECT_EQ(title->GetClickCount(StandInScreen::kRoundButton), rounds + 1);
    }

    // Left alone, the notes close after their delay.
    cFadingSceneScreen* notes = overlays.GetNotes();
    notes->hideDelay = 0.6f;
    ClickCentreOf(title->GetButton(StandInScreen::kNotesButton));
    ASSERT_TRUE(notes->IsActive());
    EXPECT_TRUE(StepUntil([&] { return !notes->IsActive(); }));
}

}  // namespace
}  // namespace test
}  // namespace Kelm
