/*
 * Keeps typed game values as wide text in the engine's current player profile. The profile is
 * looked up afresh on each read and write, so values follow a change of player and nothing is
 * cached here. Setters make the text and pass it to SetProfileValue; getters fetch it with
 * GetProfileValue, and the numeric ones convert it through ParseWhole or fall back to the caller's
 * default.
 */
#include "game/model/ProfileValues.h"

#include <charconv>
#include <system_error>

#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"

namespace {

const char* const kKeyPrefix = "1.";

std::string StoredKey(const std::string& key) { return kKeyPrefix + key; }

// Widens character by character, which is enough for the plain ASCII that std::to_chars writes.
std::wstring Widen(const char* begin, const char* end) { return std::wstring(begin, end); }

// The stored text as narrow characters; false when it holds anything outside
// plain ASCII (no number is written so).
bool AsciiText(const std::wstring& text, std::string& out) {
    out.clear();
    for (wchar_t c : text) {
        // Where wchar_t is signed, the lower bound also refuses negative values; an embedded null
        // is refused everywhere.
        if (c <= 0 || c > 0x7F) return false;
        out += static_cast<char>(c);
    }
    return true;
}

// Converts the whole stored text or nothing.
template <typename T>
bool ParseWhole(const std::string& key, T& out) {
    std::wstring stored;
    std::string text;
    if (!GetProfileValue(key, stored) || !AsciiText(stored, text) || text.empty()) return false;
    const char* end = text.data() + text.size();
    T value{};
    const std::from_chars_result r = std::from_chars(text.data(), end, value);
    // Both checks are needed: "12a" converts without an error but stops at the "a", while
    // 9223372036854775808 is read to its end but does not fit 64 bits. A leading space or "+"
    // fails too. The caller's variable is written only after both pass.
    if (r.ec != std::errc() || r.ptr != end) return false;
    out = value;
    return true;
}

template <typename T>
std::wstring IntegerText(T value) {
    // The longest 64-bit value, "-9223372036854775808", takes 20 characters, so the conversion
    // cannot run out of room.
    char buffer[32];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return Widen(buffer, r.ptr);
}

}  // namespace

void SetProfileValue(const std::string& key, const std::wstring& value) {
    if (const boost::shared_ptr<Kelm::PlayerProfile> profile = Kelm::GetCurrentPlayerProfile())
        profile->SetValue(StoredKey(key), value);
}

bool GetProfileValue(const std::string& key, std::wstring& value) {
    value.clear();
    const boost::shared_ptr<Kelm::PlayerProfile> profile = Kelm::GetCurrentPlayerProfile();
    if (!profile || !profile->HasValue(StoredKey(key))) return false;
    return profile->GetValue(StoredKey(key), value, std::wstring());
}

bool HasProfileValue(const std::string& key) {
    const boost::shared_ptr<Kelm::PlayerProfile> profile = Kelm::GetCurrentPlayerProfile();
    return profile && profile->HasValue(StoredKey(key));
}

void SetProfileInt64(const std::string& key, int64_t value) { SetProfileValue(key, IntegerText(value)); }

int64_t GetProfileInt64(const std::string& key, int64_t defaultValue) {
    int64_t value = defaultValue;
    return ParseWhole(key, value) ? value : defaultValue;
}

void SetProfileBool(const std::string& key, bool value) { SetProfileValue(key, value ? L"1" : L"0"); }

bool GetProfileBool(const std::string& key, bool defaultValue) {
    std::wstring stored;
    if (!GetProfileValue(key, stored)) return defaultValue;
    if (stored == L"1") return true;
    if (stored == L"0") return false;
    return defaultValue;
}

std::wstring FloatToWString(float value) {
    char buffer[64];
    // Nine significant digits are enough for any finite float to read back as the same value.
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    return Widen(buffer, r.ptr);
}

void SetProfileFloat(const std::string& key, float value) { SetProfileValue(key, FloatToWString(value)); }

float GetProfileFloat(const std::string& key, float defaultValue) {
    float value = defaultValue;
    return ParseWhole(key, value) ? value : defaultValue;
}
