#pragma once
// A level file read as configuration records, for the corpus replay test and
// the libFuzzer target: the file is loaded as a scene, both configuration roots
// read it, and every record is looked up, applied and tested for availability.
// Accepted when the scene loads and every "...Cfg" variable is filed by one of
// the two roots; otherwise the error names the records ("Config: ...").
#include <set>
#include <string>

#include "tests/fuzz/DataFileEntries.h"
#include "tests/support/FakeGame.h"

namespace Kelm {
namespace fuzz {

// The names of the variables whose records the root filed.
inline void AddFiledNames(const TConfig& root, std::set<std::string>& names) {
    for (const auto& record : root.allConfigs) names.insert(record.second->name + "Cfg");
}

inline void ExerciseRoot(const boost::shared_ptr<testing_support::FakeGame>& game) {
    const boost::shared_ptr<TConfig> root = game->config;
    for (const auto& entry : root->upgradeConfigs) {
        entry.second->ResetLevel();
        entry.second->IsAvailable(game);
        entry.second->ApplyToObject(game);
        entry.second->GetCurrentValue();
        entry.second->GetNextUpgradeValue();
    }
    root->GetCurrentLevelConfig();
    for (const auto& entry : root->levelConfigs) {
        for (const std::string& name : entry.second->customerNames) root->FindCustomerConfig(name);
    }
}

inline Outcome ReadConfigFile(const std::string& path) {
    Outcome outcome;
    const boost::shared_ptr<Scene> scene = Scene::Create();
    if (!scene->Load(path)) {
        outcome.error = "Config: the file " + path + " is no scene";
        return outcome;
    }
    const auto hotel = testing_support::MakeConfiguredGame<THotelConfig>(scene);
    ExerciseRoot(hotel);
    const auto boardingHouse = testing_support::MakeConfiguredGame<TBoardingHouseConfig>(scene);
    ExerciseRoot(boardingHouse);

    // A record either root files counts as accepted.
    std::set<std::string> filed;
    AddFiledNames(*hotel->config, filed);
    AddFiledNames(*boardingHouse->config, filed);
    std::string unfiled;
    for (const auto& entry : scene->GetVariables()) {
        const std::string& name = entry.first;
        if (name.size() < 3 || name.compare(name.size() - 3, 3, "Cfg") != 0 || filed.count(name)) continue;
        unfiled += (unfiled.empty() ? "" : ", ") + name;
    }
    outcome.accepted = unfiled.empty();
    if (!outcome.accepted) outcome.error = "Config: records not accepted: " + unfiled;
    return outcome;
}

}  // namespace fuzz
}  // namespace Kelm
