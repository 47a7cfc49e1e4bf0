#include "engine/platform/sdl/ProgramArguments.h"
#include "engine/platform/sdl/SdlSystem.h"
#include "game/app/GameApplication.h"

int main(int argc, char** argv) {
    const std::string commandLine = Kelm::JoinProgramArguments(argc, argv);
    const char* const arguments[] = {commandLine.c_str()};
    Kelm::System::SetApplicationFactory(&CreateApplication);
    return Kelm::RunSystemMain(1, arguments, 1);
}
