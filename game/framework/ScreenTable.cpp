/*
 * Keeps the screens' fixed properties in gRows and finds a row by walking it. The pointers handed
 * out lead into the table itself, so they stay valid for the whole run and show a factory that was
 * replaced later. The menu manager reads a row's flags to decide what is swept from its stack and
 * what is hidden, and calls the row's factory to make the screen. Rows start with the plain
 * factory until SetScreenFactory puts in another.
 */
#include "game/framework/ScreenTable.h"

#include <cstring>

#include "game/framework/MenuBase.h"

namespace {

// Until a screen class exists its row shows the layout on a plain screen.
boost::shared_ptr<TMenuBase> CreatePlainScreen(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout) {
    return TMenuBase::Create(owner, layout);
}

// The three flags are cutscene, transient and hidesBelow, in that order. The compiler does not
// notice two of them swapped, so check the order when adding a row.
ScreenDescriptor Row(EMenuId::TYPE index, const char* id, const char* layout, bool cutscene, bool transient,
                     bool hidesBelow) {
    return ScreenDescriptor{index, id, layout, cutscene, transient, hidesBelow, ScreenFactory(&CreatePlainScreen)};
}

using namespace EMenuId;

// Built before main runs; only SetScreenFactory changes it, at start-up.
ScreenDescriptor gRows[] = {
    Row(ID_MAIN, "ID_MAIN", "properties/menu/MenuMain.xml", false, false, false),
    Row(ID_CHOOSE_PROFILE, "ID_CHOOSE_PROFILE", "properties/menu/MenuChooseProfile.xml", false, false, true),
    Row(ID_SETTINGS_DIALOG, "ID_SETTINGS_DIALOG", "properties/menu/MenuSettingsDialog.xml", false, false, false),
    Row(ID_EXIT_DIALOG, "ID_EXIT_DIALOG", "properties/menu/MenuExitDialog.xml", false, false, false),
    Row(ID_IN_GAME, "ID_IN_GAME", "properties/menu/MenuInGame.xml", false, false, false),
    Row(ID_BREIFING, "ID_BREIFING", "properties/menu/MenuBriefing.xml", false, false, false),
    Row(ID_SUMMARY, "ID_SUMMARY", "properties/menu/MenuSummary.xml", false, false, false),
    Row(ID_SELECT_LEVEL, "ID_SELECT_LEVEL", "properties/menu/MenuSelectLevel.xml", false, false, false),
    Row(ID_CREDITS, "ID_CREDITS", "properties/menu/MenuCredits.xml", false, false, true),
    Row(ID_CREATE_PROFILE, "ID_CREATE_PROFILE", "properties/menu/MenuCreateProfileDialog.xml", false, false, false),
    Row(ID_CONFIRM_DIALOG, "ID_CONFIRM_DIALOG", "properties/menu/MenuConfirmDialog.xml", false, false, false),
    Row(ID_UPGRADE_DIALOG, "ID_UPGRADE_DIALOG", "properties/menu/MenuUpgradeDialog.xml", false, false, false),
    Row(ID_INTRO, "ID_INTRO", "properties/menu/MenuIntro.xml", false, false, false),
    Row(ID_LOADING, "ID_LOADING", "properties/menu/MenuLoading.xml", false, false, true),
    Row(ID_SKIP_TUTORIAL_DIALOG, "ID_SKIP_TUTORIAL_DIALOG", "properties/menu/MenuSkipTutorialDialog.xml", false,
        true, false),
    Row(ID_CHOOSE_DIFFICULTY_DIALOG, "ID_CHOOSE_DIFFICULTY_DIALOG",
        "properties/menu/MenuChooseDifficultyDialog.xml", false, true, false),
    Row(ID_TRY_EXPERT_MODE_DIALOG, "ID_TRY_EXPERT_MODE_DIALOG", "properties/menu/MenuTryExpertModeDialog.xml",
        false, true, false),
    Row(ID_REPORT_PROFILE_CORRUPTION_DIALOG, "ID_REPORT_PROFILE_CORRUPTION_DIALOG",
        "properties/menu/MenuReportProfileCorruptionDialog.xml", false, true, false),
    Row(ID_CUTSCENE, "ID_CUTSCENE", "", false, true, false),
    Row(ID_HOTEL_GAME, "ID_HOTEL_GAME", "", true, true, false),
    Row(ID_BOARDING_HOUSE_GAME, "ID_BOARDING_HOUSE_GAME", "", false, true, false),
};

// Taken from the array, so a new row is counted without a change here.
const int kRowCount = static_cast<int>(sizeof(gRows) / sizeof(gRows[0]));

}  // namespace

const char* const kShadowNames[kShadowNameCount] = {
    "Shadow",    "ShadowLeft",    "ShadowRight",      "ShadowBottom",     "ShadowTop",
    "ShadowLeftTop", "ShadowLeftBottom", "ShadowRightTop", "ShadowRightBottom",
};

// An index is not a place in the array: ID_CONFIRM_DIALOG is 13 but stands at place 10. Command
// codes such as -2 match no row and give null.
const ScreenDescriptor* FindScreenDescriptor(int index) {
    for (const ScreenDescriptor& row : gRows)
        if (row.index == index) return &row;
    return nullptr;
}

// Case counts, and the first of two rows with equal ids would hide the second.
const ScreenDescriptor* FindScreenDescriptorById(const std::string& id) {
    for (const ScreenDescriptor& row : gRows)
        if (id == row.id) return &row;
    return nullptr;
}

bool IsGameScreen(int index) {
    const ScreenDescriptor* row = FindScreenDescriptor(index);
    if (row == nullptr) return false;
    // "ID_HOTEL_GAME" has 13 characters, so the comparison starts at 8 and meets "_GAME". Only the
    // text decides: "ID_IN_GAME" passes too, which is why the manager also asks for
    // playsLevelCutscene.
    const size_t length = std::strlen(row->id);
    return length >= 5 && std::strcmp(row->id + length - 5, "_GAME") == 0;
}

// An index without a row is not transient, so the manager's sweep stops at it.
bool IsTransientScreen(int index) {
    const ScreenDescriptor* row = FindScreenDescriptor(index);
    return row != nullptr && row->transient;
}

const ScreenDescriptor* GetScreenTable(int& count) {
    count = kRowCount;
    return gRows;
}

bool SetScreenFactory(int index, const ScreenFactory& factory) {
    for (ScreenDescriptor& row : gRows)
        if (row.index == index) {
            // Takes effect with the next screen made from the row; one already open stays as it
            // is.
            row.factory = factory;
            return true;
        }
    return false;
}
