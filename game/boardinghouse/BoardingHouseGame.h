#pragma once
// The boarding-house screen: loads the one boarding-house level into its scene,
// makes the level logic over it and hands the logic the frame time and the
// layout buttons. The shop's rules all live in TBoardingHouseImpl.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "game/model/GameBase.h"

class TBoardingHouseImpl;

class TBoardingHouseGame : public TGameBase {
public:
    // The row factory of ID_BOARDING_HOUSE_GAME; empty when Init fails.
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
    // Releases the logic, unloads the level's resource group and leaves the
    // hotel game as the application's pending screen.
    ~TBoardingHouseGame() override;

    void AddedToManager(Kelm::WidgetManager* manager) override;
    // The logic goes with the screen's place in the tree.
    void RemovedFromManager(Kelm::WidgetManager* manager) override;
    void Update(float dt) override;
    // As every menu screen, then the game's overlay pass. The boarding house
    // is played through its buttons only: pointer presses stay the widget's.
    void Draw(Kelm::Graphics* g) override;
    void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) override;
    // The game base's set-up (no layout path), then the level name.
    bool Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
              const std::string& layout) override;
    // The level file into the scene, its buttons, then the logic.
    void LoadLayout() override;
    void OnButtonClick(const TButtonPtr& button) override;
    void OnCheckBoxClick(const TButtonPtr& button) override;

    const std::string& GetLevelName() const { return msLevelName; }
    const boost::shared_ptr<TBoardingHouseImpl>& GetBoardingHouse() const { return mBoardingHouse; }
    // "properties\level\" + the level name + ".xml".
    std::string GetLevelPath() const;

private:
    std::string msLevelName;
    boost::shared_ptr<TBoardingHouseImpl> mBoardingHouse;
};
