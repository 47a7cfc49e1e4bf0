// build/bin/kelmdemo: the engine's showcase with the game's model showcase added.
#include "engine/demo/StandInApplication.h"
#include "engine/platform/sdl/ProgramArguments.h"
#include "engine/platform/sdl/SdlSystem.h"
#include "game/showcase/ShowcaseParts.h"

int main(int argc, char** argv) {
    // Registration precedes the run, so the showcase is already listed when it starts.
    RegisterModelShowcase();
    RegisterShowcaseParts();
    // Must stay a named local: arguments points into its characters throughout the run.
    const std::string commandLine = Kelm::JoinProgramArguments(argc, argv);
    const char* const arguments[] = {commandLine.c_str()};
    Kelm::System::SetApplicationFactory(&CreateDemoApplication);
    return Kelm::RunSystemMain(1, arguments, 1);
}
