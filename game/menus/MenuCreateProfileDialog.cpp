#include "game/menus/MenuCreateProfileDialog.h"

#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"
#include "engine/resources/ProfileManager.h"
#include "engine/scene/Clip.h"
#include "engine/widgets/WidgetManager.h"
#include "game/framework/MenuManager.h"
#include "game/framework/StringSplit.h"
#include "game/menus/MakeScreen.h"
#include "game/menus/MenuUtils.h"
#include "game/menus/ProfileNames.h"
#include "game/model/ProfileManager.h"
#include "game/model/SceneText.h"

boost::shared_ptr<TMenuBase> TMenuCreateProfileDialog::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                              const std::string& layout) {
    return MakeScreen<TMenuCreateProfileDialog>(owner, layout);
}

TMenuCreateProfileDialog::~TMenuCreateProfileDialog() {
    if (mEditWidget)
        if (Kelm::WidgetManager* manager = GetWidgetManager()) manager->RemoveWidget(mEditWidget.get());
}

bool TMenuCreateProfileDialog::Init(const boost::shared_ptr<TMenuBase>& self,
                                    const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout) {
    const bool ok = TMenuBase::Init(self, owner, layout);
    mbProfileRequired = false;
    return ok;
}

void TMenuCreateProfileDialog::AddedToManager(Kelm::WidgetManager* manager) {
    TMenuBase::AddedToManager(manager);
    if (mEditWidget && manager) AddWidgetToManager(mEditWidget.get(), manager);
}

void TMenuCreateProfileDialog::RemovedFromManager(Kelm::WidgetManager* manager) {
    // The base takes out every widget this screen added, the edit field too.
    TMenuBase::RemovedFromManager(manager);
}

void TMenuCreateProfileDialog::GotFocus() {
    TMenuBase::GotFocus();
    if (mEditWidget)
        if (Kelm::WidgetManager* manager = GetWidgetManager()) manager->SetFocus(mEditWidget.get());
}

void TMenuCreateProfileDialog::LoadLayout() {
    TMenuBase::LoadLayout();
    mCreateButton = FindButton("CreateButton");
    if (mCreateButton) mCreateButton->SetEnabled(false);
    mCancelButton = FindButton("CancelButton");
    if (mbProfileRequired && mCancelButton) mCancelButton->SetEnabled(false);
    mEditButton = FindButton("EditButton");
    mEditWidget.reset(new Kelm::EditWidget(0, this));
    if (mEditButton && mEditButton->mWidget) mEditWidget->SetFont(mEditButton->mWidget->GetFont());
    mEditWidget->SetMaxChars(MaxProfileNameLength(GameModeOf(*this)));
    mEditWidget->SetDrawBackground(false);
    mEditWidget->SetDrawOutline(false);
    PlaceEditWidget();
}

void TMenuCreateProfileDialog::PlaceEditWidget() {
    if (!mEditWidget || !mEditButton || !mEditButton->mWidget) return;
    // The button's widget takes its place from the scene when drawn; before
    // that its clip tells where it will stand.
    const Kelm::ButtonWidget& button = *mEditButton->mWidget;
    float x = button.GetX(), y = button.GetY();
    const boost::shared_ptr<Kelm::Clip> clip = mEditButton->GetClip();
    if (x == 0.0f && y == 0.0f && clip) {
        const Kelm::KelmVector2 at = clip->GetWorldPosition();
        x = at.x + mEditButton->mAnchorX - button.GetWidth() / 2.0f;
        y = at.y + mEditButton->mAnchorY - button.GetHeight() / 2.0f;
    }
    if (x != mEditWidget->GetX() || y != mEditWidget->GetY() || button.GetWidth() != mEditWidget->GetWidth() ||
        button.GetHeight() != mEditWidget->GetHeight())
        mEditWidget->Resize(x, y, button.GetWidth(), button.GetHeight());
}

void TMenuCreateProfileDialog::Update(float step) {
    TMenuBase::Update(step);
    PlaceEditWidget();
}

void TMenuCreateProfileDialog::OnNoProfile() {
    mbProfileRequired = true;
    if (mCancelButton) mCancelButton->SetEnabled(false);
}

void TMenuCreateProfileDialog::OnButtonClick(const TButtonPtr& button) {
    if (!button || button != mCreateButton || !mEditWidget) return;
    if (!CreateProfile(TrimWideString(mEditWidget->GetText()))) return;
    if (mCreatedCallback) {
        boost::function<void()> callback;
        callback.swap(mCreatedCallback);
        callback();
    }
}

void TMenuCreateProfileDialog::OnTextSubmitted(int /*id*/, const std::wstring& text) {
    if (mCreateButton && !mCreateButton->IsEnabled()) return;
    const std::wstring name = TrimWideString(text);
    const boost::shared_ptr<TProfileManager> profiles = ProfilesOf(*this);
    if (profiles && profiles->FindProfileInfo(name)) {
        ShowNameWarning(true);
        return;
    }
    if (!name.empty()) CreateProfile(name);
}

bool TMenuCreateProfileDialog::AcceptChar(int /*id*/, wchar_t c) {
    // Control+C, V, X and Z arrive as these characters: commands, not text (the
    // pasted characters then come here one by one).
    if (c == 3 || c == 22 || c == 24 || c == 26) return true;
    const std::wstring current = mEditWidget ? mEditWidget->GetText() : std::wstring();
    return AcceptProfileNameChar(current, c, GameModeOf(*this), ProfileNameLocale());
}

bool TMenuCreateProfileDialog::ValidateText(int /*id*/, const std::wstring& text, bool& flag) {
    const std::wstring name = TrimWideString(text);
    // Every key comes here, Return too right after it failed to create the
    // profile: the reason stays until the name is edited.
    if (mbCreateFailed && text == mFailedText) {
        flag = true;
        return true;
    }
    mbCreateFailed = false;
    const boost::shared_ptr<TProfileManager> profiles = ProfilesOf(*this);
    bool taken = false;
    if (profiles) {
        taken = static_cast<bool>(profiles->FindProfileInfo(name));
        for (int i = 0; !taken && i < profiles->GetProfileCount(); ++i) {
            const boost::shared_ptr<TProfileInfo> info = profiles->GetProfileInfo(i);
            taken = info && SameProfileName(info->GetName(), name, ProfileNameLocale());
        }
    }
    if (mCreateButton) mCreateButton->SetEnabled(!name.empty() && !taken);
    ShowNameWarning(taken);
    flag = !taken;
    return true;
}

void TMenuCreateProfileDialog::ShowNameWarning(bool taken) {
    if (const boost::shared_ptr<Kelm::Clip> info = LayoutObject(*this, "Dialog.Info")) info->SetVisible(!taken);
    if (const boost::shared_ptr<Kelm::Clip> warning = LayoutObject(*this, "Dialog.Warning"))
        warning->SetVisible(taken);
    if (const boost::shared_ptr<Kelm::Clip> error = LayoutObject(*this, "Dialog.Error")) error->SetVisible(false);
}

void TMenuCreateProfileDialog::ShowCreateError() {
    const boost::shared_ptr<Kelm::ProfileManager> files = Kelm::GetProfileManager();
    const std::string cause = files ? files->GetCreateError() : std::string();
    std::wstring text = MenuText("PROFILE_SAVE_FAILED");
    if (!cause.empty()) text += L" (" + Kelm::Utf8ToWide(cause) + L")";
    const boost::shared_ptr<Kelm::Clip> error = LayoutObject(*this, "Dialog.Error");
    if (!error) return;
    SetObjectWideText(text, error);
    error->SetVisible(true);
    for (const char* path : {"Dialog.Info", "Dialog.Warning"})
        if (const boost::shared_ptr<Kelm::Clip> other = LayoutObject(*this, path)) other->SetVisible(false);
}

bool TMenuCreateProfileDialog::CreateProfile(const std::wstring& name) {
    // Typed and pasted characters pass the same filter, so a name holds no
    // backslash: it is handed over as it stands.
    if (const boost::shared_ptr<TProfileManager> profiles = ProfilesOf(*this)) {
        // A profile that could not be written would simply not appear: the dialog
        // stays, says why, and the name can be tried again.
        if (!profiles->CreateProfile(name)) {
            ShowCreateError();
            mbCreateFailed = true;
            mFailedText = mEditWidget ? mEditWidget->GetText() : std::wstring();
            // Where no profile can be saved, the player would be held here for
            // good: Cancel leads back to the menu, and out of the game.
            if (mCancelButton) mCancelButton->SetEnabled(true);
            return false;
        }
        profiles->SelectProfile(name);
    }
    const boost::shared_ptr<TMenuManager> manager = MenuManagerOf(*this);
    if (!manager) return true;
    manager->ShowScreen(EMenuId::ID_BACK);
    if (mbProfileRequired) manager->OpenScreenOnTop(EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG);
    return true;
}
