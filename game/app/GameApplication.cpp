#include "game/app/GameApplication.h"

#include "engine/platform/sdl/SdlServices.h"
#include "game/boardinghouse/BoardingHouseGame.h"
#include "game/framework/ScreenTable.h"
#include "game/hotel/HotelGame.h"
#include "game/menus/MenuScreens.h"
#include "game/model/Application.h"

namespace {

const unsigned kErrorIcon = 16;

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
    RegisterMenuScreens();
    SetScreenFactory(EMenuId::ID_HOTEL_GAME, &THotelGame::Create);
    SetScreenFactory(EMenuId::ID_BOARDING_HOUSE_GAME, &TBoardingHouseGame::Create);
    const boost::shared_ptr<TApplication> app = TApplication::Create();
    out = app;
}
