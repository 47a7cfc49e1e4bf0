#pragma once
// The box program's argument list (engine/platform/box/BoxRequest.h) read from
// a file whose arguments each end with a NUL, as /proc/<pid>/cmdline shows
// them (the program's own name left out). Accepted when the box reads a
// question; a question read must come back the same through the list the game
// would make of it, else the outcome says "does not read back".
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/box/BoxRequest.h"

namespace Kelm {
namespace fuzz {

// As the data files' outcome (DataFileEntries.h), without the engine behind it.
struct BoxArgumentsOutcome {
    bool accepted = false;
    std::string error;  // empty when accepted
};

inline BoxArgumentsOutcome RunBoxArguments(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        arguments.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    BoxArgumentsOutcome outcome;
    BoxRequest request;
    outcome.accepted = ReadBoxArguments(arguments, request, outcome.error);
    if (!outcome.accepted) return outcome;
    BoxRequest again;
    std::string error;
    if (!ReadBoxArguments(MakeBoxArguments(request), again, error) ||
        MakeBoxArguments(again) != MakeBoxArguments(request) || again.title != request.title ||
        again.message != request.message || again.buttons.size() != request.buttons.size()) {
        outcome.accepted = false;
        outcome.error = "the question does not read back";
    }
    return outcome;
}

}  // namespace fuzz
}  // namespace Kelm
