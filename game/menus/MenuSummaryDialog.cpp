/*
 * Builds the dialog through MakeScreen and passes each frame's step first to the dialog itself,
 * then to the screen that owns the current game.
 */
#include "game/menus/MenuSummaryDialog.h"

#include "game/menus/MakeScreen.h"
#include "game/model/Application.h"
#include "game/model/GameBase.h"
#include "game/model/IGame.h"

boost::shared_ptr<TMenuBase> TMenuSummaryDialog::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                        const std::string& layout) {
    return MakeScreen<TMenuSummaryDialog>(owner, layout);
}

void TMenuSummaryDialog::Update(float dt) {
    // The game's update may close this dialog.
    const boost::shared_ptr<TMenuBase> keep = GetSelf();
    TMenuBase::Update(dt);
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    const boost::shared_ptr<IGame> game = app ? app->GetCurrentGame() : boost::shared_ptr<IGame>();
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>();
    // Were the game's owner this very dialog, the call would come straight back into this method
    // and never end.
    if (screen && static_cast<TMenuBase*>(screen.get()) != this) screen->Update(dt);
}
