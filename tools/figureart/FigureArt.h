#pragma once
// The figure generator behind build/bin/figureart: draws a simple walking
// figure as one PNG cel sheet per action and direction (cels in a row), the
// sheets' manifest records and a scene library holding a template clip NAME
// with one "Anim" + action + direction child per sheet.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace KelmTools {

struct FigureOptions {
    std::string outFolder;
    std::string name;
    std::vector<std::string> actions{"Idle", "Walk"};
    // Empty: one sheet per action, its child named "Anim" + action.
    std::vector<std::string> directions{"Right", "Left"};
    // Shirt, skin, trousers, hair (0xRRGGBB); missing ones keep their defaults.
    std::vector<uint32_t> colors{0x3060C0, 0xF0C8A0, 0x303848, 0x402818};
    int celWidth = 32;
    int celHeight = 48;
    int cels = 4;
    // The shirt left for the character's colour: drawn white, and repeated on a
    // sheet of its own ("_Shirt", ids + "_SHIRT") that the template hangs under
    // each animation's picture, so that colouring the figure's clip tints the
    // shirt alone (the image-group rule: images reached below an image whose
    // parent holds only images) while face, hair and trousers keep their colours.
    bool tintedShirt = false;
};

// Reads the arguments after the program name. 0 with options filled, 1 after
// printing the help (--help), 2 with a message naming the bad argument.
int ParseFigureArguments(const std::vector<std::string>& args, FigureOptions& options, std::ostream& out,
                         std::ostream& err);
// Writes the sheets, "<NAME>Manifest.xml" and "<NAME>.xml" into the folder
// (made when missing); false with a message on a write failure.
bool WriteFigure(const FigureOptions& options, std::ostream& err);
// Both; the process exit code (0 also for --help).
int RunFigureArt(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace KelmTools
