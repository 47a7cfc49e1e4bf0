/*
 * Turns a box question into a run of NUL-ended words and back, and refuses one that breaks the
 * limits. On the asking side a request becomes a word list and then bytes; on the reading side the
 * bytes are split into words and the words parsed into a request. Both directions rest on the same
 * word order and kind names, so a change to one needs the matching change in the other. Nothing is
 * kept between calls, and a refusal comes back as false with its reason.
 */
#include "engine/platform/box/BoxRequest.h"

#include <charconv>
#include <cstring>

namespace Kelm {

const char kBoxProgramName[] = "kelmbox";
// Says what follows, so that a program started with something else gives up at once.
const char kBoxAskWord[] = "--ask";

namespace {

// Indexed by the value of BoxKind, so the order must stay that of the enumeration. A new kind
// needs its name here and a higher limit in the loop of ReadBoxArguments.
const char* const kKindNames[] = {"information", "warning", "error"};

// strlen stops at the first NUL. One left inside a text would end its word early in the question
// and shift all the words after it.
std::string UpToNul(const std::string& text) { return text.substr(0, std::strlen(text.c_str())); }

bool ReadNumber(const std::string& text, int low, int high, int& out) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be the number: '3x' fails because from_chars stops before the end, and
    // an overflow shows in ec. On failure out keeps its old value.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

// --ask <kind> <title> <message> <button count> then, for each button,
// <id> <keys: 0 none, 1 Enter, 2 Escape, 3 both> <text>.
std::vector<std::string> MakeBoxArguments(const BoxRequest& request) {
    std::vector<std::string> arguments{kBoxAskWord, kKindNames[static_cast<int>(request.kind)], UpToNul(request.title),
                                       UpToNul(request.message), std::to_string(request.buttons.size())};
    for (const BoxButton& button : request.buttons) {
        arguments.push_back(std::to_string(button.id));
        arguments.push_back(std::to_string((button.returnKeyDefault ? 1 : 0) | (button.escapeKeyDefault ? 2 : 0)));
        arguments.push_back(UpToNul(button.text));
    }
    return arguments;
}

bool CheckBoxRequest(const BoxRequest& request, std::string& error) {
    if (request.buttons.empty() || request.buttons.size() > static_cast<size_t>(kBoxMaxButtons)) {
        error = "it has " + std::to_string(request.buttons.size()) + " buttons, not 1 to " +
                std::to_string(kBoxMaxButtons);
        return false;
    }
    for (size_t i = 0; i < request.buttons.size(); ++i) {
        if (request.buttons[i].id < 0) {
            error = "button " + std::to_string(i + 1) + " has a negative id (" +
                    std::to_string(request.buttons[i].id) + ")";
            return false;
        }
    }
    // Measured on the encoded form, so ids, keys and NULs count too: an information box 'A' with
    // message 'B' and one button 'OK' of id 0 without keys takes 6 + 12 + 2 + 2 + 2 + 2 + 2 + 3 =
    // 31 bytes.
    const size_t size = MakeBoxQuestion(request).size();
    if (size > kBoxMaxQuestionBytes) {
        error = "it takes " + std::to_string(size) + " bytes, more than " + std::to_string(kBoxMaxQuestionBytes);
        return false;
    }
    return true;
}

bool ReadBoxArguments(const std::vector<std::string>& arguments, BoxRequest& request, std::string& error) {
    const size_t kHead = 5;
    if (arguments.size() < kHead || arguments[0] != kBoxAskWord) {
        error = "not a question (the box program is started by the game)";
        return false;
    }
    // Filled aside and copied over at the end, so a refused list leaves the caller's request
    // untouched.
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
    // Keeps the indices below in range: two buttons need 5 + 3 * 2 = 11 words, the second button's
    // starting at index 8.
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

std::string MakeBoxQuestion(const BoxRequest& request) {
    std::string bytes;
    for (const std::string& word : MakeBoxArguments(request)) {
        bytes += word;
        bytes += '\0';
    }
    return bytes;
}

bool ReadBoxQuestion(const std::string& bytes, BoxRequest& request, std::string& error) {
    if (bytes.size() > kBoxMaxQuestionBytes) {
        error = "the question is longer than " + std::to_string(kBoxMaxQuestionBytes) + " bytes";
        return false;
    }
    // The closing NUL also means that find succeeds for each word below, so end is never npos.
    if (bytes.empty() || bytes.back() != '\0') {
        error = "the question is cut short (its last word does not end)";
        return false;
    }
    std::vector<std::string> words;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find('\0', start);
        words.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return ReadBoxArguments(words, request, error);
}

}  // namespace Kelm
