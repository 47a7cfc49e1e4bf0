#pragma once
// What the menu screens share: reaching the screen manager, the profile
// manager and the current game profile through a screen's application, closing
// a dialog, Escape's condition, layout objects by path.
#include <string>

#include <boost/shared_ptr.hpp>

#include "game/framework/MenuBase.h"

namespace Kelm {
class Clip;
}
class TGameProfile;
class TMenuManager;
class TProfileManager;

boost::shared_ptr<TMenuManager> MenuManagerOf(const TMenuBase& screen);
boost::shared_ptr<TProfileManager> ProfilesOf(const TMenuBase& screen);
// Empty without an application, a profile manager or a current profile.
boost::shared_ptr<TGameProfile> GameProfileOf(const TMenuBase& screen);
// The application's game mode (the title index); -1 without one.
int GameModeOf(const TMenuBase& screen);
// The current profile's name; empty without one.
std::wstring CurrentProfileName(const TMenuBase& screen);
// Removes the topmost overlay, the dialog itself ("back" on top).
void CloseDialog(const TMenuBase& screen);
// Escape (27) while the screen manager is initialised.
bool IsActiveEscape(const TMenuBase& screen, int key);
// The same, for the main menu and the exit dialog: the manager's Escape flag set too.
bool IsActiveLeavingEscape(const TMenuBase& screen, int key);
// The object at the dotted path below the layout root; empty when missing.
boost::shared_ptr<Kelm::Clip> LayoutObject(const TMenuBase& screen, const std::string& path);
// The text of an id from the text tables; the id itself when none has it.
std::wstring MenuText(const std::string& id);

