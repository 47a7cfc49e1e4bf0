#pragma once
// The menu owner of game screens opened in the engine's showcase: there is no
// game application and no screen manager there, so screens come and go through
// the engine's application and sounds play through it.
#include "game/framework/MenuOwner.h"

class TShowcaseOwner : public IMenuOwner {
public:
    EMenuId::TYPE GetNextScreen() override { return mNext; }
    void SetNextScreen(EMenuId::TYPE screen) override { mNext = screen; }
    bool IsRetry() override { return false; }
    std::string GetLevelCutscenePath() override { return std::string(); }
    // Leaves the showcase.
    void RequestClose() override;
    void AddScreen(const boost::shared_ptr<Kelm::Widget>& screen, int layer) override;
    void RemoveScreen(Kelm::Widget* screen) override;
    void SetScreenVisible(Kelm::Widget* screen, bool visible) override;
    boost::shared_ptr<TMenuManager> GetMenuManager() override { return boost::shared_ptr<TMenuManager>(); }
    void PlaySound(const std::string& soundId) override;

private:
    EMenuId::TYPE mNext = EMenuId::ID_NONE;
};
