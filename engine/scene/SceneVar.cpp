#include "engine/scene/SceneVar.h"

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

TClipVar::TClipVar(int i) : text(FormatString("%d", i)), intValue(i), floatValue(static_cast<float>(i)) {}

namespace {
// Toward zero; values outside the int range (a file may hold any) saturate.
int Truncate(float f) {
    if (!(f == f)) return 0;
    if (f >= 2147483647.0f) return 2147483647;
    if (f <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(f);
}
}  // namespace

TClipVar::TClipVar(float f) : text(FormatString("%f", static_cast<double>(f))), intValue(Truncate(f)), floatValue(f) {}

TClipVar::TClipVar(const std::string& s) : text(s) {}

}  // namespace Kelm
