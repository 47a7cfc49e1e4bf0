#include "game/model/ProfileManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"
#include "game/model/Application.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileValues.h"

namespace {

void StoreCurrentProfilePath() {
    if (const boost::shared_ptr<Kelm::ProfileManager> settings = Kelm::GetProfileManager())
        settings->StoreCurrentProfilePath();
}

}  // namespace

// ---- TProfileInfo ----

boost::shared_ptr<TProfileInfo> TProfileInfo::Create(const boost::shared_ptr<TApplication>& application,
                                                     const boost::shared_ptr<TProfile>& profile) {
    boost::shared_ptr<TProfileInfo> info(new TProfileInfo);
    info->mSelf = info;
    info->mApplication = application;
    info->Refresh(profile);
    return info;
}

void TProfileInfo::Refresh(const boost::shared_ptr<TProfile>& profile) {
    mProfile = profile;
    GetName();
    GetCreationTime();
    GetLastSaveTime();
    GetPlayingTime();
    GetCurrentLevel();
    GetCurrentStage();
    GetPointCount();
    GetProgress();
}

std::wstring TProfileInfo::GetName() {
    if (const boost::shared_ptr<TProfile> profile = mProfile.lock()) mName = profile->GetName();
    return mName;
}

int64_t TProfileInfo::GetCreationTime() {
    if (!mProfile.expired()) mCreationTime = GetProfileInt64("CreationTime", 0);
    return mCreationTime;
}

int64_t TProfileInfo::GetLastSaveTime() {
    if (!mProfile.expired()) mLastSaveTime = GetProfileInt64("LastSaveTime", 0);
    return mLastSaveTime;
}

int64_t TProfileInfo::GetPlayingTime() {
    if (!mProfile.expired()) mPlayingTime = GetProfileInt64("PlayingTime", 0);
    return mPlayingTime;
}

int TProfileInfo::GetCurrentLevel() {
    if (!mProfile.expired()) mCurrentLevel = GetProfileInt("CurrentLevel", -1);
    return mCurrentLevel;
}

int TProfileInfo::GetCurrentStage() {
    if (!mProfile.expired()) mCurrentStage = GetProfileInt("CurrentStage", -1);
    return mCurrentStage;
}

int TProfileInfo::GetPointCount() {
    if (!mProfile.expired()) mPointCount = GetProfileInt("PointCount", 0);
    return mPointCount;
}

float TProfileInfo::GetProgress() {
    if (!mProfile.expired()) mProgress = GetProfileFloat("Progress", 0.0f);
    return mProgress;
}

// ---- TProfileManager ----

boost::shared_ptr<TProfileManager> TProfileManager::Create(const boost::shared_ptr<TApplication>& application,
                                                           const ProfileFactory& factory) {
    boost::shared_ptr<TProfileManager> manager(new TProfileManager);
    manager->Init(manager, application, factory);
    return manager;
}

void TProfileManager::Init(const boost::shared_ptr<TProfileManager>& self,
                           const boost::shared_ptr<TApplication>& application, const ProfileFactory& factory) {
    mSelf = self;
    mApplication = application;
    mFactory = factory;
}

boost::shared_ptr<TProfile> TProfileManager::MakeProfile(const std::wstring& name) const {
    return mFactory ? mFactory(GetApplication(), name) : boost::shared_ptr<TProfile>();
}

int MaxProfileNameLength(int gameMode) { return gameMode == 0 ? 15 : gameMode == 1 ? 8 : 16; }

void TProfileManager::Load() {
    std::wstring remembered;
    if (const boost::shared_ptr<Kelm::ProfileManager> settings = Kelm::GetProfileManager()) {
        // Names are read as the name field allows them.
        if (const boost::shared_ptr<TApplication> app = GetApplication())
            settings->SetMaxNameLength(static_cast<size_t>(MaxProfileNameLength(app->mGameMode)));
        settings->LoadCurrentProfilePath(remembered);
    }
    LoadProfileList();
    if (FindProfileEntry(remembered)) SelectProfile(remembered);
    else if (!mProfiles.empty()) SelectProfile(mProfiles.front()->GetName());
}

void TProfileManager::LoadProfileList() {
    mProfiles.clear();
    mFailedNames.clear();
    mFailedLeftInPlace.clear();
    const boost::shared_ptr<Kelm::ProfileManager> settings = Kelm::GetProfileManager();
    struct Failed {
        std::wstring name;  // as its file holds it (a name made unique for the list was never seen); empty when unread
        int file;
        bool leftInPlace;
    };
    std::vector<Failed> failed;
    // Every pass takes the files that failed out of the engine's list, aside or
    // left in place, so there are at most as many passes as files; the bound
    // holds even if a file should stay listed.
    for (int pass = 0; settings && pass <= Kelm::kMaxProfiles; ++pass) {
        mProfiles.clear();
        std::vector<int> failedNow;  // file numbers: a name made unique may change as files go
        const int count = settings->GetProfileCount();
        for (int index = 0; index < count; ++index) {
            std::wstring name;
            settings->GetProfileName(index, name);
            Kelm::LoadAndSelectProfile(name);
            const boost::shared_ptr<Kelm::PlayerProfile> loaded = Kelm::GetCurrentPlayerProfile();
            const boost::shared_ptr<TProfile> profile = MakeProfile(name);
            if (!loaded || loaded->m_Name != name || !profile) {
                Kelm::ProfileManager::ProfileEntry entry;
                if (!settings->FindProfile(name, entry)) {
                    failed.push_back(Failed{name, -1, false});
                    continue;
                }
                failedNow.push_back(entry.mIndex);
                // Named once, however often its file fails.
                if (std::none_of(failed.begin(), failed.end(), [&](const Failed& f) { return f.file == entry.mIndex; }))
                    failed.push_back(Failed{settings->GetReadName(name), entry.mIndex, false});
                continue;
            }
            if (!HasProfileValue("CreationTime")) profile->InitNewValues();
            profile->OnLoaded();
            // Read now, while it is current; the profile object goes at the end of the step.
            mProfiles.push_back(TProfileInfo::Create(GetApplication(), profile));
        }
        if (failedNow.empty()) break;
        // Kept aside, never deleted: a read error or a newer file must not cost the
        // player their progress. One that cannot be moved stays where it is and
        // leaves the list for the run.
        for (const int file : failedNow)
            if (!settings->SetProfileFileAside(file, Kelm::kLocationFileSuffix) && settings->IsLeftInPlace(file))
                for (Failed& f : failed)
                    if (f.file == file) f.leftInPlace = true;
        // A name a damaged file held is free again: the good players are listed
        // afresh, so that none keeps a number it was given only beside that file.
        settings->ListAfresh();
    }
    // Files whose name could not even be read (a folder in a player file's
    // place among them) are named by their file.
    if (settings)
        for (const Kelm::ProfileManager::DamagedFile& damaged : settings->TakeDamagedFiles())
            failed.push_back(Failed{std::wstring(), damaged.mIndex, damaged.mLeftInPlace});
    // Those set aside first, then those left in place: the report heads each
    // group with what happened to it. Within a group the files stand in their
    // numbers' order, as the players' list does: files that failed to load and
    // files whose name did not even read came from two places. A damaged file
    // holding a listed player's name, or the name of another damaged file, is
    // told apart by its file: nobody is to read that a player still listed was
    // lost; so is every file left in place, which the player may want to find.
    const auto order = [](const Failed& f) {
        return std::make_pair(f.leftInPlace, f.file < 0 ? Kelm::kMaxProfiles : f.file);
    };
    std::stable_sort(failed.begin(), failed.end(),
                     [&](const Failed& a, const Failed& b) { return order(a) < order(b); });
    for (const Failed& f : failed) {
        const bool shared = FindProfileEntry(f.name) ||
                            std::count_if(failed.begin(), failed.end(),
                                          [&](const Failed& other) { return other.name == f.name; }) > 1;
        const std::wstring file = f.file >= 0 ? Kelm::WidenString(Kelm::ProfileXmlFileName(f.file)) : std::wstring();
        if (f.name.empty()) mFailedNames.push_back(file);
        else mFailedNames.push_back((shared || f.leftInPlace) && !file.empty() ? f.name + L" (" + file + L")" : f.name);
        mFailedLeftInPlace.push_back(f.leftInPlace);
    }
}

boost::shared_ptr<TProfileInfo> TProfileManager::GetProfileInfo(int index) const {
    if (index < 0 || index >= GetProfileCount()) return boost::shared_ptr<TProfileInfo>();
    return mProfiles[static_cast<size_t>(index)];
}

boost::shared_ptr<TProfileInfo> TProfileManager::FindProfileInfo(const std::wstring& name) const {
    return FindProfileEntry(name);
}

boost::shared_ptr<TProfileInfo> TProfileManager::FindProfileEntry(const std::wstring& name) const {
    for (const boost::shared_ptr<TProfileInfo>& info : mProfiles)
        if (info->GetName() == name) return info;
    return boost::shared_ptr<TProfileInfo>();
}

void TProfileManager::ClearCurrent() {
    Kelm::SetCurrentPlayerProfile(boost::shared_ptr<Kelm::PlayerProfile>());
    mCurrentProfile.reset();
}

bool TProfileManager::ReleaseCurrentProfile() {
    if (!mCurrentProfile) return false;
    SaveCurrentProfile();
    mCurrentProfile->Deactivate();
    const bool written = Kelm::SaveCurrentProfile();
    ClearCurrent();
    return written;
}

boost::shared_ptr<TProfile> TProfileManager::MakeCurrent(const std::wstring& name, bool created) {
    StoreCurrentProfilePath();
    const boost::shared_ptr<TProfile> profile = MakeProfile(name);
    if (!profile) {
        ClearCurrent();
        return profile;
    }
    if (created) {
        profile->InitNewValues();
        mProfiles.push_back(TProfileInfo::Create(GetApplication(), profile));
    } else {
        if (!HasProfileValue("CreationTime")) profile->InitNewValues();
        profile->OnLoaded();
        if (const boost::shared_ptr<TProfileInfo> entry = FindProfileEntry(name)) entry->Refresh(profile);
        else mProfiles.push_back(TProfileInfo::Create(GetApplication(), profile));
    }
    mCurrentProfile = profile;
    profile->Activate();
    Kelm::SaveCurrentProfile();
    return profile;
}

boost::shared_ptr<TProfile> TProfileManager::SelectProfile(const std::wstring& name) {
    if (mCurrentProfile && mCurrentProfile->GetName() == name) return mCurrentProfile;
    ReleaseCurrentProfile();
    if (!name.empty() && Kelm::LoadAndSelectProfile(name)) return MakeCurrent(name, false);
    // Nothing is current, and the settings no longer name a profile: no stand-in
    // profile is made (a real one of its name would go with it).
    ClearCurrent();
    if (const boost::shared_ptr<Kelm::ProfileManager> settings = Kelm::GetProfileManager())
        settings->ClearCurrentProfilePath();
    return boost::shared_ptr<TProfile>();
}

boost::shared_ptr<TProfile> TProfileManager::CreateProfile(const std::wstring& name) {
    std::wstring previous;
    if (mCurrentProfile) {
        previous = mCurrentProfile->GetName();
        mCurrentProfile->Deactivate();
        Kelm::SaveCurrentProfile();
        ClearCurrent();
    }
    if (Kelm::CreateAndSelectProfile(name)) return MakeCurrent(name, true);
    SelectProfile(previous);
    return boost::shared_ptr<TProfile>();
}

void TProfileManager::SaveCurrentProfile() {
    if (!mCurrentProfile) return;
    mCurrentProfile->OnSave();
    if (Kelm::SaveCurrentProfile()) StoreCurrentProfilePath();
}

void TProfileManager::DeleteCurrentProfile() {
    if (!mCurrentProfile) return;
    const std::wstring name = mCurrentProfile->GetName();
    mCurrentProfile->Deactivate();
    mCurrentProfile->OnDelete();
    Kelm::DeletePlayerProfile(name);
    mProfiles.erase(std::remove_if(mProfiles.begin(), mProfiles.end(),
                                   [&name](const boost::shared_ptr<TProfileInfo>& info) {
                                       return info->GetName() == name;
                                   }),
                    mProfiles.end());
    ClearCurrent();
}

bool TProfileManager::TakeNothingKeptNotice() {
    const boost::shared_ptr<Kelm::ProfileManager> settings = Kelm::GetProfileManager();
    // Every save of a player writes the settings first: their last write tells
    // whether anything reaches the disk.
    if (mbNothingKeptTold || !settings || !settings->HasSettingsStore() ||
        settings->GetLastConfigurationWrite() != Kelm::ProfileManager::ConfigurationWrite::kFailed)
        return false;
    mbNothingKeptTold = true;
    // Told so, a new player plays on in memory rather than not at all.
    settings->SetKeepUnsavedNewProfiles(true);
    return true;
}

bool TProfileManager::CloseCurrentProfile() { return ReleaseCurrentProfile(); }

void TProfileManager::EndCurrentPeriod() {
    if (mCurrentProfile) mCurrentProfile->Deactivate();
}
