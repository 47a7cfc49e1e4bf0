#pragma once
// The title menu: new normal or endless game, links, the current profile's
// name and a welcome line, the menu music. Its first showing sends the player
// on to what a fresh or damaged profile state needs: the report of unreadable
// profiles, the profile creation dialog, the difficulty dialog; and, once a
// run, a notice when the settings cannot be written (nothing will be kept).
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "game/framework/MenuBase.h"

class TMenuMain : public TMenuBase {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);

    void AddedToManager(Kelm::WidgetManager* manager) override;
    void SetDisabled(bool disabled) override;
    void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) override;
    bool Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
              const std::string& layout) override;
    void LoadLayout() override;
    void OnButtonClick(const TButtonPtr& button) override;
    void OnButtonEnter(const TButtonPtr& button) override;
    void OnKey(int key) override;
    // Once per Init: the creation and difficulty dialogs when needed, the music.
    virtual void SetupButtons();

    void UpdateProfileName();
    void UpdateWelcomeText();
    bool IsLevelSelectionPending() const { return mbLevelSelectionPending; }

    // "COMMON_WELCOME" with its first "%1" replaced by the name.
    static std::wstring WelcomeLine(const std::wstring& text, const std::wstring& name);
    // The group object that hovering a button below ".Buttons." raises: the
    // path up to the component after ".Buttons."; empty without ".Buttons.".
    static std::string RaisedGroupPath(const std::string& parentPath);

private:
    // The name shown: one blank without a profile or with an empty name.
    std::wstring ShownName() const;
    void PlayMenuMusic();
    bool IsProfileCurrent() const;
    // More Games and Extras go where nothing can open a web address.
    void HideLinkButtons();
    // The notice over everything, when the settings could not be written and
    // the player has not been told yet.
    void TellWhenNothingIsKept();
    bool NeedsDifficulty() const;

    bool mbLevelSelectionPending = false;
    bool mbButtonsSetUp = false;
};
