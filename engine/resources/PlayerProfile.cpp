#include "engine/resources/PlayerProfile.h"

#include <boost/archive/xml_wiarchive.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <cmath>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <type_traits>

#include "engine/resources/CurrentProfile.h"
#include "engine/resources/ProfileManager.h"
#include "engine/core/Services.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

void StatsListener::OnLocationEntered(const LocationEnteredInfo*) {}
void StatsListener::OnStatSucceeded(GameStat*) {}
void StatsListener::OnStatFailed(GameStat*) {}

void GameStatsCollector::NotifyValue(bool succeeded, float value) {
    if (!mCurrentStat) return;
    mCurrentStat->mValue = value;
    GameStat* stat = mCurrentStat.get();
    if (mListener) {
        if (succeeded) mListener->OnStatSucceeded(stat);
        else mListener->OnStatFailed(stat);
    }
    for (const boost::shared_ptr<Trophy>& trophy : mTrophies) {
        if (!trophy) continue;
        if (succeeded) trophy->OnStatSucceeded(stat);
        else trophy->OnStatFailed(stat);
    }
}

namespace {

// The game's known locations, a null-terminated list; this game has none.
const char* const kKnownLocations[] = {nullptr};

template <class T>
bool ConvertValue(const std::wstring& text, T& out) {
    try {
        out = boost::lexical_cast<T>(text);
        return true;
    } catch (const boost::bad_lexical_cast&) {
        return false;
    }
}

// The settings keys come from the program's profile manager; without one there
// is no key naming, and the fields stand as they are.
bool SettingsKey(const char* member, std::string& key) {
    const boost::shared_ptr<ProfileManager> manager = GetProfileManager();
    if (!manager) return false;
    key = manager->MakeKeyName(member);
    return true;
}

}  // namespace

PlayerProfile::PlayerProfile() { EnsureStatsCollector(); }

void PlayerProfile::EnsureStatsCollector() {
    if (!mStatsCollector) mStatsCollector.reset(new GameStatsCollector());
}

void PlayerProfile::SetString(const std::string& key, const std::string& value) { m_Vars[key] = WidenString(value); }

void PlayerProfile::SetWString(const std::string& key, const std::wstring& value) { m_Vars[key] = value; }

void PlayerProfile::SetInt(const std::string& key, int value) { m_Vars[key] = boost::lexical_cast<std::wstring>(value); }

void PlayerProfile::SetBool(const std::string& key, bool value) { m_Vars[key] = value ? L"1" : L"0"; }

void PlayerProfile::SetFloat(const std::string& key, float value) {
    m_Vars[key] = boost::lexical_cast<std::wstring>(value);
}

std::string PlayerProfile::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = m_Vars.find(key);
    return it == m_Vars.end() ? defaultValue : NarrowString(it->second);
}

std::wstring PlayerProfile::GetWString(const std::string& key, const std::wstring& defaultValue) const {
    const auto it = m_Vars.find(key);
    return it == m_Vars.end() ? defaultValue : it->second;
}

int PlayerProfile::GetInt(const std::string& key, int defaultValue) const {
    const auto it = m_Vars.find(key);
    return it == m_Vars.end() ? defaultValue : boost::lexical_cast<int>(it->second);
}

float PlayerProfile::GetFloat(const std::string& key, float defaultValue) const {
    const auto it = m_Vars.find(key);
    return it == m_Vars.end() ? defaultValue : boost::lexical_cast<float>(it->second);
}

bool PlayerProfile::GetBool(const std::string& key, bool defaultValue) const {
    const auto it = m_Vars.find(key);
    return it == m_Vars.end() ? defaultValue : boost::lexical_cast<bool>(it->second);
}

bool PlayerProfile::TryGetString(const std::string& key, std::string& out, const std::string& defaultValue) const {
    const auto it = m_Vars.find(key);
    if (it == m_Vars.end()) {
        out = defaultValue;
        return false;
    }
    out = NarrowString(it->second);
    return true;
}

bool PlayerProfile::TryGetWString(const std::string& key, std::wstring& out, const std::wstring& defaultValue) const {
    const auto it = m_Vars.find(key);
    if (it == m_Vars.end()) {
        out = defaultValue;
        return false;
    }
    out = it->second;
    return true;
}

bool PlayerProfile::TryGetInt(const std::string& key, int& out, int defaultValue) const {
    const auto it = m_Vars.find(key);
    if (it != m_Vars.end() && ConvertValue(it->second, out)) return true;
    out = defaultValue;
    return false;
}

bool PlayerProfile::TryGetBool(const std::string& key, bool& out, bool defaultValue) const {
    const auto it = m_Vars.find(key);
    if (it != m_Vars.end() && ConvertValue(it->second, out)) return true;
    out = defaultValue;
    return false;
}

bool PlayerProfile::HasValue(const std::string& key) const { return m_Vars.count(key) != 0; }

void PlayerProfile::OnLocationEntered(const LocationEnteredInfo* info) {
    if (!info || !info->mName) return;
    for (const char* const* known = kKnownLocations; *known; ++known) {
        if (std::strcmp(*known, info->mName) != 0) continue;
        msCurLocation = info->mName;
        if (GetCurrentPlayerProfile().get() == this) SaveCurrentProfile();
        return;
    }
}

void PlayerProfile::StoreSettingsInVars() {
    std::string key;
    if (SettingsKey("mbFullscreen", key)) SetBool(key, mbFullscreen);
    if (SettingsKey("m_customCursor", key)) SetBool(key, m_customCursor);
    if (SettingsKey("mfSoundVolume", key)) SetFloat(key, mfSoundVolume);
    if (SettingsKey("mfMusicVolume", key)) SetFloat(key, mfMusicVolume);
}

namespace {

// One damaged value must not make the whole profile (or the settings store, read
// at start-up) unreadable: it falls back to the default and says so.
template <class T>
T SettingOrDefault(const PlayerProfile& profile, const std::string& key, T defaultValue) {
    const auto it = profile.m_Vars.find(key);
    if (it == profile.m_Vars.end()) return defaultValue;
    T value;
    if (ConvertValue(it->second, value)) return value;
    std::cerr << "PlayerProfile: \"" << profile.msFilePath << "\": the setting \"" << key << "\" holds \""
              << WideToUtf8(it->second) << "\", which is no valid value; using the default\n";
    return defaultValue;
}

}  // namespace

namespace {

// XML holds no control character but tab, line feed and carriage return, not even
// as a character reference. The archive writes text as it stands, and a narrow
// text it cuts at its first NUL: such a key would be saved cut, colliding with
// another, and a raw control byte makes the file no XML.
template <class Char>
bool HoldsWhatXmlCannot(const std::basic_string<Char>& text) {
    for (const Char c : text) {
        const unsigned long code = static_cast<unsigned long>(static_cast<typename std::make_unsigned<Char>::type>(c));
        if (code < 0x20 && code != 0x09 && code != 0x0A && code != 0x0D) return true;
    }
    return false;
}

// A key as a line can show it: control bytes as \xNN.
std::string PrintableKey(const std::string& key) {
    std::string out;
    for (const char c : key) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) out += FormatString("\\x%02X", byte);
        else out += c;
    }
    return out;
}

}  // namespace

void PlayerProfile::DropWhatXmlCannotHold() {
    // The two single texts cannot go alone: a file holding one there is damaged.
    if (HoldsWhatXmlCannot(m_Name) || HoldsWhatXmlCannot(msCurLocation))
        throw std::runtime_error("its name or location holds a control character");
    // Keys are the program's own names, none of which holds one: such a pair is
    // damage that nothing reads, and it goes rather than be saved cut or raw.
    for (auto it = m_Vars.begin(); it != m_Vars.end();) {
        if (!HoldsWhatXmlCannot(it->first) && !HoldsWhatXmlCannot(it->second)) {
            ++it;
            continue;
        }
        std::cerr << "PlayerProfile: \"" << msFilePath << "\": the value \"" << PrintableKey(it->first)
                  << "\" holds a control character, which a profile file cannot hold; it is dropped\n";
        it = m_Vars.erase(it);
    }
    for (auto it = m_completedGames.begin(); it != m_completedGames.end();) {
        if (!HoldsWhatXmlCannot(*it)) {
            ++it;
            continue;
        }
        std::cerr << "PlayerProfile: \"" << msFilePath << "\": the completed game \"" << PrintableKey(*it)
                  << "\" holds a control character, which a profile file cannot hold; it is dropped\n";
        it = m_completedGames.erase(it);
    }
}

namespace {

// A volume is a share of full loudness: an edited or damaged file's 7.5 would
// play seven times too loud and read "750%" in the settings. No number at all
// (NaN, which converts) gives the default.
float VolumeInRange(const PlayerProfile& profile, const char* what, float volume) {
    if (volume >= 0.0f && volume <= 1.0f) return volume;
    const float kept = std::isnan(volume) ? 1.0f : volume < 0.0f ? 0.0f : 1.0f;
    std::cerr << "PlayerProfile: \"" << profile.msFilePath << "\": the " << what << " volume " << volume
              << " lies outside 0 to 1; " << kept << " is used\n";
    return kept;
}

}  // namespace

void PlayerProfile::TakeSettingsFromVars() {
    std::string key;
    if (SettingsKey("mbFullscreen", key)) mbFullscreen = SettingOrDefault(*this, key, true);
    if (SettingsKey("m_customCursor", key)) m_customCursor = SettingOrDefault(*this, key, true);
    if (SettingsKey("mfSoundVolume", key)) mfSoundVolume = SettingOrDefault(*this, key, 1.0f);
    if (SettingsKey("mfMusicVolume", key)) mfMusicVolume = SettingOrDefault(*this, key, 1.0f);
    mfSoundVolume = VolumeInRange(*this, "sound", mfSoundVolume);
    mfMusicVolume = VolumeInRange(*this, "music", mfMusicVolume);
}

void PlayerProfile::RegisterTrophies() {
    EnsureStatsCollector();
    mStatsCollector->ClearTrophies();
    for (const boost::shared_ptr<Trophy>& trophy : mTrophies) mStatsCollector->AddTrophy(trophy);
    mStatsCollector->SetListener(this);
}

template <class Archive>
void PlayerProfile::save(Archive& ar, const unsigned int) const {
    // The archive library saves through a const reference, but a save must first
    // refresh the settings copies and the trophy registration.
    PlayerProfile& self = const_cast<PlayerProfile&>(*this);
    self.StoreSettingsInVars();
    ar << boost::serialization::make_nvp("mfActiveTime", mfActiveTime);
    ar << boost::serialization::make_nvp("miPoints", miPoints);
    ar << boost::serialization::make_nvp("msCurLocation", msCurLocation);
    ar << boost::serialization::make_nvp("m_Name", m_Name);
    ar << boost::serialization::make_nvp("mbFullscreen", mbFullscreen);
    ar << boost::serialization::make_nvp("mfSoundVolume", mfSoundVolume);
    ar << boost::serialization::make_nvp("mfMusicVolume", mfMusicVolume);
    ar << boost::serialization::make_nvp("m_customCursor", m_customCursor);
    ar << boost::serialization::make_nvp("mTrophies", mTrophies);
    ar << boost::serialization::make_nvp("m_completedGames", m_completedGames);
    ar << boost::serialization::make_nvp("m_Vars", m_Vars);
    self.RegisterTrophies();
}

template <class Archive>
void PlayerProfile::load(Archive& ar, const unsigned int) {
    ar >> boost::serialization::make_nvp("mfActiveTime", mfActiveTime);
    ar >> boost::serialization::make_nvp("miPoints", miPoints);
    ar >> boost::serialization::make_nvp("msCurLocation", msCurLocation);
    ar >> boost::serialization::make_nvp("m_Name", m_Name);
    ar >> boost::serialization::make_nvp("mbFullscreen", mbFullscreen);
    ar >> boost::serialization::make_nvp("mfSoundVolume", mfSoundVolume);
    ar >> boost::serialization::make_nvp("mfMusicVolume", mfMusicVolume);
    ar >> boost::serialization::make_nvp("m_customCursor", m_customCursor);
    ar >> boost::serialization::make_nvp("mTrophies", mTrophies);
    ar >> boost::serialization::make_nvp("m_completedGames", m_completedGames);
    ar >> boost::serialization::make_nvp("m_Vars", m_Vars);
    DropWhatXmlCannotHold();
    TakeSettingsFromVars();
    RegisterTrophies();
}

template void PlayerProfile::save<boost::archive::xml_woarchive>(boost::archive::xml_woarchive&,
                                                                 const unsigned int) const;
template void PlayerProfile::load<boost::archive::xml_wiarchive>(boost::archive::xml_wiarchive&, const unsigned int);

}  // namespace Kelm
