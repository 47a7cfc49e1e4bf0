#pragma once
// Level selection (row 8): a grid of five level check buttons ("Level0N
// Button") and ten stage check buttons ("Stage0NButton", with an expert twin
// "Stage0NExpertButton") for the current profile, expert badges per level, the
// arrows between the levels and a map whose path segments animate to the chosen
// level. Play or a stage click starts the level through the pending screen (the
// hotel game in title 1, nothing in title 0, which asks for no game screen).
// All selection state lives in the application and in the buttons' check states.
//
// Sections: making it; the widget and screen operations; the grid.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "game/framework/MenuBase.h"

class TApplication;
class TGameProfile;

class TMenuSelectLevel : public TMenuBase {
public:
    enum { kLevelCount = 5, kStageCount = 10, kEndlessStage = 10 };

    // ---- Making it ----

    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);

    // ---- The widget and screen operations ----

    void AddedToManager(Kelm::WidgetManager* manager) override;
    // Uncovered again: the menu music and a fresh grid.
    void SetDisabled(bool disabled) override;
    // The main menu's groups.
    void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) override;
    // The layout, the menu music, the pending screen, then the grid.
    void LoadLayout() override;
    void OnButtonClick(const TButtonPtr& button) override;
    void OnCheckBoxClick(const TButtonPtr& button) override;
    // Escape: the main menu, while the screen manager is initialised.
    void OnKey(int key) override;

    // ---- The grid ----

    // Rebuilds every button, arrow and badge from the current profile (a new
    // profile's values without one) and selects a level and a stage.
    virtual void SetupLevels();
    // Every stage of the level reached its expert goal.
    virtual bool IsLevelExpert(int level);
    virtual void ResetStageButtons();
    virtual void UpdateStageButtons();
    virtual void SelectDefaultStage();
    // Plays the map's segments from the old level on to the current one, or
    // rewinds the ones beyond the current level.
    virtual void AnimatePath(int oldLevel);

    // The index a "Level0N..." or "Stage0N..." name carries (characters 5 and
    // 6), within the levels or stages; -1 for any other name.
    static int ButtonIndex(const std::string& name);

private:
    // What the grid reads of the profile; a new profile's values without one.
    int ProfileLevel();
    int ProfileStage(int level);
    bool IsStageExpert(int level, int stage);
    TButtonPtr LevelButton(int level) const;
    TButtonPtr StageButton(int stage, bool expert) const;
    void SetPendingScreen(TApplication& app);
    void StartLevel();
    void PlayMenuMusic();
    // "GardenNote", when the layout has one: how many stars open the boarding
    // house after a level and how many the player holds; hidden once they
    // suffice, in endless runs and without a profile.
    void UpdateGardenNote();
};
