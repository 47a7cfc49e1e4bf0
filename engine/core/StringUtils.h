#pragma once
// Building texts and reading numbers and flags out of data files.
#include <string>
#include <vector>

namespace Kelm {

// printf-style formatting into a string. The text is cut at 2047 characters.
// mingw's "printf" checks msvcrt's formats; the build uses the C99 ones.
#ifdef __MINGW32__
std::string FormatString(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
#else
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
#endif

// "true" (any case) or "1" -> true; "false" (any case) or "0" -> false; anything
// else sets the default and returns false.
bool StringToBool(const std::string& text, bool& out, bool defaultValue);
// "0x" hexadecimal (lower-case x) or decimal in the manner of strtol; a value
// outside the 32-bit range sets the default and returns false.
bool StringToInt(const std::string& text, int& out, int defaultValue);
// True when the text starts with "0x"; digits are read up to the first other
// character, wrapping in 32 bits.
bool ParseHexInt(const std::string& text, int& out);
// In the manner of strtod, independent of the process locale; a value out of
// range sets the default and returns false.
bool StringToFloat(const std::string& text, float& out, float defaultValue);

// Resolves "." and ".." pieces of a data path that contains "./" or ".\" and joins
// the rest with "\"; other paths are left as they are.
std::string& SimplifyPath(std::string& path);

// Appends the pieces between runs of delimiter characters; no empty pieces.
void SplitAtAnyOf(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);

// Grows (extend) or shrinks the rectangle about its centre to the aspect ratio
// width / height; ratios within 0.01 are left alone.
void FitRectToAspect(double& x, double& y, double& width, double& height, float aspect, bool extend);

}  // namespace Kelm
