#include "engine/resources/ProfileManager.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/xml_wiarchive.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <cstdio>
#include <exception>
#include <iostream>
#include <locale>
#include <memory>
#include <sstream>

#include "engine/resources/CurrentProfile.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Files.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

const char* const GlobalConfigName = "globalcfg";

std::string ProfileFileName(int index) { return FormatString("Profile_%02d", index + 1); }

std::string ProfileXmlFileName(int index) { return WithXmlExtension(ProfileFileName(index)); }

std::string WithXmlExtension(const std::string& name) { return name + ".xml"; }

namespace {

const char* const kCurrentProfilePathKey = "CurrentProfilePath";
const char* const kUnreadableSuffix = ".unreadable";

// The archive turns narrow text into whole code points, which may lie above
// U+FFFF; wide text in this program holds UTF-16 code units.
std::wstring ToUtf16Units(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        const unsigned long cp = static_cast<unsigned long>(c);
        if (cp > 0xFFFF && cp <= 0x10FFFF) {
            out.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The profile file: the archive header, "name" and "profile", as UTF-8. Built
// whole in memory so that nothing touches the disk unless the archive completed.
// Throws what the archive throws.
std::string ProfileDocument(const PlayerProfile& profile) {
    std::wostringstream text;
    text.imbue(std::locale::classic());
    {
        // The conversion to UTF-8 happens below, on UTF-16 units.
        boost::archive::xml_woarchive ar(text, boost::archive::no_codecvt);
        const std::wstring name = profile.m_Name;
        ar << boost::serialization::make_nvp("name", name);
        ar << boost::serialization::make_nvp("profile", profile);
    }  // the archive writes its closing tag here
    return WideToUtf8(ToUtf16Units(text.str()));
}

bool ReadWholeFile(const std::wstring& path, std::string& out) {
    FILE* f = FOpen(WideToUtf8(path), "rb");
    if (!f) return false;
    out.clear();
    char buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// A wide stream over the decoded document for the input archive.
void PrepareStream(std::wistringstream& text, const std::string& bytes) {
    text.imbue(std::locale::classic());
    text.str(Utf8ToWide(bytes));
}

// Reads and checks the archive header; throws for a file that is no archive of
// ours or one written by a newer archive library.
std::unique_ptr<boost::archive::xml_wiarchive> OpenArchive(std::wistringstream& text) {
    // The stream holds UTF-16 units already; the archive must not convert again.
    std::unique_ptr<boost::archive::xml_wiarchive> ar(
        new boost::archive::xml_wiarchive(text, boost::archive::no_codecvt));
    if (ar->get_library_version() > boost::archive::BOOST_ARCHIVE_VERSION())
        throw boost::archive::archive_exception(boost::archive::archive_exception::unsupported_version);
    return ar;
}

void ReportUnreadable(const std::string& file, const char* what) {
    std::cerr << "ProfileManager: \"" << file << "\" cannot be read: " << what << "\n";
}

}  // namespace

ProfileManager::ProfileManager(int number) : mNumber(number) {}

ProfileManager::~ProfileManager() = default;

bool ProfileManager::UserDataPath(const std::string& fileName, std::wstring& out) const {
    const std::wstring folder = GetUserDataFolder();
    if (folder.empty()) return false;
    // Names come from settings files and callers: they must not reach outside
    // the folder.
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return false;
    out = folder + WidenString(fileName);
    return true;
}

bool ProfileManager::SaveConfiguration() { return mSettings && SaveProfile(mSettings); }

bool ProfileManager::GetString(const std::string& key, std::string& out, const std::string& defaultValue) {
    if (mSettings) return mSettings->TryGetString(key, out, defaultValue);
    out = defaultValue;
    return false;
}

bool ProfileManager::GetInt(const std::string& key, int& out, int defaultValue) {
    if (mSettings) return mSettings->TryGetInt(key, out, defaultValue);
    out = defaultValue;
    return false;
}

bool ProfileManager::GetBool(const std::string& key, bool& out, bool defaultValue) {
    if (mSettings) return mSettings->TryGetBool(key, out, defaultValue);
    out = defaultValue;
    return false;
}

void ProfileManager::SetString(const std::string& key, const std::string& value) {
    if (mSettings) mSettings->SetString(key, value);
}

void ProfileManager::SetInt(const std::string& key, int value) {
    if (mSettings) mSettings->SetInt(key, value);
}

void ProfileManager::SetBool(const std::string& key, bool value) {
    if (mSettings) mSettings->SetBool(key, value);
}

std::string ProfileManager::MakeKeyName(const std::string& name) const {
    if (mNumber == 0) return name;
    return FormatString("%d.", mNumber) + name;
}

void ProfileManager::LoadGlobalConfiguration() {
    ScanProfiles();
    if (LoadProfile(mSettings, GlobalConfigName)) return;

    std::wstring path;
    const std::string file = WithXmlExtension(GlobalConfigName);
    if (UserDataPath(file, path) && FileExistsWide(path)) {
        // The defaults would replace it at the next save: keep the player's file.
        const std::string from = WideToUtf8(path);
        const std::string to = from + kUnreadableSuffix;
        if (std::rename(from.c_str(), to.c_str()) == 0)
            std::cerr << "ProfileManager: the settings file cannot be read; kept as \"" << to
                      << "\", using the default settings\n";
        else
            std::cerr << "ProfileManager: the settings file cannot be read and could not be kept aside\n";
    }
    mSettings.reset(new PlayerProfile());
    mSettings->m_Name = L"Global Configuration Profile";
    mSettings->msFilePath = GlobalConfigName;
}

bool ProfileManager::GetProfileName(int index, std::wstring& out) const {
    if (index < 0 || index >= GetProfileCount()) return false;
    out = mProfiles[static_cast<size_t>(index)].mName;
    return true;
}

bool ProfileManager::CreateProfile(const std::wstring& name) {
    // A second profile of a listed name would be hidden behind the first.
    if (HasProfileName(name)) return false;
    int index;
    if (!FindFreeIndex(index)) return false;
    boost::shared_ptr<PlayerProfile> profile(new PlayerProfile());
    profile->m_Name = name;
    profile->msFilePath = ProfileFileName(index);
    if (!SaveProfile(profile)) {
        std::cerr << "ProfileManager: Saving new profile failed. Filename: " << ProfileXmlFileName(index) << "\n";
        return false;
    }
    ScanProfiles();
    return true;
}

bool ProfileManager::LoadProfileByName(boost::shared_ptr<PlayerProfile>& out, const std::wstring& name) {
    ProfileEntry entry;
    if (!FindProfile(name, entry)) return false;
    return LoadProfile(out, ProfileFileName(entry.mIndex));
}

bool ProfileManager::LoadProfile(boost::shared_ptr<PlayerProfile>& out, const std::string& name) {
    const std::string file = WithXmlExtension(name);
    std::wstring path;
    std::string bytes;
    if (name.empty() || !UserDataPath(file, path) || !ReadWholeFile(path, bytes)) return false;

    boost::shared_ptr<PlayerProfile> fresh(new PlayerProfile());
    fresh->msFilePath = name;
    // Whatever goes wrong in a damaged file, it is an unreadable file, never an
    // error that escapes to start-up.
    try {
        std::wistringstream text;
        PrepareStream(text, bytes);
        const std::unique_ptr<boost::archive::xml_wiarchive> ar = OpenArchive(text);
        std::wstring storedName;
        *ar >> boost::serialization::make_nvp("name", storedName);
        *ar >> boost::serialization::make_nvp("profile", *fresh);
    } catch (const std::exception& e) {
        ReportUnreadable(file, e.what());
        return false;
    } catch (...) {
        ReportUnreadable(file, "unknown error");
        return false;
    }
    out = fresh;
    return true;
}

bool ProfileManager::SaveProfile(const boost::shared_ptr<PlayerProfile>& profile) {
    return profile && WriteProfile(profile, profile->msFilePath);
}

bool ProfileManager::WriteProfile(const boost::shared_ptr<PlayerProfile>& profile, const std::string& name) {
    const std::string file = WithXmlExtension(name);
    std::wstring path;
    if (!profile || name.empty() || !UserDataPath(file, path)) return false;
    std::string document;
    try {
        document = ProfileDocument(*profile);
    } catch (const std::exception& e) {
        std::cerr << "ProfileManager: \"" << file << "\" cannot be written: " << e.what() << "\n";
        return false;
    }
    return WriteFileAtomically(path, document);
}

bool ProfileManager::DeleteProfile(const std::wstring& name, const std::string& companionSuffix) {
    ProfileEntry entry;
    if (!FindProfile(name, entry)) return false;
    std::wstring path;
    if (UserDataPath(ProfileXmlFileName(entry.mIndex), path)) RemoveFile(path);
    if (UserDataPath(ProfileFileName(entry.mIndex) + companionSuffix, path)) RemoveFile(path);
    ScanProfiles();
    return true;
}

void ProfileManager::StoreCurrentProfilePath() {
    const boost::shared_ptr<PlayerProfile> current = GetCurrentPlayerProfile();
    if (current) SetString(kCurrentProfilePathKey, current->msFilePath);
}

bool ProfileManager::LoadCurrentProfilePath(std::wstring& out) {
    std::string path;
    GetString(kCurrentProfilePathKey, path, std::string());
    if (path.empty()) return false;
    return ReadProfileName(WithXmlExtension(path), out);
}

bool ProfileManager::ReadProfileName(const std::string& file, std::wstring& out) {
    std::wstring path;
    std::string bytes;
    if (!UserDataPath(file, path) || !ReadWholeFile(path, bytes)) return false;

    std::wistringstream text;
    PrepareStream(text, bytes);
    std::unique_ptr<boost::archive::xml_wiarchive> ar;
    try {
        ar = OpenArchive(text);
    } catch (...) {
        // Not an archive at all: listed under its file name; loading it fails.
        out = WidenString(file);
        return true;
    }
    try {
        std::wstring name;
        *ar >> boost::serialization::make_nvp("name", name);
        out = name;
        return true;
    } catch (...) {
        return false;
    }
}

void ProfileManager::ScanProfiles() {
    mProfiles.clear();
    for (int index = 0; index < kMaxProfiles; ++index) {
        std::wstring name;
        if (ReadProfileName(ProfileXmlFileName(index), name) && !HasProfileName(name)) {
            ProfileEntry entry;
            entry.mName = name;
            entry.mIndex = index;
            mProfiles.push_back(entry);
        }
    }
}

bool ProfileManager::FindFreeIndex(int& out) const {
    for (int index = 0; index < kMaxProfiles; ++index) {
        bool used = false;
        for (const ProfileEntry& entry : mProfiles) used = used || entry.mIndex == index;
        std::wstring path;
        if (used || !UserDataPath(ProfileXmlFileName(index), path) || FileExistsWide(path)) continue;
        out = index;
        return true;
    }
    return false;
}

bool ProfileManager::FindProfile(const std::wstring& name, ProfileEntry& out) const {
    for (const ProfileEntry& entry : mProfiles) {
        if (entry.mName == name) {
            out = entry;
            return true;
        }
    }
    return false;
}

bool ProfileManager::HasProfileName(const std::wstring& name) const {
    ProfileEntry entry;
    return FindProfile(name, entry);
}

}  // namespace Kelm
