/*
 * Keeps whole numbers in the current player profile as decimal text, under keys prefixed with
 * "1.". Without a profile, reading gives the default and writing does nothing.
 */
#include "game/model/ProfileInt.h"

#include "engine/core/TextUtils.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "game/model/ConfigText.h"

namespace {

const char* const kGameKeyPrefix = "1.";

}  // namespace

int GetProfileInt(const std::string& key, int defaultValue) {
    const boost::shared_ptr<Kelm::PlayerProfile> profile = Kelm::GetCurrentPlayerProfile();
    std::wstring text;
    if (!profile || !profile->GetValue(kGameKeyPrefix + key, text, std::wstring())) return defaultValue;
    for (const wchar_t c : text) {
        // U+0135, for example, would turn into the digit 5 (0x35). The test below 0 matters where
        // wchar_t is signed.
        if (c < 0 || c > 0x7F) return defaultValue;  // narrowing would keep only the low byte
    }
    int value = 0;
    return ReadStrictInt(Kelm::NarrowString(text), value) ? value : defaultValue;
}

void SetProfileInt(const std::string& key, int value) {
    const boost::shared_ptr<Kelm::PlayerProfile> profile = Kelm::GetCurrentPlayerProfile();
    if (profile) profile->SetValue(kGameKeyPrefix + key, Kelm::WidenString(std::to_string(value)));
}
