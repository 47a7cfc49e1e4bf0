#pragma once
// The settings dialog: music and effect volume sliders, and check buttons for
// the game's own cursors, full screen, expert difficulty and tutorials. Every
// change acts at once; Yes (or Enter) keeps them, No, Credits or Escape put
// back what changed, and both close the dialog. A click on a slider's track
// ("MusicTrackButton", "SoundTrackButton") moves its knob there and sets that
// volume, as letting go of the knob there would. The volumes, cursors and
// screen mode reach the settings file through the application and the main
// loop at shutdown; the difficulty and tutorial choice live in the profile.
#include <string>

#include "game/framework/MenuBase.h"

class TGameProfile;

class TMenuSettingsDialog : public TMenuBase {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
    // Saves the current profile unless a game has been started.
    ~TMenuSettingsDialog() override;

    void LoadLayout() override;
    void OnButtonClick(const TButtonPtr& button) override;
    void OnCheckBoxClick(const TButtonPtr& button) override;
    // The volume text follows the knob while it is dragged.
    void OnSliderMove(const TButtonPtr& button) override;
    // Sets the volume and shows it beside the knob.
    void OnSliderRelease(const TButtonPtr& button) override;
    // Enter accepts and Escape cancels once the screen manager has started.
    void OnKey(int key) override;

    // "NN%" (the value times 100, cut toward zero) on the "Text" and
    // "TextShadow" objects beside the slider's holder; a missing one is skipped.
    // Shown for the volume the dialog opened with, and again as a knob moves.
    virtual void ShowVolumeText(const TButtonPtr& slider, float value);
    virtual void Accept();
    virtual void Cancel();

    // The volume text of a slider value: 0.855 -> "85%".
    static std::string VolumeText(float value);

protected:
    void Close();
    // The knob to the mouse along its axis, then released there.
    void MoveKnobToMouse(const TButtonPtr& slider);

    float mInitialSfxVolume = 0.0f;
    float mInitialMusicVolume = 0.0f;
    bool mInitialFullscreen = false;
    bool mInitialGameCursors = false;
    bool mInitialExpert = false;
    bool mInitialTutorialSkip = false;
    TButtonPtr mMusicVolumeButton, mSoundVolumeButton, mFullscreenButton, mUseGameCursorsButton, mDifficultyButton,
        mTutorialButton, mFullscreenLabelButton, mUseGameCursorsLabelButton, mDifficultyLabelButton,
        mTutorialLabelButton, mMusicTrackButton, mSoundTrackButton;
    boost::shared_ptr<TGameProfile> mProfile;
};
