#pragma once
// A question for the box program (build/bin/kelmbox) and the bytes that carry
// it there. The game never shows a box itself: it starts the box program
// afresh with the single argument kBoxAskWord, hands it the question on its
// standard input (a file in memory: a text of any length fits, where an
// argument list is refused from 128 KiB on) and reads the chosen button's id
// from a pipe. No shell is involved, so no text is ever read as anything but
// text.
#include <cstddef>
#include <string>
#include <vector>

namespace Kelm {

// The box program's file name; it lies next to the executable that asks.
extern const char kBoxProgramName[];
// The box program's only argument, and the first word of every question.
extern const char kBoxAskWord[];
// The descriptor the box program writes its answer to: the answer's bytes
// (an int, as the asking process holds it), nothing when none was chosen.
const int kBoxAnswerFd = 3;
// The most buttons a question may hold.
const int kBoxMaxButtons = 8;
// The most bytes a question may take (its texts and the words around them):
// far beyond any text a person reads in a box, and a bound on what the box
// program reads.
const size_t kBoxMaxQuestionBytes = size_t(16) << 20;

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

// Whether the box program takes `request`: 1 to kBoxMaxButtons buttons, every
// id 0 or more (a negative id would read as no answer), at most
// kBoxMaxQuestionBytes on the way; false with the reason. Exactly the
// questions ReadBoxQuestion reads back.
bool CheckBoxRequest(const BoxRequest& request, std::string& error);

// The question as words (the first kBoxAskWord). A text is cut at a NUL byte,
// as the box would show it.
std::vector<std::string> MakeBoxArguments(const BoxRequest& request);

// Reads what MakeBoxArguments wrote; false, with the reason, for any other list.
bool ReadBoxArguments(const std::vector<std::string>& arguments, BoxRequest& request, std::string& error);

// The bytes the box program reads: each word of MakeBoxArguments followed by a NUL.
std::string MakeBoxQuestion(const BoxRequest& request);

// Reads what MakeBoxQuestion wrote; false, with the reason, for any other bytes
// (among them a question cut short, or one longer than kBoxMaxQuestionBytes).
bool ReadBoxQuestion(const std::string& bytes, BoxRequest& request, std::string& error);

}  // namespace Kelm
