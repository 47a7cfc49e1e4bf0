/*
 * Entry point that passes the command line to RunGame and returns its result.
 */
#include "game/app/GameApplication.h"

int main(int argc, char** argv) { return RunGame(argc, argv); }
