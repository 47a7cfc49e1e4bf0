// figureart OUT NAME [--actions Idle,Walk] [--directions Right,Left]
//           [--colors RRGGBB,...] [--size WxH] [--cels N]
// Draws a walking figure for levels; see FigureArt.h and --help.
#include <iostream>
#include <string>
#include <vector>

#include "tools/figureart/FigureArt.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return KelmTools::RunFigureArt(args, std::cout, std::cerr);
}
