#include "game/menus/MenuScreens.h"

#include "game/framework/ScreenTable.h"
#include "game/menus/MenuSettingsDialog.h"

void RegisterMenuScreens() {
    SetScreenFactory(EMenuId::ID_SETTINGS_DIALOG, &TMenuSettingsDialog::Create);
}
