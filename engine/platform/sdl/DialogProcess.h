#pragma once
// A question shown by a program of its own (build/bin/kelmbox, next to the
// executable that asks), so that the game never waits on it for ever and no
// code of the game runs where the box is shown.
//
// The game has loader, sound and decode threads: a copy of it made by fork
// holds every lock another thread held at that moment, for ever, and a box
// shown there may never appear. The box program is therefore started afresh:
// between the fork and the exec the child makes system calls only (no memory,
// no locks, no fork handlers). It dies with the game, runs in a process group
// of its own so that what it starts (SDL may show the box from a further
// process) goes with it, and inherits no file of the game's but stdout and
// stderr, the question (as its stdin, a file in memory) and the answer pipe.
// No shell is involved.
#include <functional>
#include <string>

#include "engine/platform/box/BoxRequest.h"

namespace Kelm {

// The answer when nothing was chosen: the box ended without an answer, could
// not be started, or the wait was given up.
const int kDialogUnanswered = -1;

// The box program next to the running executable; empty when there is none.
// Once SetBoxProgramPath has named another, that one.
std::string BoxProgramPath();

// Asks with `program` in place of the box program next to the executable (the
// tests' stand-in, which answers without a person); empty goes back to it.
// Set only by code: nothing in the environment chooses what the game starts.
void SetBoxProgramPath(const std::string& program);

// Shows `request` in the box program and waits for the chosen button's id.
// `giveUp` is asked every few milliseconds while the box is up; when it says
// true the box and everything it started are killed and the answer is
// unanswered. A request the box program does not take (CheckBoxRequest: no
// buttons or too many, a negative id, too long) is unanswered at once, with a
// stderr line that says why.
int AskInChildProcess(const BoxRequest& request, const std::function<bool()>& giveUp);

}  // namespace Kelm
