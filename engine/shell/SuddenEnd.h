#pragma once
// What the saves at a sudden end (the display went away, engine/platform/sdl/
// DisplayLoss.h) did with each file, and the words the stderr line says them in.
#include <string>

namespace Kelm {

// What a save at a sudden end (the display went away) did with a file.
enum class SuddenSave {
    Nothing,           // there was nothing to write (no current player, no application)
    Saved,             // written whole now
    Failed,            // the write failed; the file before it is left
    ByShutdown,        // the shutdown under way had written it already
    FailedByShutdown,  // the shutdown under way could not write it; the file before it is left
};
struct SuddenEndSaves {
    SuddenSave settings = SuddenSave::Nothing;  // the settings, the window's among them
    SuddenSave player = SuddenSave::Nothing;    // the current player
};
// What was saved, in words for a stderr line ("the settings and the current
// player are saved"); it never claims a write that failed or did not happen.
std::string DescribeSuddenEndSaves(const SuddenEndSaves& saves);
// The settings as a shutdown left them, by the settings store's last write:
// ByShutdown, FailedByShutdown, or Nothing when none was made.
SuddenSave SettingsSavedByShutdown();

}  // namespace Kelm
