#pragma once
// The title screen the game shows until its menus exist. It draws the title
// pictures (background, the turned banner, a clip tree of turning, fading
// stars) with the caption, one
// picture of each image format the engine reads and one missing picture, and
// offers controls to try: Play (with a hint and a hover cursor) opens the game
// screen, a disabled button, Quit, a round button that only its disc answers
// (the alpha of its picture), a turned button, and a name field whose Enter
// greets the name, and Layouts opens the layout screen. Every button press
// clicks. The players panel (engine/demo/StandInPlayersPanel.h) makes players of
// the name field's text; Notes fades in the notes over everything
// (engine/demo/StandInOverlays.h).
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/EditWidget.h"
#include "engine/widgets/HintPopup.h"
#include "engine/widgets/Widget.h"
#include "engine/demo/StandInEffects.h"

namespace Kelm {
class Font;
}

class StandInOverlays;
class StandInPlayersPanel;
class StandInStars;
class StandInTurnedButton;

class StandInScreen : public Kelm::Widget,
                      public Kelm::ButtonListener,
                      public Kelm::EditListener,
                      public Kelm::HintOwner {
public:
    enum ControlId {
        kPlayButton = 1,
        kDisabledButton = 2,
        kQuitButton = 3,
        kRoundButton = 4,
        kTurnedButton = 5,
        kNameField = 6,
        kLayoutButton = 7,
        kNotesButton = 8,
        kAdventureButton = 9,
        // One button per screen added from above the engine (StandInScreenList.h), in order.
        kFirstExtraButton = 100,
    };

    StandInScreen();
    ~StandInScreen() override;

    // The title pictures and their atlas set, held while the screen lives.
    void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) override;
    // Back on top (also the first time): the menu music.
    void OnScreenActivated() override;
    void Update(float step) override;
    void Draw(Kelm::Graphics* g) override;
    // The hint box, over the controls.
    void DrawOverlay(Kelm::Graphics* g) override;

    using Kelm::ButtonListener::ButtonPress;
    void ButtonPress(int id, int button, int clicks) override;
    void ButtonDepress(int id, int button) override;
    void EditWidgetText(int id, const std::wstring& text) override;
    boost::shared_ptr<Kelm::HintPopup> GetHintPopup() override { return mHint; }

    Kelm::ButtonEx* GetButton(int id);
    Kelm::EditWidget* GetNameField() { return mNameField.get(); }
    StandInStars& GetStars() { return *mStars; }
    StandInEffects& GetEffects() { return mEffects; }
    StandInPlayersPanel& GetPlayers() { return *mPlayers; }
    StandInOverlays& GetOverlays() { return *mOverlays; }
    int GetClickCount(int id) const;
    // The last text entered with Enter.
    const std::wstring& GetEnteredText() const { return mEnteredText; }

private:
    void DrawTitle(Kelm::Graphics* g);
    void DrawFormatSamples(Kelm::Graphics* g);
    void DrawStatus(Kelm::Graphics* g);
    // The selected player's discovered locations, top right.
    void DrawDiscovered(Kelm::Graphics* g);

    Kelm::Font* mFont;  // FONT_DEFAULT; not owned
    boost::shared_ptr<Kelm::HintPopup> mHint;
    boost::shared_ptr<Kelm::ButtonEx> mPlayButton;
    boost::shared_ptr<Kelm::ButtonEx> mDisabledButton;
    boost::shared_ptr<Kelm::ButtonEx> mQuitButton;
    boost::shared_ptr<Kelm::ButtonEx> mLayoutButton;
    boost::shared_ptr<Kelm::ButtonEx> mAdventureButton;
    boost::shared_ptr<Kelm::ButtonEx> mRoundButton;
    boost::shared_ptr<StandInTurnedButton> mTurnedButton;
    boost::shared_ptr<Kelm::EditWidget> mNameField;
    boost::shared_ptr<StandInStars> mStars;
    boost::shared_ptr<Kelm::ButtonEx> mNotesButton;
    boost::shared_ptr<StandInPlayersPanel> mPlayers;
    std::vector<boost::shared_ptr<Kelm::ButtonEx>> mExtraButtons;
    boost::shared_ptr<StandInOverlays> mOverlays;  // added last: over every control
    StandInEffects mEffects;
    int mClicks[kNameField] = {};
    std::wstring mEnteredText;
};
