#include "engine/scene/SceneVar.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/StringUtils.h"

namespace Kelm {

const sNamedSubVar* sVar::Find(const char* name) const {
    if (!subVars || name == nullptr) return nullptr;
    for (const sNamedSubVar& pair : *subVars)
        if (pair.name == name) return &pair;
    return nullptr;
}

bool sVar::GetBool(const char* name, bool& out, bool defaultValue) const {
    out = defaultValue;
    const sNamedSubVar* pair = Find(name);
    if (pair == nullptr) return false;
    StringToBool(pair->value, out, defaultValue);
    return true;
}

bool sVar::GetFloat(const char* name, float& out, float defaultValue) const {
    out = defaultValue;
    const sNamedSubVar* pair = Find(name);
    if (pair == nullptr) return false;
    StringToFloat(pair->value, out, defaultValue);
    return true;
}

bool sVar::GetInt(const char* name, int& out, int defaultValue) const {
    out = defaultValue;
    const sNamedSubVar* pair = Find(name);
    if (pair == nullptr) return false;
    StringToInt(pair->value, out, defaultValue);
    return true;
}

bool sVar::GetString(const char* name, std::string& out, const std::string& defaultValue) const {
    const sNamedSubVar* pair = Find(name);
    if (pair == nullptr) {
        out = defaultValue;
        return false;
    }
    out = pair->value;
    return true;
}

void sVar::SetSubValue(const std::string& name, const std::string& text) {
    if (!subVars) subVars.reset(new SubVarList);
    for (sNamedSubVar& pair : *subVars) {
        if (pair.name == name) {
            pair.value = text;
            return;
        }
    }
    subVars->push_back(sNamedSubVar{name, text});
}

boost::shared_ptr<sVar> sVar::Clone() const {
    boost::shared_ptr<sVar> copy(new sVar(value));
    if (subVars) copy->subVars.reset(new SubVarList(*subVars));
    return copy;
}

bool StripLHashPrefix(std::string& text) {
    if (text.size() <= 2 || text[0] != 'L' || text[1] != '#') return false;
    text.erase(0, 2);
    return true;
}

TClipVar::TClipVar(bool b) : text(b ? "true" : "false"), intValue(b ? 1 : 0), floatValue(b ? 1.0f : 0.0f) {}

namespace {
// The "%d" and "%f" texts without a trip through printf (a layout holds
// thousands of values); both give the same characters.
std::string IntText(int i) {
    char buffer[16];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, i).ptr);
}

std::string FloatText(float f) {
    const double d = static_cast<double>(f);
    // A float times 10^6 is exact in a double (its 24 bits times 5^6 fit in
    // 53). When that is a whole number, as for the values a file writes (2.75,
    // 12.5), the text is its digits with six after the point, nothing rounded.
    const double scaled = std::fabs(d) * 1e6;
    if (scaled < 9007199254740992.0 && scaled == std::floor(scaled)) {
        uint64_t n = static_cast<uint64_t>(scaled);
        char buffer[32];
        char* const end = buffer + sizeof buffer;
        char* p = end;
        for (int i = 0; i < 6; ++i, n /= 10) *--p = static_cast<char>('0' + n % 10);
        *--p = '.';
        do {
            *--p = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        if (std::signbit(d)) *--p = '-';
        return std::string(p, end);
    }
    if (!std::isfinite(d)) return FormatString("%f", d);
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed, 6);
    if (r.ec != std::errc()) return FormatString("%f", d);
    return std::string(buffer, r.ptr);
}
}  // namespace

TClipVar::TClipVar(int i) : text(IntText(i)), intValue(i), floatValue(static_cast<float>(i)) {}

namespace {
// Toward zero; values outside the int range (a file may hold any) saturate.
int Truncate(float f) {
    if (!(f == f)) return 0;
    if (f >= 2147483647.0f) return 2147483647;
    if (f <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(f);
}
}  // namespace

TClipVar::TClipVar(float f) : text(FloatText(f)), intValue(Truncate(f)), floatValue(f) {}

TClipVar::TClipVar(const std::string& s) : text(s) {}
TClipVar::TClipVar(const char* s) : text(s) {}

}  // namespace Kelm
