/*
 * Runs a tutorial as a list of step panels, one shown at a time. Load collects the steps and
 * buttons, and must succeed before anything else is called, since later methods use them
 * unchecked. NextStep starts or advances, ShowStep puts up the panel with its button and timer,
 * and HideSteps takes it down and runs the function stored for it. The whole state is mStepIndex:
 * -1 before the start, 0 to count - 1 for the current step, count or more when finished. Hiding a
 * panel does not move the index, so a step can be current and hidden at once.
 */
#include "game/model/Tutorial.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <boost/bind/bind.hpp>

#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/WidgetContainer.h"
#include "game/framework/Button.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuIds.h"
#include "game/framework/MenuManager.h"
#include "game/framework/MenuOwner.h"
#include "game/model/Application.h"
#include "game/model/GameBase.h"
#include "game/model/GameProfile.h"
#include "game/model/GameplayLog.h"
#include "game/model/IGame.h"
#include "game/model/ProfileManager.h"

using Kelm::Clip;

namespace {

// The groups are bit sets: group 4 passes mask 6, group 1 does not. Mask -1 admits every group
// except 0.
bool SharesGroup(const boost::shared_ptr<Clip>& clip, int mask) { return (clip->GetGroup() & mask) != 0; }

// The name of the first child of the clip's child of that name; empty when either is missing.
std::string FirstChildName(const boost::shared_ptr<Clip>& clip, const std::string& child) {
    // The layout stores values as clip names: an "AutoNext" clip whose first child is named "3"
    // means three seconds.
    const boost::shared_ptr<Clip> holder = clip->FindChild(child);
    const boost::shared_ptr<Clip> first = holder ? holder->GetChild(0) : boost::shared_ptr<Clip>();
    return first ? first->GetName() : std::string();
}

// The whole text as a decimal number, as the layout writes the seconds ("3", "2.5").
bool ReadSeconds(const std::string& text, float& seconds) {
    const char* end = text.data() + text.size();
    float value = 0.0f;
    // The end pointer must reach the end of the text: "2.5" is accepted, while "3s" stops at the
    // "s" and is refused. On refusal the caller's value is not touched.
    const std::from_chars_result r = std::from_chars(text.data(), end, value);
    if (text.empty() || r.ec != std::errc() || r.ptr != end) return false;
    seconds = value;
    return true;
}

void ShowButton(const boost::shared_ptr<TButton>& button, bool visible) {
    if (button) button->SetVisible(visible);
}

void BringButtonToFront(const boost::shared_ptr<TButton>& button) {
    if (!button || !button->mWidget) return;
    if (Kelm::WidgetContainer* parent = button->mWidget->GetParent()) parent->BringToFront(button->mWidget.get());
}

// A press of one of the tutorial's buttons; the screen owns the buttons, so
// they hold the tutorial weakly.
void PressNext(const boost::weak_ptr<TTutorial>& tutorial) {
    // The locked pointer keeps the tutorial alive until the call returns, even if a completion run
    // inside it drops the last other reference.
    if (const boost::shared_ptr<TTutorial> t = tutorial.lock()) t->OnNextButton();
}

void PressSkip(const boost::weak_ptr<TTutorial>& tutorial) {
    if (const boost::shared_ptr<TTutorial> t = tutorial.lock()) t->Skip();
}

// Any missing link of the chain, the screen included, gives an empty profile, which AskFirst takes
// as nothing to ask.
boost::shared_ptr<TGameProfile> CurrentGameProfile(const boost::shared_ptr<TMenuBase>& screen) {
    const boost::shared_ptr<TApplication> application = screen ? screen->GetOwnerApplication() : nullptr;
    const boost::shared_ptr<TProfileManager> profiles = application ? application->GetProfileManager() : nullptr;
    const boost::shared_ptr<TProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    return profile ? profile->GetGameProfile() : boost::shared_ptr<TGameProfile>();
}

}  // namespace

// The tutorial is handed to its own Load because mSelf needs an existing shared pointer. If Load
// fails after binding the buttons, their weak pointers expire with the object and a press does
// nothing.
boost::shared_ptr<TTutorial> TTutorial::Create(const std::string& id, const boost::shared_ptr<IGame>& game,
                                               const boost::shared_ptr<TMenuBase>& screen, const TClipPtr& clip) {
    const boost::shared_ptr<TTutorial> tutorial(new TTutorial);
    if (!tutorial->Load(tutorial, game, id, screen, clip)) return boost::shared_ptr<TTutorial>();
    return tutorial;
}

// The buttons' presses hold the tutorial weakly and stay with the screen: a
// tutorial made again for the same screen takes them over.
TTutorial::~TTutorial() {}

bool TTutorial::Load(const boost::shared_ptr<TTutorial>& self, const boost::shared_ptr<IGame>& game,
                     const std::string& id, const boost::shared_ptr<TMenuBase>& screen, const TClipPtr& clip) {
    mSelf = self;
    mGame = game;
    mId = id;
    boost::shared_ptr<TMenuBase> owner = screen;
    // A screen passed in wins over the game's own one.
    if (!owner && game) owner = game->GetOwner();
    mScreen = owner;
    const boost::shared_ptr<Kelm::Scene> layout = owner ? owner->GetLayoutScene() : nullptr;
    mClip = clip;
    if (!mClip && layout && layout->GetRoot()) mClip = layout->GetRoot()->FindChild("Tutorial");
    if (!mClip) return false;
    const boost::shared_ptr<Kelm::Scene> scene = layout ? layout : mClip->GetScene();
    // Without a scene there is no mask to respect, so -1 lets through any clip that belongs to
    // some group.
    const int mask = scene ? scene->GetWalkMask() : -1;
    if (!SharesGroup(mClip, mask)) return false;

    mNextButton = owner ? owner->FindButton("TutorialNextButton") : nullptr;
    mSkipButton = owner ? owner->FindButton("TutorialSkipButton") : nullptr;
    // Both buttons are required: ShowStep calls mNextButton without testing it.
    if (!mNextButton || !mSkipButton) return false;
    // The tutorial holds the buttons by shared pointers, so a shared pointer in their callbacks
    // would close a cycle and neither would be released.
    const boost::weak_ptr<TTutorial> weakSelf(self);
    if (mNextButton->mWidget) mNextButton->mWidget->SetClickCallback(boost::bind(&PressNext, weakSelf));
    if (mSkipButton->mWidget) mSkipButton->mWidget->SetClickCallback(boost::bind(&PressSkip, weakSelf));
    ShowButton(mNextButton, false);
    ShowButton(mSkipButton, false);

    // The order of the children is the order of the steps.
    for (const TClipPtr& child : mClip->GetChildren()) {
        if (!child || !SharesGroup(child, mask)) continue;
        const TStepPtr step(new TStep);
        step->name = child->GetName();
        step->clip = child;
        step->nextAnchor = child->FindChild("Next");
        // A name that is not a number gives no auto-advance rather than a failed set-up.
        if (!ReadSeconds(FirstChildName(child, "AutoNext"), step->autoNext)) step->autoNext = -1.0f;
        step->action = FirstChildName(child, "Action");
        // A child with no action, no time and no "Next" anchor would offer no way on, so it does
        // not become a step and keeps its visibility. An "AutoNext" of "0" is enough to keep one,
        // though it starts no timer.
        if (step->action.empty() && step->autoNext < 0.0f && !step->nextAnchor) continue;
        child->SetVisible(false);
        mSteps.push_back(step);
    }
    if (mSteps.empty()) return false;
    mStepIndex = -1;
    return true;
}

void TTutorial::NextStep(const TCompletion& completion) {
    // Already started: the index may step past the end, where ShowStep shows nothing and hides the
    // buttons.
    if (mStepIndex >= 0) {
        ++mStepIndex;
    } else {
        // True means the dialog is open and its yes answer calls NextStep again. The index is
        // still -1 then, so AskFirst runs a second time and opens the question again unless the
        // profile counts it as asked by that point.
        if (AskFirst(completion)) return;
        // AskFirst also returns false after calling Skip, and only the index, now at the step
        // count, tells that apart from permission to start. The completion passed in is not run in
        // that case.
        if (mStepIndex >= 0) return;  // skipped
        mStepIndex = 0;
    }
    ShowStep(completion);
}

bool TTutorial::AskFirst(const TCompletion& completion) {
    const boost::shared_ptr<TMenuBase> screen = mScreen.lock();
    const boost::shared_ptr<TGameProfile> profile = CurrentGameProfile(screen);
    if (!profile) return false;
    // A tutorial without an id is judged by the flag for all tutorials.
    const bool asked = mId.empty() ? profile->IsAllTutorialsAsked() : profile->IsTutorialAsked(mId);
    const bool skipAll = profile->IsAllTutorialsSkipped();
    if (asked || skipAll) {
        // Skipping all tutorials applies even when this one was never asked about; skipping a
        // single one needs its id.
        if (skipAll || (!mId.empty() && profile->IsTutorialSkipped(mId))) Skip();
        return false;
    }

    // The screen cannot be null here, since the profile was reached through it.
    const boost::shared_ptr<IMenuOwner> owner = screen->GetApplication();
    const boost::shared_ptr<TMenuManager> manager = owner ? owner->GetMenuManager() : nullptr;
    if (!manager) return false;
    const boost::shared_ptr<TTutorial> self = mSelf.lock();
    bool handed = false;
    boost::shared_ptr<TMenuBase> opened;
    // The function captures local variables by reference and "handed" is read right after the
    // call, so it has to run before OpenScreenOnTop returns.
    manager->OpenScreenOnTop(EMenuId::ID_SKIP_TUTORIAL_DIALOG, std::string(),
                             [&](const boost::shared_ptr<TMenuBase>& dialog) {
                                 opened = dialog;
                                 ITutorialQuestion* question = dynamic_cast<ITutorialQuestion*>(dialog.get());
                                 if (!question || !self) return;
                                 if (mId.empty())
                                     question->SetTutorial(self);
                                 else
                                     question->SetTutorial(mId, self);
                                 // Bound to a shared pointer: the tutorial lives at least as long
                                 // as the dialog keeps this callback.
                                 question->SetYesCallback(boost::bind(&TTutorial::NextStep, self, completion));
                                 handed = true;
                             });
    if (handed) return true;
    // A screen that cannot answer would leave the tutorial waiting for good.
    if (opened) manager->CloseScreen(opened);
    return false;
}

void TTutorial::ShowStep(const TCompletion& completion) {
    // Drops a function left by a step that was never hidden, without running it.
    mCompletion.clear();
    const bool shown = IsStepCurrent();
    if (shown) {
        const TStepPtr& step = mSteps[static_cast<size_t>(mStepIndex)];
        step->clip->SetVisible(true);
        const TClipPtr buttonClip = mNextButton->GetClip();
        // Without an anchor the step moves on only by its timer or its action, so the button is
        // hidden, which also clears it from the step before.
        if (step->nextAnchor && buttonClip) {
            ShowButton(mNextButton, true);
            const Kelm::KelmVector2 at = step->nextAnchor->GetAbsolutePosition();
            buttonClip->SetAbsolutePosition(at.x, at.y);
            BringButtonToFront(mNextButton);
        } else {
            ShowButton(mNextButton, false);
        }
        if (step->autoNext > 0.0f) StartAutoNext(step->autoNext, completion);
    } else {
        ShowButton(mNextButton, false);
    }
    // Raised after the next button, so it ends up in front where both share a parent.
    BringButtonToFront(mSkipButton);
    ShowButton(mSkipButton, shown);
    mCompletion = completion;
}

void TTutorial::StartAutoNext(float seconds, const TCompletion& completion) {
    const boost::shared_ptr<IGame> game = mGame.lock();
    const boost::shared_ptr<Kelm::TCommandManager> commands = game ? game->GetCommandList() : nullptr;
    if (!commands) return;
    // Binds the weak mSelf and the current index, so a waiting command neither keeps the tutorial
    // alive nor acts on a later step.
    commands->AddCommand(boost::bind(&TTutorial::AutoNextFired, mSelf, mStepIndex, completion), 0.0f, seconds);
}

void TTutorial::AutoNextFired(const boost::weak_ptr<TTutorial>& tutorial, int stepIndex,
                              const TCompletion& completion) {
    // The step may have been left another way meanwhile: then it is not this timer's to end.
    const boost::shared_ptr<TTutorial> t = tutorial.lock();
    // A timer started at step 1 finds index 2 after the player pressed next, and does nothing. If
    // step 1 was merely hidden, the index still matches and the timer moves on. The same
    // completion is handed to the following step.
    if (t && t->mStepIndex == stepIndex) t->HideAndNextStep(completion);
}

void TTutorial::HideSteps() {
    for (const TStepPtr& step : mSteps) step->clip->SetVisible(false);
    ShowButton(mNextButton, false);
    ShowButton(mSkipButton, false);
    // Copied and cleared before the call, because the function may show another step and store a
    // new completion, which clearing afterwards would wipe. It also prevents a nested HideSteps
    // from running it twice.
    const TCompletion completion = mCompletion;
    mCompletion.clear();
    if (completion) completion();
}

// The old step's function runs before the next step appears, and the argument belongs to that next
// step. An old function that itself calls NextStep would advance the index twice.
void TTutorial::HideAndNextStep(const TCompletion& completion) {
    HideSteps();
    NextStep(completion);
}

void TTutorial::OnNextButton() {
    // A press while the panel is hidden is ignored. The next step starts with an empty completion,
    // so nothing is called when it is hidden in turn.
    if (IsStepCurrent() && !IsCurrentStepHidden()) HideAndNextStep(TCompletion());
}

void TTutorial::Skip() {
    Retire();
    GameplayLog("\tTUTORIAL SKIPPED!");
}

void TTutorial::Remind() {
    if (!IsStepCurrent() || IsCurrentStepHidden()) return;
    const boost::shared_ptr<IGame> game = mGame.lock();
    const boost::shared_ptr<Kelm::TCommandManager> commands = game ? game->GetCommandList() : nullptr;
    // The copied pointer lets the animation finish on the panel even if the tutorial is destroyed
    // meanwhile.
    const TClipPtr panel = mSteps[static_cast<size_t>(mStepIndex)]->clip;
    if (!commands || !panel) return;
    // Up by a tenth and back within half a second; a second press restarts it.
    const float seconds = 0.5f;
    // Held by pointer so that every copy of the function below counts the same time.
    const boost::shared_ptr<float> elapsed(new float(0.0f));
    commands->AddCommandDt(
        [panel, elapsed, seconds](float dt) {
            *elapsed += dt;
            // Capped at 1 so that a long last frame cannot carry the sine below zero and shrink
            // the panel. At 0.25 s t is 0.5 and the scale peaks at 1.1.
            const float t = std::min(*elapsed / seconds, 1.0f);
            panel->SetUniformScale(1.0f + 0.1f * std::sin(3.14159265f * t));
        },
        seconds, 0.0f);
    // Sets the exact size at the end, since the last frame may stop short of t = 1.
    commands->AddCommand([panel]() { panel->SetUniformScale(1.0f); }, 0.0f, seconds);
}

void TTutorial::Retire() {
    // Hides only a panel still on show, whose completion then runs; one already hidden has run its
    // own. The index is set afterwards and so overrides whatever that completion made of it.
    if (IsStepCurrent() && !IsCurrentStepHidden()) HideSteps();
    mStepIndex = GetStepCount();
}

// Stays true while the current step's panel is hidden.
bool TTutorial::IsActive() const { return IsStepCurrent(); }

bool TTutorial::IsFinished() const { return mStepIndex >= GetStepCount(); }

bool TTutorial::IsCurrentStepHidden() const {
    // False when no step is current, so callers that need a visible panel test IsStepCurrent as
    // well.
    return IsStepCurrent() && !mSteps[static_cast<size_t>(mStepIndex)]->clip->IsVisible();
}

std::string TTutorial::GetCurrentAction() const {
    if (!IsStepCurrent() || IsCurrentStepHidden()) return std::string();
    return mSteps[static_cast<size_t>(mStepIndex)]->action;
}

std::string TTutorial::GetNextAction() const {
    // Empty before the start too, although step 0 is waiting then. Unlike GetCurrentAction it
    // still answers while the current panel is hidden.
    if (!IsStepCurrent() || mStepIndex + 1 >= GetStepCount()) return std::string();
    return mSteps[static_cast<size_t>(mStepIndex + 1)]->action;
}
