/*
 * Shows the stored profiles in the layout's slots and lets the player pick, delete or create one.
 * LoadLayout finds the buttons and slots and notes the profile current on entry; UpdateSlots
 * refills the slots from the profile manager and sets the buttons to match mSelectedSlot. Clicks
 * change that selection or open a dialog, whose answer comes back through a weak pointer.
 * OnScreenActivated matches the selection to the current profile and, by two one-shot flags, opens
 * the creation dialog or leaves the screen.
 */
#include "game/menus/MenuChooseProfile.h"

#include <cstdio>
#include <ctime>

#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "game/framework/MenuManager.h"
#include "game/menus/MenuCreateProfileDialog.h"
#include "game/menus/MenuDialogs.h"
#include "game/menus/MakeScreen.h"
#include "game/menus/MenuUtils.h"
#include "game/model/Application.h"
#include "game/model/ProfileManager.h"
#include "game/model/SceneText.h"

using Kelm::Clip;

namespace {

std::string Numbered(const char* format, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// A field the slot's layout leaves out is passed over.
void SetSlotText(const boost::shared_ptr<Clip>& slot, const char* name, const std::string& text) {
    if (const boost::shared_ptr<Clip> object = slot->FindChild(name)) SetObjectTextWidened(text, object);
}

}  // namespace

boost::shared_ptr<TMenuBase> TMenuChooseProfile::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                        const std::string& layout) {
    return MakeScreen<TMenuChooseProfile>(owner, layout);
}

// tm counts months from 0 and years from 1900, hence the additions: tm_mon 2 prints as 03 and
// tm_year 120 as 2020. A time that cannot be converted gives an empty string.
std::string TMenuChooseProfile::FormatCreationDate(int64_t seconds) {
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) return std::string();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return buffer;
}

void TMenuChooseProfile::GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) {
    for (const char* group : {"Menu", "MainMenuBackground"}) {
        groups.push_back(group);
        atlasSets.push_back(group);
    }
}

void TMenuChooseProfile::AddedToManager(Kelm::WidgetManager* manager) {
    TMenuBase::AddedToManager(manager);
    UpdateSlots();
}

void TMenuChooseProfile::LoadLayout() {
    TMenuBase::LoadLayout();
    mCreateButton = FindButton("CreateButton");
    mDeleteButton = FindButton("DeleteButton");
    mSelectButton = FindButton("SelectButton");
    mBackButton = FindButton("BackButton");
    BuildSlotList();
    // Back goes by this name first, and by the selection only when it is empty.
    mProfileOnEntry = CurrentProfileName(*this);
    const boost::shared_ptr<TProfileManager> profiles = ProfilesOf(*this);
    // A missing profile manager counts as having no profile.
    mbNoProfileOnEntry = !profiles || profiles->GetProfileCount() == 0;
}

void TMenuChooseProfile::BuildSlotList() {
    mSlots.clear();
    // The layout decides the number of slots: counting starts at 0 and ends at the first number
    // lacking its button or its clip. With 0, 1 and 3 present, two slots are made.
    for (int k = 0;; ++k) {
        const TButtonPtr button = FindButton("SelectSlot" + std::to_string(k) + "Button");
        const boost::shared_ptr<Clip> clip = LayoutObject(*this, "List.Slot" + std::to_string(k));
        if (!button || !clip) break;
        TProfileSlotPtr slot(new TProfileSlot);
        slot->button = button;
        slot->clip = clip;
        mSlots.push_back(slot);
    }
}

// Reads mSelectedSlot without changing it, so the check marks show the selection as it stands at
// the call.
void TMenuChooseProfile::UpdateSlots() {
    const TProfileSlotPtr previous = mSelectedSlot;
    const boost::shared_ptr<TProfileManager> profiles = ProfilesOf(*this);
    // Both the index of the next profile to ask for and the number of slots filled so far.
    int listed = 0;
    for (const TProfileSlotPtr& slot : mSlots) {
        slot->info = profiles && listed < profiles->GetProfileCount() ? profiles->GetProfileInfo(listed)
                                                                      : boost::shared_ptr<TProfileInfo>();
        if (!slot->info) {
            slot->clip->SetVisible(false);
            slot->button->SetChecked(false);
            continue;
        }
        const boost::shared_ptr<TProfileInfo>& info = slot->info;
        slot->clip->SetVisible(true);
        if (const boost::shared_ptr<Clip> name = slot->clip->FindChild("ProfileName"))
            SetObjectWideText(info->GetName(), name);
        SetSlotText(slot->clip, "TimeStamp", FormatCreationDate(info->GetCreationTime()));
        // Both count from 0 and are shown from 1: level 0 reads "Level: 1". A negative value
        // blanks the field, so no text of an earlier profile stays in the slot.
        const int level = info->GetCurrentLevel(), stage = info->GetCurrentStage();
        SetSlotText(slot->clip, "Level", level < 0 ? std::string() : Numbered("Level: %d", level + 1));
        SetSlotText(slot->clip, "Stage", stage < 0 ? std::string() : Numbered("Stage: %d", stage + 1));
        SetSlotText(slot->clip, "Points", Numbered("Points: %d", info->GetPointCount()));
        slot->button->SetChecked(slot == previous);
        ++listed;
    }
    if (mCreateButton) mCreateButton->SetEnabled(listed < kMaxProfiles);
    // These follow the selected slot, not its profile; the click handler tests the name again
    // through SelectedName.
    for (const TButtonPtr& button : {mDeleteButton, mSelectButton})
        if (button) button->SetEnabled(static_cast<bool>(previous));
    // Always a way out: with no player (none made, or none could be saved) the
    // screen held the player with only New to press.
    if (mBackButton) mBackButton->SetEnabled(true);
}

void TMenuChooseProfile::OnKey(int key) {
    // A dialog over the screen answers its own Escape.
    if (IsDisabled() || !IsActiveEscape(*this, key)) return;
    // As Back: the profile to keep is chosen, then the screen below shows.
    if (mBackButton) OnButtonClick(mBackButton);
    // The Back button leaves through its layout target, which the direct call above does not
    // reach, so the key asks for the screen change itself.
    if (const boost::shared_ptr<TMenuManager> manager = MenuManagerOf(*this)) manager->ShowScreen(EMenuId::ID_BACK);
}

// UpdateSlots may have emptied the selected slot, so its info is tested too.
std::wstring TMenuChooseProfile::SelectedName() const {
    return mSelectedSlot && mSelectedSlot->info ? mSelectedSlot->info->GetName() : std::wstring();
}

void TMenuChooseProfile::SetDisabled(bool disabled) {
    Widget::SetDisabled(disabled);
    if (IsLayoutLoaded()) UpdateSlots();
}

void TMenuChooseProfile::OnCheckBoxClick(const TButtonPtr& button) {
    // A button that belongs to no slot leaves nothing selected, and UpdateSlots then disables
    // Delete and Select.
    mSelectedSlot.reset();
    for (const TProfileSlotPtr& slot : mSlots)
        if (slot->button == button) mSelectedSlot = slot;
    UpdateSlots();
}

void TMenuChooseProfile::OpenCreateDialog() {
    const boost::shared_ptr<TMenuManager> manager = MenuManagerOf(*this);
    if (!manager) return;
    manager->OpenScreenOnTop(EMenuId::ID_CREATE_PROFILE);
    const boost::shared_ptr<TMenuCreateProfileDialog> dialog =
        boost::dynamic_pointer_cast<TMenuCreateProfileDialog>(manager->GetTopScreen());
    // The dialog keeps the callback, so it gets a weak pointer: the callback does not keep this
    // screen alive and does nothing once it is gone.
    const boost::weak_ptr<TMenuBase> weakSelf = GetSelf();
    if (dialog)
        dialog->SetCreatedCallback([weakSelf]() {
            if (const boost::shared_ptr<TMenuChooseProfile> self =
                    boost::dynamic_pointer_cast<TMenuChooseProfile>(weakSelf.lock()))
                self->OnProfileCreated();
        });
}

void TMenuChooseProfile::OnButtonClick(const TButtonPtr& button) {
    if (!button) return;
    const boost::shared_ptr<TMenuManager> manager = MenuManagerOf(*this);
    const boost::shared_ptr<TProfileManager> profiles = ProfilesOf(*this);
    if (button == mCreateButton) {
        OpenCreateDialog();
    } else if (button == mDeleteButton) {
        if (SelectedName().empty() || !manager) return;  // nothing selected: nothing to delete
        manager->OpenScreenOnTop(EMenuId::ID_CONFIRM_DIALOG);
        // The answer comes later: DeleteSelectedProfile reads the selection when it runs, not now.
        const boost::weak_ptr<TMenuBase> weakSelf = GetSelf();
        if (const boost::shared_ptr<TMenuConfirmDialog> confirm =
                boost::dynamic_pointer_cast<TMenuConfirmDialog>(manager->GetTopScreen()))
            confirm->SetYesCallback([weakSelf]() {
                if (const boost::shared_ptr<TMenuChooseProfile> self =
                        boost::dynamic_pointer_cast<TMenuChooseProfile>(weakSelf.lock()))
                    self->DeleteSelectedProfile();
            });
    } else if (button == mSelectButton) {
        const std::wstring name = SelectedName();
        if (name.empty()) return;
        if (profiles) profiles->SelectProfile(name);
        if (manager) manager->ShowScreen(EMenuId::ID_BACK);
    } else if (button == mBackButton) {
        // The layout's target leaves; only the profile to keep is chosen here.
        const std::wstring name = !mProfileOnEntry.empty() ? mProfileOnEntry : SelectedName();
        // With one profile current on entry and another selected, Back keeps the former. Once the
        // entry profile is deleted its name is empty, and the selected one is taken.
        if (profiles && !name.empty()) profiles->SelectProfile(name);
    }
}

void TMenuChooseProfile::DeleteSelectedProfile() {
    const std::wstring name = SelectedName();
    const boost::shared_ptr<TProfileManager> profiles = ProfilesOf(*this);
    if (name.empty() || !profiles) return;
    // Deletion works on the current profile, so the chosen one is made current first.
    profiles->SelectProfile(name);
    // Otherwise Back would ask for the deleted profile.
    if (name == mProfileOnEntry) mProfileOnEntry.clear();
    profiles->DeleteCurrentProfile();
    // Refilled before the search below, as the slots still hold their infos from before the
    // deletion. The first slot with a profile becomes both selected and current; with none left,
    // nothing is selected.
    UpdateSlots();
    mSelectedSlot.reset();
    for (const TProfileSlotPtr& slot : mSlots)
        if (slot->info) {
            mSelectedSlot = slot;
            profiles->SelectProfile(slot->info->GetName());
            break;
        }
}

void TMenuChooseProfile::OnScreenActivated() {
    TMenuBase::OnScreenActivated();
    const std::wstring current = CurrentProfileName(*this);
    // Without a matching slot the earlier selection stays.
    if (!current.empty())
        for (const TProfileSlotPtr& slot : mSlots)
            if (slot->info && slot->info->GetName() == current) mSelectedSlot = slot;
    UpdateSlots();
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    const boost::shared_ptr<Kelm::TCommandManager> scheduler = app ? app->GetCommandManager() : nullptr;
    const boost::weak_ptr<TMenuBase> weakSelf = GetSelf();
    if (mbNoProfileOnEntry) {
        // Cleared at once, so that coming back from the dialog without a profile does not open it
        // again.
        mbNoProfileOnEntry = false;
        // Queued rather than called, so the dialog does not open from inside this screen's own
        // activation.
        if (scheduler)
            scheduler->AddCommand(
                [weakSelf]() {
                    if (const boost::shared_ptr<TMenuChooseProfile> self =
                            boost::dynamic_pointer_cast<TMenuChooseProfile>(weakSelf.lock()))
                        self->OpenCreateDialog();
                },
                0.0f, 0.0f);
    } else if (mbProfileCreated) {
        // The dialog has already made the new profile current, so nothing is left to choose and
        // the screen leaves by itself.
        mbProfileCreated = false;
        if (scheduler)
            scheduler->AddCommand(
                [weakSelf]() {
                    const boost::shared_ptr<TMenuBase> self = weakSelf.lock();
                    if (const boost::shared_ptr<TMenuManager> manager = self ? MenuManagerOf(*self) : nullptr)
                        manager->ShowScreen(EMenuId::ID_BACK);
                },
                0.0f, 0.0f);
    }
}
