#pragma once
// Strict number reading for configuration texts: the whole text must be the
// number, with no blanks around it, read without the process locale.
#include <string>

// An optionally signed decimal integer in the 32-bit range.
bool ReadStrictInt(const std::string& text, int& out);
// A decimal number ("1", "-0.5", "2e3") in the float range.
bool ReadStrictFloat(const std::string& text, float& out);
