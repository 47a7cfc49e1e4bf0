#include "game/model/Tutorial.h"

#include "engine/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/WidgetManager.h"
#include "game/framework/MenuBase.h"
#include "game/model/Application.h"
#include "game/model/GameBase.h"
#include "game/model/GameProfile.h"
#include "game/model/GameplayLog.h"
#include "game/model/IGame.h"

boost::shared_ptr<TTutorial> TTutorial::Create(const std::string& id, const boost::shared_ptr<IGame>& game,
                                               const boost::shared_ptr<TMenuBase>& screen, const TClipPtr& clip) {
    boost::shared_ptr<TTutorial> tutorial(new TTutorial);
    if (!tutorial->Load(tutorial, game, id, screen, clip)) tutorial.reset();
    return tutorial;
}

TTutorial::~TTutorial() = default;

bool TTutorial::Load(const boost::shared_ptr<TTutorial>& self, const boost::shared_ptr<IGame>& game,
                     const std::string& id, const boost::shared_ptr<TMenuBase>& screen, const TClipPtr& clip) {
    mSelf = self;
    mGame = game;
    mId = id;
    boost::shared_ptr<TMenuBase> owner = screen;
    if (!owner && game) owner = game->GetOwner();
    mScreen = owner;
    const boost::shared_ptr<Kelm::Scene> scene = owner ? owner->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
    mClip = clip;
    if (!mClip && scene && scene->GetRoot()) mClip = scene->GetRoot()->FindChild("Tutorial");
    if (!mClip || !owner) return false;
    const int mask = scene ? scene->GetActiveGroups() : -1;
    if ((mClip->GetGroup() & mask) == 0) return false;  // another level's tutorial
    mNextButton = owner->FindButton("TutorialNextButton");
    mSkipButton = owner->FindButton("TutorialSkipButton");
    if (!mNextButton || !mSkipButton) return false;
    // The screen owns the buttons: their presses hold the tutorial weakly.
    const boost::weak_ptr<TTutorial> weak(self);
    if (mNextButton->mWidget)
        mNextButton->mWidget->SetClickCallback([weak](Kelm::Widget*) {
            if (const boost::shared_ptr<TTutorial> tutorial = weak.lock()) tutorial->OnNextButton();
        });
    if (mSkipButton->mWidget)
        mSkipButton->mWidget->SetClickCallback([weak](Kelm::Widget*) {
            if (const boost::shared_ptr<TTutorial> tutorial = weak.lock()) tutorial->Skip();
        });
    mNextButton->SetVisible(false);
    mSkipButton->SetVisible(false);

    mSteps.clear();
    for (const TClipPtr& child : mClip->GetChildren()) {
        if ((child->GetGroup() & mask) == 0) continue;
        TStepPtr step(new TStep);
        step->name = child->GetName();
        step->clip = child;
        step->nextAnchor = child->FindChild("Next");
        const TClipPtr autoNext = child->FindChild("AutoNext");
        if (autoNext && !autoNext->GetChildren().empty())
            Kelm::StringToFloat(autoNext->GetChildren().front()->GetName(), step->autoNext, -1.0f);
        const TClipPtr action = child->FindChild("Action");
        if (action && !action->GetChildren().empty()) step->action = action->GetChildren().front()->GetName();
        if (step->action.empty() && step->autoNext < 0 && !step->nextAnchor) continue;
        child->SetVisible(false);
        mSteps.push_back(step);
    }
    mStepIndex = -1;
    mStepCount = static_cast<int>(mSteps.size());
    return !mSteps.empty();
}

TTutorial::TStepPtr TTutorial::CurrentStep() const {
    return IsStepCurrent() && static_cast<size_t>(mStepIndex) < mSteps.size() ? mSteps[mStepIndex] : TStepPtr();
}

void TTutorial::ShowButton(const boost::shared_ptr<TButton>& button, bool show) {
    if (button) button->SetVisible(show);
}

void TTutorial::NextStep(const TCompletion& completion) {
    if (mStepIndex >= 0) {
        ++mStepIndex;
    } else {
        const boost::shared_ptr<TMenuBase> screen = mScreen.lock();
        const boost::shared_ptr<TApplication> app = screen ? screen->GetOwnerApplication() : nullptr;
        const boost::shared_ptr<TGameProfile> profile = app ? app->GetCurrentGameProfile() : nullptr;
        if (profile &&
            (profile->IsAllTutorialsSkipped() || (!mId.empty() && profile->IsTutorialSkipped(mId)))) {
            Skip();
            return;
        }
        mStepIndex = 0;
    }
    ShowStep(completion);
}

void TTutorial::ShowStep(const TCompletion& completion) {
    mCompletion.clear();
    const TStepPtr step = CurrentStep();
    if (step) step->clip->SetVisible(true);
    const TClipPtr nextClip = mNextButton ? mNextButton->GetClip() : TClipPtr();
    if (step && step->nextAnchor && nextClip) {
        ShowButton(mNextButton, true);
        const Kelm::KelmVector2 at = step->nextAnchor->GetAbsolutePosition();
        nextClip->SetAbsolutePosition(at.x, at.y);
        if (mNextButton->mWidget && mNextButton->mWidget->GetWidgetManager())
            mNextButton->mWidget->GetWidgetManager()->BringToFront(mNextButton->mWidget.get());
    } else {
        ShowButton(mNextButton, false);
    }
    if (mSkipButton && mSkipButton->mWidget && mSkipButton->mWidget->GetWidgetManager())
        mSkipButton->mWidget->GetWidgetManager()->BringToFront(mSkipButton->mWidget.get());
    ShowButton(mSkipButton, static_cast<bool>(step));
    mCompletion = completion;
}

void TTutorial::HideSteps() {
    for (const TStepPtr& step : mSteps) step->clip->SetVisible(false);
    ShowButton(mNextButton, false);
    ShowButton(mSkipButton, false);
    TCompletion completion;
    completion.swap(mCompletion);
    if (completion) completion();
}

void TTutorial::HideAndNextStep(const TCompletion& completion) {
    HideSteps();
    NextStep(completion);
}

void TTutorial::OnNextButton() {
    if (IsStepCurrent() && !IsCurrentStepHidden()) HideAndNextStep(TCompletion());
}

void TTutorial::Skip() {
    if (IsStepCurrent() && !IsCurrentStepHidden()) HideSteps();
    mStepIndex = mStepCount;
    GameplayLog("\tTUTORIAL SKIPPED!");
}

bool TTutorial::IsActive() const { return IsStepCurrent(); }

bool TTutorial::IsFinished() const { return mStepIndex >= GetStepCount(); }

bool TTutorial::IsCurrentStepHidden() const {
    const TStepPtr step = CurrentStep();
    return step && !step->clip->IsVisible();
}

std::string TTutorial::GetCurrentAction() const {
    const TStepPtr step = CurrentStep();
    return step && step->clip->IsVisible() ? step->action : std::string();
}
