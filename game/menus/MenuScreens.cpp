#include "game/menus/MenuScreens.h"

#include "game/framework/ScreenTable.h"
#include "game/menus/MenuCredits.h"
#include "game/menus/MenuCutscene.h"
#include "game/menus/MenuInGame.h"
#include "game/menus/MenuSelectLevel.h"
#include "game/menus/MenuSummaryDialog.h"

void RegisterMenuScreens() {
    SetScreenFactory(EMenuId::ID_SELECT_LEVEL, &TMenuSelectLevel::Create);
    SetScreenFactory(EMenuId::ID_CUTSCENE, &TMenuCutscene::Create);
    SetScreenFactory(EMenuId::ID_CREDITS, &TMenuCredits::Create);
    // The briefing and the summary: one class, two layouts.
    SetScreenFactory(EMenuId::ID_BREIFING, &TMenuSummaryDialog::Create);
    SetScreenFactory(EMenuId::ID_SUMMARY, &TMenuSummaryDialog::Create);
    SetScreenFactory(EMenuId::ID_IN_GAME, &TMenuInGame::Create);
}
