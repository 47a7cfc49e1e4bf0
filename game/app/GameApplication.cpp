/*
 * Connects the game to the platform: it installs the hooks for messages, addresses and questions,
 * registers the screens and starts the system loop. RunGame hands CreateApplication to the system
 * as its factory, and that function sets everything up before it creates the application.
 */
#include "game/app/GameApplication.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/platform/sdl/ProgramArguments.h"
#include "engine/platform/sdl/SdlServices.h"
#include "engine/platform/sdl/SdlSystem.h"
#include "game/boardinghouse/BoardingHouseGame.h"
#include "game/framework/MenuManager.h"
#include "game/framework/ScreenTable.h"
#include "game/hotel/HotelGame.h"
#include "game/menus/MenuDialogs.h"
#include "game/menus/MenuIntro.h"
#include "game/menus/MenuScreens.h"
#include "game/model/Application.h"

namespace {

const unsigned kErrorIcon = 16;

// No window exists yet: the box has no owner.
void ShowErrorBox(const std::string& text, const std::string& caption) {
    Kelm::ShowMessageBox(nullptr, text, caption, kErrorIcon);
}

bool OpenUrl(const std::string& url) { return Kelm::OpenWithShell(url); }

// The shell hands addresses to xdg-open: without it on the path nothing opens.
bool CanOpenUrl() {
    // A missing PATH is read as an empty one, since a stream can't be built from a null pointer.
    // Empty entries between colons are skipped.
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((folder + "/xdg-open").c_str(), X_OK) == 0) return true;
    return false;
}

// The game's questions in its own confirmation dialog, over whatever is shown.
bool AskInGameDialog(TApplication& app, const std::wstring& title, const std::wstring& message,
                     const std::wstring& accept, const std::wstring& cancel, const boost::function<void()>& onAccept) {
    const boost::shared_ptr<TMenuManager> manager = app.GetMenuManager();
    if (!manager) return false;
    manager->OpenScreenOnTop(EMenuId::ID_CONFIRM_DIALOG);
    const boost::shared_ptr<TMenuConfirmDialog> dialog =
        boost::dynamic_pointer_cast<TMenuConfirmDialog>(manager->GetTopScreen());
    if (!dialog) return false;
    dialog->SetQuestion(title, message, accept, cancel);
    dialog->SetYesCallback(onAccept);
    return true;
}

}  // namespace

void CreateApplication(boost::shared_ptr<Kelm::KelmAppBase>& out) {
    TApplication::PlatformHooks hooks;
    hooks.showError = &ShowErrorBox;
    hooks.openUrl = &OpenUrl;
    hooks.canOpenUrl = &CanOpenUrl;
    hooks.askQuestion = &AskInGameDialog;
    // Hooks and factories are in place before Create, so the application already finds them while
    // it is being built.
    TApplication::SetPlatformHooks(hooks);
    TApplication::SetIntroPictureLister(&TMenuIntro::ListSlidePictureFiles);
    RegisterMenuScreens();
    SetScreenFactory(EMenuId::ID_HOTEL_GAME, &THotelGame::Create);
    SetScreenFactory(EMenuId::ID_BOARDING_HOUSE_GAME, &TBoardingHouseGame::Create);
    const boost::shared_ptr<TApplication> app = TApplication::Create();
    out = app;
}

int RunGame(int argc, char** argv) {
    const std::string commandLine = Kelm::JoinProgramArguments(argc, argv);
    // The array holds a pointer into commandLine, which must stay alive and unchanged during
    // RunSystemMain. The joined arguments count as one, hence the 1.
    const char* const arguments[] = {commandLine.c_str()};
    Kelm::System::SetApplicationFactory(&CreateApplication);
    return Kelm::RunSystemMain(1, arguments, 1);
}
