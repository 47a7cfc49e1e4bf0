/*
 * Turns configuration text into numbers, accepting a text only when the parser used all of it and
 * leaving the output untouched on failure.
 */
#include "game/model/ConfigText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace {

bool HasBlankAtEnds(const std::string& text) {
    const char* const blanks = " \t\r\n\v\f";
    return text.find_first_of(blanks) == 0 || text.find_last_of(blanks) == text.size() - 1;
}

}  // namespace

bool ReadStrictInt(const std::string& text, int& out) {
    // Blanks are refused first because strtol would skip leading ones.
    if (text.empty() || text.find_first_of(" \t\r\n\v\f") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The end test refuses "12a", and the INT limits matter where long is wider than int.
    if (errno != 0 || end != text.c_str() + text.size() || value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

bool ReadStrictFloat(const std::string& text, float& out) {
    if (text.empty() || HasBlankAtEnds(text)) return false;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float value = 0.0f;
    in >> value;
    // Reaching the end proves nothing was left over, as in "1.5x".
    if (in.fail() || !in.eof()) return false;
    out = value;
    return true;
}
