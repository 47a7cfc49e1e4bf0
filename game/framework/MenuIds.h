#pragma once
// Screen indices of the screen table and the command codes of the screen manager.

namespace EMenuId {
enum TYPE : int {
    ID_CLOSE = -4,  // the application's close request
    ID_NEXT = -3,   // the application's pending screen
    ID_BACK = -2,
    ID_NONE = -1,
    ID_MAIN = 0,
    ID_CHOOSE_PROFILE = 1,
    ID_SETTINGS_DIALOG = 2,
    ID_EXIT_DIALOG = 3,
    ID_IN_GAME = 4,
    ID_BREIFING = 5,
    ID_SUMMARY = 7,
    ID_SELECT_LEVEL = 8,
    ID_CREDITS = 9,
    ID_CREATE_PROFILE = 10,
    ID_CUTSCENE = 12,
    ID_CONFIRM_DIALOG = 13,
    ID_UPGRADE_DIALOG = 14,
    ID_BOARDING_HOUSE_GAME = 15,
    ID_HOTEL_GAME = 16,
    ID_INTRO = 17,
    ID_LOADING = 18,
    ID_SKIP_TUTORIAL_DIALOG = 19,
    ID_CHOOSE_DIFFICULTY_DIALOG = 20,
    ID_TRY_EXPERT_MODE_DIALOG = 21,
    ID_REPORT_PROFILE_CORRUPTION_DIALOG = 22,
};
}  // namespace EMenuId
