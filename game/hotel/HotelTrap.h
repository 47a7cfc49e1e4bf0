#pragma once
// A trap the huckster lays on a node of a hotel floor: a copy of a library
// template with the animations "Start" (once when laid), "Run" (looped),
// "Pick" (instead of "Run" while the mouse is over it; optional) and "Stop"
// (once when removed), made under the floor's trap layer ("Floor02Trap").
// It knows nothing of guests or points: it offers callbacks when it has been
// laid, when its "Stop" starts and when that has ended.
#include <list>
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/widgets/ButtonHitMask.h"

namespace Kelm {
class Clip;
struct TGraphNode;
}  // namespace Kelm
class IGame;

class THotelTrap {
public:
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;
    typedef boost::shared_ptr<Kelm::TGraphNode> TNodePtr;
    typedef boost::function<void()> TCallback;

    // Empty when the node lies on no "Floor" with a trap layer or the template
    // lacks "Start", "Stop" or "Run"; nothing is left in the scene then.
    static boost::shared_ptr<THotelTrap> Create(const boost::shared_ptr<IGame>& game, const TNodePtr& node,
                                                const TClipPtr& templateClip);
    virtual ~THotelTrap();

    // Plays "Start", then runs. An active trap only calls the callback.
    void Deploy(const TCallback& onDeployed);
    // Stops at the end of the current "Run" cycle, with the callbacks queued for
    // the start and the end of "Stop"; a trap that is not active calls both now.
    void Stop(const TCallback& onStopping, const TCallback& onStopped);
    void OnStopping(const TCallback& callback);
    void OnStopped(const TCallback& callback);
    // With a stop requested and not claimed: "Stop" at once (no stopping callbacks).
    virtual void StopNow();
    // Once a frame: the hover test and a requested stop while hovered.
    void Update();

    bool IsActive() const;
    // "Run" or "Pick" shows: the trap lies and may be clicked.
    bool IsPickable() const;
    // Scene coordinates; the clip's origin is the bottom centre of "Run"'s image.
    bool HitTest(int x, int y) const;
    const boost::shared_ptr<Kelm::cImageHitMap>& GetHitMap() const { return mHitMap; }

    const TNodePtr& GetNode() const { return mNode; }
    // The name of the node it lies on.
    std::string GetPlaceName() const;
    const TClipPtr& GetClip() const { return mClip; }
    // Set while an action to remove it is queued (the servant has been called).
    void SetClaimed(bool claimed) { mClaimed = claimed; }
    bool IsClaimed() const { return mClaimed; }
    // The servant has been rung for it (a second ring is refused).
    void SetServantCalled(bool called) { mServantCalled = called; }
    bool IsServantCalled() const { return mServantCalled; }
    bool IsStopping() const { return mStopping; }
    bool IsStopRequested() const { return mStopRequested; }
    bool IsFinished() const { return mFinished; }
    bool IsHovered() const { return mHovered; }

protected:
    THotelTrap() = default;
    virtual bool Init(const boost::weak_ptr<THotelTrap>& self, const boost::shared_ptr<IGame>& game,
                      const TNodePtr& node, const TClipPtr& templateClip);

private:
    void StartFinished();
    void RunStep();
    void StopFinished();
    // Plays the shown "Stop" once.
    void PlayStop();
    static void RunAll(std::list<TCallback>& callbacks);

    boost::weak_ptr<THotelTrap> mSelf;
    boost::weak_ptr<IGame> mGame;
    TClipPtr mClip;
    TClipPtr mStart, mStopClip, mRun, mPick;
    TNodePtr mNode;
    bool mStopRequested = false;
    bool mFinished = false;
    bool mHovered = false;
    bool mClaimed = false;
    bool mServantCalled = false;
    bool mStopping = false;
    // A still "Run" or "Pick" looks again next frame; one such look waits at a time.
    bool mRecheckQueued = false;
    std::list<TCallback> mDeployed, mStoppingCallbacks, mStopped;
    boost::shared_ptr<Kelm::cImageHitMap> mHitMap;
};
