#include "game/menus/MenuDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/KeyFrameTargets.h"
#include "engine/scene/TextRenderable.h"
#include "engine/scene/Transform.h"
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
    std::vector<bool> leftInPlace = profiles->GetFailedLeftInPlace();
    leftInPlace.resize(names.size(), false);
    Arrange(leftInPlace);
}

namespace {

// The box an image content of the clip is drawn in, or 0 x 0.
float PictureWidth(const boost::shared_ptr<Kelm::Clip>& clip) {
    const boost::shared_ptr<Kelm::TKeyFrameImage> image =
        clip ? boost::dynamic_pointer_cast<Kelm::TKeyFrameImage>(clip->GetContent()) : boost::shared_ptr<Kelm::TKeyFrameImage>();
    return image ? static_cast<float>(image->GetWidth()) : 0.0f;
}

}  // namespace

void TMenuReportProfileCorruptionDialog::Arrange(const std::vector<bool>& leftInPlace) {
    // The names stand in one column midway while they fit above the OK button,
    // else in two, each group apart: those set aside under the heading, those
    // left in place under a second heading ("Message2") that says so; a list
    // of the second group alone takes that heading for the first. Every name
    // stays inside the panel (drawn smaller where two columns of the longest
    // do not fit) and apart from the others.
    const size_t count = leftInPlace.size();
    const size_t aside = static_cast<size_t>(std::count(leftInPlace.begin(), leftInPlace.end(), false));
    const boost::shared_ptr<Kelm::Clip> message = LayoutObject(*this, "Message");
    const boost::shared_ptr<Kelm::Clip> second = LayoutObject(*this, "Message2");
    const boost::shared_ptr<Kelm::TRenderableString> heading =
        second ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(second->GetContent())
               : boost::shared_ptr<Kelm::TRenderableString>();
    const bool both = aside > 0 && aside < count && second;
    if (second) {
        if (aside == 0 && count > 0 && message && heading) SetObjectWideText(heading->GetWideText(), message);
        second->SetVisible(both);
    }
    const boost::shared_ptr<Kelm::Clip> first = LayoutObject(*this, "Dialog.Slot00");
    if (!first || count == 0) return;
    std::vector<boost::shared_ptr<Kelm::Clip>> slots;
    float widest = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "Dialog.Slot%02d", static_cast<int>(i));
        slots.push_back(LayoutObject(*this, path));
        if (slots.back()) widest = std::max(widest, GetTextWidth(slots.back()->FindChild("Text")));
    }
    // Where the layout puts the first name and the next, and the middle of its
    // two columns (or of the one).
    const boost::shared_ptr<Kelm::Clip> next = LayoutObject(*this, "Dialog.Slot01");
    const boost::shared_ptr<Kelm::Clip> right = LayoutObject(*this, "Dialog.Slot05");
    const float top = first->GetLocalPosition().y;
    float step = next && next->GetLocalPosition().y > top ? next->GetLocalPosition().y - top : 26.0f;
    const float middle = right ? (first->GetLocalPosition().x + right->GetLocalPosition().x) / 2.0f
                               : first->GetLocalPosition().x;
    // The last line, drawn below its place, stands clear of the OK button.
    const boost::shared_ptr<Kelm::Clip> ok = LayoutObject(*this, "OKClip");
    const float bottom = ok ? ok->GetLocalPosition().y - 46.0f : top + 4.0f * step;
    const int rowsRoom = std::max(1, static_cast<int>((bottom - top) / step) + 1);
    const size_t placed = count - aside;
    const size_t firstGroup = both ? aside : count;
    const auto rows = [](size_t names, int columns) { return static_cast<int>((names + columns - 1) / columns); };
    // The second heading takes the rows its lines need.
    int headingRows = 1;
    if (heading && heading->GetFont())
        headingRows = std::max(1, static_cast<int>(std::ceil(heading->GetBlockHeight() / step)));
    int columnsFirst = 2, columnsSecond = 2;
    for (const auto& choice : {std::make_pair(1, 1), std::make_pair(2, 1), std::make_pair(1, 2), std::make_pair(2, 2)}) {
        const int total = rows(firstGroup, choice.first) + (both ? headingRows + rows(placed, choice.second) : 0);
        if (total <= rowsRoom) {
            columnsFirst = choice.first;
            columnsSecond = choice.second;
            break;
        }
    }
    const int total = rows(firstGroup, columnsFirst) + (both ? headingRows + rows(placed, columnsSecond) : 0);
    // Too many rows even so (both groups, many names): all of it drawn smaller.
    float fit = 1.0f;
    if (total > rowsRoom && total > 1) {
        fit = (bottom - top) / (static_cast<float>(total - 1) * step);
        step *= fit;
    }
    // The panel's inside, less a margin; two columns of the widest name and a gap.
    const float gap = 24.0f;
    const float panel = PictureWidth(LayoutObject(*this, "Panel"));
    const float room = panel > 0.0f ? panel - 40.0f : 440.0f;
    const bool twoColumns = columnsFirst == 2 || (both && columnsSecond == 2);
    float scale = fit;
    if (widest > 0.0f) scale = std::min(scale, twoColumns ? (room - gap) / (2.0f * widest) : room / widest);
    const float half = (widest * scale + gap) / 2.0f;
    // Each group fills its first column from the top, then the second.
    int row = 0;
    const auto place = [&](size_t from, size_t to, int columns) {
        const int groupRows = rows(to - from, columns);
        for (size_t i = from; i < to; ++i) {
            const int k = static_cast<int>(i - from);
            const int column = columns == 2 ? k / groupRows : 0;
            const float x = columns == 2 ? (column == 0 ? middle - half : middle + half) : middle;
            if (slots[i]) {
                slots[i]->SetPosition(x, top + static_cast<float>(row + k % groupRows) * step);
                if (const boost::shared_ptr<Kelm::TTransform> transform = slots[i]->GetTransform())
                    transform->SetScale(scale, scale);
            }
        }
        row += groupRows;
    };
    place(0, firstGroup, columnsFirst);
    if (!both) return;
    // Drawn smaller, its box stays centred where it was.
    const float box = heading && heading->GetFont() ? heading->GetWrapWidth() : 0.0f;
    second->SetPosition(second->GetLocalPosition().x + box * (1.0f - fit) / 2.0f, top + static_cast<float>(row) * step);
    if (const boost::shared_ptr<Kelm::TTransform> transform = second->GetTransform()) transform->SetScale(fit, fit);
    row += headingRows;
    place(aside, count, columnsSecond);
}

void TMenuReportProfileCorruptionDialog::OnButtonClick(const TButtonPtr& button) {
    if (button->mName == "OKButton") CloseDialog(*this);
}

void TMenuReportProfileCorruptionDialog::OnKey(int key) {
    if (IsActiveEscape(*this, key)) CloseDialog(*this);
}
