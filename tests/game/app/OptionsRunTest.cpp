// The options dialog's volume sliders as a player uses them, in each title run
// in-process on its real data: Options on the main menu opens the dialog; a
// click on a slider's drawn track moves the knob there and sets the volume;
// the knob, drawn over its track, takes the mouse and follows it while the
// button is held, in small steps, in steps wider than the knob and in a stream
// of moves that arrive within one frame. The volume text follows the knob
// (it kept the volume the dialog opened with, contradicting its knob).
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "engine/widgets/ICursorManager.h"
#include "game/framework/MenuBase.h"
#include "game/menus/MenuSettingsDialog.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/game/app/InProcessGame.h"

namespace {

struct Title {
    const char* line;  // the game.ini text
    const char* data;
};

class OptionsRun : public gamerun::InProcessGame, public ::testing::WithParamInterface<Title> {
protected:
    // A player who has answered the difficulty, on the main menu with the
    // options dialog opened by its button.
    void OpenOptions() {
        StartGame(GetParam().line, GetParam().data, std::string(), 100, [this]() {
            ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Tester"));
            ASSERT_TRUE(app->GetCurrentGameProfile());
            app->GetCurrentGameProfile()->SetDifficultySelected(true);
        });
        ASSERT_TRUE(SpaceUntil(EMenuId::ID_MAIN, true));
        Step();
        ClickButton("OptionsButton");
        ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_SETTINGS_DIALOG) != nullptr; }, 30));
        Step();
        dialog = Panel(EMenuId::ID_SETTINGS_DIALOG);
    }
    TButtonPtr Button(const std::string& name) {
        const TButtonPtr button = dialog ? dialog->FindButton(name) : TButtonPtr();
        EXPECT_TRUE(button && button->mWidget) << name;
        return button;
    }
    // A place on a button as drawn: its widget's left edge plus that share of
    // its width, at its middle height.
    void Along(const TButtonPtr& button, float share, float& x, float& y) {
        x = button->mWidget->GetX() + share * button->mWidget->GetWidth();
        y = button->mWidget->GetY() + button->mWidget->GetHeight() / 2.0f;
    }
    std::wstring Shown(const std::string& path) {
        const boost::shared_ptr<Kelm::Clip> clip = dialog->GetLayoutScene()->GetRoot()->FindChild(path);
        const auto text = clip ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent())
                               : boost::shared_ptr<Kelm::TRenderableString>();
        return text ? text->GetWideText() : L"<none>";
    }

    boost::shared_ptr<TMenuBase> dialog;
};

TEST_P(OptionsRun, AClickOnATrackMovesTheKnobThereAndSetsTheVolume) {
    OpenOptions();
    ASSERT_TRUE(dialog);
    const TButtonPtr musicTrack = Button("MusicTrackButton"), soundTrack = Button("SoundTrackButton");
    const TButtonPtr music = Button("MusicVolumeButton"), sound = Button("SoundVolumeButton");
    ASSERT_TRUE(musicTrack && soundTrack && music && sound);
    EXPECT_EQ(Shown("Music.Text"), Kelm::WidenString(TMenuSettingsDialog::VolumeText(music->GetSliderValue())));

    // The knob's travel spans the drawn track: a share of the track is that volume.
    const struct {
        const char* group;
        float share;
        const char* text;
    } clicks[] = {{"Music", 0.25f, "25%"}, {"Music", 0.8f, "80%"}, {"Sound", 0.4f, "40%"}, {"Sound", 0.05f, "5%"}};
    for (const auto& click : clicks) {
        const bool isMusic = std::string(click.group) == "Music";
        const TButtonPtr& track = isMusic ? musicTrack : soundTrack;
        const TButtonPtr& knob = isMusic ? music : sound;
        float x = 0, y = 0;
        Along(track, click.share, x, y);
        // Half a pixel on, so the click's whole pixel does not round below the share.
        ClickAt(x + 0.5f, y);
        SCOPED_TRACE(std::string(click.group) + " at " + click.text);
        EXPECT_NEAR(knob->GetSliderValue(), click.share, 0.005f);
        // The knob's middle is where the mouse went.
        EXPECT_NEAR(knob->mWidget->GetX() + knob->mWidget->GetWidth() / 2.0f, x, 1.0f);
        const std::wstring shown = Kelm::WidenString(TMenuSettingsDialog::VolumeText(knob->GetSliderValue()));
        EXPECT_EQ(Shown(std::string(click.group) + ".Text"), shown);
        EXPECT_EQ(Shown(std::string(click.group) + ".TextShadow"), shown);
        EXPECT_NEAR(isMusic ? app->GetMusicVolume() : app->GetSfxVolume(), click.share, 0.005f);
    }
    EXPECT_NEAR(app->GetMusicVolume(), 0.8f, 0.005f);  // the other slider's click left it alone

    // No puts back the volumes the dialog opened with.
    ClickButton("NoButton");
    EXPECT_NEAR(app->GetSfxVolume(), 1.0f, 0.005f);
}

TEST_P(OptionsRun, TheKnobFollowsTheMouseWhileTheButtonIsHeld) {
    OpenOptions();
    ASSERT_TRUE(dialog);
    const TButtonPtr music = Button("MusicVolumeButton"), track = Button("MusicTrackButton");
    ASSERT_TRUE(music && track);
    const float knobWidth = music->mWidget->GetWidth(), trackWidth = track->mWidget->GetWidth();
    // Moves per frame and the pixels of each move, each drag pulling left from the
    // knob's middle where the one before left it (together not the whole track).
    const struct {
        const char* how;
        int frames, movesPerFrame;
        float step;
    } drags[] = {
        {"small steps, a frame each", 6, 1, trackWidth / 32.0f},
        {"steps wider than the knob, a frame each", 3, 1, knobWidth * 1.5f},
        {"a mouse's stream of one-pixel moves, eight a frame", 4, 8, 1.0f},
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.how);
        const float start = music->GetSliderValue(), volume = app->GetMusicVolume();
        float x = music->mWidget->GetX() + knobWidth / 2.0f;
        const float y = music->mWidget->GetY() + music->mWidget->GetHeight() / 2.0f;
        MouseMove(x, y, 0);
        MouseDown(x, y);
        for (int frame = 0; frame < drag.frames; ++frame) {
            for (int move = 0; move < drag.movesPerFrame; ++move) {
                x -= drag.step;
                int wx = 0, wy = 0;
                WindowPixel(x, y, wx, wy);
                SDL_WarpMouseInWindow(loop.GetWindow(), wx, wy);
                SDL_Event e = MouseEvent(SDL_MOUSEMOTION, wx, wy, SDL_BUTTON_LMASK);
                SDL_PushEvent(&e);
            }
            Step();
            // Before the release: the knob's middle is under the mouse, its text reads its place.
            EXPECT_NEAR(music->mWidget->GetX() + knobWidth / 2.0f, x, 1.5f) << "frame " << frame;
            EXPECT_EQ(Shown("Music.Text"), Kelm::WidenString(TMenuSettingsDialog::VolumeText(music->GetSliderValue())))
                << "frame " << frame;
        }
        EXPECT_NEAR(app->GetMusicVolume(), volume, 0.005f);  // the volume waits for the release
        const float pulled = start - music->GetSliderValue();
        MouseUp(x, y);
        EXPECT_NEAR(music->mWidget->GetX() + knobWidth / 2.0f, x, 1.5f);  // no jump at the release
        EXPECT_NEAR(start - music->GetSliderValue(), pulled, 0.005f);
        EXPECT_NEAR(app->GetMusicVolume(), music->GetSliderValue(), 0.005f);
        EXPECT_EQ(Shown("Music.Text"), Kelm::WidenString(TMenuSettingsDialog::VolumeText(app->GetMusicVolume())));
        EXPECT_EQ(Shown("Music.TextShadow"), Shown("Music.Text"));
    }
}

// The dialog keeps or takes back changes: its two buttons read so, not as the
// answers to a question ("Yes" and "No" read as if something had been asked).
TEST_P(OptionsRun, ItsButtonsReadOkAndCancel) {
    OpenOptions();
    ASSERT_TRUE(dialog);
    const TButtonPtr keep = Button("YesButton"), back = Button("NoButton");
    ASSERT_TRUE(keep && back);
    EXPECT_EQ(keep->GetWideText(), L"OK");
    EXPECT_EQ(back->GetWideText(), L"Cancel");
    // Cancel, where it shows, still takes a change back.
    const bool cursors = Button("UseGameCursorsButton")->mChecked;
    ClickButton("UseGameCursorsButton");
    ClickButton("NoButton");
    ASSERT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_MAIN; }, 30));
    EXPECT_EQ(Kelm::GetCursorManager()->AreCursorsEnabled(), cursors);
}

INSTANTIATE_TEST_SUITE_P(BothTitles, OptionsRun,
                         ::testing::Values(Title{"Morvane Tovin", "data"}, Title{"Quister Lodes", "dataQX"}),
                         [](const ::testing::TestParamInfo<Title>& info) {
                             return std::string(info.param.data) == "data" ? std::string("Title0")
                                                                          : std::string("Title1");
                         });

}  // namespace
