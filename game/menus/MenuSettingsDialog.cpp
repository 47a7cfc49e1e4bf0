/*
 * Lets the player change volumes, cursors, screen mode, difficulty and tutorials, and can put the
 * old values back. LoadLayout finds the controls, records the starting values in the mInitial
 * fields and sets the controls to match, so it has to run before any handler. The handlers write
 * straight to the application, the cursor manager or the profile; no change is held back in the
 * dialog. Accept therefore has little left to do but save the profile, while Cancel works from the
 * recorded values. Both end in Close, and the destructor may save the profile once more.
 */
#include "game/menus/MenuSettingsDialog.h"

#include <cstdio>

#include "engine/core/Services.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/shell/IMainLoop.h"
#include "engine/widgets/ICursorManager.h"
#include "game/framework/MenuManager.h"
#include "game/menus/MakeScreen.h"
#include "game/model/Application.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "game/model/SceneText.h"

namespace {

const int kEnter = 13;
const int kEscapeKey = 27;
const char* const kVolumeClickSound = "SND_COMMON_MENUCLICK";

// Without a cursor manager this reads as off, so LoadLayout records false and does not tick the
// box.
bool CursorsEnabled() {
    const boost::shared_ptr<Kelm::ICursorManager> cursors = Kelm::GetCursorManager();
    return cursors && cursors->AreCursorsEnabled();
}

void SetCursorsEnabled(bool enabled) {
    if (const boost::shared_ptr<Kelm::ICursorManager> cursors = Kelm::GetCursorManager())
        cursors->SetCursorsEnabled(enabled);
}

// The window's mode; without a main loop, the mode the application asks for.
bool IsFullscreen(const TApplication* app) {
    if (const boost::shared_ptr<Kelm::IMainLoop> loop = Kelm::GetMainLoop()) return loop->IsFullscreen();
    return app != nullptr && app->IsFullScreenRequested();
}

void SetChecked(const TButtonPtr& button, bool checked) {
    if (button) button->SetChecked(checked);
}

void Disable(const TButtonPtr& button) {
    if (button) button->SetEnabled(false);
}

}  // namespace

boost::shared_ptr<TMenuBase> TMenuSettingsDialog::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                         const std::string& layout) {
    return MakeScreen<TMenuSettingsDialog>(owner, layout);
}

// This save also follows a Cancel, when the profile already holds the restored choices. During a
// started game it is left out, and within this dialog only Accept writes the profile then.
TMenuSettingsDialog::~TMenuSettingsDialog() {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (app && !app->mbNewGameStarted && app->GetProfileManager()) app->GetProfileManager()->SaveCurrentProfile();
}

// The cast drops the fraction instead of rounding, so 0.999 shows as 99% and it takes 1.0 to reach
// 100%.
std::string TMenuSettingsDialog::VolumeText(float value) {
    return std::to_string(static_cast<int>(value * 100.0)) + "%";
}

void TMenuSettingsDialog::LoadLayout() {
    TMenuBase::LoadLayout();
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    // Held for the dialog's whole life, so the handlers and Cancel write to the same profile the
    // starting tutorial choice is read from. It is null without an application or a current
    // profile, and each use tests for that.
    mProfile = app ? app->GetCurrentGameProfile() : boost::shared_ptr<TGameProfile>();

    // Any of these may be null when the layout lacks the control; the setup below and the handlers
    // then pass it over.
    mMusicVolumeButton = FindButton("MusicVolumeButton");
    mSoundVolumeButton = FindButton("SoundVolumeButton");
    mFullscreenButton = FindButton("FullscreenButton");
    mUseGameCursorsButton = FindButton("UseGameCursorsButton");
    mDifficultyButton = FindButton("DifficultyButton");
    mTutorialButton = FindButton("TutorialButton");
    mFullscreenLabelButton = FindButton("FullscreenLabelButton");
    mUseGameCursorsLabelButton = FindButton("UseGameCursorsLabelButton");
    mDifficultyLabelButton = FindButton("DifficultyLabelButton");
    mTutorialLabelButton = FindButton("TutorialLabelButton");
    mMusicTrackButton = FindButton("MusicTrackButton");
    mSoundTrackButton = FindButton("SoundTrackButton");

    // Read from the application, cursor manager, main loop and profile, not from the controls, so
    // a missing control still gets a proper starting value. They are taken once, before the player
    // can change anything, because Cancel has nothing else to go back to.
    mInitialMusicVolume = app ? app->GetMusicVolume() : 0.0f;
    mInitialSfxVolume = app ? app->GetSfxVolume() : 0.0f;
    mInitialGameCursors = CursorsEnabled();
    mInitialFullscreen = IsFullscreen(app.get());
    mInitialExpert = app && app->IsExpertMode();
    mInitialTutorialSkip = mProfile && mProfile->IsAllTutorialsSkipped();

    if (mMusicVolumeButton) {
        mMusicVolumeButton->SetSliderValue(mInitialMusicVolume);
        ShowVolumeText(mMusicVolumeButton, mInitialMusicVolume);
    }
    if (mSoundVolumeButton) {
        mSoundVolumeButton->SetSliderValue(mInitialSfxVolume);
        ShowVolumeText(mSoundVolumeButton, mInitialSfxVolume);
    }
    // These boxes are ticked here but not cleared, so a false value leaves the box as the layout
    // made it.
    if (mInitialGameCursors) SetChecked(mUseGameCursorsButton, true);
    if (mInitialFullscreen) SetChecked(mFullscreenButton, true);
    if (mInitialExpert) SetChecked(mDifficultyButton, true);
    if (app && app->mbNewGameStarted) {
        // The difficulty stays as it is during a started game.
        Disable(mDifficultyButton);
        Disable(mDifficultyLabelButton);
    }
    if (!mInitialTutorialSkip) SetChecked(mTutorialButton, true);  // checked: tutorials are shown
    // The box still shows the current mode, but neither it nor its label can be used, and the
    // layout's warning appears if there is one.
    if (app && !app->CanSwitchScreenMode()) {
        Disable(mFullscreenButton);
        Disable(mFullscreenLabelButton);
        if (mLayoutScene->GetRoot())
            if (const boost::shared_ptr<Kelm::Clip> warning = mLayoutScene->GetRoot()->FindChild("Fullscreen.Warning"))
                warning->SetVisible(true);
    }
}

// Climbs from the slider's clip to its holder and on to the holder's parent, and looks for the
// text objects there. A break anywhere in that chain leaves the texts as they are.
void TMenuSettingsDialog::ShowVolumeText(const TButtonPtr& slider, float value) {
    const boost::shared_ptr<Kelm::Clip> clip = slider ? slider->GetClip() : boost::shared_ptr<Kelm::Clip>();
    const boost::shared_ptr<Kelm::Clip> holder = clip ? clip->GetParent() : boost::shared_ptr<Kelm::Clip>();
    const boost::shared_ptr<Kelm::Clip> group = holder ? holder->GetParent() : boost::shared_ptr<Kelm::Clip>();
    if (!group) return;
    const std::string text = VolumeText(value);
    for (const char* name : {"Text", "TextShadow"})
        if (const boost::shared_ptr<Kelm::Clip> target = group->FindChild(name)) SetObjectTextWidened(text, target);
}

// Yes, No and Credits are matched by name, the two tracks by the pointers LoadLayout stored. The
// button is dereferenced at once, so it must not be null.
void TMenuSettingsDialog::OnButtonClick(const TButtonPtr& button) {
    if (button->mName == "YesButton")
        Accept();
    else if (button->mName == "NoButton" || button->mName == "CreditsButton")
        Cancel();
    else if (button == mMusicTrackButton)
        MoveKnobToMouse(mMusicVolumeButton);
    else if (button == mSoundTrackButton)
        MoveKnobToMouse(mSoundVolumeButton);
}

// Scales the mouse's place on the track linearly into the slider's value range. With a track from
// 0 to 200, values from 0 to 1 and the mouse at 50, the share is 0.25 and so is the new value.
void TMenuSettingsDialog::MoveKnobToMouse(const TButtonPtr& slider) {
    const boost::shared_ptr<Kelm::Clip> clip = slider ? slider->GetClip() : boost::shared_ptr<Kelm::Clip>();
    // An empty range would make the division below divide by zero.
    if (!clip || slider->mSlideMode == TButton::kNoSlide || slider->mSliderMax <= slider->mSliderMin) return;
    // The knob's clip sits at the knob's middle, so the mouse's place in the
    // clip's parent is where the knob goes.
    const Kelm::KelmVector2 mouse = MouseInParentOf(clip);
    const float along = slider->mSlideMode == TButton::kHorizontal ? mouse.x : mouse.y;
    const float share = (along - slider->mSliderMin) / (slider->mSliderMax - slider->mSliderMin);
    slider->SetSliderValue(slider->mValueMin + share * (slider->mValueMax - slider->mValueMin));
    // The release handler reads the value back from the button, so the knob, the text and the
    // volume all come from one number.
    OnSliderRelease(slider);
}

// mChecked already holds the state after the click, so it is applied as it stands.
void TMenuSettingsDialog::OnCheckBoxClick(const TButtonPtr& button) {
    const bool checked = button->mChecked;
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (button == mUseGameCursorsButton) {
        SetCursorsEnabled(checked);
    } else if (button == mFullscreenButton) {
        if (app) app->SetFullscreen(checked);
    } else if (button == mDifficultyButton) {
        if (app) app->SetExpertMode(checked);
    } else if (button == mTutorialButton) {
        // The box means shown while the profile stores skipped, hence the negation: a ticked box
        // sends false. The second argument hands back the profile's present value, so trying the
        // box out does not alter it; Accept is where it becomes true.
        if (mProfile) mProfile->SetAllTutorialsState(!checked, mProfile->IsAllTutorialsAsked());
    }
}

// Dragging changes only the text; the application's volume waits for OnSliderRelease.
void TMenuSettingsDialog::OnSliderMove(const TButtonPtr& button) {
    if (button == mMusicVolumeButton || button == mSoundVolumeButton) ShowVolumeText(button, button->GetSliderValue());
}

void TMenuSettingsDialog::OnSliderRelease(const TButtonPtr& button) {
    const float value = button->GetSliderValue();
    // A text left at the old volume would contradict its own knob.
    if (button == mMusicVolumeButton || button == mSoundVolumeButton) ShowVolumeText(button, value);
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (!app) return;
    if (button == mMusicVolumeButton) {
        app->SetMusicVolume(value);
    } else if (button == mSoundVolumeButton) {
        app->SetSfxVolume(value);
        app->PlaySound(kVolumeClickSound);  // the player hears the new level
    }
}

void TMenuSettingsDialog::OnKey(int key) {
    const boost::shared_ptr<IMenuOwner> owner = GetApplication();
    const boost::shared_ptr<TMenuManager> manager = owner ? owner->GetMenuManager() : nullptr;
    if (!manager || !manager->IsInitialised()) return;
    if (key == kEnter)
        Accept();
    else if (key == kEscapeKey)
        Cancel();
}

// The changes are already in force, so this only settles the tutorial choice and saves. If
// tutorials were shown at opening, the first skip value is false and the box was ticked; once
// unticked, both are false, and skipping is stored as true.
void TMenuSettingsDialog::Accept() {
    // Checked means shown: equal to the first skip value means it was changed.
    if (mProfile && mTutorialButton && mTutorialButton->mChecked == mInitialTutorialSkip)
        mProfile->SetAllTutorialsState(!mTutorialButton->mChecked, true);
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (app && app->GetProfileManager()) app->GetProfileManager()->SaveCurrentProfile();
    Close();
}

// Writes the old values back through the same calls the handlers use. The controls themselves are
// not moved back, because the dialog closes straight afterwards.
void TMenuSettingsDialog::Cancel() {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (app) {
        app->SetMusicVolume(mInitialMusicVolume);
        app->SetSfxVolume(mInitialSfxVolume);
    }
    // Only what changed is set again; a missing control changed nothing.
    if (mUseGameCursorsButton && mUseGameCursorsButton->mChecked != mInitialGameCursors)
        SetCursorsEnabled(mInitialGameCursors);
    if (app && mFullscreenButton && mFullscreenButton->mChecked != mInitialFullscreen)
        app->SetFullscreen(mInitialFullscreen);
    if (app && mDifficultyButton && mDifficultyButton->mChecked != mInitialExpert) app->SetExpertMode(mInitialExpert);
    // Skipping is the opposite of ticked. If the first skip value is false and the box is now
    // unticked, false is compared with true, they differ, and false is written back.
    if (mProfile && mTutorialButton && mInitialTutorialSkip != !mTutorialButton->mChecked)
        mProfile->SetAllTutorialsState(mInitialTutorialSkip, mProfile->IsAllTutorialsAsked());
    Close();
}

// The request to the menu manager is the last thing done, here and in both callers, so no member
// is used after it should the manager let go of the dialog.
void TMenuSettingsDialog::Close() {
    const boost::shared_ptr<IMenuOwner> owner = GetApplication();
    if (const boost::shared_ptr<TMenuManager> manager = owner ? owner->GetMenuManager() : nullptr)
        manager->OpenScreenOnTop(EMenuId::ID_BACK);
}
