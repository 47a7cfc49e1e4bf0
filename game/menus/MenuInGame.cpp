#include "game/menus/MenuInGame.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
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
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    const boost::shared_ptr<IGame> game = app ? app->GetCurrentGame() : boost::shared_ptr<IGame>();
    const bool dayUnderWay = game && game->CanRetry();
    if (const TButtonPtr retry = FindButton("RetryButton")) retry->SetEnabled(dayUnderWay);
    if (!dayUnderWay) return;
    // Map and Main menu threw the day away at a click, where quitting asks.
    mLeaveTargets.clear();
    for (const TButtonPtr& button : GetButtons()) {
        if (!button || button->mName == "RetryButton") continue;
        const std::string& next = button->mNext;
        if (next.empty() || next == "ID_BACK" || next == "ID_HOTEL_GAME") continue;
        mLeaveTargets[button->mName] = next;
        button->mNext.clear();
    }
}

void TMenuInGame::OnButtonClick(const TButtonPtr& button) {
    if (!button) return;
    const auto leave = mLeaveTargets.find(button->mName);
    if (leave != mLeaveTargets.end()) {
        AskToLeave(button, leave->second);
        return;
    }
    if (button->mName != "RetryButton") return;
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (const boost::shared_ptr<IGame> game = app ? app->GetCurrentGame() : boost::shared_ptr<IGame>()) game->Retry();
}

void TMenuInGame::AskToLeave(const TButtonPtr& button, const std::string& target) {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (!app) return;
    // The question is headed by the button's own word ("Main menu", "Map").
    std::string title;
    if (const boost::shared_ptr<Kelm::Scene> layout = GetLayoutScene())
        if (const boost::shared_ptr<Kelm::sVar> vars = layout->GetVariable(button->mName))
            vars->GetString("text", title, "");
    const boost::weak_ptr<TApplication> weakApp = app;
    app->AskQuestion(title, "MENU_LEAVE_CONFIRM", "COMMON_YES", "COMMON_NO", [weakApp, target]() {
        const boost::shared_ptr<TApplication> alive = weakApp.lock();
        if (const boost::shared_ptr<TMenuManager> manager = alive ? alive->GetMenuManager() : nullptr)
            manager->ShowScreen(target);
    });
}

void TMenuInGame::OnKey(int key) {
    if (key != 27) return;
    const boost::shared_ptr<IMenuOwner> owner = GetApplication();
    const boost::shared_ptr<TMenuManager> manager = owner ? owner->GetMenuManager() : boost::shared_ptr<TMenuManager>();
    if (manager && manager->IsInitialised()) manager->OpenScreenOnTop(EMenuId::ID_BACK);
}
