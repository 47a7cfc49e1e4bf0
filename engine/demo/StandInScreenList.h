#pragma once
// Screens that layers above the engine add to the showcase: each has a name,
// which "screen=NAME" on the command line opens at once over the title screen,
// and a label for its button on the title screen. The engine never names them.
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace Kelm {
class Widget;
}

struct StandInExtraScreen {
    std::string name;
    std::wstring label;
    // Makes a fresh screen each time it is opened; empty pointer: nothing opens.
    boost::function<boost::shared_ptr<Kelm::Widget>()> create;
};

// Adds a screen, or replaces the one of that name. Call before the run starts.
void RegisterStandInScreen(const StandInExtraScreen& screen);
// In registration order.
const std::vector<StandInExtraScreen>& GetStandInScreens();
// Null when no screen has that name.
const StandInExtraScreen* FindStandInScreen(const std::string& name);
// Empties the list (tests).
void ClearStandInScreens();
