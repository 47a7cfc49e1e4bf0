#include "game/model/UpgradeConfig.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace {

const char* const kBlanks = " \t\r\n";

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The whole text, optionally signed, decimal, nothing around it.
bool StrictInt(const std::string& text, int& out) {
    if (text.empty() || text.find_first_of(kBlanks) != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

// The whole text a number, read without the process locale.
bool StrictFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float value = 0.0f;
    in >> value;
    if (in.fail() || !in.eof()) return false;
    out = value;
    return true;
}

}  // namespace

bool TBaseConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    name.clear();
    if (var) var->GetString("name", name, std::string());
    const size_t at = name.rfind("Cfg");
    if (at == std::string::npos || at + 3 != name.size()) return false;
    name.erase(at);
    return true;
}

void TValueSet::Init(const boost::shared_ptr<TValueSet>& self, const std::vector<float>& list) {
    SetSelf(self);
    values = list;
}

void TClipSet::Init(const boost::shared_ptr<TClipSet>& self, const std::vector<std::string>& list) {
    SetSelf(self);
    clips = list;
}

void TUpgrade::Init(const boost::shared_ptr<TUpgrade>& selfPtr, int newPrice, int newGroupMask,
                    const std::string& newTitle, const std::string& newHint, const std::string& newIcon,
                    const boost::shared_ptr<TValueSet>& newValueSet, const boost::shared_ptr<TClipSet>& newClipSet) {
    self = selfPtr;
    price = newPrice;
    groupMask = newGroupMask;
    title = newTitle;
    hint = newHint;
    icon = newIcon;
    valueSet = newValueSet;
    clipSet = newClipSet;
}

boost::shared_ptr<TValueSet> MakeValueSet(const std::vector<float>& list) {
    boost::shared_ptr<TValueSet> set(new TValueSet());
    set->Init(set, list);
    return set;
}

boost::shared_ptr<TClipSet> MakeClipSet(const std::vector<std::string>& list) {
    boost::shared_ptr<TClipSet> set(new TClipSet());
    set->Init(set, list);
    return set;
}

boost::shared_ptr<TUpgrade> MakeUpgrade(int price, int groupMask, const std::string& title, const std::string& hint,
                                        const std::string& icon, const boost::shared_ptr<TValueSet>& valueSet,
                                        const boost::shared_ptr<TClipSet>& clipSet) {
    boost::shared_ptr<TUpgrade> step(new TUpgrade());
    step->Init(step, price, groupMask, title, hint, icon, valueSet, clipSet);
    return step;
}

int ParseBitMask(const std::string& text) {
    unsigned mask = 0;
    int bit = 0;
    for (size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        if (c == ' ' || c == '-') continue;
        if (c != '0' && c != '1') return -1;
        if (c == '1' && bit < 32) mask |= 1u << bit;
        ++bit;
    }
    return static_cast<int>(mask);
}

bool TUpgradeConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    if (!TBaseConfig::Read(var)) return false;
    sourceVar = var;
    global = false;
    std::string list;
    var->GetString("GlobalUpgrades", list, std::string());
    if (!list.empty()) {
        global = true;
    } else {
        var->GetString("Upgrades", list, std::string());
        if (list.empty()) return true;
    }
    var->GetString("Dependency", dependency, std::string());
    var->GetString("Icon", icon, std::string());
    var->GetString("Title", title, std::string());
    var->GetString("Hint", hint, std::string());
    ReadSteps(list);
    return true;
}

void TUpgradeConfig::ReadSteps(const std::string& text) {
    std::string rest = Trim(text);
    for (;;) {
        const size_t close = rest.find(')');
        if (close == std::string::npos) break;
        const std::string element = Trim(rest.substr(0, close + 1));
        const size_t comma = rest.find(',', close);
        rest.erase(0, comma == std::string::npos ? close + 1 : comma + 1);

        int price = 0;
        if (!StrictInt(element.substr(0, element.find(',')), price)) continue;
        const size_t open = element.find('(');
        const size_t end = element.find(')');
        const size_t from = open == std::string::npos ? 0 : open + 1;
        const std::string body = from <= end ? element.substr(from, end - from) : std::string();

        int groupMask = -1;
        std::string stepTitle, stepHint, stepIcon;
        std::vector<float> values;
        std::vector<std::string> clips;
        size_t start = 0;
        for (;;) {
            const size_t cut = body.find(',', start);
            const std::string piece = Trim(body.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
            const size_t eq = piece.find('=');
            if (eq != std::string::npos) {
                const std::string key = Trim(piece.substr(0, eq));
                const std::string value = Trim(piece.substr(eq + 1));
                if (key == "value") {
                    float number = 0.0f;
                    if (StrictFloat(value, number)) {
                        values.push_back(number);
                    } else {
                        std::fprintf(stderr, "Config: %sCfg: step value \"%s\" is not a number, skipped\n",
                                     name.c_str(), value.c_str());
                    }
                } else if (key == "clip") {
                    clips.push_back(value);
                } else if (key == "group") {
                    groupMask = ParseBitMask(value);
                } else if (key == "title") {
                    stepTitle = value;
                } else if (key == "hint") {
                    stepHint = value;
                } else if (key == "icon") {
                    stepIcon = value;
                }
            }
            if (cut == std::string::npos) break;
            start = cut + 1;
        }
        steps.push_back(MakeUpgrade(price, groupMask, stepTitle, stepHint, stepIcon, MakeValueSet(values),
                                    MakeClipSet(clips)));
    }
}

void TUpgradeConfig::ResetLevel() { level = (!steps.empty() && steps[0]->price < 0) ? 0 : -1; }

void TUpgradeConfig::SetLevel(int index) {
    level = (index >= 0 && static_cast<size_t>(index) < steps.size()) ? index : -1;
}

int TUpgradeConfig::GetLevel() const {
    return (level >= 0 && static_cast<size_t>(level) < steps.size()) ? level : -1;
}

int TUpgradeConfig::GetNextUpgradeValue() const {
    const boost::shared_ptr<TUpgrade> next = GetNextUpgrade();
    return next ? next->price : -1;
}

boost::shared_ptr<TUpgrade> TUpgradeConfig::GetCurrentUpgrade() const {
    const int current = GetLevel();
    return current >= 0 ? steps[current] : boost::shared_ptr<TUpgrade>();
}

boost::shared_ptr<TUpgrade> TUpgradeConfig::GetNextUpgrade() const {
    const long next = static_cast<long>(level) + 1;
    return (next >= 0 && static_cast<size_t>(next) < steps.size()) ? steps[next] : boost::shared_ptr<TUpgrade>();
}

float TUpgradeConfig::GetCurrentValue() const {
    const boost::shared_ptr<TUpgrade> current = GetCurrentUpgrade();
    if (!current || !current->valueSet || current->valueSet->values.empty()) return 1.0f;
    return current->valueSet->values[0];
}
