#pragma once
// The platform object on SDL, and the entry into the program.
#include "engine/shell/System.h"

namespace Kelm {

class SdlSystem : public System {
public:
    SdlSystem() = default;
    ~SdlSystem() override;

    // Services, input, cursors, main loop, music and sound, and the renderer the
    // command line chose. Termination signals from here on quit on the main thread.
    void InitPlatform() override;
    // The normal shutdown, then SDL itself.
    void Shutdown() override;
};

// The program-wide platform object, made on first use and installed as the
// instance; it lives until the process ends.
System& GetSystemSingleton();

// Runs the program: count is 1 and the one argument the whole command line after
// the program name. Returns the exit code. An error that escapes start-up or the
// frame loop is shown (message box and stderr), the program is shut down and the
// result is 1.
int RunSystemMain(int count, const char* const* arguments, int profileNumber);

}  // namespace Kelm
