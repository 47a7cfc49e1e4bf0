#include "game/menus/MenuInGame.h"

#include "game/framework/MenuManager.h"
#include "game/menus/MakeScreen.h"
#include "game/model/Application.h"
#include "game/model/IGame.h"

boost::shared_ptr<TMenuBase> TMenuInGame::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                 const std::string& layout) {
    return MakeScreen<TMenuInGame>(owner, layout);
}

TMenuInGame::~TMenuInGame() {
    if (const boost::shared_ptr<TApplication> app = mMuted.lock()) app->Unmute(true);
}

bool TMenuInGame::Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
                       const std::string& layout) {
    if (!TMenuBase::Init(self, owner, layout)) return false;
    // Init may run again on the same menu: it mutes once.
    if (mMuted.expired())
        if (const boost::shared_ptr<TApplication> app = GetOwnerApplication()) {
            app->Mute(true);
            mMuted = app;
        }
    return true;
}

void TMenuInGame::LoadLayout() {
    TMenuBase::LoadLayout();
    const TButtonPtr retry = FindButton("RetryButton");
    if (!retry) return;
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    const boost::shared_ptr<IGame> game = app ? app->GetCurrentGame() : boost::shared_ptr<IGame>();
    retry->SetEnabled(game && game->CanRetry());
}

void TMenuInGame::OnButtonClick(const TButtonPtr& button) {
    if (!button || button->mName != "RetryButton") return;
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (const boost::shared_ptr<IGame> game = app ? app->GetCurrentGame() : boost::shared_ptr<IGame>()) game->Retry();
}

void TMenuInGame::OnKey(int key) {
    if (key != 27) return;
    const boost::shared_ptr<IMenuOwner> owner = GetApplication();
    const boost::shared_ptr<TMenuManager> manager = owner ? owner->GetMenuManager() : boost::shared_ptr<TMenuManager>();
    if (manager && manager->IsInitialised()) manager->OpenScreenOnTop(EMenuId::ID_BACK);
}
