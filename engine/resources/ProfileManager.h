#pragma once
// The player profiles ("Profile_01.xml" to "Profile_10.xml") and the settings
// store ("globalcfg.xml") in the user data folder.
//
// Files are opened by absolute path in the user data folder (the current folder is
// never touched); an empty user data folder makes every file operation fail.
// Every write replaces its file atomically, so a crash, a full disk or a kill
// leaves the old file complete. No operation throws.
#include <boost/shared_ptr.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/IConfiguration.h"

namespace Kelm {

class PlayerProfile;

// The settings store's file name without ".xml".
extern const char* const GlobalConfigName;
const int kMaxProfiles = 10;

// "Profile_%02d" with index + 1: index 0 gives Profile_01.
std::string ProfileFileName(int index);
std::string ProfileXmlFileName(int index);
std::string WithXmlExtension(const std::string& name);

class ProfileManager : public IConfiguration {
public:
    // A listed profile: its display name, unique in the list (the name its file
    // holds, cut to the limit, or made unique where another file holds it), the
    // name as read and cut, and its file number minus one.
    struct ProfileEntry {
        std::wstring mName;
        std::wstring mReadName;
        int mIndex = 0;
    };

    // The number prefixes setting keys (MakeKeyName); the list is empty and there
    // is no settings store until LoadGlobalConfiguration.
    explicit ProfileManager(int number);
    virtual ~ProfileManager();
    ProfileManager(const ProfileManager&) = delete;
    ProfileManager& operator=(const ProfileManager&) = delete;

    // The settings interface, over the settings store. Without a store the getters
    // give their defaults, the setters do nothing and saving fails.
    bool SaveConfiguration() override;
    // What the last SaveConfiguration did: nothing yet, wrote the settings whole,
    // or failed (the file before it is left). The settings hold everything set
    // before a write, so the last one tells what is on disk.
    enum class ConfigurationWrite { kNone, kWritten, kFailed };
    ConfigurationWrite GetLastConfigurationWrite() const { return mLastConfigurationWrite; }
    // Whether LoadGlobalConfiguration has made the settings store.
    bool HasSettingsStore() const { return static_cast<bool>(mSettings); }
    bool GetString(const std::string& key, std::string& out, const std::string& defaultValue) override;
    bool GetInt(const std::string& key, int& out, int defaultValue) override;
    bool GetBool(const std::string& key, bool& out, bool defaultValue) override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetInt(const std::string& key, int value) override;
    void SetBool(const std::string& key, bool value) override;

    // "1.MasterVolume" for the number 1; a manager built with 0 uses names as they are.
    std::string MakeKeyName(const std::string& name) const;

    // Removes stale temporary files of interrupted saves, lists the profiles and
    // loads the settings store. A missing settings file gives the defaults; an
    // unreadable one is kept aside as "globalcfg.xml.unreadable" so the next save
    // does not destroy it.
    void LoadGlobalConfiguration();

    int GetProfileCount() const { return static_cast<int>(mProfiles.size()); }
    bool GetProfileName(int index, std::wstring& out) const;

    // Writes a new profile of that name into the lowest free file. False when the
    // name is already listed, when all ten files are taken, or when writing fails.
    // The manager does not keep the profile: callers load it by name. When the
    // file cannot be written once the player has been told that nothing will be
    // kept (SetKeepUnsavedNewProfiles), the profile is kept in memory for this
    // run instead: it is listed under its file number, loads as the one object
    // it is, is never written, and the result is true.
    bool CreateProfile(const std::wstring& name);
    // The application has told the player that nothing will be kept (no write
    // reaches the folder): a new player whose file cannot be written plays on
    // in memory.
    void SetKeepUnsavedNewProfiles(bool keep) { mKeepUnsavedNewProfiles = keep; }
    // Whether the listed profile of that name lives in memory only.
    bool IsKeptInMemory(const std::wstring& name) const;
    // Why the last CreateProfile failed, in a few words ("Permission denied", "No
    // space left on device", "the name is taken"); empty after one that succeeded.
    const std::string& GetCreateError() const { return mCreateError; }
    // Loads the listed profile of that name.
    bool LoadProfileByName(boost::shared_ptr<PlayerProfile>& out, const std::wstring& name);
    bool LoadProfile(boost::shared_ptr<PlayerProfile>& out, const std::wstring& name) {
        return LoadProfileByName(out, name);
    }
    // Loads "<name>.xml" into a fresh profile whose file path becomes the name.
    // Any failure (missing file, damaged archive) leaves out unchanged and the file
    // as it was.
    bool LoadProfile(boost::shared_ptr<PlayerProfile>& out, const std::string& name);
    // The longest name a player may be given, in characters; 0 (the start) sets
    // no limit. A longer name read from a profile file is cut to it, in the list
    // and in the loaded profile, so the next save writes it cut (one stderr line
    // a file); the settings store keeps its own name. A new limit lists the
    // profiles again (once the settings are loaded: set before, it holds from
    // the first listing).
    void SetMaxNameLength(size_t length);
    size_t GetMaxNameLength() const { return mMaxNameLength; }
    // WriteProfile under the profile's own file path.
    bool SaveProfile(const boost::shared_ptr<PlayerProfile>& profile);
    // Writes the profile atomically to "<name>.xml".
    bool WriteProfile(const boost::shared_ptr<PlayerProfile>& profile, const std::string& name);
    // Deletes the listed profile's file and its companion (its file name followed
    // by the suffix; a missing companion is no error), then lists again. A file that
    // does not read as a profile is not deleted: it and its companion are kept
    // aside as "<file>.unreadable" (one stderr line; left in place and out of the
    // list for the run when it cannot be moved); the result and the list are the
    // same as for a deletion.
    bool DeleteProfile(const std::wstring& name, const std::string& companionSuffix);
    // Keeps the listed profile of that name and its companion aside as
    // "<file>.unreadable" (never replacing an earlier one), whether or not the file
    // reads: the game's list sets aside every profile that failed to load, a newer
    // one included. Then lists again. False when the name is not listed or the
    // file could not be moved: it is then left in place and out of the list for
    // the rest of the run, so that either way it is listed no more.
    bool SetProfileAside(const std::wstring& name, const std::string& companionSuffix);
    // The same for the listed profile of that file number: names made unique may
    // change once another file has gone, file numbers do not.
    bool SetProfileFileAside(int index, const std::string& companionSuffix);

    // Remembers the current player profile's file under "CurrentProfilePath".
    void StoreCurrentProfilePath();
    // The listed name of the remembered profile file (else the name stored in
    // it); false when nothing is remembered or the file cannot be read.
    bool LoadCurrentProfilePath(std::wstring& out);
    // Forgets the remembered profile file and writes the settings.
    void ClearCurrentProfilePath();

    // The display name in a profile file (name with extension). A file whose
    // archive header cannot be read gives its own file name (it stays listed, and
    // loading it fails); false when the file cannot be opened or its name element
    // cannot be read.
    bool ReadProfileName(const std::string& file, std::wstring& out);
    // Rebuilds the list from the files (and the profiles kept in memory). Every
    // file whose name reads is listed: a name held whole keeps it before a cut
    // one, a lower file before a higher; a name that meets a listed one is made
    // unique as a new name must be, meeting no other name even in another letter
    // case ("Christo2": cut further where the limit needs it, then numbered); a
    // file listed before keeps its name while it holds the same one and that
    // name fits the limit. A cut or changed name is told on stderr once the file
    // loads (a damaged file is never listed for long, and was told as listed). A
    // file whose name cannot be read is kept aside as "<file>.unreadable"; one
    // that cannot be moved, and anything else in a player file's place (a
    // folder, a link that leads nowhere, a pipe: never moved, a pipe never
    // opened), is left in place and out of the list for the run.
    // Either way it joins the damaged files (TakeDamagedFiles).
    void ScanProfiles();
    // A player file whose name could not even be read while listing: its file
    // number, and whether it was left in place (else it was kept aside).
    struct DamagedFile {
        int mIndex = 0;
        bool mLeftInPlace = false;
    };
    // The damaged files the listings have met since the last call, each once.
    std::vector<DamagedFile> TakeDamagedFiles();
    // Whether the file of that number is damaged and left in place for this run.
    bool IsLeftInPlace(int index) const { return mLeftInPlace.count(index) != 0; }
    // ScanProfiles without the names given before: a file keeps its listed name
    // across listings only while nobody has loaded the list anew (the game's
    // start-up, once damaged files have gone aside, lists the good ones afresh).
    void ListAfresh() {
        mProfiles.clear();
        ScanProfiles();
    }
    // The lowest index that no listed profile uses and at whose file name nothing
    // stands, not even a link that leads nowhere (an unlisted file may be a
    // damaged profile, which is never overwritten; a link is never written through).
    bool FindFreeIndex(int& out) const;
    bool FindProfile(const std::wstring& name, ProfileEntry& out) const;
    // The name the listed profile's file holds, cut to the limit (the listed name
    // itself where it was not made unique); the name given when it is not listed.
    std::wstring GetReadName(const std::wstring& name) const;
    bool HasProfileName(const std::wstring& name) const;

private:
    enum class NameRead { kMissing, kListed, kDamaged };
    // ReadProfileName, telling a missing file from one that exists but cannot be
    // listed (reported on stderr); stored is the name as the file holds it, uncut.
    NameRead ReadListedName(const std::string& file, std::wstring& out, std::wstring& stored);
    // A name that meets neither a listed name nor one of the names read, for a
    // file whose name is taken.
    std::wstring UniqueName(const std::wstring& name, const std::vector<std::wstring>& read) const;
    // Renames an unreadable file to "<file>.unreadable" (numbered when that is
    // taken) and says so on stderr; false when it is there and stays.
    bool SetAside(const std::string& file, const char* what, const char* instead) const;
    // Renames the file to "<file>.unreadable" (numbered when that is taken); false
    // when it does not exist or cannot be renamed. Says nothing.
    bool KeepAside(const std::string& file, std::string& to) const;
    // The profile file of that number and its companion aside, with the stderr
    // line naming why; one that cannot be moved is left in place (LeaveInPlace).
    bool KeepProfileAside(int index, const std::string& companionSuffix, const std::string& why);
    // A damaged profile file that cannot be set aside stays where it is, out of
    // the list for the rest of the run (its number is not given to a new player
    // either); said once on stderr.
    void LeaveInPlace(int index, const std::string& what);
    // LoadProfile without the report: why is empty for a missing file.
    bool ReadProfileFile(boost::shared_ptr<PlayerProfile>& out, const std::string& name, std::string& why);
    // Removes the temporary files that a save killed half-way leaves beside our files.
    void RemoveStaleTemporaryFiles() const;

    // The absolute path of a file directly in the user data folder; false without
    // a user data folder or for a name that is not a plain file name.
    bool UserDataPath(const std::string& fileName, std::wstring& out) const;

    // The name as the limit allows it.
    std::wstring WithinNameLimit(const std::wstring& name) const;
    // The name cut to that many characters (none for 0), never half a character
    // nor a blank at the end.
    static std::wstring CutName(const std::wstring& name, size_t length);
    // The listed name of the profile file (name without ".xml"); empty when unlisted.
    std::wstring ListedNameOfFile(const std::string& name) const;
    // Tells the note a listing left about the file of that name, once.
    void TellNameNote(const std::string& name);
    // The profile kept in memory under that file name (without ".xml"), or empty.
    boost::shared_ptr<PlayerProfile> MemoryProfile(const std::string& name) const;
    // Drops the profile kept in memory under that file number and lists again;
    // false when none is kept there.
    bool ForgetMemoryProfile(int index);

    std::vector<ProfileEntry> mProfiles;
    // New players made while nothing could be written: alive for this run only.
    std::vector<boost::shared_ptr<PlayerProfile>> mMemoryProfiles;
    // The files whose cut or repeated name was told on stderr: "<file>\n<name read>".
    std::set<std::wstring> mToldNames;
    // What a listing found of a file's name, told once the file loads: by file
    // number, the key for mToldNames and the line.
    std::map<int, std::pair<std::wstring, std::string>> mNameNotes;
    // Damaged files met by the listings and not yet taken (TakeDamagedFiles).
    std::vector<DamagedFile> mDamaged;
    // Numbers of damaged files left in place (LeaveInPlace).
    std::set<int> mLeftInPlace;
    boost::shared_ptr<PlayerProfile> mSettings;
    int mNumber;
    size_t mMaxNameLength = 0;
    std::string mWriteError;   // why the last WriteProfile failed
    std::string mCreateError;  // why the last CreateProfile failed
    ConfigurationWrite mLastConfigurationWrite = ConfigurationWrite::kNone;
    bool mKeepUnsavedNewProfiles = false;
};

}  // namespace Kelm
