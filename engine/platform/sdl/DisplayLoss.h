#pragma once
// The X server going away under the running game (a logout, a killed or crashed
// server). Xlib reports a broken connection to one handler per process and ends
// the process with exit() when that handler returns; exit() then ran the
// destructors of static objects while the game's threads still ran. The handler
// installed here saves instead what the normal shutdown would (the window and
// application settings and the current player, each file written once) without
// touching the display, a screen or a thread, and leaves with _exit and its own
// exit code, whatever screen was up.

namespace Kelm {

// The exit code of a run whose display went away.
const int kExitDisplayLost = 3;

// The longest the saves may take before the process leaves all the same (a lock
// another thread never lets go of must not keep a game without a display running).
const unsigned kDisplayLostSaveSeconds = 10;

// Installs the handler on Xlib, when SDL's video runs on X11 (nothing on other
// drivers). Called once SDL's video has started, so that SDL's own set-up cannot
// replace it. Only the process that installed it saves: a copy made by fork()
// (a box shown in a child) leaves at once with the same code.
void InstallDisplayLossHandler();

}  // namespace Kelm
