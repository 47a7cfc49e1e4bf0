/*
 * Turns the outcome of saving the settings and the current player into one phrase, and translates
 * the profile manager's last configuration write into the same outcome values. System::Shutdown
 * calls SettingsSavedByShutdown while it still holds the profile manager and keeps the result, so
 * that a save asked for later can still report it. Nothing here writes a file.
 */
#include "engine/shell/SuddenEnd.h"

#include <boost/shared_ptr.hpp>

#include "engine/core/Services.h"
#include "engine/resources/ProfileManager.h"

namespace Kelm {

std::string DescribeSuddenEndSaves(const SuddenEndSaves& saves) {
    if (saves.settings == SuddenSave::Saved && saves.player == SuddenSave::Saved)
        return "the settings and the current player are saved";
    if (saves.settings == SuddenSave::Nothing && saves.player == SuddenSave::Nothing)
        return "there was nothing to save";
    // A shutdown's save of the settings with no player outcome is told without mentioning the
    // player. Other mixtures are put together below, one part per file: Saved with Failed gives
    // "the settings are saved, the current player could not be saved".
    if (saves.settings == SuddenSave::ByShutdown &&
        (saves.player == SuddenSave::Nothing || saves.player == SuddenSave::ByShutdown))
        return saves.player == SuddenSave::ByShutdown ? "the shutdown had saved the settings and the current player"
                                                      : "the shutdown had saved the settings";
    std::string words;
    // The comma goes in only when a part is already there, so the first part stands without one.
    const auto add = [&words](const char* part) { words += (words.empty() ? "" : ", ") + std::string(part); };
    switch (saves.settings) {
        case SuddenSave::Nothing: add("the settings are left as they were"); break;
        case SuddenSave::Saved: add("the settings are saved"); break;
        case SuddenSave::Failed: add("the settings could not be saved"); break;
        case SuddenSave::ByShutdown: add("the shutdown had saved the settings"); break;
        case SuddenSave::FailedByShutdown: add("the shutdown could not save the settings"); break;
    }
    switch (saves.player) {
        case SuddenSave::Nothing: add("there is no current player"); break;
        case SuddenSave::Saved: add("the current player is saved"); break;
        case SuddenSave::Failed: add("the current player could not be saved"); break;
        case SuddenSave::ByShutdown: add("the shutdown had saved the current player"); break;
        case SuddenSave::FailedByShutdown: add("the shutdown could not save the current player"); break;
    }
    return words;
}

SuddenSave SettingsSavedByShutdown() {
    const boost::shared_ptr<ProfileManager> settings = Kelm::GetProfileManager();
    // Without a profile manager there is no write to report, which counts the same as kNone below.
    if (!settings) return SuddenSave::Nothing;
    switch (settings->GetLastConfigurationWrite()) {
        case ProfileManager::ConfigurationWrite::kWritten: return SuddenSave::ByShutdown;
        case ProfileManager::ConfigurationWrite::kFailed: return SuddenSave::FailedByShutdown;
        case ProfileManager::ConfigurationWrite::kNone: break;
    }
    return SuddenSave::Nothing;
}

}  // namespace Kelm
