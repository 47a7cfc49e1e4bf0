#pragma once
// The in-game menu (row 4), opened over a running game (Escape in a game
// screen). The application's sound and music are muted from the menu's making
// to its end, however it closes; Retry restarts the level when the game can.
// Its other buttons act through their layout targets; one whose target leaves
// a day under way for another screen asks first, as quitting does.
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "game/framework/MenuBase.h"

class TApplication;

class TMenuInGame : public TMenuBase {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
    // Unmutes the application it muted.
    ~TMenuInGame() override;

    // The base's, then a counted mute of the application's sound and music.
    bool Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
              const std::string& layout) override;
    // The base's; "RetryButton" is enabled exactly when the current game can
    // retry. Over such a game (a day that leaving throws away) the buttons
    // that lead to another screen keep their target here until the player
    // says yes to leaving.
    void LoadLayout() override;
    void OnButtonClick(const TButtonPtr& button) override;
    // Escape closes the menu while the screen manager is initialised.
    void OnKey(int key) override;

private:
    // Asks "Do you really want to leave the hotel?"; yes shows the target.
    void AskToLeave(const TButtonPtr& button, const std::string& target);

    boost::weak_ptr<TApplication> mMuted;
    std::map<std::string, std::string> mLeaveTargets;  // button name to its held target
};
