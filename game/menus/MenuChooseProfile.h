#pragma once
// The profile screen: a column of slots with each profile's name, creation
// date, level, stage and points; the selected slot's profile is made current,
// deleted after a confirmation, or a new one is made through the creation
// dialog (while fewer than eight exist).
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "game/framework/MenuBase.h"

namespace Kelm {
class Clip;
}
class TProfileInfo;

class TMenuChooseProfile : public TMenuBase {
public:
    struct TProfileSlot {
        boost::shared_ptr<TProfileInfo> info;
        TButtonPtr button;
        boost::shared_ptr<Kelm::Clip> clip;
    };
    typedef boost::shared_ptr<TProfileSlot> TProfileSlotPtr;

    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);

    void AddedToManager(Kelm::WidgetManager* manager) override;
    void OnScreenActivated() override;
    void SetDisabled(bool disabled) override;
    void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) override;
    void LoadLayout() override;
    void OnButtonClick(const TButtonPtr& button) override;
    void OnCheckBoxClick(const TButtonPtr& button) override;
    // Escape leaves as Back does.
    void OnKey(int key) override;

    // The creation dialog's callback.
    void OnProfileCreated() { mbProfileCreated = true; }
    // The confirmation dialog's yes: deletes the selected slot's profile.
    void DeleteSelectedProfile();
    void UpdateSlots();

    const std::vector<TProfileSlotPtr>& GetSlots() const { return mSlots; }
    const TProfileSlotPtr& GetSelectedSlot() const { return mSelectedSlot; }

    // "%02d/%02d/%04d": day, month, year of the calendar seconds in local time.
    static std::string FormatCreationDate(int64_t seconds);
    enum { kMaxProfiles = 8 };

private:
    void BuildSlotList();
    // The selected slot's profile name; empty when no slot with a profile is selected.
    std::wstring SelectedName() const;
    // Opens the creation dialog on top and hands it OnProfileCreated.
    void OpenCreateDialog();

    std::vector<TProfileSlotPtr> mSlots;
    TProfileSlotPtr mSelectedSlot;
    std::wstring mProfileOnEntry;
    TButtonPtr mCreateButton, mDeleteButton, mSelectButton, mBackButton;
    bool mbProfileCreated = false;
    bool mbNoProfileOnEntry = false;
};
