/*
 * Joins the arguments from argv[1] on into one text; null entries are skipped.
 */
#include "engine/platform/sdl/ProgramArguments.h"

namespace Kelm {

std::string JoinProgramArguments(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

}  // namespace Kelm
