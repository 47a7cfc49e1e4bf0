#include "game/menus/MenuScreens.h"

#include "game/framework/ScreenTable.h"
#include "game/menus/MenuSelectLevel.h"

void RegisterMenuScreens() {
    SetScreenFactory(EMenuId::ID_SELECT_LEVEL, &TMenuSelectLevel::Create);
}
