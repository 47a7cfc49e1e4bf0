#include "engine/resources/ProfileManager.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/xml_wiarchive.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cwctype>
#include <cwchar>
#include <algorithm>
#include <exception>
#include <iterator>
#include <iostream>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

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

// Profile and settings files hold a few kilobytes; anything this large is damage.
const int64_t kMaxProfileBytes = 4 * 1024 * 1024;
const wchar_t* const kDocumentEnd = L"</boost_serialization>";

// The length of the prefix of bytes that ends on a whole UTF-8 sequence: a lead
// byte whose continuation bytes have not all arrived is kept for the next block.
size_t WholeSequences(const std::string& bytes) {
    size_t i = bytes.size();
    int continuations = 0;
    while (i > 0 && continuations < 3 && (static_cast<unsigned char>(bytes[i - 1]) & 0xC0) == 0x80) {
        --i;
        ++continuations;
    }
    if (i == 0) return bytes.size();
    const unsigned char lead = static_cast<unsigned char>(bytes[i - 1]);
    const size_t length = lead >= 0xF8 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return bytes.size() - (i - 1) < length ? i - 1 : bytes.size();
}

// Serves a profile file to the archive as UTF-16 units, decoded from UTF-8 one
// block at a time, so the file is never held whole. Once sealed it serves only the
// document's closing tag: the archive checks that tag when it is destroyed, where
// a failure cannot be reported and would end the program.
//
// The archive sizes a collection by its "count" before reading the items, so a
// count is checked against what the file can hold (an item takes at least
// "<item></item>"); a larger one ends the input, and the file is damaged.
class ProfileStreamBuf : public std::wstreambuf {
public:
    ProfileStreamBuf(FILE* file, int64_t size) : mFile(file), mCountLimit(static_cast<uint64_t>(size) / 13) {}

    bool HasImpossibleCount() const { return mImpossibleCount; }

    void Seal() {
        mFile = nullptr;
        mPending.clear();
        mUnits = std::wstring(kDocumentEnd) + L"\n";
        setg(&mUnits[0], &mUnits[0], &mUnits[0] + mUnits.size());
    }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        mUnits.clear();
        while (mFile && mUnits.empty()) {
            char block[4096];
            const size_t n = std::fread(block, 1, sizeof block, mFile);
            mPending.append(block, n);
            const size_t whole = n == 0 ? mPending.size() : WholeSequences(mPending);
            if (n == 0) mFile = nullptr;
            mUnits = Utf8ToWide(mPending.substr(0, whole));
            mPending.erase(0, whole);
            // The input ends where the count would have been read.
            const size_t bad = FirstImpossibleCount(mUnits);
            if (bad != std::wstring::npos) {
                mImpossibleCount = true;
                mFile = nullptr;
                mUnits.resize(bad);
            }
        }
        if (mUnits.empty()) return traits_type::eof();
        setg(&mUnits[0], &mUnits[0], &mUnits[0] + mUnits.size());
        return traits_type::to_int_type(mUnits[0]);
    }

private:
    // Follows every "<count>" through the blocks, as the archive reads it (white
    // space and a plus sign may come before the digits); the position of the
    // first digit of a count too large, or npos.
    size_t FirstImpossibleCount(const std::wstring& units) {
        static const wchar_t kTag[] = L"<count>";
        const size_t tagLength = sizeof kTag / sizeof kTag[0] - 1;
        for (size_t i = 0; i < units.size(); ++i) {
            const wchar_t c = units[i];
            if (mInCount) {
                if (c >= L'0' && c <= L'9') {
                    mCount = mCount * 10 + static_cast<uint64_t>(c - L'0');
                    mDigits = true;
                    if (mCount > mCountLimit) return i;
                    continue;
                }
                if (!mDigits && (std::iswspace(c) || c == L'+')) continue;
                mInCount = false;
            }
            mMatched = c == kTag[mMatched] ? mMatched + 1 : (c == kTag[0] ? 1 : 0);
            if (mMatched == tagLength) {
                mInCount = true;
                mDigits = false;
                mCount = 0;
                mMatched = 0;
            }
        }
        return std::wstring::npos;
    }

    FILE* mFile;            // not owned; null once read to its end
    std::string mPending;   // bytes of an incomplete sequence
    std::wstring mUnits;    // the decoded block being served
    uint64_t mCountLimit;
    size_t mMatched = 0;    // characters of "<count>" seen
    bool mInCount = false;  // after "<count>", before the number ended
    bool mDigits = false;
    uint64_t mCount = 0;
    bool mImpossibleCount = false;
};

// One profile file read through the archive. No exception leaves it: its end is
// sealed before the archive goes.
class ProfileReader {
public:
    ProfileReader() : mStream(nullptr) { mStream.imbue(std::locale::classic()); }
    ~ProfileReader() {
        if (mBuffer) mBuffer->Seal();
        mStream.clear();
        mArchive.reset();
        if (mFile) std::fclose(mFile);
    }
    ProfileReader(const ProfileReader&) = delete;
    ProfileReader& operator=(const ProfileReader&) = delete;

    // False for a file that is not there (why stays empty), one that cannot be
    // opened or one refused unread: a folder, a link that leads nowhere, anything
    // else that is no regular file, or a file above the size limit (why says so).
    bool Open(const std::wstring& path, std::string& why) {
        // Never opened: a pipe would hold start-up until someone wrote to it. A
        // link that leads nowhere is the player's (a drive not mounted), not
        // a file that is missing.
        const PathKind kind = GetPathKindWide(path);
        if (kind == PathKind::kDanglingLink || kind == PathKind::kOther) {
            why = kind == PathKind::kDanglingLink ? "it is a link that leads nowhere" : "it is no regular file";
            return false;
        }
        errno = 0;
        mFile = FOpen(WideToUtf8(path), "rb");
        if (!mFile) {
            if (errno != 0 && errno != ENOENT && errno != ENOTDIR) why = std::strerror(errno);
            return false;
        }
        bool isFolder = false;
        const int64_t size = OpenFileSize(mFile, &isFolder);
        if (size < 0) why = isFolder ? "it is a folder" : "it is no regular file";
        else if (size > kMaxProfileBytes)
            why = FormatStringAnyLength("it is larger than %d MB", static_cast<int>(kMaxProfileBytes >> 20));
        if (!why.empty()) return false;
        mBuffer.reset(new ProfileStreamBuf(mFile, size));
        mStream.rdbuf(mBuffer.get());
        return true;
    }

    // Reads and checks the archive header on first use; throws for a file that is
    // no archive of ours or one written by a newer archive library.
    boost::archive::xml_wiarchive& Archive() {
        if (!mArchive) {
            // The stream holds UTF-16 units already; the archive must not convert again.
            mArchive.reset(new boost::archive::xml_wiarchive(mStream, boost::archive::no_codecvt));
            if (mArchive->get_library_version() > boost::archive::BOOST_ARCHIVE_VERSION())
                throw boost::archive::archive_exception(boost::archive::archive_exception::unsupported_version);
        }
        return *mArchive;
    }

    // What is wrong, given what the archive reported.
    const char* Why(const char* reported) const {
        return mBuffer && mBuffer->HasImpossibleCount() ? "a count is larger than the file can hold" : reported;
    }
    // The same for an exception. The archive's stream error carries the text of
    // whatever errno was left from before (often "No such file or directory"),
    // so what the stream met is said instead.
    const char* Why(const std::exception& e) const {
        const auto* archive = dynamic_cast<const boost::archive::archive_exception*>(&e);
        if (archive == nullptr || archive->code != boost::archive::archive_exception::input_stream_error)
            return Why(e.what());
        return Why(mStream.eof() ? "the file ends before the profile does" : "a value cannot be read as its type");
    }

    // Throws unless only the document's closing tag (and white space) follows.
    void ExpectEnd() {
        std::wstring tag;
        bool trailing = false;
        wchar_t c;
        while (mStream.get(c)) {
            if (std::iswspace(c) && (tag.empty() || tag == kDocumentEnd)) continue;
            if (tag == kDocumentEnd || tag.size() > std::wcslen(kDocumentEnd)) trailing = true;
            if (trailing) break;
            tag += c;
        }
        if (tag != kDocumentEnd || trailing)
            throw std::runtime_error("the document does not end with its closing tag");
    }

private:
    FILE* mFile = nullptr;
    std::unique_ptr<ProfileStreamBuf> mBuffer;
    std::wistream mStream;
    std::unique_ptr<boost::archive::xml_wiarchive> mArchive;
};

// Two names meet when they are equal in any letter case: the rule a new name
// typed for a player is refused by.
bool NamesMeet(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    static const std::locale folding = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    const std::ctype<wchar_t>& ctype = std::use_facet<std::ctype<wchar_t>>(folding);
    for (size_t i = 0; i < a.size(); ++i)
        if (ctype.tolower(a[i]) != ctype.tolower(b[i])) return false;
    return true;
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

bool ProfileManager::SaveConfiguration() {
    const bool written = mSettings && SaveProfile(mSettings);
    mLastConfigurationWrite = written ? ConfigurationWrite::kWritten : ConfigurationWrite::kFailed;
    return written;
}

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
    RemoveStaleTemporaryFiles();
    ScanProfiles();
    std::string why;
    if (ReadProfileFile(mSettings, GlobalConfigName, why)) return;

    // The defaults would replace it at the next save: keep the player's file. Only
    // a file that was there and failed goes aside: one that was absent when read
    // may be one another process (the game, a second copy) has just saved.
    if (!why.empty()) {
        ReportUnreadable(WithXmlExtension(GlobalConfigName), why.c_str());
        SetAside(WithXmlExtension(GlobalConfigName), "the settings file", "using the default settings");
    }
    mSettings.reset(new PlayerProfile());
    mSettings->m_Name = L"Global Configuration Profile";
    mSettings->msFilePath = GlobalConfigName;
}

bool ProfileManager::SetAside(const std::string& file, const char* what, const char* instead) const {
    std::wstring path;
    // Only a damaged file goes aside; a folder of that name is left where it is.
    if (!UserDataPath(file, path) || !FileExistsWide(path)) return true;
    std::string to;
    if (KeepAside(file, to)) {
        std::cerr << "ProfileManager: " << what << " cannot be read; kept as \"" << to << "\", " << instead << "\n";
        return true;
    }
    std::cerr << "ProfileManager: " << what << " cannot be read and could not be kept aside; left in place, "
              << instead << "\n";
    return false;
}

bool ProfileManager::KeepAside(const std::string& file, std::string& to) const {
    to.clear();
    std::wstring path;
    if (!UserDataPath(file, path) || !FileExistsWide(path)) return false;
    const std::string from = WideToUtf8(path);
    // An earlier file kept aside is never replaced, nor anything else standing
    // at its name (the rename would replace a link).
    std::string target = from + kUnreadableSuffix;
    for (int n = 2; PathExistsWide(Utf8ToWide(target)) && n <= 100; ++n)
        target = from + kUnreadableSuffix + "." + std::to_string(n);
    if (PathExistsWide(Utf8ToWide(target)) || std::rename(from.c_str(), target.c_str()) != 0) return false;
    to = target;
    return true;
}

void ProfileManager::RemoveStaleTemporaryFiles() const {
    const std::wstring folder = GetUserDataFolder();
    if (folder.empty()) return;
    std::vector<std::string> files{WithXmlExtension(GlobalConfigName)};
    for (int index = 0; index < kMaxProfiles; ++index) files.push_back(ProfileXmlFileName(index));
    for (const std::string& removed : RemoveStaleTemporaryFilesOf(folder, files))
        std::cerr << "ProfileManager: removed \"" << removed << "\", left behind by an interrupted save\n";
}

bool ProfileManager::GetProfileName(int index, std::wstring& out) const {
    if (index < 0 || index >= GetProfileCount()) return false;
    out = mProfiles[static_cast<size_t>(index)].mName;
    return true;
}

bool ProfileManager::CreateProfile(const std::wstring& name) {
    mCreateError.clear();
    // A second profile of a listed name would be hidden behind the first.
    if (HasProfileName(name)) {
        mCreateError = "the name is taken";
        return false;
    }
    int index;
    if (!FindFreeIndex(index)) {
        mCreateError = "no profile file is free";
        return false;
    }
    boost::shared_ptr<PlayerProfile> profile(new PlayerProfile());
    profile->m_Name = name;
    profile->msFilePath = ProfileFileName(index);
    if (!SaveProfile(profile)) {
        // Nothing reaches this folder in this run, and the player has been told
        // that nothing will be kept: without a player nobody could play at all.
        if (mKeepUnsavedNewProfiles) {
            std::cerr << "ProfileManager: the new player \"" << WideToUtf8(name) << "\" cannot be saved ("
                      << mWriteError << "); kept in memory for this run only\n";
            mMemoryProfiles.push_back(profile);
            ScanProfiles();
            return true;
        }
        mCreateError = mWriteError;
        std::cerr << "ProfileManager: Saving new profile failed. Filename: " << ProfileXmlFileName(index) << " ("
                  << mCreateError << ")\n";
        return false;
    }
    ScanProfiles();
    return true;
}

bool ProfileManager::IsKeptInMemory(const std::wstring& name) const {
    ProfileEntry entry;
    return FindProfile(name, entry) && MemoryProfile(ProfileFileName(entry.mIndex));
}

boost::shared_ptr<PlayerProfile> ProfileManager::MemoryProfile(const std::string& name) const {
    for (const boost::shared_ptr<PlayerProfile>& kept : mMemoryProfiles)
        if (kept->msFilePath == name) return kept;
    return boost::shared_ptr<PlayerProfile>();
}

std::wstring ProfileManager::ListedNameOfFile(const std::string& name) const {
    for (const ProfileEntry& entry : mProfiles)
        if (ProfileFileName(entry.mIndex) == name) return entry.mName;
    return std::wstring();
}

bool ProfileManager::LoadProfileByName(boost::shared_ptr<PlayerProfile>& out, const std::wstring& name) {
    ProfileEntry entry;
    if (!FindProfile(name, entry)) return false;
    return LoadProfile(out, ProfileFileName(entry.mIndex));
}

void ProfileManager::SetMaxNameLength(size_t length) {
    if (length == mMaxNameLength) return;
    mMaxNameLength = length;
    // Before the settings are loaded nothing is listed yet: their loading lists.
    if (mSettings) ScanProfiles();
}

std::wstring ProfileManager::WithinNameLimit(const std::wstring& name) const { return CutName(name, mMaxNameLength); }

std::wstring ProfileManager::CutName(const std::wstring& name, size_t length) {
    if (length == 0 || name.size() <= length) return name;
    std::wstring cut = name.substr(0, length);
    // Never half a character, nor a blank at the end that nobody could type.
    if (!cut.empty() && cut.back() >= 0xD800 && cut.back() <= 0xDBFF) cut.pop_back();
    while (!cut.empty() && std::iswspace(static_cast<wint_t>(cut.back()))) cut.pop_back();
    return cut;
}

bool ProfileManager::LoadProfile(boost::shared_ptr<PlayerProfile>& out, const std::string& name) {
    // A player kept in memory is the one object it is: its values are what it holds.
    if (const boost::shared_ptr<PlayerProfile> kept = MemoryProfile(name)) {
        out = kept;
        return true;
    }
    std::string why;
    if (ReadProfileFile(out, name, why)) {
        // A name longer than the game allows ran across the lists, and one that
        // another file holds could not be chosen: it is kept as the list shows
        // it, and saved so.
        if (name != GlobalConfigName) {
            TellNameNote(name);
            out->m_Name = WithinNameLimit(out->m_Name);
            // Only while the list still says what the file holds.
            for (const ProfileEntry& entry : mProfiles)
                if (ProfileFileName(entry.mIndex) == name && entry.mReadName == out->m_Name) out->m_Name = entry.mName;
        }
        return true;
    }
    if (!why.empty()) ReportUnreadable(WithXmlExtension(name), why.c_str());
    return false;
}

bool ProfileManager::ReadProfileFile(boost::shared_ptr<PlayerProfile>& out, const std::string& name,
                                     std::string& why) {
    why.clear();
    const std::string file = WithXmlExtension(name);
    std::wstring path;
    if (name.empty() || !UserDataPath(file, path)) return false;
    ProfileReader reader;
    if (!reader.Open(path, why)) return false;

    boost::shared_ptr<PlayerProfile> fresh(new PlayerProfile());
    fresh->msFilePath = name;
    // Whatever goes wrong in a damaged file, it is an unreadable file, never an
    // error that escapes to start-up.
    try {
        std::wstring storedName;
        reader.Archive() >> boost::serialization::make_nvp("name", storedName);
        reader.Archive() >> boost::serialization::make_nvp("profile", *fresh);
        reader.ExpectEnd();
    } catch (const std::exception& e) {
        why = reader.Why(e);
        return false;
    } catch (...) {
        why = reader.Why("unknown error");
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
    if (MemoryProfile(name)) {
        mWriteError = "the player is kept in memory only";
        return false;
    }
    mWriteError = "there is no user data folder";
    if (!profile || name.empty() || !UserDataPath(file, path)) return false;
    std::string document;
    try {
        document = ProfileDocument(*profile);
    } catch (const std::exception& e) {
        std::cerr << "ProfileManager: \"" << file << "\" cannot be written: " << e.what() << "\n";
        mWriteError = e.what();
        return false;
    }
    int error = 0;
    const bool written = WriteFileAtomically(path, document, &error);
    mWriteError = written ? std::string() : std::strerror(error);
    return written;
}

bool ProfileManager::DeleteProfile(const std::wstring& name, const std::string& companionSuffix) {
    ProfileEntry entry;
    if (!FindProfile(name, entry)) return false;
    if (ForgetMemoryProfile(entry.mIndex)) return true;
    const std::string file = ProfileXmlFileName(entry.mIndex);
    const std::string companion = ProfileFileName(entry.mIndex) + companionSuffix;
    boost::shared_ptr<PlayerProfile> probe;
    std::string why;
    std::wstring path;
    // No reason means the file is already gone: only its companion is left to delete.
    if (ReadProfileFile(probe, ProfileFileName(entry.mIndex), why) || why.empty()) {
        if (UserDataPath(file, path)) RemoveFile(path);
        if (UserDataPath(companion, path)) RemoveFile(path);
    } else {
        // A file that does not read may still hold a player's progress that a
        // later version or a person can recover: it leaves the list, never the disk.
        KeepProfileAside(entry.mIndex, companionSuffix, "cannot be read (" + why + ")");
    }
    ScanProfiles();
    return true;
}

bool ProfileManager::SetProfileAside(const std::wstring& name, const std::string& companionSuffix) {
    ProfileEntry entry;
    return FindProfile(name, entry) && SetProfileFileAside(entry.mIndex, companionSuffix);
}

bool ProfileManager::SetProfileFileAside(int index, const std::string& companionSuffix) {
    const bool listed = std::any_of(mProfiles.begin(), mProfiles.end(),
                                    [index](const ProfileEntry& entry) { return entry.mIndex == index; });
    if (!listed) return false;
    // A player in memory has no file to keep.
    if (ForgetMemoryProfile(index)) return false;
    const bool kept = KeepProfileAside(index, companionSuffix, "did not load");
    ScanProfiles();
    return kept;
}

bool ProfileManager::KeepProfileAside(int index, const std::string& companionSuffix, const std::string& why) {
    const std::string file = ProfileXmlFileName(index);
    std::string keptFile, keptCompanion;
    const bool kept = KeepAside(file, keptFile);
    // The companion stays with its profile, aside or in place.
    if (kept) KeepAside(ProfileFileName(index) + companionSuffix, keptCompanion);
    std::wstring path;
    if (kept)
        std::cerr << "ProfileManager: the profile \"" << file << "\" " << why << "; kept as \"" << keptFile
                  << "\" instead of deleting it" << (keptCompanion.empty() ? "" : ", with its companion") << "\n";
    else if (UserDataPath(file, path) && FileExistsWide(path))
        LeaveInPlace(index, "the profile \"" + file + "\" " + why);
    return kept;
}

void ProfileManager::LeaveInPlace(int index, const std::string& what) {
    // Listed again, it would fail again, and whoever sets failed files aside
    // and lists afresh would never be done with it.
    mLeftInPlace.insert(index);
    std::cerr << "ProfileManager: " << what
              << " and could not be kept aside; left in place and out of the list for this run\n";
}

std::vector<ProfileManager::DamagedFile> ProfileManager::TakeDamagedFiles() {
    std::vector<DamagedFile> taken;
    taken.swap(mDamaged);
    return taken;
}

void ProfileManager::TellNameNote(const std::string& name) {
    for (auto note = mNameNotes.begin(); note != mNameNotes.end(); ++note) {
        if (ProfileFileName(note->first) != name) continue;
        if (mToldNames.insert(note->second.first).second) std::cerr << note->second.second;
        mNameNotes.erase(note);
        return;
    }
}

void ProfileManager::StoreCurrentProfilePath() {
    const boost::shared_ptr<PlayerProfile> current = GetCurrentPlayerProfile();
    if (current) SetString(kCurrentProfilePathKey, current->msFilePath);
}

void ProfileManager::ClearCurrentProfilePath() {
    SetString(kCurrentProfilePathKey, std::string());
    SaveConfiguration();
}

bool ProfileManager::LoadCurrentProfilePath(std::wstring& out) {
    std::string path;
    GetString(kCurrentProfilePathKey, path, std::string());
    if (path.empty()) return false;
    // The name the list gives the file, which may differ from the one it holds.
    const std::wstring listed = ListedNameOfFile(path);
    if (!listed.empty()) {
        out = listed;
        return true;
    }
    // A damaged file left in place was told once already.
    for (const int index : mLeftInPlace)
        if (ProfileFileName(index) == path) return false;
    return ReadProfileName(WithXmlExtension(path), out);
}

bool ProfileManager::ReadProfileName(const std::string& file, std::wstring& out) {
    std::wstring stored;
    return ReadListedName(file, out, stored) == NameRead::kListed;
}

ProfileManager::NameRead ProfileManager::ReadListedName(const std::string& file, std::wstring& out,
                                                        std::wstring& stored) {
    std::wstring path;
    if (!UserDataPath(file, path)) return NameRead::kMissing;
    ProfileReader reader;
    std::string why;
    if (!reader.Open(path, why)) {
        if (why.empty()) return NameRead::kMissing;
        ReportUnreadable(file, why.c_str());
        return NameRead::kDamaged;
    }
    try {
        reader.Archive();
    } catch (...) {
        // Not an archive at all: listed under its file name; loading it fails.
        out = stored = WidenString(file);
        return NameRead::kListed;
    }
    try {
        reader.Archive() >> boost::serialization::make_nvp("name", stored);
        out = WithinNameLimit(stored);
        return NameRead::kListed;
    } catch (const std::exception& e) {
        ReportUnreadable(file, reader.Why(e));
        return NameRead::kDamaged;
    }
}

void ProfileManager::ScanProfiles() {
    const std::vector<ProfileEntry> before = std::move(mProfiles);
    mProfiles.clear();
    struct Read {
        int index;
        std::wstring stored, listed;  // as held, and as the limit allows it
    };
    std::vector<Read> reads;
    std::vector<std::wstring> readNames;
    for (int index = 0; index < kMaxProfiles; ++index) {
        const std::string file = ProfileXmlFileName(index);
        Read read{index, std::wstring(), std::wstring()};
        // Damaged and still in place: read and told once a run.
        if (mLeftInPlace.count(index) != 0) continue;
        if (const boost::shared_ptr<PlayerProfile> kept = MemoryProfile(ProfileFileName(index))) {
            read.stored = read.listed = kept->m_Name;
        } else {
            const NameRead result = ReadListedName(file, read.listed, read.stored);
            if (result == NameRead::kDamaged) {
                // A file that cannot even be listed would stay hidden and hold its
                // number for good: it goes aside, and the number is free again.
                // Anything else in its place (a folder) is the player's, never
                // moved: it stays, and its number is given to nobody.
                const std::string what = "the profile \"" + file + "\"";
                std::wstring path;
                bool aside = false;
                if (UserDataPath(file, path) && FileExistsWide(path)) {
                    aside = SetAside(file, what.c_str(), "leaving it out");
                } else {
                    std::cerr << "ProfileManager: " << what
                              << " is no file that could be kept aside; left in place and out of the list for this run\n";
                }
                if (!aside) mLeftInPlace.insert(index);
                mDamaged.push_back(DamagedFile{index, !aside});
            }
            if (result != NameRead::kListed) continue;
        }
        reads.push_back(read);
        readNames.push_back(read.listed);
    }
    // A file keeps the name it was listed by while it holds the same name: a
    // player loaded under it is found again when another file has gone.
    std::vector<bool> placed(reads.size(), false);
    for (size_t i = 0; i < reads.size(); ++i)
        for (const ProfileEntry& earlier : before)
            if (earlier.mIndex == reads[i].index && earlier.mReadName == reads[i].listed &&
                WithinNameLimit(earlier.mName) == earlier.mName && !HasProfileName(earlier.mName)) {
                mProfiles.push_back(earlier);
                placed[i] = true;
            }
    // Every file is listed, so that every player can be chosen (a damaged one
    // then fails to load and is told): a name held whole keeps it before a cut
    // one, a lower file before a higher, and a name met again is made unique.
    for (const bool cut : {false, true}) {
        for (size_t i = 0; i < reads.size(); ++i) {
            const Read& read = reads[i];
            if (placed[i] || (read.stored != read.listed) != cut) continue;
            ProfileEntry entry;
            entry.mReadName = read.listed;
            entry.mIndex = read.index;
            entry.mName = HasProfileName(read.listed) ? UniqueName(read.listed, readNames) : read.listed;
            mProfiles.push_back(entry);
            if (!cut && entry.mName == read.listed) {
                mNameNotes.erase(read.index);
                continue;
            }
            // Told once the file loads (a damaged file leaves the list unplayed),
            // and once a run for each file and name.
            const std::string file = ProfileXmlFileName(read.index);
            std::string line = "ProfileManager: \"" + file + "\" holds the player name \"" + WideToUtf8(read.stored) + "\"";
            if (cut)
                line += ", longer than the " + std::to_string(mMaxNameLength) + " letters a name may have; cut to \"" +
                        WideToUtf8(read.listed) + "\"";
            if (entry.mName != read.listed)
                line += ", which another player's file holds too; listed as \"" + WideToUtf8(entry.mName) + "\"";
            mNameNotes[read.index] =
                std::make_pair(WidenString(file) + L"\n" + read.stored + L"\n" + entry.mName, line + "\n");
        }
    }
    // Notes of files no longer listed are dropped with them.
    for (auto note = mNameNotes.begin(); note != mNameNotes.end();) {
        const int index = note->first;
        const bool listed = std::any_of(mProfiles.begin(), mProfiles.end(),
                                        [index](const ProfileEntry& entry) { return entry.mIndex == index; });
        note = listed ? std::next(note) : mNameNotes.erase(note);
    }
    std::sort(mProfiles.begin(), mProfiles.end(),
              [](const ProfileEntry& a, const ProfileEntry& b) { return a.mIndex < b.mIndex; });
}

std::wstring ProfileManager::UniqueName(const std::wstring& name, const std::vector<std::wstring>& read) const {
    const auto meets = [&](const std::wstring& candidate) {
        for (const ProfileEntry& entry : mProfiles)
            if (NamesMeet(entry.mName, candidate)) return true;
        for (const std::wstring& other : read)
            if (NamesMeet(other, candidate)) return true;
        return false;
    };
    std::wstring candidate = name;
    // Ten files give at most ten names to pass.
    for (int n = 2; n < 100 && meets(candidate); ++n) {
        const std::wstring number = std::to_wstring(n);
        // Within the limit, cut further to make room for the number.
        const size_t room = mMaxNameLength == 0 ? 0 : mMaxNameLength > number.size() ? mMaxNameLength - number.size() : 0;
        const std::wstring stem = mMaxNameLength == 0 ? name : room == 0 ? std::wstring() : CutName(name, room);
        candidate = stem + number;
    }
    return candidate;
}

bool ProfileManager::ForgetMemoryProfile(int index) {
    const std::string name = ProfileFileName(index);
    const auto kept = std::find_if(mMemoryProfiles.begin(), mMemoryProfiles.end(),
                                   [&](const boost::shared_ptr<PlayerProfile>& p) { return p->msFilePath == name; });
    if (kept == mMemoryProfiles.end()) return false;
    mMemoryProfiles.erase(kept);
    ScanProfiles();
    return true;
}

bool ProfileManager::FindFreeIndex(int& out) const {
    for (int index = 0; index < kMaxProfiles; ++index) {
        bool used = false;
        for (const ProfileEntry& entry : mProfiles) used = used || entry.mIndex == index;
        used = used || mLeftInPlace.count(index) != 0;
        std::wstring path;
        if (used || !UserDataPath(ProfileXmlFileName(index), path) || PathExistsWide(path)) continue;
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

std::wstring ProfileManager::GetReadName(const std::wstring& name) const {
    ProfileEntry entry;
    return FindProfile(name, entry) ? entry.mReadName : name;
}

bool ProfileManager::HasProfileName(const std::wstring& name) const {
    ProfileEntry entry;
    return FindProfile(name, entry);
}

}  // namespace Kelm
