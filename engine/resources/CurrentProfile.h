#pragma once
// The program's one current player profile: selected, saved and released here;
// every file operation goes through the profile manager (GetProfileManager()).
// Main thread only.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

namespace Kelm {

class PlayerProfile;

// What the current-profile functions need of the application and the cursor
// manager. The application installs them at start-up; an empty hook is skipped.
struct CurrentProfileHooks {
    // The application's profile-changed operation (KelmAppBase::ApplyProfileSettings):
    // takes over the new profile's volumes and cursor choice. Called with the new
    // current profile, which may be empty.
    boost::function<void(const boost::shared_ptr<PlayerProfile>&)> applyProfileSettings;
    // The live settings copied into the current profile before it is saved.
    boost::function<float()> getMusicVolume;
    boost::function<float()> getSfxVolume;
    boost::function<bool()> areCursorsEnabled;
    // After the current profile was written (the application reloads its notebook).
    boost::function<void()> profileSaved;
};

void SetCurrentProfileHooks(const CurrentProfileHooks& hooks);

// Makes the profile (possibly empty) current and tells the application.
void SetCurrentPlayerProfile(const boost::shared_ptr<PlayerProfile>& profile);
// A shared copy of the current profile; empty when there is none.
boost::shared_ptr<PlayerProfile> GetCurrentPlayerProfile();

// The suffix of a profile's companion file (its location notebook).
extern const char* const kLocationFileSuffix;

// Reads the stored profile of that name (exact match) and makes it current.
// False without a profile manager or when it cannot be read; the current
// profile then stays.
bool LoadAndSelectProfile(const std::wstring& name);
// Stores a new profile of that name and selects it as read back from its file.
// False (and nothing selected) when it cannot be created or read back; a name
// already listed is refused, so two players never share a name.
bool CreateAndSelectProfile(const std::wstring& name);
// Deletes the stored profile of that name with its companion file (an unreadable
// one is kept aside instead). When the current profile has exactly that name it
// is dropped without telling anyone and without saving. The result is the
// deletion's.
bool DeletePlayerProfile(const std::wstring& name);
// Keeps the stored profile of that name and its companion file aside instead of
// deleting them (ProfileManager::SetProfileAside); a current profile of exactly
// that name is dropped as by DeletePlayerProfile.
bool SetPlayerProfileAside(const std::wstring& name);

// Remembers the current profile and writes the settings (even when the rest
// fails), copies the live volumes and cursor choice into the current profile and
// writes it. True only when the current profile was written; `settingsWritten`,
// when given, tells whether the settings were.
bool SaveCurrentProfile(bool* settingsWritten = nullptr);

// Shutdown: drops the current profile without telling anyone, and the hooks.
void ReleaseGamesBaseGlobals();

}  // namespace Kelm
