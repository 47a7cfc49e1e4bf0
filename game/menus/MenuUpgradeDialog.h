#pragma once
// The upgrade shop over a running game screen: one button per upgrade record
// of the game's configuration (its variable describes the button), the bought
// steps after its text " (1/3)", an unaffordable step in the checked look, the
// next step previewed in the game scene (faint, fully while pointed at) with a
// hint panel beside the button, the player's points, a first-time tutorial,
// and the purchases and the reset (OnUpgradeButton). Without a running game
// the list stays empty; without a current profile the points read 0 and
// nothing is bought.
#include <string>
#include <vector>

#include "game/framework/MenuBase.h"

class IGame;
class TGameProfile;
class TTutorial;
class TUpgrade;
class TUpgradeConfig;

class TMenuUpgradeDialog : public TMenuBase {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);

    void AddedToManager(Kelm::WidgetManager* manager) override;
    void RemovedFromManager(Kelm::WidgetManager* manager) override;
    void Update(float step) override;
    // Re-enabled (a dialog above it closed): the list is built again.
    void SetDisabled(bool disabled) override;
    void LoadLayout() override;
    void OnButtonClick(const TButtonPtr& button) override;
    // A press never changes a shop button's check state.
    void OnCheckBoxClick(const TButtonPtr& button) override;
    // Escape opens the in-game menu over the shop once the manager started.
    void OnKey(int key) override;

    // The tutorial gate, then "BackButton", "ResetButton" or a purchase.
    virtual void OnUpgradeButton(const TButtonPtr& button);

    boost::shared_ptr<IGame> GetCurrentGame() const;
    void BuildUpgradeButtons(const boost::shared_ptr<IGame>& game);
    void ClearUpgradeButtons();
    void RebuildUpgradeButtons();
    void UpdateUpgradePreview(bool hover, const TButtonPtr& button, const boost::shared_ptr<TUpgradeConfig>& record);
    void ShowUpgradeHint(bool show, const TButtonPtr& button, const boost::shared_ptr<TUpgrade>& step);

    const std::vector<TButtonPtr>& GetUpgradeButtons() const { return mUpgradeButtons; }
    const boost::shared_ptr<TTutorial>& GetTutorial() const { return mTutorial; }
    const TButtonPtr& GetHoveredButton() const { return mHoveredButton; }

protected:
    // The points of the current profile; 0 without one.
    int GetPoints() const;
    // A step is current and its panel is shown.
    bool IsTutorialStepRunning() const;
    bool IsTutorialStepCurrent() const;
    void UpdateBackButton();
    boost::shared_ptr<TUpgradeConfig> FindRecord(const std::string& name) const;
    void Purchase(const TButtonPtr& button);
    void ResetUpgrades();
    boost::shared_ptr<Kelm::Clip> FindRootChild(const std::string& path) const;

    std::vector<TButtonPtr> mUpgradeButtons;
    boost::shared_ptr<TGameProfile> mProfile;
    boost::shared_ptr<TTutorial> mTutorial;
    bool mTapMode = false;
    bool mTapPanelShown = false;
    TButtonPtr mHoveredButton;
    boost::shared_ptr<TUpgradeConfig> mHoveredRecord;
};
