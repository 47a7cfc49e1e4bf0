#pragma once
// "game.ini" read and its title picked, as the corpus replay test and the
// libFuzzer target both do. Accepted when the text names a title; otherwise
// the game's own report, which must name "game.ini".
#include <string>

#include "game/model/GameTitle.h"
#include "tests/fuzz/DataFileEntries.h"

namespace Kelm {
namespace fuzz {

inline Outcome RunGameIni(const std::string& path) {
    Outcome outcome;
    outcome.accepted = ReadGameModeFile(path, outcome.error) != -1;
    return outcome;
}

}  // namespace fuzz
}  // namespace Kelm
