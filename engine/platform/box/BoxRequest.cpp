#include "engine/platform/box/BoxRequest.h"

#include <charconv>
#include <cstring>

namespace Kelm {

const char kBoxProgramName[] = "kelmbox";

namespace {

// The first argument: says what follows, so that a program started with
// something else gives up at once.
const char kAskWord[] = "--ask";

const char* const kKindNames[] = {"information", "warning", "error"};

std::string UpToNul(const std::string& text) { return text.substr(0, std::strlen(text.c_str())); }

bool ReadNumber(const std::string& text, int low, int high, int& out) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

// --ask <kind> <title> <message> <button count> then, for each button,
// <id> <keys: 0 none, 1 Enter, 2 Escape, 3 both> <text>.
std::vector<std::string> MakeBoxArguments(const BoxRequest& request) {
    std::vector<std::string> arguments{kAskWord, kKindNames[static_cast<int>(request.kind)], UpToNul(request.title),
                                       UpToNul(request.message), std::to_string(request.buttons.size())};
    for (const BoxButton& button : request.buttons) {
        arguments.push_back(std::to_string(button.id));
        arguments.push_back(std::to_string((button.returnKeyDefault ? 1 : 0) | (button.escapeKeyDefault ? 2 : 0)));
        arguments.push_back(UpToNul(button.text));
    }
    return arguments;
}

bool ReadBoxArguments(const std::vector<std::string>& arguments, BoxRequest& request, std::string& error) {
    const size_t kHead = 5;
    if (arguments.size() < kHead || arguments[0] != kAskWord) {
        error = "not a question (the box program is started by the game)";
        return false;
    }
    BoxRequest read;
    bool kindKnown = false;
    for (int kind = 0; kind < 3; ++kind) {
        if (arguments[1] == kKindNames[kind]) {
            read.kind = static_cast<BoxKind>(kind);
            kindKnown = true;
        }
    }
    if (!kindKnown) {
        error = "unknown kind of box '" + arguments[1] + "'";
        return false;
    }
    read.title = arguments[2];
    read.message = arguments[3];
    int count = 0;
    if (!ReadNumber(arguments[4], 1, kBoxMaxButtons, count)) {
        error = "the button count '" + arguments[4] + "' is not 1 to " + std::to_string(kBoxMaxButtons);
        return false;
    }
    if (arguments.size() != kHead + 3 * static_cast<size_t>(count)) {
        error = "the arguments do not hold " + std::to_string(count) + " button(s)";
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const size_t at = kHead + 3 * static_cast<size_t>(i);
        BoxButton button;
        int keys = 0;
        if (!ReadNumber(arguments[at], 0, 0x7FFFFFFF, button.id) || !ReadNumber(arguments[at + 1], 0, 3, keys)) {
            error = "button " + std::to_string(i + 1) + " has no id or keys";
            return false;
        }
        button.returnKeyDefault = (keys & 1) != 0;
        button.escapeKeyDefault = (keys & 2) != 0;
        button.text = arguments[at + 2];
        read.buttons.push_back(button);
    }
    request = read;
    return true;
}

}  // namespace Kelm
