#include "game/app/GameApplication.h"

#include "engine/demo/StandInLoadingScreen.h"
#include "engine/demo/StandInResources.h"
#include "engine/demo/StandInScreen.h"
#include "engine/platform/sdl/SdlServices.h"
#include "game/model/Application.h"

namespace {

const unsigned kErrorIcon = 16;

TApplication::InterimScreens StandInScreens() {
    TApplication::InterimScreens screens;
    screens.createFirstScreen = []() { return boost::shared_ptr<Kelm::Widget>(new StandInScreen); };
    screens.createLoadingScreen = [](bool) { return boost::shared_ptr<Kelm::Widget>(new StandInLoadingScreen); };
    screens.loadingDone = [](const boost::shared_ptr<Kelm::Widget>& loading) {
        if (StandInLoadingScreen* screen = dynamic_cast<StandInLoadingScreen*>(loading.get())) screen->SetLoadingDone();
    };
    screens.atlasSets.push_back(kAtlasSetTitle);
    return screens;
}

// No window exists yet: the box has no owner.
void ShowErrorBox(const std::string& text, const std::string& caption) {
    Kelm::ShowMessageBox(nullptr, text, caption, kErrorIcon);
}

bool OpenUrl(const std::string& url) { return Kelm::OpenWithShell(url); }

}  // namespace

void CreateApplication(boost::shared_ptr<Kelm::KelmAppBase>& out) {
    TApplication::PlatformHooks hooks;
    hooks.showError = &ShowErrorBox;
    hooks.openUrl = &OpenUrl;
    TApplication::SetPlatformHooks(hooks);
    const boost::shared_ptr<TApplication> app = TApplication::Create();
    if (app) app->SetInterimScreens(StandInScreens());
    out = app;
}
