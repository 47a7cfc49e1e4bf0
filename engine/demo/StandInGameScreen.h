#pragma once
// The second screen of the stand-in game: the backdrop and sixteen tiles of the
// group "GameScreen", which loads in the background while the loading screen
// shows its progress. The music set "Game" plays while it is on top; Back or
// Escape returns to the screen below. Over the tiles three markers walk the
// engine's paths (StandInWalkers).
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/Widget.h"
#include "engine/demo/StandInEffects.h"

class StandInWalkers;

class StandInGameScreen : public Kelm::Widget, public Kelm::ButtonListener {
public:
    enum ControlId { kBackButton = 1 };
    // Windows key code of Escape, as the input manager reports it.
    static const int kEscapeKey = 27;

    StandInGameScreen();
    ~StandInGameScreen() override;

    void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) override;
    void OnScreenActivated() override;
    void Update(float step) override;
    void Draw(Kelm::Graphics* g) override;
    // The effects, over the controls.
    void DrawOverlay(Kelm::Graphics* g) override;
    void KeyDown(int key) override;

    using Kelm::ButtonListener::ButtonPress;
    void ButtonPress(int id, int button, int clicks) override;
    void ButtonDepress(int id, int button) override;

    Kelm::ButtonEx* GetBackButton() { return mBackButton.get(); }
    StandInWalkers& GetWalkers() { return *mWalkers; }
    StandInEffects& GetEffects() { return mEffects; }

private:
    // Pops this screen, once, when it is the top screen.
    void GoBack();

    boost::shared_ptr<Kelm::ButtonEx> mBackButton;
    boost::shared_ptr<StandInWalkers> mWalkers;
    bool mLeaving = false;
    StandInEffects mEffects;
};
