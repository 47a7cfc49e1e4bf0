/*
 * Fills the screen table by tying menu ids to the static Create functions that build their
 * screens. No screen is made here: only function addresses are handed over, so the order of the
 * calls does not matter. A new screen of this folder needs its header included above and a call in
 * this function.
 */
#include "game/menus/MenuScreens.h"

#include "game/framework/ScreenTable.h"
#include "game/menus/MenuChooseProfile.h"
#include "game/menus/MenuCreateProfileDialog.h"
#include "game/menus/MenuCredits.h"
#include "game/menus/MenuCutscene.h"
#include "game/menus/MenuDialogs.h"
#include "game/menus/MenuInGame.h"
#include "game/menus/MenuIntro.h"
#include "game/menus/MenuLoading.h"
#include "game/menus/MenuMain.h"
#include "game/menus/MenuSelectLevel.h"
#include "game/menus/MenuSettingsDialog.h"
#include "game/menus/MenuSummaryDialog.h"
#include "game/menus/MenuUpgradeDialog.h"

void RegisterMenuScreens() {
    SetScreenFactory(EMenuId::ID_SELECT_LEVEL, &TMenuSelectLevel::Create);
    SetScreenFactory(EMenuId::ID_CUTSCENE, &TMenuCutscene::Create);
    SetScreenFactory(EMenuId::ID_CREDITS, &TMenuCredits::Create);
    // The briefing and the summary: one class, two layouts.
    SetScreenFactory(EMenuId::ID_BREIFING, &TMenuSummaryDialog::Create);
    SetScreenFactory(EMenuId::ID_SUMMARY, &TMenuSummaryDialog::Create);
    SetScreenFactory(EMenuId::ID_IN_GAME, &TMenuInGame::Create);
    // The front door.
    SetScreenFactory(EMenuId::ID_INTRO, &TMenuIntro::Create);
    SetScreenFactory(EMenuId::ID_LOADING, &TMenuLoading::Create);
    SetScreenFactory(EMenuId::ID_MAIN, &TMenuMain::Create);
    SetScreenFactory(EMenuId::ID_CHOOSE_PROFILE, &TMenuChooseProfile::Create);
    // TMenuMain casts the screen it opens under this id to TMenuCreateProfileDialog to tell it
    // that no profile exists. A factory for an unrelated class would make that step drop out
    // silently.
    SetScreenFactory(EMenuId::ID_CREATE_PROFILE, &TMenuCreateProfileDialog::Create);
    SetScreenFactory(EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG, &TMenuChooseDifficultyDialog::Create);
    // The main menu relies on this class too: it sets the text of its notice through a cast to
    // TMenuConfirmDialog.
    SetScreenFactory(EMenuId::ID_CONFIRM_DIALOG, &TMenuConfirmDialog::Create);
    SetScreenFactory(EMenuId::ID_EXIT_DIALOG, &TMenuExitDialog::Create);
    SetScreenFactory(EMenuId::ID_SKIP_TUTORIAL_DIALOG, &TMenuSkipTutorialDialog::Create);
    SetScreenFactory(EMenuId::ID_TRY_EXPERT_MODE_DIALOG, &TMenuTryExpertModeDialog::Create);
    SetScreenFactory(EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG, &TMenuReportProfileCorruptionDialog::Create);
    SetScreenFactory(EMenuId::ID_SETTINGS_DIALOG, &TMenuSettingsDialog::Create);
    SetScreenFactory(EMenuId::ID_UPGRADE_DIALOG, &TMenuUpgradeDialog::Create);
}
