/*
 * Runs a floor trap as a small state machine whose state is which of its four copied clips is
 * visible. Deploy shows the start clip, its end callback enters RunStep, and RunStep then
 * re-enters itself at the end of each run cycle until it finds a stop requested. Stop only raises
 * that flag and queues callbacks; RunStep, or StopNow without waiting, swaps in the stop clip, and
 * StopFinished hides the trap. Update has to be called every frame, since it supplies the hover
 * state that picks between the run and pick clips. Image callbacks hold the trap weakly, so a
 * pending animation does not keep it alive.
 */
#include "game/hotel/HotelTrap.h"

#include <string>

#include "engine/core/Services.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/InputManager.h"
#include "game/model/GameBase.h"
#include "game/model/IGame.h"
#include "game/model/ImageAnimation.h"

namespace {

// The image that plays for an animation clip: its own, else the first animated
// one below it.
TObjectPtr PlayedImage(const TObjectPtr& clip) {
    if (!clip || IsAnimatedImage(clip)) return clip;
    const TObjectPtr below = FindImageObject(clip, true);
    // With nothing animated below, the clip itself comes back, and RunStep's own animation test
    // then takes the still-picture path.
    return below ? below : clip;
}

void Show(const TObjectPtr& clip, bool visible) {
    if (clip) clip->SetVisible(visible);
}

// A missing clip counts as hidden, so the optional "Pick" needs no check of its own in the
// callers.
bool TrapShown(const TObjectPtr& clip) { return clip && clip->IsVisible(); }

}  // namespace

boost::shared_ptr<THotelTrap> THotelTrap::Create(const boost::shared_ptr<IGame>& game, const TNodePtr& node,
                                                 const TClipPtr& templateClip) {
    const boost::shared_ptr<THotelTrap> trap(new THotelTrap);
    if (!trap->Init(trap, game, node, templateClip)) return boost::shared_ptr<THotelTrap>();
    return trap;
}

THotelTrap::~THotelTrap() {
    if (mClip) {
        // The layer holds the clip too, so dropping the pointer alone would leave the trap in the
        // scene. After a failed Init mClip is empty and there is nothing to take out.
        if (const TClipPtr parent = mClip->GetParent()) parent->RemoveChild(mClip);
    }
}

bool THotelTrap::Init(const boost::weak_ptr<THotelTrap>& self, const boost::shared_ptr<IGame>& game,
                      const TNodePtr& node, const TClipPtr& templateClip) {
    static unsigned counter = 0;
    mSelf = self;
    mGame = game;
    if (!node) return false;
    // The first seven characters select the layer: a node whose name begins "Floor02" looks up
    // "_root.Floor02Trap".
    const std::string floor = node->name.substr(0, 7);
    if (floor.compare(0, 5, "Floor") != 0 || floor.size() < 5) return false;
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>();
    const boost::shared_ptr<Kelm::Scene> scene = screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
    const TClipPtr layer = scene ? scene->GetObject("_root." + floor + "Trap") : TClipPtr();
    if (!layer) return false;
    // The template is checked before anything is added, so a refused trap
    // leaves no empty clip in the layer.
    if (!templateClip) return false;
    const TClipPtr start = templateClip->FindChild("Start");
    const TClipPtr stop = templateClip->FindChild("Stop");
    const TClipPtr run = templateClip->FindChild("Run");
    const TClipPtr pick = templateClip->FindChild("Pick");
    if (!start || !stop || !run) return false;
    // The counter is shared by all traps and only grows, so each clip gets a new name even after
    // earlier traps are gone.
    const TClipPtr clip = layer->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Trap" + std::to_string(++counter));
    if (!clip) return false;
    mClip = clip;
    mStart = clip->AddChildCopy(start);
    mStopClip = clip->AddChildCopy(stop);
    mRun = clip->AddChildCopy(run);
    if (pick) mPick = clip->AddChildCopy(pick);
    if (!mStart || !mStopClip || !mRun) {
        layer->RemoveChild(clip);
        mClip.reset();
        return false;
    }
    clip->SetWorldPosition(node->x, node->y);
    // With all four hidden IsActive is false, which is what lets the first Deploy through.
    for (const TClipPtr& c : {mStart, mStopClip, mRun, mPick}) Show(c, false);
    mNode = node;
    mStopRequested = mFinished = mHovered = mClaimed = mStopping = false;
    // The hit area comes from "Run" and serves while "Pick" shows as well, so swapping the two
    // does not change what counts as hovered.
    mHitMap = CreateImageHitMap(mRun);
    if (mHitMap) mHitMap->SetEnabled(false);  // any point inside the picture hits
    return true;
}

bool THotelTrap::IsActive() const { return TrapShown(mStart) || TrapShown(mStopClip) || TrapShown(mRun) || TrapShown(mPick); }

bool THotelTrap::IsPickable() const { return TrapShown(mRun) || TrapShown(mPick); }

std::string THotelTrap::GetPlaceName() const { return mNode ? mNode->name : std::string(); }

void THotelTrap::RunAll(std::list<TCallback>& callbacks) {
    std::list<TCallback> calls;
    // The list is emptied before the calls, so a callback may queue another one: it waits for the
    // next round instead of disturbing this loop.
    calls.swap(callbacks);
    for (const TCallback& call : calls)
        if (call) call();
}

void THotelTrap::Deploy(const TCallback& onDeployed) {
    if (IsActive()) {
        if (onDeployed) onDeployed();
        return;
    }
    Show(mStart, true);
    mStopRequested = false;
    if (onDeployed) mDeployed.push_back(onDeployed);
    const boost::weak_ptr<THotelTrap> weak = mSelf;
    PlayImageOnce(PlayedImage(mStart), [weak]() {
        if (const boost::shared_ptr<THotelTrap> trap = weak.lock()) trap->StartFinished();
    });
}

void THotelTrap::StartFinished() {
    mStopping = false;
    // The callbacks run while "Start" still shows, so a Stop made from one finds the trap active
    // and the RunStep below goes straight to "Stop".
    RunAll(mDeployed);
    RunStep();
}

void THotelTrap::RunStep() {
    // Once "Stop" shows the loop is over.
    if (mFinished || TrapShown(mStopClip)) return;
    Show(mStart, false);
    // A hover change enters here in mid-cycle. Left in place, the old end callback would step the
    // loop a second time beside the new one.
    ClearImageCallback(PlayedImage(mRun));
    ClearImageCallback(PlayedImage(mPick));
    const TClipPtr chosen = mPick && mHovered && !mClaimed ? mPick : mRun;
    Show(mRun, false);
    Show(mPick, false);
    Show(chosen, true);
    if (mStopRequested) {
        Show(chosen, false);
        Show(mStopClip, true);
        Show(mPick, false);
        // "Stop" is already visible when the callbacks run, so a StopNow or RunStep reached from
        // one returns at once and the animation is started a single time, below.
        mStopping = true;
        RunAll(mStoppingCallbacks);
        PlayStop();
        return;
    }
    const boost::weak_ptr<THotelTrap> weak = mSelf;
    const TObjectPtr image = PlayedImage(chosen);
    if (IsAnimatedImage(image)) {
        if (chosen == mRun) {
            PlayImageOnce(image, [weak]() {
                if (const boost::shared_ptr<THotelTrap> trap = weak.lock()) trap->RunStep();
            });
        } else {
            // "Pick" has no end callback, so the loop rests here until Update sees the hover end
            // or a stop requested.
            PlayImageOnce(image, boost::function<void()>());
        }
        return;
    }
    const boost::shared_ptr<IGame> game = mGame.lock();
    const boost::shared_ptr<Kelm::TCommandManager> commands =
        game ? game->GetCommandList() : boost::shared_ptr<Kelm::TCommandManager>();
    // A still picture has no cycle end to wait for, so a queued command steps the loop instead.
    // The flag keeps repeated hover changes from each starting their own chain of commands.
    if (!commands || mRecheckQueued) return;
    mRecheckQueued = true;
    commands->AddCommand(
        [weak]() {
            if (const boost::shared_ptr<THotelTrap> trap = weak.lock()) {
                // Cleared before the step, because RunStep has to be able to queue the next look.
                trap->mRecheckQueued = false;
                trap->RunStep();
            }
        },
        0.0f, 0.0f);
}

void THotelTrap::PlayStop() {
    const boost::weak_ptr<THotelTrap> weak = mSelf;
    PlayImageOnce(PlayedImage(mStopClip), [weak]() {
        if (const boost::shared_ptr<THotelTrap> trap = weak.lock()) trap->StopFinished();
    });
}

void THotelTrap::StopFinished() {
    Show(mClip, false);
    Show(mStopClip, false);
    // The caller's locked pointer keeps the trap alive here even if a callback drops the last
    // outside reference, so the flag can still be written afterwards.
    RunAll(mStopped);
    mFinished = true;
}

void THotelTrap::Stop(const TCallback& onStopping, const TCallback& onStopped) {
    if (!IsActive()) {
        if (onStopping) onStopping();
        if (onStopped) onStopped();
        return;
    }
    mStopRequested = true;
    OnStopping(onStopping);
    OnStopped(onStopped);
}

void THotelTrap::OnStopping(const TCallback& callback) {
    if (callback) mStoppingCallbacks.push_back(callback);
}

void THotelTrap::OnStopped(const TCallback& callback) {
    if (callback) mStopped.push_back(callback);
}

void THotelTrap::StopNow() {
    // A claimed trap is left to stop at its next RunStep, and one already showing "Stop" is not
    // restarted.
    if (!mStopRequested || mClaimed || TrapShown(mStopClip) || mFinished) return;
    Show(mRun, false);
    Show(mPick, false);
    Show(mStart, false);
    Show(mStopClip, true);
    mStopping = true;
    PlayStop();
}

void THotelTrap::Update() {
    if (!IsActive()) return;
    if ((TrapShown(mRun) || TrapShown(mPick)) && mHovered && mStopRequested) {
        // Clearing the hover makes RunStep choose "Run" and pass on to "Stop". If the mouse is
        // still over the trap, the test below may set the hover again, but RunStep then returns
        // early.
        mHovered = false;
        RunStep();
    } else if (!TrapShown(mRun) && !TrapShown(mPick)) {
        return;
    }
    const boost::shared_ptr<Kelm::InputManager> input = Kelm::GetInputManager();
    // Without an input manager the point lies far outside the picture, so nothing is hovered.
    const Kelm::KelmVector2 mouse = input ? input->GetMousePosition() : Kelm::KelmVector2(-1.0e6f, -1.0e6f);
    const bool hovered = HitTest(static_cast<int>(mouse.x), static_cast<int>(mouse.y)) && !mClaimed;
    if (hovered != mHovered) {
        mHovered = hovered;
        RunStep();
    }
}

bool THotelTrap::HitTest(int x, int y) const {
    if (!mClip || !mHitMap) return false;
    const Kelm::KelmVector2 at = mClip->GetWorldPosition();
    const int width = static_cast<int>(mHitMap->GetImageWidth());
    const int height = static_cast<int>(mHitMap->GetImageHeight());
    // Moves the point into picture coordinates from the top left. With a 100 by 80 image and the
    // clip at (400, 300), the point (360, 240) becomes (10, 20), and the clip's own position
    // becomes (50, 80).
    const int lx = x - static_cast<int>(at.x) + width / 2;
    const int ly = y - static_cast<int>(at.y) + height;
    return mHitMap->HitTest(static_cast<float>(lx), static_cast<float>(ly));
}
