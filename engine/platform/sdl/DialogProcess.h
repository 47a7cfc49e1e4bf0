#pragma once
// A question or notice shown in a process of its own, so that the game never
// waits on it for ever and the process showing it never runs the game's exit.
//
// The child is forked from the game, so it carries the game's exit handlers and
// static objects: a library that calls exit() in it (Xlib does when its display
// goes away) would run the game's shutdown a second time, with its saves, in a
// copy of a process whose other threads are gone. The child therefore leaves
// with _exit whatever happens: an exit handler of its own runs before every
// handler registered earlier, std::terminate leaves the same way, the
// termination signals kill it, and it dies with its parent. It runs in a
// process group of its own, so that what it starts (SDL's box is shown by a
// further child) goes with it. Every file it inherits beyond stdin, stdout and
// stderr is replaced by /dev/null: the game's display connection, sound and
// locks stay the game's.
#include <functional>

namespace Kelm {

// The answer when nothing was chosen: the child ended without an answer, could
// not be started, or the wait was given up.
const int kDialogUnanswered = -1;

// Runs `show` in the child and waits for the number it returns. `giveUp` is
// asked every few milliseconds while the child runs; when it says true the
// child and everything it started are killed and the answer is unanswered.
int AskInChildProcess(const std::function<int()>& show, const std::function<bool()>& giveUp);

}  // namespace Kelm
