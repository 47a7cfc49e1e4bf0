#pragma once
// A question for the box program (build/bin/kelmbox) and the argument list
// that carries it there. The game never shows a box itself: it starts the box
// program afresh, hands it the question as separate arguments (no shell, so no
// text is ever read as anything but text) and reads the chosen button's id
// from a pipe.
#include <string>
#include <vector>

namespace Kelm {

// The box program's file name; it lies next to the executable that asks.
extern const char kBoxProgramName[];
// The descriptor the box program writes its answer to: the answer's bytes
// (an int, as the asking process holds it), nothing when none was chosen.
const int kBoxAnswerFd = 3;
// The most buttons a question may hold.
const int kBoxMaxButtons = 8;

enum class BoxKind { Information, Warning, Error };

struct BoxButton {
    int id = 0;
    bool returnKeyDefault = false;
    bool escapeKeyDefault = false;
    std::string text;
};

struct BoxRequest {
    BoxKind kind = BoxKind::Information;
    std::string title;
    std::string message;
    std::vector<BoxButton> buttons;
};

// The box program's arguments (after its own name). A text is cut at a NUL
// byte, as the box would show it.
std::vector<std::string> MakeBoxArguments(const BoxRequest& request);

// Reads what MakeBoxArguments wrote; false, with the reason, for any other list.
bool ReadBoxArguments(const std::vector<std::string>& arguments, BoxRequest& request, std::string& error);

}  // namespace Kelm
