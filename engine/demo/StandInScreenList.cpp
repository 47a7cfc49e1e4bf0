/*
 * Keeps the added screens in one program-wide list, made on first use, so a registration may even
 * come from another file's static initialiser.
 */
#include "engine/demo/StandInScreenList.h"

namespace {

std::vector<StandInExtraScreen>& Screens() {
    static std::vector<StandInExtraScreen> screens;
    return screens;
}

}  // namespace

void RegisterStandInScreen(const StandInExtraScreen& screen) {
    for (StandInExtraScreen& known : Screens()) {
        if (known.name == screen.name) {
            // A replaced screen keeps its place in the order.
            known = screen;
            return;
        }
    }
    // Growing the list may move its entries, so a pointer from FindStandInScreen must not be kept
    // across a registration.
    Screens().push_back(screen);
}

const std::vector<StandInExtraScreen>& GetStandInScreens() { return Screens(); }

const StandInExtraScreen* FindStandInScreen(const std::string& name) {
    for (const StandInExtraScreen& known : Screens())
        if (known.name == name) return &known;
    return nullptr;
}

void ClearStandInScreens() { Screens().clear(); }
