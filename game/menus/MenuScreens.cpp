#include "game/menus/MenuScreens.h"

#include "game/framework/ScreenTable.h"
#include "game/menus/MenuCutscene.h"
#include "game/menus/MenuSelectLevel.h"

void RegisterMenuScreens() {
    SetScreenFactory(EMenuId::ID_SELECT_LEVEL, &TMenuSelectLevel::Create);
    SetScreenFactory(EMenuId::ID_CUTSCENE, &TMenuCutscene::Create);
}
