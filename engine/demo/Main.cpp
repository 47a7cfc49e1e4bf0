/*
 * Joins the program arguments into one command line and registers the application factory before
 * RunSystemMain takes over with that line.
 */
#include "engine/demo/StandInApplication.h"
#include "engine/platform/sdl/ProgramArguments.h"
#include "engine/platform/sdl/SdlSystem.h"

int main(int argc, char** argv) {
    const std::string commandLine = Kelm::JoinProgramArguments(argc, argv);
    const char* const arguments[] = {commandLine.c_str()};
    Kelm::System::SetApplicationFactory(&CreateDemoApplication);
    return Kelm::RunSystemMain(1, arguments, 1);
}
