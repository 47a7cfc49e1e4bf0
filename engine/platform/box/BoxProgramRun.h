#pragma once
// What a box program does around its box: it ties itself to the game that
// started it, reads the question from its standard input, and hands the chosen
// button's id back on kBoxAnswerFd. build/bin/kelmbox shows SDL's box in
// between; the tests' stand-in (tests/support/BoxStandIn.cpp) answers in its
// place, so that the shipped box reads nothing from the environment.
#include "engine/platform/box/BoxRequest.h"

namespace Kelm {

// The answer a box gives when nothing was chosen.
const int kBoxNoAnswer = -1;

// The box program's whole run, `show` asked for the chosen id (kBoxNoAnswer:
// none). It returns only for arguments or a question it does not take (exit
// code 2); otherwise it ends the program itself, with code 0 once the answer
// was handed back and 3 when it could not be.
int RunBoxProgram(int argc, char** argv, int (*show)(const BoxRequest& request));

}  // namespace Kelm
