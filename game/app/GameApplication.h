#pragma once
// The game's application factory for the engine main: the application of
// game/model/Application.h with the platform's message box and URL opener, and
// the menu screens of game/menus handed to their rows of the screen table.
#include <boost/shared_ptr.hpp>

namespace Kelm {
class KelmAppBase;
}

// Empty (after the error box) when "./game.ini" names no title.
void CreateApplication(boost::shared_ptr<Kelm::KelmAppBase>& out);

// The whole program from main(): the game on the command line's words; the exit code.
int RunGame(int argc, char** argv);
