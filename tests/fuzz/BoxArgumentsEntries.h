#pragma once
// The question the box program reads on its stdin (engine/platform/box/BoxRequest.h),
// from a file: words that each end with a NUL. Accepted when the box reads a
// question; a question read must come back the same through the bytes the game
// would make of it, and be one the game would ask, else the outcome says "does
// not read back".
#include <fstream>
#include <iterator>
#include <string>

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
    BoxRequest request;
    BoxArgumentsOutcome outcome;
    outcome.accepted = ReadBoxQuestion(bytes, request, outcome.error);
    if (!outcome.accepted) return outcome;
    BoxRequest again;
    std::string error;
    if (!CheckBoxRequest(request, error) || !ReadBoxQuestion(MakeBoxQuestion(request), again, error) ||
        MakeBoxQuestion(again) != MakeBoxQuestion(request) || again.title != request.title ||
        again.message != request.message || again.buttons.size() != request.buttons.size()) {
        outcome.accepted = false;
        outcome.error = "the question does not read back";
    }
    return outcome;
}

}  // namespace fuzz
}  // namespace Kelm
