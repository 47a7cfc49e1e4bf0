/*
 * Stores a player's progress as named values in the current profile and measures how long that
 * profile is in use. The base class times the period between Activate and Deactivate; the derived
 * class adds the game's keys and also moves the trophies in on activation and out on deactivation
 * and saving. Game values go to the store on each call, with no cached copy here. Point keys
 * depend on the application's level and endless flag at the moment of the call.
 */
#include "game/model/GameProfile.h"

#include <ctime>

#include "game/model/Application.h"
#include "game/model/GameTitle.h"
#include "game/model/ProfileValues.h"
#include "game/model/TrophyManager.h"

namespace {

// A function-local static is built on first use, so a clock can be set even from another static
// initializer. All profiles share it.
boost::function<int64_t()>& Clock() {
    static boost::function<int64_t()> clock;
    return clock;
}

std::string Decimal(int value) { return std::to_string(value); }

}  // namespace

// ---- TProfile ----

void TProfile::SetClock(const boost::function<int64_t()>& clock) { Clock() = clock; }

int64_t TProfile::Now() { return Clock() ? Clock()() : static_cast<int64_t>(std::time(nullptr)); }

void TProfile::Init(const boost::shared_ptr<TProfile>& self, const boost::shared_ptr<TApplication>& application,
                    const std::wstring& name) {
    // Held weakly: a strong pointer to itself would keep the profile alive forever.
    mSelf = self;
    mApplication = application;
    mName = name;
    mActiveSince = 0;
}

void TProfile::Activate() { mActiveSince = Now(); }

// Stored 600, activated at 1000, now 1090: 690 is written. Pair it with exactly one Activate: Init
// leaves mActiveSince at 0, which would count every second since 1970, and a second call would add
// the same period again.
void TProfile::Deactivate() {
    SetProfileInt64("PlayingTime", GetProfileInt64("PlayingTime", 0) + (Now() - mActiveSince));
}

void TProfile::InitNewValues() {
    const int64_t now = Now();
    SetProfileInt64("CreationTime", now);
    SetProfileInt64("LastSaveTime", now);
    SetProfileInt("PlayingTime", 0);
}

double TProfile::GetPlayingTime() const {
    // Read as a 32-bit number: a stored sum beyond that range reads as 0.
    const int64_t stored = GetProfileInt("PlayingTime", 0);
    // With 3600 stored and a period begun 90 seconds ago this gives 3690. Nothing is written, so
    // repeated calls do not add up.
    return static_cast<double>(stored + (Now() - mActiveSince));
}

boost::shared_ptr<TGameProfile> TProfile::GetGameProfile() const {
    return boost::dynamic_pointer_cast<TGameProfile>(mSelf.lock());
}

// ---- TGameProfile ----

boost::shared_ptr<TProfile> TGameProfile::Create(const boost::shared_ptr<TApplication>& application,
                                                 const std::wstring& name) {
    // Two steps, because a constructor cannot hand out the shared pointer that Init keeps. The
    // caller still has to activate the profile and, for a new one, call InitNewValues.
    boost::shared_ptr<TProfile> profile(new TGameProfile);
    profile->Init(profile, application, name);
    return profile;
}

void TGameProfile::Activate() {
    TProfile::Activate();
    const boost::shared_ptr<TApplication> app = GetApplication();
    if (const boost::shared_ptr<TTrophyManager> trophies = app ? app->GetTrophyManager() : nullptr)
        trophies->ReadFromProfile();
}

void TGameProfile::WriteTrophies() {
    const boost::shared_ptr<TApplication> app = GetApplication();
    if (const boost::shared_ptr<TTrophyManager> trophies = app ? app->GetTrophyManager() : nullptr)
        trophies->WriteToProfile();
}

void TGameProfile::Deactivate() {
    WriteTrophies();
    TProfile::Deactivate();
}

void TGameProfile::OnSave() { WriteTrophies(); }

void TGameProfile::InitNewValues() {
    TProfile::InitNewValues();
    // Resets only the current level in the current mode: at level 3 outside endless mode it writes
    // "Level_03.PointCount". Other levels' keys stay untouched and read as 0 while absent.
    SetPointCount(0);
    SetSpecialPointCount(0);
    SetProgress(0.0f);
}

bool TGameProfile::IsEndless() const {
    const boost::shared_ptr<TApplication> app = GetApplication();
    return app && app->mbEndlessMode;
}

// Level 7 gives "Level_07.PointCount", or "Level_07.Endless.PointCount" in endless mode, so the
// two scores never overwrite each other. The padded form differs from the plain "Level7Stage"
// keys; changing either form would orphan values already stored.
std::string TGameProfile::LevelPointKey(int level) const {
    return FormatLevelName(level) + (IsEndless() ? ".Endless" : "") + ".PointCount";
}

void TGameProfile::SetLevel(int level) { SetProfileInt("Level", level); }
int TGameProfile::GetLevel() { return GetProfileInt("Level", 0); }

void TGameProfile::SetLevelStage(int level, int stage) { SetProfileInt("Level" + Decimal(level) + "Stage", stage); }
int TGameProfile::GetLevelStage(int level) { return GetProfileInt("Level" + Decimal(level) + "Stage", 0); }

// Points come first and the level second, the reverse of SetLevelStage; both are int, so the
// compiler accepts a swap.
void TGameProfile::SetLevelPointCount(int points, int level) { SetProfileInt(LevelPointKey(level), points); }
int TGameProfile::GetLevelPointCount(int level) { return GetProfileInt(LevelPointKey(level), 0); }

void TGameProfile::SetPointCount(int points) {
    const boost::shared_ptr<TApplication> app = GetApplication();
    SetLevelPointCount(points, app ? app->mCurrentLevel : 0);
}

int TGameProfile::GetPointCount() {
    const boost::shared_ptr<TApplication> app = GetApplication();
    return GetLevelPointCount(app ? app->mCurrentLevel : 0);
}

void TGameProfile::SetSpecialPointCount(int points) {
    SetProfileInt(IsEndless() ? "Endless.SpecialPointCount" : "SpecialPointCount", points);
}

int TGameProfile::GetSpecialPointCount() {
    return GetProfileInt(IsEndless() ? "Endless.SpecialPointCount" : "SpecialPointCount", 0);
}

void TGameProfile::SetProgress(float progress) { SetProfileFloat("Progress", progress); }
float TGameProfile::GetProgress() { return GetProfileFloat("Progress", 0.0f); }

// Written as an int but read as a bool, so the pair relies on the bool read taking 1 as true.
void TGameProfile::SetExpertMode(bool expert) { SetProfileInt("ExpertMode", expert ? 1 : 0); }
bool TGameProfile::IsExpertMode() { return GetProfileBool("ExpertMode", false); }

// Looks at this tutorial's own key only; a caller that honours the skip-all choice must ask
// IsAllTutorialsSkipped as well.
bool TGameProfile::IsTutorialSkipped(const std::string& id) { return GetProfileBool("Tutorial.Id." + id + ".Skip", false); }
bool TGameProfile::IsTutorialAsked(const std::string& id) { return GetProfileBool("Tutorial.Id." + id + ".Asked", false); }

// Both flags are written each time, so pass the present value of the one that should not change.
void TGameProfile::SetTutorialState(const std::string& id, bool skip, bool asked) {
    SetProfileBool("Tutorial.Id." + id + ".Skip", skip);
    SetProfileBool("Tutorial.Id." + id + ".Asked", asked);
}

bool TGameProfile::IsAllTutorialsSkipped() { return GetProfileBool("Tutorial.All.Skip", false); }
bool TGameProfile::IsAllTutorialsAsked() { return GetProfileBool("Tutorial.All.Asked", false); }

void TGameProfile::SetAllTutorialsState(bool skip, bool asked) {
    SetProfileBool("Tutorial.All.Skip", skip);
    SetProfileBool("Tutorial.All.Asked", asked);
}

bool TGameProfile::IsDifficultySelected() { return GetProfileBool("DifficultySelected", false); }
void TGameProfile::SetDifficultySelected(bool selected) { SetProfileBool("DifficultySelected", selected); }

void TGameProfile::SetStageComplete(int level, int stage) {
    SetProfileBool("Level" + Decimal(level) + "Stage" + Decimal(stage) + "Complete", true);
}

void TGameProfile::SetStageExpert(int level, int stage) {
    SetProfileBool(FormatLevelName(level) + ".Stage" + Decimal(stage) + ".Expert", true);
}

bool TGameProfile::IsStageExpert(int level, int stage) {
    return GetProfileBool(FormatLevelName(level) + ".Stage" + Decimal(stage) + ".Expert", false);
}

void TGameProfile::SetExpertInRowAsked() { SetProfileBool("ExpertInRowAsked", true); }
void TGameProfile::SetSpecialStageVisited() { SetProfileBool("SpecialStageVisited", true); }
bool TGameProfile::IsSpecialStageVisited() { return GetProfileBool("SpecialStageVisited", false); }

void TGameProfile::SetSpecialStageMinimumPoints(int points) { SetProfileInt("SpecialStageMinimumPoints", points); }
int TGameProfile::GetSpecialStageMinimumPoints() { return GetProfileInt("SpecialStageMinimumPoints", 0); }

void TGameProfile::SetRateMyAppStage(int stage) { SetProfileInt("RateMyAppStage", stage); }
int TGameProfile::GetRateMyAppStage() { return GetProfileInt("RateMyAppStage", 0); }

// A float holds whole seconds exactly up to 16,777,216, about 194 days; calendar seconds as Now()
// returns them would be rounded to steps of 128.
void TGameProfile::SetRateMyAppTimeStamp(float seconds) { SetProfileFloat("RateMyAppTimeStamp", seconds); }
float TGameProfile::GetRateMyAppTimeStamp() { return GetProfileFloat("RateMyAppTimeStamp", 0.0f); }
