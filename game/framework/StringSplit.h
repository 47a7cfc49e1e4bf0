#pragma once

// Trimming and splitting of short configuration texts: comma lists of the
// configuration readers, a button's "restrict" list, the line of "game.ini",
// a typed profile name. White space is blank, tab, carriage return, line feed.

#include <string>
#include <vector>

// A copy without trailing white space.
std::string TrimRight(const std::string& text);

// A copy without leading and trailing white space.
std::string TrimString(const std::string& text);

// Splits `source` at each occurrence of the whole `delimiter`. The output is
// cleared first; an empty (trimmed) source gives no token, otherwise the rest
// after the last delimiter is a token even when empty ("a," gives "a" and "").
// With `trim`, the source and every token are trimmed.
void SplitString(const std::string& source, const std::string& delimiter, bool trim,
                 std::vector<std::string>& out);

// SplitString with `delimiter` and trimming.
void SplitStringAt(const char* delimiter, const std::string& source, std::vector<std::string>& out);

// A copy without leading and trailing white space, for typed names.
std::wstring TrimWideString(const std::wstring& text);
