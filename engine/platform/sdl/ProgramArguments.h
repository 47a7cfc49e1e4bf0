#pragma once
#include <string>

// The engine takes the command line as one text: the arguments after the
// program name, joined with single blanks.
namespace Kelm {
std::string JoinProgramArguments(int argc, const char* const* argv);
}  // namespace Kelm
