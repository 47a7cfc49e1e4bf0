#include "game/menus/MenuScreens.h"

#include "game/framework/ScreenTable.h"
#include "game/menus/MenuSettingsDialog.h"
#include "game/menus/MenuUpgradeDialog.h"

void RegisterMenuScreens() {
    SetScreenFactory(EMenuId::ID_SETTINGS_DIALOG, &TMenuSettingsDialog::Create);
    SetScreenFactory(EMenuId::ID_UPGRADE_DIALOG, &TMenuUpgradeDialog::Create);
}
