#pragma once
// Narrow and wide text, formatting of any length, case-insensitive comparison,
// byte order and the engine's random entry points.
//
// Narrow text is bytes; wide text holds one UTF-16 code unit per wchar_t. Widening
// gives each byte its own character of the same value and narrowing keeps the low
// byte: identifiers, keys and data paths survive that. Real text crosses the
// program's edges (file names, clipboard, window caption) as UTF-8 through
// Utf8ToWide / WideToUtf8.
#include <cstdarg>
#include <cstdint>
#include <string>

namespace Kelm {

std::wstring WidenString(const std::string& narrow);
std::string NarrowString(const std::wstring& wide);
inline std::wstring StringToWString(const std::string& narrow) { return WidenString(narrow); }
inline std::string WStringToString(const std::wstring& wide) { return NarrowString(wide); }

// UTF-8 <-> UTF-16 for the edges. Invalid UTF-8 bytes become U+FFFD; an unpaired
// surrogate becomes U+FFFD in the UTF-8 output.
std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);

// ASCII-only, byte-wise; independent of the process locale.
std::string ToUpper(const std::string& text);
std::string ToLower(const std::string& text);

// mingw's "printf" checks msvcrt's formats; the build uses the C99 ones.
#ifdef __MINGW32__
std::string FormatStringAnyLength(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
#else
std::string FormatStringAnyLength(const char* format, ...) __attribute__((format(printf, 1, 2)));
#endif
std::string FormatStringAnyLengthV(const char* format, va_list arguments);
// vsnprintf: returns the length the whole text needs.
int FormatToBuffer(char* buffer, size_t size, const char* format, va_list arguments);

// ASCII case folding, compared as unsigned bytes (or UTF-16 units).
int CompareNoCase(const char* a, const char* b);
int CompareNoCaseN(const char* a, const char* b, size_t n);
int CompareNoCaseWide(const wchar_t* a, const wchar_t* b);
inline int CompareNoCase(const std::string& a, const std::string& b) { return CompareNoCase(a.c_str(), b.c_str()); }

// Key order for maps keyed by C strings.
struct StringLess {
    bool mIgnoreCase = true;
    StringLess() = default;
    explicit StringLess(bool ignoreCase) : mIgnoreCase(ignoreCase) {}
    // Inline: attribute lists and maps compare names in tight loops.
    bool operator()(const char* a, const char* b) const {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
        const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
        if (mIgnoreCase) {
            for (;; ++p, ++q) {
                const unsigned char x = (*p >= 'A' && *p <= 'Z') ? *p + ('a' - 'A') : *p;
                const unsigned char y = (*q >= 'A' && *q <= 'Z') ? *q + ('a' - 'A') : *q;
                if (x != y) return x < y;
                if (x == 0) return false;
            }
        }
        while (*p && *p == *q) ++p, ++q;
        return *p < *q;
    }
    bool operator()(const std::string& a, const std::string& b) const { return (*this)(a.c_str(), b.c_str()); }
};

inline uint32_t ByteSwap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// The program-wide generator: 0 to 2147483647.
int Random();
// 0 when n is 0; otherwise Random() modulo n as unsigned numbers.
uint32_t RandomInt(uint32_t n);
// 0 when x is 0; otherwise x * Random() / 2147483647.
float RandomFloat(float x);
// A seed of 0 stands for 4357.
void SeedEngineRandom(uint32_t seed);

}  // namespace Kelm
