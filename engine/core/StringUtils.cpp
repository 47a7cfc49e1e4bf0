#include "engine/core/StringUtils.h"

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "engine/core/TextNumbers.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

namespace {
constexpr size_t kFormatBufferSize = 2048;
constexpr int kFormatBuffers = 4;

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

std::string FormatString(const char* format, ...) {
    // Rotating buffers, one set per thread: results are copies, so the rotation
    // only keeps recent texts intact for callers that peek at the buffers.
    thread_local char buffers[kFormatBuffers][kFormatBufferSize];
    thread_local int index = 0;
    index = (index + 1) % kFormatBuffers;
    char* buffer = buffers[index];
    va_list args;
    va_start(args, format);
    const int r = std::vsnprintf(buffer, kFormatBufferSize, format, args);
    va_end(args);
    if (r < 0) buffer[0] = '\0';
    return std::string(buffer);
}

bool ParseBoolText(std::string_view text, bool& out, bool defaultValue) {
    // The whole text, any case (an embedded NUL ends it, as in a C string).
    const auto is = [&text](const char* word) {
        const size_t end = text.find('\0');
        const std::string_view whole = text.substr(0, end);
        return whole.size() == std::char_traits<char>::length(word) && CompareNoCaseN(whole.data(), word, whole.size()) == 0;
    };
    if (is("true") || text == "1") {
        out = true;
        return true;
    }
    if (is("false") || text == "0") {
        out = false;
        return true;
    }
    out = defaultValue;
    return false;
}

namespace {

// The bytes of a text as the number readers see them: NUL past a view's end,
// as at a C string's, so that both read alike (an embedded NUL ends a view).
struct ViewBytes {
    std::string_view text;
    char operator[](size_t i) const { return i < text.size() ? text[i] : '\0'; }
};
struct CStringBytes {
    const char* text;
    char operator[](size_t i) const { return text[i]; }
};

// Each byte's value as a hex digit, -1 for a byte that is none: a digit costs
// one load and a test, where three ranges were tested.
struct HexDigitTable {
    int8_t value[256];
    constexpr HexDigitTable() : value() {
        for (int c = 0; c < 256; ++c)
            value[c] = c >= '0' && c <= '9'   ? static_cast<int8_t>(c - '0')
                       : c >= 'a' && c <= 'f' ? static_cast<int8_t>(c - 'a' + 10)
                       : c >= 'A' && c <= 'F' ? static_cast<int8_t>(c - 'A' + 10)
                                              : int8_t(-1);
    }
};
constexpr HexDigitTable kHexDigits;

template <class Bytes>
bool HexIntIn(Bytes text, int& out) {
    if (text[0] != '0' || text[1] != 'x') return false;
    uint32_t value = 0;
    for (size_t i = 2;; ++i) {
        const int digit = kHexDigits.value[static_cast<unsigned char>(text[i])];
        if (digit < 0) break;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    out = static_cast<int>(value);
    return true;
}

template <class Bytes>
bool IntIn(Bytes text, int& out, int defaultValue) {
    if (HexIntIn(text, out)) return true;
    size_t i = 0;
    while (IsCSpace(text[i])) ++i;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    // Accumulate with a ceiling so that any number of digits cannot overflow.
    int64_t value = 0;
    bool outOfRange = false;
    for (; text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL) {
            outOfRange = true;
            value = 2147483648LL;
        }
    }
    if (negative) value = -value;
    if (outOfRange || value > INT32_MAX || value < INT32_MIN) {
        out = defaultValue;
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Plain decimals ("12.5", "-0.75", "3"), the numbers files hold: with at most
// 15 digits the digits make an integer a double holds exactly, and a power of
// ten up to 10^15 is exact too, so one division rounds once, correctly, to
// what from_chars gives. False for anything else (an exponent, a hex prefix,
// "inf", more digits), which the general reader takes.
bool PlainDecimalIn(const char* first, const char* last, double& value) {
    const char* p = first;
    const bool negative = p < last && *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    for (; p < last && *p >= '0' && *p <= '9'; ++p, ++count) digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    if (p < last && *p == '.') {
        for (++p; p < last && *p >= '0' && *p <= '9'; ++p, ++count, ++decimals)
            digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    }
    // No digit, too many, or an exponent or hex part to come: the general reader's.
    if (count == 0 || count > 15 || (p < last && (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X')))
        return false;
    value = static_cast<double>(digits) / kExactPowersOfTen[decimals];
    if (negative) value = -value;
    return true;
}

// From the first byte after any leading spaces and plus sign to last.
bool FloatIn(const char* first, const char* last, float& out, float defaultValue) {
    double value = 0.0;
    if (PlainDecimalIn(first, last, value)) {
        out = static_cast<float>(value);
        return true;
    }
    std::from_chars_result r;
    // strtod also reads hexadecimal floats.
    const bool negative = first < last && *first == '-';
    const char* digits = first + (negative ? 1 : 0);
    if (last - digits > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        r = std::from_chars(digits + 2, last, value, std::chars_format::hex);
        if (r.ec == std::errc::invalid_argument) {
            value = 0.0;  // "0x" alone reads as the 0 before it
            r.ec = std::errc();
        }
        if (negative) value = -value;
    } else {
        r = std::from_chars(first, last, value);
        if (r.ec == std::errc::invalid_argument) {
            out = 0.0f;
            return true;
        }
    }
    if (r.ec == std::errc::result_out_of_range) {
        out = defaultValue;
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

}  // namespace

bool ParseHexIntText(std::string_view text, int& out) { return HexIntIn(ViewBytes{text}, out); }

bool ParseIntText(std::string_view text, int& out, int defaultValue) {
    return IntIn(ViewBytes{text}, out, defaultValue);
}

bool ParseIntText(const char* text, int& out, int defaultValue) {
    // A hex text ("0xC0203060", a colour) is read as the general way reads
    // it first. Most other texts are a plain decimal up to the NUL ("12",
    // "-3"): with at most nine digits it cannot leave the int's range, so it
    // is read with no ceiling and no spaces to look for; anything else (more
    // digits, spaces, a plus sign, text after the number) goes the general way.
    const CStringBytes bytes{text};
    if (HexIntIn(bytes, out)) return true;
    {
        const char* p = text;
        const bool negative = *p == '-';
        if (negative) ++p;
        const char* const start = p;
        uint32_t value = 0;
        for (unsigned digit; (digit = static_cast<unsigned char>(*p) - unsigned('0')) <= 9; ++p)
            value = value * 10 + digit;
        if (*p == '\0' && p != start && p - start <= 9) {
            out = negative ? -static_cast<int>(value) : static_cast<int>(value);
            return true;
        }
    }
    return IntIn(bytes, out, defaultValue);
}

bool ParseFloatText(std::string_view text, float& out, float defaultValue) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    if (i < text.size() && text[i] == '+' && !(i + 1 < text.size() && text[i + 1] == '-')) ++i;
    return FloatIn(text.data() + i, text.data() + text.size(), out, defaultValue);
}

bool ParseFloatText(const char* text, float& out, float defaultValue) {
    // Most texts are a plain decimal up to the NUL ("12.5", "-3"): read in one
    // pass, with the digits and the division of PlainDecimalIn, so the same
    // value; anything else (spaces, a plus sign, an exponent, a hex part,
    // more digits, text after the number) goes the general way below.
    {
        // Bytes read unsigned and each digit's value tested once: a digit
        // costs a load, a subtraction, a compare and the product.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
        const bool negative = *p == '-';
        if (negative) ++p;
        const unsigned char* const start = p;
        uint64_t digits = 0;
        unsigned digit;
        for (; (digit = *p - unsigned('0')) <= 9; ++p) digits = digits * 10 + digit;
        long count = p - start;
        long decimals = 0;
        if (*p == '.') {
            const unsigned char* const fraction = ++p;
            for (; (digit = *p - unsigned('0')) <= 9; ++p) digits = digits * 10 + digit;
            decimals = p - fraction;
            count += decimals;
        }
        if (*p == '\0' && count > 0 && count <= 15) {
            const double value = static_cast<double>(digits) / kExactPowersOfTen[decimals];
            out = static_cast<float>(negative ? -value : value);
            return true;
        }
    }
    while (IsCSpace(*text)) ++text;
    if (text[0] == '+' && text[1] != '-') ++text;
    // The end found here: number texts are short, and a call to strlen costs
    // more than the few bytes.
    const char* last = text;
    while (*last != '\0') ++last;
    return FloatIn(text, last, out, defaultValue);
}

bool StringToBool(const std::string& text, bool& out, bool defaultValue) { return ParseBoolText(text, out, defaultValue); }
bool ParseHexInt(const std::string& text, int& out) { return ParseHexIntText(text, out); }
bool StringToInt(const std::string& text, int& out, int defaultValue) { return ParseIntText(text, out, defaultValue); }
bool StringToFloat(const std::string& text, float& out, float defaultValue) { return ParseFloatText(text, out, defaultValue); }

void SplitAtAnyOf(const std::string& text, const std::string& delimiters, std::vector<std::string>& out) {
    size_t pos = 0;
    while (pos < text.size()) {
        pos = text.find_first_not_of(delimiters, pos);
        if (pos == std::string::npos) break;
        const size_t end = text.find_first_of(delimiters, pos);
        out.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) break;
        pos = end;
    }
}

std::string& SimplifyPath(std::string& path) {
    if (path.find("./") == std::string::npos && path.find(".\\") == std::string::npos) return path;
    std::vector<std::string> pieces;
    SplitAtAnyOf(path, "\\/", pieces);
    std::vector<std::string> kept;
    for (const std::string& piece : pieces) {
        if (piece == ".") continue;
        if (piece == ".." && !kept.empty() && kept.back() != "..") {
            kept.pop_back();
            continue;
        }
        kept.push_back(piece);
    }
    path.clear();
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i) path += '\\';
        path += kept[i];
    }
    return path;
}

void FitRectToAspect(double& x, double& y, double& width, double& height, float aspect, bool extend) {
    const float c = static_cast<float>(width);
    const float d = static_cast<float>(height);
    const float r = c / d;
    const bool wider = aspect > r + 0.01f;
    const bool narrower = aspect < r - 0.01f;
    if (extend) {
        if (wider) {
            const double newWidth = static_cast<double>(d) * aspect;
            x -= (newWidth - c) * 0.5;
            width = newWidth;
        } else if (narrower) {
            const double newHeight = width / aspect;
            y -= (newHeight - d) * 0.5;
            height = newHeight;
        }
    } else {
        if (wider) {
            const double newHeight = c / aspect;
            y += (d - newHeight) * 0.5;
            height = newHeight;
        } else if (narrower) {
            const double newWidth = static_cast<double>(aspect) * height;
            x += (c - newWidth) * 0.5;
            width = newWidth;
        }
    }
}

}  // namespace Kelm
