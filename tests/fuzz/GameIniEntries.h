#pragma once
// "game.ini" read and its title picked, as the corpus replay test and the
// libFuzzer target both do. Accepted when the text names a title; otherwise
// the report names "game.ini".
#include <string>

#include "game/model/GameTitle.h"
#include "tests/fuzz/DataFileEntries.h"

namespace Kelm {
namespace fuzz {

inline Outcome RunGameIni(const std::string& path) {
    Outcome outcome;
    std::string text;
    if (!ReadTextFile(text, path)) outcome.error = "game.ini: cannot be read";
    else if (ParseGameModeTitle(text) == -1) outcome.error = "game.ini: names no title";
    outcome.accepted = outcome.error.empty();
    return outcome;
}

}  // namespace fuzz
}  // namespace Kelm
