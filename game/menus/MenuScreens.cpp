#include "game/menus/MenuScreens.h"

#include "game/framework/ScreenTable.h"
#include "game/menus/MenuChooseProfile.h"
#include "game/menus/MenuCreateProfileDialog.h"
#include "game/menus/MenuDialogs.h"
#include "game/menus/MenuIntro.h"
#include "game/menus/MenuLoading.h"
#include "game/menus/MenuMain.h"

void RegisterMenuScreens() {
    using namespace EMenuId;
    SetScreenFactory(ID_INTRO, &TMenuIntro::Create);
    SetScreenFactory(ID_LOADING, &TMenuLoading::Create);
    SetScreenFactory(ID_MAIN, &TMenuMain::Create);
    SetScreenFactory(ID_CHOOSE_PROFILE, &TMenuChooseProfile::Create);
    SetScreenFactory(ID_CREATE_PROFILE, &TMenuCreateProfileDialog::Create);
    SetScreenFactory(ID_CHOOSE_DIFFICULTY_DIALOG, &TMenuChooseDifficultyDialog::Create);
    SetScreenFactory(ID_CONFIRM_DIALOG, &TMenuConfirmDialog::Create);
    SetScreenFactory(ID_EXIT_DIALOG, &TMenuExitDialog::Create);
    SetScreenFactory(ID_SKIP_TUTORIAL_DIALOG, &TMenuSkipTutorialDialog::Create);
    SetScreenFactory(ID_TRY_EXPERT_MODE_DIALOG, &TMenuTryExpertModeDialog::Create);
    SetScreenFactory(ID_REPORT_PROFILE_CORRUPTION_DIALOG, &TMenuReportProfileCorruptionDialog::Create);
}
