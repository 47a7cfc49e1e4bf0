/*
 * Converts text between bytes, UTF-16 units and UTF-8, formats it, compares it without regard to
 * ASCII case, and passes random requests to the shared generator. The UTF-8 pair works through
 * code points: each direction decodes one, replaces what is malformed with U+FFFD, and hands it to
 * an Append helper that encodes it. Formatting goes through FormatToBuffer, once for short results
 * and twice for long ones. Apart from the generator, the functions share no state.
 */
#include "engine/core/TextUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/RandomGenerator.h"

namespace Kelm {

std::wstring WidenString(const std::string& narrow) {
    std::wstring wide(narrow.size(), L'\0');
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
    // U+00E9.
    for (size_t i = 0; i < narrow.size(); ++i) wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(narrow[i]));
    return wide;
}

std::string NarrowString(const std::wstring& wide) {
    std::string narrow(wide.size(), '\0');
    for (size_t i = 0; i < wide.size(); ++i) narrow[i] = static_cast<char>(static_cast<uint32_t>(wide[i]) & 0xFF);
    return narrow;
}

namespace {

void AppendUtf16(std::wstring& out, uint32_t cp) {
    if (cp >= 0x10000) {
        // Example: U+1F600 leaves 0xF600, whose upper ten bits 0x3D give 0xD83D and lower ten bits
        // 0x200 give 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(cp));
    }
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::wstring Utf8ToWide(const std::string& utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    while (i < n) {
        // A run of ASCII, found eight bytes at a time and widened in one loop:
        // most texts are all ASCII, and a character at a time costs a few times more.
        size_t end = i;
        for (uint64_t word; end + 8 <= n; end += 8) {
            // memcpy reads the word at any alignment. The mask tests the top bit of all eight
            // bytes at once, whatever the byte order; the byte loop below then finds where the run
            // ends, or takes the last few bytes.
            std::memcpy(&word, bytes + end, sizeof word);
            if ((word & 0x8080808080808080u) != 0) break;
        }
        while (end < n && bytes[end] < 0x80) ++end;
        if (end > i) {
            const size_t at = out.size();
            out.resize(at + (end - i));
            wchar_t* const to = &out[at];
            for (size_t k = 0; k < end - i; ++k) to[k] = static_cast<wchar_t>(bytes[i + k]);
            i = end;
            continue;
        }
        const unsigned char c = bytes[i];
        int extra;
        uint32_t cp, min;
        // The lead byte sets how many continuation bytes follow, its own payload bits, and the
        // smallest code point that needs this length.
        if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte or a lead byte of 0xF8 and above: one replacement for this
            // single byte.
            out.push_back(L'\xFFFD');
            ++i;
            continue;
        }
        size_t j = i + 1;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (static_cast<unsigned char>(utf8[j]) & 0xC0) != 0x80) break;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
        }
        // Refuses a sequence cut short, one longer than its value needs (C0 80 gives 0, below
        // 0x80), values past U+10FFFF, and encoded surrogates.
        if (j - i != static_cast<size_t>(extra) + 1 || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(L'\xFFFD');
            // Skips the lead and the continuation bytes that were accepted, so a broken sequence
            // gives one U+FFFD and the byte that interrupted it is read afresh.
            i = (j > i + 1) ? j : i + 1;
            continue;
        }
        AppendUtf16(out, cp);
        i = j;
    }
    return out;
}

std::string WideToUtf8(const std::wstring& wide) {
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        // wchar_t can be wider than 16 bits, but each one holds a single UTF-16 unit.
        uint32_t cp = static_cast<uint32_t>(wide[i]) & 0xFFFF;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size()) {
            const uint32_t lo = static_cast<uint32_t>(wide[i + 1]) & 0xFFFF;
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // Reverses AppendUtf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                // The extra step of i consumes the low half.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            }
        }
        // A surrogate still here had no partner. The unit after it was not consumed and is
        // converted on its own.
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        AppendUtf8(out, cp);
    }
    return out;
}

namespace {
inline unsigned char AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
inline unsigned char AsciiUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }
inline uint32_t AsciiLowerWide(uint32_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
}  // namespace

std::string ToUpper(const std::string& text) {
    std::string r(text);
    for (char& c : r) c = static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
    return r;
}

std::string ToLower(const std::string& text) {
    std::string r(text);
    for (char& c : r) c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    return r;
}

int FormatToBuffer(char* buffer, size_t size, const char* format, va_list arguments) {
    return std::vsnprintf(buffer, size, format, arguments);
}

std::string FormatStringAnyLengthV(const char* format, va_list arguments) {
    char small[161];
    va_list copy;
    // vsnprintf uses up the list it is given, so each pass formats from its own copy.
    va_copy(copy, arguments);
    const int r = FormatToBuffer(small, sizeof small, format, copy);
    va_end(copy);
    if (r < 0) return std::string();
    // The returned length leaves out the NUL, so up to 160 characters finish here.
    if (static_cast<size_t>(r) < sizeof small) return std::string(small, static_cast<size_t>(r));
    // The first attempt told us the exact length.
    std::vector<char> big(static_cast<size_t>(r) + 1);
    va_copy(copy, arguments);
    const int r2 = FormatToBuffer(big.data(), big.size(), format, copy);
    va_end(copy);
    if (r2 < 0) return std::string();
    return std::string(big.data(), std::min(static_cast<size_t>(r2), big.size() - 1));
}

std::string FormatStringAnyLength(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string r = FormatStringAnyLengthV(format, args);
    va_end(args);
    return r;
}

int CompareNoCase(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (;; ++p, ++q) {
        const int d = AsciiLower(*p) - AsciiLower(*q);
        // The difference is tested first, so the loop stops at the shorter text's NUL: "ab"
        // against "abc" gives 0 - 'c', a negative result. With no difference, a NUL in one means
        // both have ended.
        if (d != 0 || *p == 0) return d;
    }
}

int CompareNoCaseN(const char* a, const char* b, size_t n) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    // Reads at most n bytes, so a text without a NUL can be compared by its length, as
    // ParseBoolText does with a view. An n of 0 compares equal.
    for (size_t i = 0; i < n; ++i, ++p, ++q) {
        const int d = AsciiLower(*p) - AsciiLower(*q);
        if (d != 0 || *p == 0) return d;
    }
    return 0;
}

int CompareNoCaseWide(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        const uint32_t x = AsciiLowerWide(static_cast<uint32_t>(*a));
        const uint32_t y = AsciiLowerWide(static_cast<uint32_t>(*b));
        // Compared rather than subtracted, as a difference of unsigned 32-bit values would wrap.
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

int Random() { return GetRandomGenerator().Next(); }

// An n of 0 returns before the generator is touched, so no number is drawn and the sequence stays
// where it was; RandomFloat does the same for 0.
uint32_t RandomInt(uint32_t n) { return n == 0 ? 0 : GetRandomGenerator().NextBelow(n); }

float RandomFloat(float x) { return x == 0.0f ? 0.0f : GetRandomGenerator().NextFloat(x); }

void SeedEngineRandom(uint32_t seed) { GetRandomGenerator().Seed(seed); }

}  // namespace Kelm
