#pragma once
// The conversions of StringUtils.h (StringToBool, StringToInt, ParseHexInt,
// StringToFloat, with the same rules) over characters read in place: a view
// of a parser's buffer needs no string made for it.
#include <string_view>

namespace Kelm {

bool ParseBoolText(std::string_view text, bool& out, bool defaultValue);
bool ParseIntText(std::string_view text, int& out, int defaultValue);
bool ParseHexIntText(std::string_view text, int& out);
bool ParseFloatText(std::string_view text, float& out, float defaultValue);
// The same over a NUL-terminated text, read up to its NUL without measuring it
// first (attribute values in a parser's buffer).
bool ParseIntText(const char* text, int& out, int defaultValue);
bool ParseFloatText(const char* text, float& out, float defaultValue);

}  // namespace Kelm
