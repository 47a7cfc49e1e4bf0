#pragma once
// The briefing (row 5) and the summary (row 7): dialogs over the running hotel
// game whose layouts the game fills itself. While one is up the widget tree
// updates the dialog, not the covered game screen, so the dialog hands every
// frame's time on to the game screen and the level keeps moving under it.
#include <string>

#include <boost/shared_ptr.hpp>

#include "game/framework/MenuBase.h"

class TMenuSummaryDialog : public TMenuBase {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);

    // The screen's own update, then the current game's screen with the same
    // step; nothing more without a current game or game screen.
    void Update(float dt) override;
};
