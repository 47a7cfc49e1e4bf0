#pragma once
// The game's side of the player profiles: the list of summaries for the profile
// screens, the current game profile with its activation, and create, select,
// save, delete and close. The engine owns the files and its current player
// profile (engine/resources/CurrentProfile.h); whenever this manager has a
// current profile, the engine's current player profile is the one of that name.
#include <cstdint>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

class TApplication;
class TProfile;

// The most characters a profile name may have in the game mode: what the name
// field takes, and what a name read from a file is cut to.
int MaxProfileNameLength(int gameMode);

// The summary of one profile for the profile screens. While its profile is the
// current one the getters follow the live values; afterwards they keep the ones
// read last.
class TProfileInfo {
public:
    virtual ~TProfileInfo() = default;

    static boost::shared_ptr<TProfileInfo> Create(const boost::shared_ptr<TApplication>& application,
                                                  const boost::shared_ptr<TProfile>& profile);
    void Refresh(const boost::shared_ptr<TProfile>& profile);

    std::wstring GetName();
    int64_t GetCreationTime();
    int64_t GetLastSaveTime();
    int64_t GetPlayingTime();
    int GetCurrentLevel();
    int GetCurrentStage();
    int GetPointCount();
    float GetProgress();

private:
    boost::weak_ptr<TProfileInfo> mSelf;
    boost::weak_ptr<TApplication> mApplication;
    boost::weak_ptr<TProfile> mProfile;
    std::wstring mName;
    int64_t mCreationTime = 0;
    int64_t mLastSaveTime = 0;
    int64_t mPlayingTime = 0;
    int mCurrentLevel = -1;
    int mCurrentStage = -1;
    int mPointCount = 0;
    float mProgress = 0.0f;
};

class TProfileManager {
public:
    typedef boost::function<boost::shared_ptr<TProfile>(const boost::shared_ptr<TApplication>&, const std::wstring&)>
        ProfileFactory;

    virtual ~TProfileManager() = default;

    static boost::shared_ptr<TProfileManager> Create(const boost::shared_ptr<TApplication>& application,
                                                     const ProfileFactory& factory);
    virtual void Init(const boost::shared_ptr<TProfileManager>& self, const boost::shared_ptr<TApplication>& application,
                      const ProfileFactory& factory);

    // Start-up: builds the list (names cut to the game mode's limit) and selects
    // the profile used last (else the first).
    void Load();
    // Rebuilds the list. A profile that does not load is set aside with its
    // companion file (never deleted: a read error or a newer file keeps the
    // player's bytes), or left in place and out of the list for the run when it
    // cannot be moved; its name joins the failed names once. A failed name that
    // a listed player or another failed file has too carries its file name:
    // "Christop (Profile_03.xml)".
    void LoadProfileList();

    boost::shared_ptr<TProfileInfo> GetProfileInfo(int index) const;
    int GetProfileCount() const { return static_cast<int>(mProfiles.size()); }
    boost::shared_ptr<TProfileInfo> FindProfileInfo(const std::wstring& name) const;
    // The players that did not load at the last listing, as the report names
    // them: those kept aside first, then those left in place (a folder, or a
    // file that could not be moved), each of which carries its file; a file
    // whose name could not be read is named by its file alone.
    const std::vector<std::wstring>& GetFailedNames() const { return mFailedNames; }
    // Beside each failed name: whether its file was left in place.
    const std::vector<bool>& GetFailedLeftInPlace() const { return mFailedLeftInPlace; }

    // The new profile, made current; empty when it cannot be made (the previous
    // one is selected again).
    boost::shared_ptr<TProfile> CreateProfile(const std::wstring& name);
    // The named profile, made current; empty, with no current profile, when it
    // does not load.
    boost::shared_ptr<TProfile> SelectProfile(const std::wstring& name);
    boost::shared_ptr<TProfile> GetCurrentProfile() const { return mCurrentProfile; }
    // The profile's values (trophies included) into its file; the settings then
    // remember it as the current one.
    void SaveCurrentProfile();
    // Deletes the current profile's files and list entry without saving it first.
    void DeleteCurrentProfile();
    // Shutdown: saves and releases the current profile. True when its last write
    // (the one holding the playing time) held; false also without a current profile.
    bool CloseCurrentProfile();
    // The process ends without its shutdown: the current profile's trophies and
    // playing time so far go into its values, for the one save that follows.
    void EndCurrentPeriod();

    // True once a run, the first time it is asked after the settings could not be
    // written: the player is to be told then that nothing will be kept. From then
    // on a new player whose file cannot be written is kept in memory for the run.
    bool TakeNothingKeptNotice();

    boost::shared_ptr<TApplication> GetApplication() const { return mApplication.lock(); }
    ProfileFactory GetProfileFactory() const { return mFactory; }

private:
    boost::shared_ptr<TProfileInfo> FindProfileEntry(const std::wstring& name) const;
    boost::shared_ptr<TProfile> MakeProfile(const std::wstring& name) const;
    // Saves, deactivates, saves again and drops the current profile; true when
    // the last write held.
    bool ReleaseCurrentProfile();
    boost::shared_ptr<TProfile> MakeCurrent(const std::wstring& name, bool created);
    void ClearCurrent();

    boost::weak_ptr<TProfileManager> mSelf;
    boost::weak_ptr<TApplication> mApplication;
    ProfileFactory mFactory;
    std::vector<boost::shared_ptr<TProfileInfo>> mProfiles;
    boost::shared_ptr<TProfile> mCurrentProfile;
    std::vector<std::wstring> mFailedNames;
    std::vector<bool> mFailedLeftInPlace;
    bool mbNothingKeptTold = false;
};
