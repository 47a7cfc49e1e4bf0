/*
 * Decides which characters a profile name may take and when two names count as the same, with
 * character classes and case taken from the locale passed in. ProfileNameLocale supplies that
 * locale for the system's current setting.
 */
#include "game/menus/ProfileNames.h"

#include <stdexcept>

#include "engine/core/OSServices.h"
#include "engine/core/Services.h"
#include "game/framework/StringSplit.h"

std::locale MakeProfileNameLocale(const std::string& name) {
    const std::string used = name.empty() || name == "C" || name == "POSIX" ? std::string("C.UTF-8") : name;
    try {
        return std::locale(used.c_str());
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

const std::locale& ProfileNameLocale() {
    // Differs from the "C" used without services, so a first call in that case still goes through
    // MakeProfileNameLocale.
    static std::string cachedName = "<none>";
    static std::locale cached = std::locale::classic();
    std::string name = "C";
    if (const boost::shared_ptr<Kelm::OSServices> os = Kelm::GetOSServices()) name = os->GetLocaleName();
    if (name != cachedName) {
        cachedName = name;
        cached = MakeProfileNameLocale(name);
    }
    // The reference stays valid, but the object behind it is replaced once the system's locale
    // name changes.
    return cached;
}

bool AcceptProfileNameChar(const std::wstring& currentText, wchar_t c, int gameMode, const std::locale& locale) {
    const bool blank = std::isspace(c, locale);
    if (blank && TrimWideString(currentText).empty()) return false;
    if (!std::isalnum(c, locale) && !blank && c != L'_') return false;
    return !(blank && gameMode == 0);
}

bool SameProfileName(const std::wstring& a, const std::wstring& b, const std::locale& locale) {
    // tolower maps one character to one, so names of unequal length cannot match.
    if (a.size() != b.size()) return false;
    const std::ctype<wchar_t>& ctype = std::use_facet<std::ctype<wchar_t>>(locale);
    for (size_t i = 0; i < a.size(); ++i)
        if (ctype.tolower(a[i]) != ctype.tolower(b[i])) return false;
    return true;
}
