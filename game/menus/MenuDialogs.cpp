#include "game/menus/MenuDialogs.h"

#include <cstdio>

#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "game/menus/MakeScreen.h"
#include "game/menus/MenuUtils.h"
#include "game/model/Application.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "game/model/SceneText.h"
#include "game/model/Tutorial.h"

// ---- Confirm ----

boost::shared_ptr<TMenuBase> TMenuConfirmDialog::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                        const std::string& layout) {
    return MakeScreen<TMenuConfirmDialog>(owner, layout);
}

TMenuConfirmDialog::~TMenuConfirmDialog() { mYesCallback.clear(); }

void TMenuConfirmDialog::OnButtonClick(const TButtonPtr& button) {
    if (button->mName == "YesButton") {
        CloseDialog(*this);
        if (mYesCallback) {
            boost::function<void()> callback;
            callback.swap(mYesCallback);
            callback();
        }
    } else if (button->mName == "NoButton") {
        CloseDialog(*this);
    }
}

void TMenuConfirmDialog::SetQuestion(const std::wstring& title, const std::wstring& message, const std::wstring& yes,
                                     const std::wstring& no) {
    mbOwnQuestion = true;
    mTitle = title;
    mMessage = message;
    mYes = yes;
    mNo = no;
    if (IsLayoutLoaded()) ShowQuestion();
}

void TMenuConfirmDialog::LoadLayout() {
    TMenuBase::LoadLayout();
    if (mbOwnQuestion) ShowQuestion();
}

void TMenuConfirmDialog::ShowQuestion() {
    if (const boost::shared_ptr<Kelm::Clip> title = LayoutObject(*this, "Title")) SetObjectWideText(mTitle, title);
    if (const boost::shared_ptr<Kelm::Clip> question = LayoutObject(*this, "Question"))
        SetObjectWideText(mMessage, question);
    const TButtonPtr yes = FindButton("YesButton");
    const TButtonPtr no = FindButton("NoButton");
    if (yes) yes->SetText(mYes);
    if (!no) return;
    no->SetText(mNo);
    if (!mNo.empty()) return;
    // A notice: one button, in the middle between the two places.
    no->SetVisible(false);
    no->SetEnabled(false);
    const boost::shared_ptr<Kelm::Clip> yesClip = yes ? yes->GetClip() : nullptr;
    const boost::shared_ptr<Kelm::Clip> noClip = no->GetClip();
    if (!yesClip || !noClip) return;
    // The button's clip may stand inside its place: moved by half the way
    // between the two as drawn.
    const Kelm::KelmVector2 local = yesClip->GetLocalPosition();
    const float way = noClip->GetWorldPosition().x - yesClip->GetWorldPosition().x;
    yesClip->SetLocalPosition(local.x + way / 2.0f, local.y);
}

void TMenuConfirmDialog::OnKey(int key) {
    if (IsActiveEscape(*this, key)) CloseDialog(*this);
}

// ---- Difficulty ----

boost::shared_ptr<TMenuBase> TMenuChooseDifficultyDialog::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                                 const std::string& layout) {
    return MakeScreen<TMenuChooseDifficultyDialog>(owner, layout);
}

void TMenuChooseDifficultyDialog::OnButtonClick(const TButtonPtr& button) {
    const bool normal = button->mName == "NormalButton";
    if (!normal && button->mName != "ExpertButton") return;
    CloseDialog(*this);
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (app) app->SetExpertMode(!normal);
    if (const boost::shared_ptr<TGameProfile> profile = GameProfileOf(*this)) profile->SetDifficultySelected(true);
}

// ---- Exit ----

boost::shared_ptr<TMenuBase> TMenuExitDialog::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                     const std::string& layout) {
    return MakeScreen<TMenuExitDialog>(owner, layout);
}

void TMenuExitDialog::OnButtonClick(const TButtonPtr& button) {
    if (button->mName != "YesButton") return;
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    const boost::shared_ptr<Kelm::TCommandManager> scheduler = app ? app->GetCommandManager() : nullptr;
    if (!scheduler) return;
    const boost::weak_ptr<TApplication> weakApp = app;
    scheduler->AddCommand(
        [weakApp]() {
            if (const boost::shared_ptr<TApplication> a = weakApp.lock()) a->Quit();
        },
        0.0f, 0.0f);
}

void TMenuExitDialog::OnKey(int key) {
    if (IsActiveLeavingEscape(*this, key)) CloseDialog(*this);
}

// ---- Skip tutorial ----

boost::shared_ptr<TMenuBase> TMenuSkipTutorialDialog::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                             const std::string& layout) {
    return MakeScreen<TMenuSkipTutorialDialog>(owner, layout);
}

TMenuSkipTutorialDialog::~TMenuSkipTutorialDialog() { mYesCallback.clear(); }

void TMenuSkipTutorialDialog::SetTutorial(const boost::shared_ptr<TTutorial>& tutorial) {
    mTutorialId.clear();
    mTutorial = tutorial;
}

void TMenuSkipTutorialDialog::SetTutorial(const std::string& id, const boost::shared_ptr<TTutorial>& tutorial) {
    mTutorialId = id;
    mTutorial = tutorial;
}

void TMenuSkipTutorialDialog::StoreAnswer(bool skip) {
    const boost::shared_ptr<TGameProfile> profile = GameProfileOf(*this);
    if (!profile) return;
    if (mTutorialId.empty())
        profile->SetAllTutorialsState(skip, true);
    else
        profile->SetTutorialState(mTutorialId, skip, true);
}

void TMenuSkipTutorialDialog::OnButtonClick(const TButtonPtr& button) {
    if (button->mName == "YesButton") {
        CloseDialog(*this);
        StoreAnswer(false);
        if (mYesCallback) mYesCallback();
    } else if (button->mName == "NoButton") {
        CloseDialog(*this);
        StoreAnswer(true);
        // Also a tutorial that has not begun: left unstarted, its level counts it
        // neither running nor finished, and a hotel's guests never ask for anything.
        if (mTutorial && !mTutorial->IsFinished()) mTutorial->Skip();
    }
}

void TMenuSkipTutorialDialog::OnKey(int key) {
    if (!IsActiveEscape(*this, key)) return;
    CloseDialog(*this);
    // No answer is stored (the next tutorial asks again); this one is skipped
    // for the same reason as on No.
    if (mTutorial && mTutorial->GetStepIndex() < 0) mTutorial->Skip();
}

// ---- Try expert ----

boost::shared_ptr<TMenuBase> TMenuTryExpertModeDialog::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                              const std::string& layout) {
    return MakeScreen<TMenuTryExpertModeDialog>(owner, layout);
}

TMenuTryExpertModeDialog::~TMenuTryExpertModeDialog() = default;

void TMenuTryExpertModeDialog::OnButtonClick(const TButtonPtr& button) {
    const bool yes = button->mName == "YesButton";
    if (!yes && button->mName != "NoButton") return;
    CloseDialog(*this);
    if (yes)
        if (const boost::shared_ptr<TApplication> app = GetOwnerApplication()) app->SetExpertMode(true);
    if (const boost::shared_ptr<TGameProfile> profile = GameProfileOf(*this)) {
        profile->SetDifficultySelected(true);
        profile->SetExpertInRowAsked();
    }
}

// ---- Damaged profiles ----

boost::shared_ptr<TMenuBase> TMenuReportProfileCorruptionDialog::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                                        const std::string& layout) {
    return MakeScreen<TMenuReportProfileCorruptionDialog>(owner, layout);
}

void TMenuReportProfileCorruptionDialog::LoadLayout() {
    TMenuBase::LoadLayout();
    const boost::shared_ptr<TProfileManager> profiles = ProfilesOf(*this);
    if (!profiles) return;
    const std::vector<std::wstring>& names = profiles->GetFailedNames();
    for (size_t i = 0; i < names.size(); ++i) {
        char path[48];
        std::snprintf(path, sizeof path, "Dialog.Slot%02d.Text", static_cast<int>(i));
        if (const boost::shared_ptr<Kelm::Clip> slot = LayoutObject(*this, path)) SetObjectWideText(names[i], slot);
    }
    CentreOneColumn(names.size());
}

void TMenuReportProfileCorruptionDialog::CentreOneColumn(size_t count) {
    // The layout's two columns are as wide as a name; a name followed by its file
    // ran past the panel's edge. A list that fits the first column stands midway
    // between the two, where the panel has room for the longer form.
    const boost::shared_ptr<Kelm::Clip> first = LayoutObject(*this, "Dialog.Slot00");
    const boost::shared_ptr<Kelm::Clip> second = LayoutObject(*this, "Dialog.Slot05");
    if (!first || !second || count > kSlotsPerColumn) return;
    const float middle = (first->GetLocalPosition().x + second->GetLocalPosition().x) / 2.0f;
    for (size_t i = 0; i < kSlotsPerColumn; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "Dialog.Slot%02d", static_cast<int>(i));
        if (const boost::shared_ptr<Kelm::Clip> slot = LayoutObject(*this, path))
            slot->SetPosition(middle, slot->GetLocalPosition().y);
    }
}

void TMenuReportProfileCorruptionDialog::OnButtonClick(const TButtonPtr& button) {
    if (button->mName == "OKButton") CloseDialog(*this);
}

void TMenuReportProfileCorruptionDialog::OnKey(int key) {
    if (IsActiveEscape(*this, key)) CloseDialog(*this);
}
