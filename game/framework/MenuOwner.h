#pragma once
// What the menu framework needs of the application that owns it. The game's
// application (a layer above the framework) implements it; tests use a fake.
// Screens and the manager hold it weakly and lock it for every call.
#include <string>

#include <boost/shared_ptr.hpp>

#include "game/framework/MenuIds.h"

namespace Kelm {
class Widget;
}

class TApplication;
class TMenuManager;

class IMenuOwner {
public:
    virtual ~IMenuOwner() = default;

    // The screen that the code -3 ("ID_NEXT") opens.
    virtual EMenuId::TYPE GetNextScreen() = 0;
    virtual void SetNextScreen(EMenuId::TYPE screen) = 0;
    // Set while a level is restarted: no pre-level cutscene then.
    virtual bool IsRetry() = 0;
    // The current level's pre-level cutscene file; empty when it has none.
    virtual std::string GetLevelCutscenePath() = 0;
    // Quits, or opens the exit dialog, as the title wants.
    virtual void RequestClose() = 0;
    // Both are deferred to the start of the application's next update.
    virtual void AddScreen(const boost::shared_ptr<Kelm::Widget>& screen, int layer) = 0;
    virtual void RemoveScreen(Kelm::Widget* screen) = 0;
    virtual void SetScreenVisible(Kelm::Widget* screen, bool visible) = 0;
    virtual boost::shared_ptr<TMenuManager> GetMenuManager() = 0;
    // A sound resource played once; an unknown id plays nothing.
    virtual void PlaySound(const std::string& soundId) = 0;
    // The game's application itself (it answers this), for the model code that
    // passes it on; none for other owners.
    virtual TApplication* GetGameApplication() { return nullptr; }
};
