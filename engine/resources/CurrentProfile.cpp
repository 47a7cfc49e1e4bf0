#include "engine/resources/CurrentProfile.h"

#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"
#include "engine/core/Services.h"

namespace Kelm {

const char* const kLocationFileSuffix = ".locsave";

namespace {

// Both live until the process ends, never destroyed: the saves made when the
// display goes away run while the process ends, and nothing at exit may find
// them freed.
boost::shared_ptr<PlayerProfile>& CurrentProfile() {
    static boost::shared_ptr<PlayerProfile>* const profile = new boost::shared_ptr<PlayerProfile>();
    return *profile;
}

CurrentProfileHooks& Hooks() {
    static CurrentProfileHooks* const hooks = new CurrentProfileHooks();
    return *hooks;
}

}  // namespace

void SetCurrentProfileHooks(const CurrentProfileHooks& hooks) { Hooks() = hooks; }

void SetCurrentPlayerProfile(const boost::shared_ptr<PlayerProfile>& profile) {
    CurrentProfile() = profile;
    // Copy the hook: the application may replace the hooks from inside it.
    const auto apply = Hooks().applyProfileSettings;
    if (apply) apply(profile);
}

boost::shared_ptr<PlayerProfile> GetCurrentPlayerProfile() { return CurrentProfile(); }

bool SaveCurrentProfile(bool* settingsWritten) {
    const boost::shared_ptr<ProfileManager> manager = GetProfileManager();
    bool written = false;
    if (manager) {
        manager->StoreCurrentProfilePath();
        written = manager->SaveConfiguration();
    }
    if (settingsWritten) *settingsWritten = written;
    const boost::shared_ptr<PlayerProfile> profile = CurrentProfile();
    if (!profile) return false;
    const CurrentProfileHooks hooks = Hooks();
    if (hooks.getMusicVolume) profile->SetMusicVolume(hooks.getMusicVolume());
    if (hooks.getSfxVolume) profile->SetSoundVolume(hooks.getSfxVolume());
    if (hooks.areCursorsEnabled) profile->SetCustomCursor(hooks.areCursorsEnabled());
    if (!manager || !manager->SaveProfile(profile)) return false;
    if (hooks.profileSaved) hooks.profileSaved();
    return true;
}

bool LoadAndSelectProfile(const std::wstring& name) {
    const boost::shared_ptr<ProfileManager> manager = GetProfileManager();
    if (!manager) return false;
    boost::shared_ptr<PlayerProfile> loaded;
    if (!manager->LoadProfile(loaded, name) || !loaded) return false;
    SetCurrentPlayerProfile(loaded);
    return true;
}

bool CreateAndSelectProfile(const std::wstring& name) {
    const boost::shared_ptr<ProfileManager> manager = GetProfileManager();
    if (!manager || !manager->CreateProfile(name)) return false;
    // Read back from the file, so that the player plays what was stored.
    return LoadAndSelectProfile(name);
}

namespace {

// The current profile of exactly that name goes, without telling anyone.
void DropCurrentProfileNamed(const std::wstring& name) {
    boost::shared_ptr<PlayerProfile>& current = CurrentProfile();
    if (current && current->m_Name == name) current.reset();
}

}  // namespace

bool DeletePlayerProfile(const std::wstring& name) {
    const boost::shared_ptr<ProfileManager> manager = GetProfileManager();
    const bool deleted = manager && manager->DeleteProfile(name, kLocationFileSuffix);
    DropCurrentProfileNamed(name);
    return deleted;
}

bool SetPlayerProfileAside(const std::wstring& name) {
    const boost::shared_ptr<ProfileManager> manager = GetProfileManager();
    const bool kept = manager && manager->SetProfileAside(name, kLocationFileSuffix);
    DropCurrentProfileNamed(name);
    return kept;
}

void ReleaseGamesBaseGlobals() {
    CurrentProfile().reset();
    Hooks() = CurrentProfileHooks();
}

}  // namespace Kelm
