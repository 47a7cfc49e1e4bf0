#pragma once
// Every figure that walks through a level: a scene clip whose "Anim..."
// children are its animations, standing on a node of the level's walk graph,
// walking routes at its configured speed, showing one animation chosen by its
// action and direction, playing an action once with a completion, hit-tested
// against per-pixel masks and tinted by colour id.
//
// Sections: request source and hit areas; TCharacter (actions and animations,
// walking and placing, hit test, logged orders, alternative names);
// TPlayerCharacter.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Geometry.h"
#include "engine/widgets/ButtonHitMask.h"

namespace Kelm {
class Clip;
struct TGraphNode;
}  // namespace Kelm
class IGame;
class TCharacterConfig;
class TElevator;

// What may issue requests; a request holds its source weakly.
class TRequestSource {
public:
    virtual ~TRequestSource() {}
};

// One hit area of a character, made from one of its clips.
class THitMap {
public:
    boost::shared_ptr<Kelm::Clip> clip;
    // The clip's position minus the character clip's, in scene units.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
    // Empty once the character tests rectangles only.
    boost::shared_ptr<Kelm::cImageHitMap> mask;
};

class TCharacter : public TRequestSource {
public:
    typedef boost::shared_ptr<Kelm::TGraphNode> TNodePtr;
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;
    typedef boost::function<void()> TAction;
    // (character, node left, node reached, next node or empty) -> keep walking.
    typedef boost::function<bool(const boost::shared_ptr<TCharacter>&, const TNodePtr&, const TNodePtr&,
                                 const TNodePtr&)>
        TNodeFilter;

    TCharacter();
    ~TCharacter() override;

    virtual boost::shared_ptr<IGame> GetGame() const;
    virtual TClipPtr GetClip() const { return mClip; }

    // ---- Actions and animations (a fallback action of 0 means none) ----
    virtual void SetActionAndDirection(int32_t action, int32_t direction, int32_t fallback);
    virtual void SetAction(int32_t action, int32_t fallback);
    virtual void SetDirection(int32_t direction);
    virtual int32_t GetAction() const { return mAction; }
    virtual int32_t GetPreviousAction() const { return mPreviousAction; }
    virtual int32_t GetDirection() const { return mDirection; }
    virtual int32_t GetPreviousDirection() const { return mPreviousDirection; }
    virtual TClipPtr GetCurrentAnimation() { return ResolveAnimation(mCurrentAnimation); }
    // Plays the current animation once; at its end the next action (when not 0)
    // is set and the done action runs. To play action A once, set A first.
    virtual void PlayActionOnce(int32_t nextAction, const TAction& done);

    // ---- Walking and placing ----
    virtual void Update(float dt);
    virtual void PlaceAtPoint(const Kelm::KelmVector2& point);
    virtual void PlaceAtXY(float x, float y);
    virtual void PlaceAtNode(const TNodePtr& node);
    // The node being approached while walking; else the current node.
    virtual TNodePtr GetNextNode() const;
    virtual void Stop();
    virtual void Pause();
    virtual void Resume() { mPaused = false; }
    virtual bool IsPaused() const { return mPaused; }
    // No route (or no walk graph): nothing changes and the action is dropped.
    // Given on the way, the route starts where the figure is; a lift called or
    // boarded is ridden to its end first.
    virtual void WalkToNode(const TNodePtr& node, const TAction& onArrival);
    virtual bool IsMoving() const { return mMoving; }
    virtual void SetNodeFilter(const TNodeFilter& filter) { mNodeFilter = filter; }
    virtual TNodeFilter GetNodeFilter() const { return mNodeFilter; }
    virtual bool IsWaitingForElevator() const { return mWaitingForElevator; }
    virtual bool IsRidingElevator() const { return mRidingElevator; }

    virtual void SetColorId(int32_t colorId);
    virtual int32_t GetColorId() const { return mColorId; }
    virtual int32_t GetWeight() const { return 0; }
    // The record's speed; 1.0 (the record's default) without a record.
    virtual float GetSpeed() const;
    virtual bool Init(const boost::weak_ptr<TCharacter>& self, const boost::weak_ptr<IGame>& game,
                      const TClipPtr& clip, const boost::shared_ptr<TCharacterConfig>& config);

    virtual TClipPtr FindAnimation(int32_t action, int32_t direction) const;
    virtual bool ShowActionAnimation(int32_t action, int32_t direction);
    virtual void PlayAnimation(int32_t action, int32_t direction, int32_t fallback);
    virtual void PlayActionAnimation(int32_t action, int32_t fallback);
    virtual void HideAllAnimations();
    virtual void ShowAnimation(const TClipPtr& clip);
    virtual void HideAnimation(const TClipPtr& clip);
    virtual TClipPtr ResolveAnimation(const TClipPtr& clip) { return clip; }
    // 1 right, 2 left, plus 4 up or 8 down when the slope is above 0.1919.
    virtual int32_t DirectionFromVector(const Kelm::KelmVector2& v) const;
    virtual void OnActionChanged() {}
    virtual void FinishActionOnce(int32_t nextAction);
    // The elevator's answers during a ride (called back weakly).
    virtual void OnElevatorAtBoardingFloor(const boost::shared_ptr<TElevator>& elevator, int32_t floor,
                                           int32_t destination);
    virtual void OnElevatorAtDestination(const boost::shared_ptr<TElevator>& elevator, int32_t floor,
                                         int32_t slot);

    // ---- Hit test ----
    // False, with no areas and a zero extent, when no clip gives a mask. With
    // rectanglesOnly the areas are the pictures' rectangles (no pixels read) and
    // the hit test uses them (UseRectangleHitTest).
    bool CreateHitMap(const std::vector<TClipPtr>& clips, bool rectanglesOnly = false);
    bool CreateHitMapFromClip(const TClipPtr& clip);
    // Keeps the areas' rectangles and drops their masks (once).
    void UseRectangleHitTest();
    // Scene coordinates; an area's offset point is its bottom centre.
    bool HitTest(int32_t x, int32_t y) const;
    float GetHitWidth() const { return mHitWidth; }
    float GetHitHeight() const { return mHitHeight; }
    const std::vector<boost::shared_ptr<THitMap>>& GetHitAreas() const { return mHitAreas; }

    // ---- Debug line and logged orders ----
    // One "%s(%2d): %s" line (clip name or "<unnamed>", reference count for
    // customers, the message) to the character log sink.
    void LogEvent(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Logs "Placing at <id>", places target (when given) on node, runs done.
    void PlaceAt(const boost::shared_ptr<TCharacter>& target, const TNodePtr& node, const TAction& done);
    // Logs "Moving to <id>"; target (when given) walks to node, else onArrival runs at once.
    void MoveTo(const boost::shared_ptr<TCharacter>& target, const TNodePtr& node, const TAction& onArrival);
    void PlaceAt(const TNodePtr& node, const TAction& done);
    void MoveTo(const TNodePtr& node, const TAction& onArrival);

    // ---- The names other screens use for the same operations ----
    int32_t DirectionOf(const Kelm::KelmVector2& v) const { return DirectionFromVector(v); }
    void Halt() { Pause(); }
    bool IsWalking() const { return IsMoving(); }
    void SetWaypointCheck(const TNodeFilter& filter) { SetNodeFilter(filter); }
    TClipPtr GetActionClip(const TClipPtr& clip) { return ResolveAnimation(clip); }
    void ReleaseImageHitMaps() { UseRectangleHitTest(); }
    void PutAtNode(const TNodePtr& node);

    const TNodePtr& GetCurrentNode() const { return mCurrentNode; }
    const std::deque<TNodePtr>& GetPath() const { return mPath; }
    const std::map<std::string, TClipPtr>& GetAnimations() const { return mAnimations; }

protected:
    boost::shared_ptr<TCharacter> LockSelf() const { return mSelf.lock(); }
    // The number of other holders of this character, for the debug line (0 here).
    virtual long LogReferenceCount() const { return 0; }
    // Ends the walk on the current node and runs the on-arrival action.
    void FinishWalk();
    // The route from the current node to the node under the level's walk
    // mask; empty when there is none.
    std::vector<TNodePtr> FindRoute(const TNodePtr& node) const;
    // Leaves an elevator ride or the wait for one.
    void ReleaseRide();
    // The walk reaches a shaft: calls the elevator, or stops on the node when
    // the shaft's names, the elevator or its floors do not fit.
    void EnterElevator();
    void CallElevator(const boost::shared_ptr<TElevator>& elevator, int32_t floor, int32_t destination,
                      int32_t ticket);

    boost::weak_ptr<TCharacter> mSelf;
    boost::weak_ptr<IGame> mGame;
    boost::shared_ptr<TCharacterConfig> mConfig;
    TClipPtr mClip;
    std::map<std::string, TClipPtr> mAnimations;
    int32_t mAction = 0;
    int32_t mPreviousAction = 0;
    int32_t mDirection = 1;
    int32_t mPreviousDirection = 1;
    TClipPtr mCurrentAnimation;
    int32_t mColorId = 0;
    TNodePtr mCurrentNode;
    bool mMoving = false;
    bool mPaused = false;
    // Element 0 is the node last left, element 1 the node being approached.
    std::deque<TNodePtr> mPath;
    TAction mOnArrival;
    bool mWaitingForElevator = false;
    bool mRidingElevator = false;
    boost::weak_ptr<TElevator> mElevator;
    int32_t mPassengerSlot = -1;
    // Counts the rides begun: an elevator's answer for an earlier ride is stale.
    int32_t mRideTicket = 0;
    std::vector<boost::shared_ptr<THitMap>> mHitAreas;
    float mHitWidth = 0.0f;
    float mHitHeight = 0.0f;
    bool mRectanglesOnly = false;
    TAction mOnceDone;
    TNodeFilter mNodeFilter;
};

// The figure the player steers.
class TPlayerCharacter : public TCharacter {
public:
    bool Init(const boost::weak_ptr<TCharacter>& self, const boost::weak_ptr<IGame>& game, const TClipPtr& clip,
              const boost::shared_ptr<TCharacterConfig>& config) override;

protected:
    // Kept for the game screens; the shared model does not read it.
    int32_t mPlayerValue = 0;
};

// Where character debug lines go; none by default (the lines are dropped).
void SetCharacterLogSink(const boost::function<void(const std::string&)>& sink);
