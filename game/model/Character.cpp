/*
 * Moves a figure's clip along nodes of a walk graph, shows the one child clip that fits its action
 * and direction, and tests whether a point hits it. WalkToNode stores a route in mPath and Update
 * advances it by elapsed time. When a shaft node comes next, Update hands over to the elevator,
 * whose callbacks board the figure, set it down and let Update go on. mPath, mMoving and the two
 * ride flags are shared by all of these steps, so they have to change together. Init must come
 * first, since it fills the animation table and the weak self pointer that the callbacks are bound
 * to.
 */
#include "game/model/Character.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "engine/widgets/ButtonHitMask.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/framework/MenuBase.h"
#include "game/model/ConfigRecords.h"
#include "game/model/Elevator.h"
#include "game/model/GameBase.h"
#include "game/model/GameplayLog.h"
#include "game/model/IGame.h"
#include "game/model/ImageAnimation.h"
#include "game/model/SceneText.h"

namespace {

// A direction is a set of bits: 1 or 2 for x (2 is negative), plus 4 or 8 for y (4 is negative).
// So 6 means negative x and negative y.
const int32_t kHorizontal = 1 | 2;
const int32_t kVertical = 4 | 8;

// The sink lives inside the function so that it is constructed on first use, whatever order the
// program's other statics are set up in.
boost::function<void(const std::string&)>& LogSink() {
    static boost::function<void(const std::string&)> sink;
    return sink;
}

// Takes a stored one-shot action out of its holder and runs it: it may store
// a new one and runs at most once.
void RunOnce(boost::function<void()>& holder) {
    // The holder is emptied before the call. Clearing it afterwards would wipe out an action that
    // the running one has just stored.
    boost::function<void()> action;
    action.swap(holder);
    if (action) action();
}

// Empties the holder first and destroys the action afterwards, so anything its destruction sets
// off already finds the holder empty.
void DropAction(boost::function<void()>& holder) {
    boost::function<void()> dropped;
    dropped.swap(holder);
}

// A shaft node's name: "ElevatorShaft", the elevator's two digits, five
// characters not read, the floor's two digits.
bool IsShaftNode(const boost::shared_ptr<Kelm::TGraphNode>& node) {
    // A name shorter than the 13 letters simply compares unequal, so no length check is needed
    // here.
    return node && node->name.compare(0, 13, "ElevatorShaft") == 0;
}

// Reads exactly two decimal digits, so "07" gives 7. On failure value keeps what it had.
bool TwoDigits(const std::string& text, size_t at, int32_t& value) {
    if (text.size() < at + 2) return false;
    const char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    value = (a - '0') * 10 + (b - '0');
    return true;
}

// The least length is 13 + 2 + 5 + 2 = 22. In a name such as "ElevatorShaft02Floor07" the digits
// at 13 give elevator 2 and those at 20 give floor 7. Text after the 22nd character is ignored.
bool ReadShaftName(const std::string& name, int32_t& elevator, int32_t& floor) {
    return name.size() >= 22 && TwoDigits(name, 13, elevator) && TwoDigits(name, 20, floor);
}

float Distance(float ax, float ay, float bx, float by) {
    return std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
}

}  // namespace

// One sink serves all characters. Setting an empty function turns the log lines off.
void SetCharacterLogSink(const boost::function<void(const std::string&)>& sink) { LogSink() = sink; }

TCharacter::TCharacter() {}

TCharacter::~TCharacter() {
    // None of the stored actions runs.
    mNodeFilter.clear();
    mOnceDone.clear();
    mOnArrival.clear();
}

// Empty once the game is gone, because the character holds it weakly; callers have to test the
// result.
boost::shared_ptr<IGame> TCharacter::GetGame() const { return mGame.lock(); }

// Leaves the figure with action 0, for which Update does nothing, so it stays where its clip is
// until an action is set.
bool TCharacter::Init(const boost::weak_ptr<TCharacter>& self, const boost::weak_ptr<IGame>& game,
                      const TClipPtr& clip, const boost::shared_ptr<TCharacterConfig>& config) {
    mSelf = self;
    mGame = game;
    mClip = clip;
    mConfig = config;
    mAction = mPreviousAction = 0;
    mDirection = mPreviousDirection = 1;
    mMoving = mPaused = false;
    DropAction(mOnArrival);
    mHitWidth = mHitHeight = 0.0f;
    mWaitingForElevator = mRidingElevator = mRectanglesOnly = false;
    if (mClip) {
        for (const TClipPtr& child : mClip->GetChildren()) {
            if (!child) continue;
            const std::string& name = child->GetName();
            // Only direct children of the clip count, and of two with the same name the later one
            // is kept.
            if (name.compare(0, 4, "Anim") == 0) mAnimations[name] = child;
        }
    }
    StartVariantCycling(mClip);
    return true;
}

// ---- Actions and animations ----

TCharacter::TClipPtr TCharacter::FindAnimation(int32_t action, int32_t direction) const {
    // Names are tried from the most exact to the most general. For direction 6 that is the name
    // for 6, then for 2 (y bits removed), then for 4 (x bits removed), and last the action's name
    // without a direction. A figure with few pictures therefore still finds one.
    if (action == 0) return TClipPtr();
    const std::string name = ActionName(action);
    if (name.empty()) return TClipPtr();
    std::vector<std::string> tries;
    tries.push_back("Anim" + name + DirectionName(direction));
    if (direction & ~kVertical) tries.push_back("Anim" + name + DirectionName(direction & ~kVertical));
    if (direction >= 4) tries.push_back("Anim" + name + DirectionName(direction & ~kHorizontal));
    tries.push_back("Anim" + name);
    for (const std::string& t : tries) {
        const auto it = mAnimations.find(t);
        if (it != mAnimations.end()) return it->second;
    }
    return TClipPtr();
}

// Hides every animation before showing the new one, so two are not visible together. When nothing
// fits, the figure is left with no current animation and the false result lets PlayAnimation try
// its fallback.
bool TCharacter::ShowActionAnimation(int32_t action, int32_t direction) {
    for (const auto& entry : mAnimations) HideAnimation(entry.second);
    if (action == 0) {
        mCurrentAnimation.reset();
        return true;
    }
    mCurrentAnimation = FindAnimation(action, direction);
    if (!mCurrentAnimation) return false;
    ShowAnimation(mCurrentAnimation);
    return true;
}

// The fallback is tried with a fallback of 0, so the recursion ends after the second attempt.
void TCharacter::PlayAnimation(int32_t action, int32_t direction, int32_t fallback) {
    if (!ShowActionAnimation(action, direction) && fallback != 0) PlayAnimation(fallback, direction, 0);
}

void TCharacter::PlayActionAnimation(int32_t action, int32_t fallback) { PlayAnimation(action, GetDirection(), fallback); }

// Asks for the picture of action 0 without storing it: mAction keeps its value, and the next
// SetAction or SetDirection shows a picture again.
void TCharacter::HideAllAnimations() { PlayActionAnimation(0, 0); }

void TCharacter::ShowAnimation(const TClipPtr& clip) {
    if (clip) clip->SetVisible(true);
}

void TCharacter::HideAnimation(const TClipPtr& clip) {
    if (clip) clip->SetVisible(false);
}

// The animation is looked up again even when the action stays the same, which brings back a hidden
// picture. OnActionChanged runs only on a real change, and last, so it sees the new action and its
// picture.
void TCharacter::SetAction(int32_t action, int32_t fallback) {
    const bool changed = action != mAction;
    if (changed) {
        mPreviousAction = mAction;
        mAction = action;
    }
    PlayActionAnimation(action, fallback);
    if (changed) OnActionChanged();
}

// No fallback is passed: if the current action has no picture for this direction or in general,
// the figure shows none.
void TCharacter::SetDirection(int32_t direction) {
    const bool changed = direction != mDirection;
    if (changed) {
        mPreviousDirection = mDirection;
        mDirection = direction;
    }
    PlayAnimation(GetAction(), direction, 0);
    if (changed) OnActionChanged();
}

// Both values are stored before the animation is chosen. Calling SetAction and SetDirection in
// turn would briefly select a picture for the old direction and report two changes instead of one.
void TCharacter::SetActionAndDirection(int32_t action, int32_t direction, int32_t fallback) {
    bool changed = false;
    if (action != mAction) {
        mPreviousAction = mAction;
        mAction = action;
        changed = true;
    }
    if (direction != mDirection) {
        mPreviousDirection = mDirection;
        mDirection = direction;
        changed = true;
    }
    PlayAnimation(action, direction, fallback);
    if (changed) OnActionChanged();
}

int32_t TCharacter::DirectionFromVector(const Kelm::KelmVector2& v) const {
    float x = v.x, y = v.y;
    const float length = std::sqrt(x * x + y * y);
    if (length > 0.0f) {
        x /= length;
        y /= length;
    }
    if (x * x + y * y < 0.5f) return 1;
    const int32_t h = x < 0.0f ? 2 : 1;
    if (y == 0.0f) return h;
    const bool steep = x == 0.0f || std::fabs(y / x) > 0.1919f;
    if (!steep) return h;
    return h + (y < 0.0f ? 4 : 8);
}

void TCharacter::PlayActionOnce(int32_t nextAction, const TAction& done) {
    // An action still waiting from an earlier one-shot runs now, before the new one takes its
    // place, so its caller is not left waiting.
    RunOnce(mOnceDone);
    mOnceDone = done;
    // Bound weakly: a figure dropped mid-animation is never called back.
    const boost::weak_ptr<TCharacter> weakSelf = mSelf;
    PlayImageOnce(GetCurrentAnimation(), [weakSelf, nextAction]() {
        if (const boost::shared_ptr<TCharacter> self = weakSelf.lock()) self->FinishActionOnce(nextAction);
    });
}

// The next action is set before the stored one runs, so the stored one can choose yet another
// action without being overridden. A nextAction of 0 keeps the current action.
void TCharacter::FinishActionOnce(int32_t nextAction) {
    if (nextAction != 0) SetAction(nextAction, 0);
    RunOnce(mOnceDone);
}

// ---- Walking and placing ----

TCharacter::TNodePtr TCharacter::GetNextNode() const {
    // During a walk mPath[0] is the node being left and mPath[1] the one ahead.
    if (IsMoving() && mPath.size() > 1) return mPath[1];
    return mCurrentNode;
}

void TCharacter::WalkToNode(const TNodePtr& node, const TAction& onArrival) {
    // A lift that was called or boarded is ridden to its end: the new route
    // starts on the first node after the shaft, behind the ride.
    const bool inRide = mMoving && (mWaitingForElevator || mRidingElevator);
    // How many nodes at the front of mPath still belong to the ride. While waiting, the front is
    // the last shaft node and must stay; boarding has already popped it, so a riding figure keeps
    // none. In both cases mPath[rideNodes] is the first node after the shaft.
    const size_t rideNodes = mWaitingForElevator ? 1 : 0;
    if (mMoving) {
        // A new order replaces the old one: the earlier arrival action is discarded without
        // running, even if no new route is found below.
        DropAction(mOnArrival);
        if (inRide && mPath.size() > rideNodes)
            mCurrentNode = mPath[rideNodes];
        else if (mPath.size() > 1 && IsShaftNode(mPath[1]) && !IsShaftNode(mPath[0]))
            // The lift is not called yet: the figure stands on the node before
            // the shaft. A route from the shaft's node would wait there for a
            // lift nobody calls.
            mCurrentNode = mPath[0];
        else
            mCurrentNode = GetNextNode();
    }
    if (inRide) {
        const std::vector<TNodePtr> onward = node == mCurrentNode ? std::vector<TNodePtr>(1, node) : FindRoute(node);
        if (onward.empty()) return;
        // Keeps the ride's own node and replaces the rest. Waiting with [S, B, C] and sent to D,
        // the path becomes S followed by the route from B to D. min keeps the erase inside the
        // path when it is shorter than expected.
        mPath.erase(mPath.begin() + static_cast<std::ptrdiff_t>(std::min(rideNodes, mPath.size())), mPath.end());
        mPath.insert(mPath.end(), onward.begin(), onward.end());
        mOnArrival = onArrival;
        mPaused = false;
        return;
    }
    if (node == mCurrentNode) {
        if (onArrival) onArrival();
        return;
    }
    const std::vector<TNodePtr> route = FindRoute(node);
    // Without a route onArrival is neither stored nor run, so a caller must not rely on it being
    // called.
    if (route.empty()) return;
    // Update takes the first entry as the node being left, so the route has to begin with the
    // current node itself.
    mPath.assign(route.begin(), route.end());
    mOnArrival = onArrival;
    mMoving = true;
    mPaused = false;
}

// The route lies on the first walk graph of the clip's scene, under the walk
// mask of the game screen's scene; a scene without a graph has none.
std::vector<TCharacter::TNodePtr> TCharacter::FindRoute(const TNodePtr& node) const {
    // A clip that is in no scene yields an empty route, which WalkToNode treats as no way there.
    const boost::shared_ptr<Kelm::Scene> scene = mClip ? mClip->GetScene() : boost::shared_ptr<Kelm::Scene>();
    if (!scene || scene->GetGraphs().empty() || !scene->GetGraphs().front()) return std::vector<TNodePtr>();
    // -1 has all bits set and stays in use when the game, its owner or the layout scene is
    // missing.
    int mask = -1;
    if (const boost::shared_ptr<IGame> game = GetGame()) {
        if (const boost::shared_ptr<TMenuBase> owner = game->GetOwner()) {
            if (const boost::shared_ptr<Kelm::Scene> layout = owner->GetLayoutScene()) mask = layout->GetWalkMask();
        }
    }
    return scene->GetGraphs().front()->FindPath(mCurrentNode, node, mask);
}

// The path and the moving flag are cleared before the action runs, so the action can order the
// next walk and that walk is not wiped out.
void TCharacter::FinishWalk() {
    mPath.clear();
    mMoving = false;
    RunOnce(mOnArrival);
}

void TCharacter::Update(float dt) {
    // Without a current node the clip is left alone, which is what lets a figure placed by
    // PlaceAtXY stay at its free position.
    if (GetAction() == 0 || !mCurrentNode || !mClip) return;
    if (!mMoving) {
        // A standing figure is put back on its node at each update, so moving its clip by hand
        // does not last.
        mClip->SetAbsolutePosition(mCurrentNode->x, mCurrentNode->y);
        return;
    }
    // During a ride the elevator's callbacks move things on; stepping here as well would pull the
    // clip out of the lift.
    if (mRidingElevator || mWaitingForElevator) return;
    const float t = mPaused ? 0.0f : dt;
    float speed = GetSpeed();
    // At least one unit per second, so a zero or negative speed cannot leave a walk unfinished.
    if (speed < 1.0f) speed = 1.0f;
    // Written as a negated test so that a time that is not a number is turned away too.
    if (!(t > 0.0f)) return;
    // One node left means the last one was reached in an earlier update. Idle is set and the
    // current node stored before FinishWalk, because FinishWalk clears the path and its action may
    // choose a different action or walk.
    if (mPath.size() < 2) {
        SetAction(kActionIdle, 0);
        if (!mPath.empty()) mCurrentNode = mPath.back();
        FinishWalk();
        return;
    }
    const TNodePtr from = mPath[0];
    const TNodePtr to = mPath[1];
    const Kelm::KelmVector2 at = mClip->GetAbsolutePosition();
    // Progress is the clip's distance from the node being left, plus this step. From (0, 0) to
    // (30, 40) the leg is 50 long; a clip at (6, 8) is at 10, and speed 100 for 0.1 seconds makes
    // it 20, so it lands on (12, 16).
    float d = Distance(at.x, at.y, from->x, from->y) + speed * t;
    const float s = Distance(from->x, from->y, to->x, to->y);
    Kelm::KelmVector2 u;
    // Two nodes at the same place give s = 0: the division is skipped and the leg counts as
    // reached at once.
    if (s > 0.0f) u = Kelm::KelmVector2((to->x - from->x) / s, (to->y - from->y) / s);
    const bool reached = d >= s;
    // Movement past the node is cut off, not carried into the next leg, so an update passes at
    // most one node.
    if (reached) d = s;
    if (reached && mNodeFilter) {
        const TNodePtr next = mPath.size() > 2 ? mPath[2] : TNodePtr();
        // A copy is called, so the filter may replace or clear mNodeFilter while it runs.
        const TNodeFilter filter = mNodeFilter;
        // The filter is asked on reaching a node, with an empty next node at the route's end.
        // False ends the walk there as an arrival, so the stored action does run.
        if (!filter(LockSelf(), from, to, next)) {
            mClip->SetAbsolutePosition(from->x + u.x * d, from->y + u.y * d);
            // Any action other than walking was set on purpose, perhaps by the filter, and is
            // kept.
            if (GetAction() == kActionWalk || GetAction() == 0) SetAction(kActionIdle, 0);
            mCurrentNode = to;
            FinishWalk();
            return;
        }
    }
    // On a shaft the elevator carries the clip; reaching one starts a ride.
    if (IsShaftNode(from)) return;
    // The ride starts as soon as the shaft is the next node, with no step towards it: the figure
    // waits on the node in front of the shaft.
    if (IsShaftNode(to)) {
        EnterElevator();
        return;
    }
    SetActionAndDirection(kActionWalk, DirectionFromVector(u), 0);
    mClip->SetAbsolutePosition(from->x + u.x * d, from->y + u.y * d);
    // The node just reached moves to the front and becomes the start of the next leg.
    if (reached) mPath.pop_front();
}

// ---- Elevator ride ----

void TCharacter::EnterElevator() {
    // Checked before anything changes: the names of the shaft's first and last
    // nodes, a node after the shaft, the elevator and both its floors.
    size_t last = 1;
    while (last + 1 < mPath.size() && IsShaftNode(mPath[last + 1])) ++last;
    // With the path [A, S1, S2, B], last is 2: S1's name gives the elevator and the boarding
    // floor, S2's name the destination floor, and B is where the figure gets off.
    int32_t index = 0, boarding = 0, lastIndex = 0, destination = 0;
    const boost::shared_ptr<IGame> game = GetGame();
    boost::shared_ptr<TElevator> elevator;
    // If a name cannot be read, the shaft ends the path or the game is gone, elevator stays empty
    // and the single test below covers all these cases.
    if (ReadShaftName(mPath[1]->name, index, boarding) && ReadShaftName(mPath[last]->name, lastIndex, destination) &&
        last + 1 < mPath.size() && game)
        elevator = game->GetElevator(static_cast<unsigned>(index));
    if (!elevator || !elevator->HasFloor(boarding) || !elevator->HasFloor(destination)) {
        // A shaft that does not fit: stop on this node rather than wait for ever.
        LogEvent("No elevator for %s", mPath[1]->name.c_str());
        mCurrentNode = mPath[0];
        mPath.clear();
        mMoving = false;
        // The figure has not arrived, so its arrival action is dropped rather than run.
        DropAction(mOnArrival);
        SetAction(kActionIdle, 0);
        return;
    }
    while (mPath.size() > 1 && IsShaftNode(mPath[1])) mPath.pop_front();
    // The loop above has left the last shaft node in front, [S2, B] in the example; WalkToNode
    // counts on that node while this flag is set. The flag comes before the call because the
    // callback checks it.
    mWaitingForElevator = true;
    SetAction(kActionIdle, 0);
    // Each ride gets a new ticket, so callbacks still pending from an earlier ride no longer
    // match.
    CallElevator(elevator, boarding, destination, ++mRideTicket);
}

void TCharacter::CallElevator(const boost::shared_ptr<TElevator>& elevator, int32_t floor, int32_t destination,
                              int32_t ticket) {
    const boost::weak_ptr<TCharacter> weakSelf = mSelf;
    elevator->CallToFloor(floor, [weakSelf, destination, ticket](const boost::shared_ptr<TElevator>& lift, int32_t at) {
        // A call left behind by a stopped ride boards nobody.
        const boost::shared_ptr<TCharacter> self = weakSelf.lock();
        // The ticket rejects calls from an earlier ride. The flag rejects this ride's own call
        // after ReleaseRide, which ends the wait without changing the ticket.
        if (self && self->mRideTicket == ticket && self->mWaitingForElevator)
            self->OnElevatorAtBoardingFloor(lift, at, destination);
    });
}

void TCharacter::OnElevatorAtBoardingFloor(const boost::shared_ptr<TElevator>& elevator, int32_t floor,
                                           int32_t destination) {
    if (!mMoving || !elevator) return;
    if (!elevator->HasFreeSlots(1)) {
        // The lift came without a free place, so it is called again to the same floor with the
        // same ticket and the figure goes on waiting.
        CallElevator(elevator, floor, destination, mRideTicket);
        return;
    }
    mElevator = elevator;
    mWaitingForElevator = false;
    // Removes the last shaft node, so the front is now the node where the ride sets the figure
    // down.
    mPath.pop_front();
    mPassengerSlot = elevator->AddPassenger(mClip, 1);
    SetAction(kActionIdle, 0);
    mRidingElevator = true;
    const boost::weak_ptr<TCharacter> weakSelf = mSelf;
    // Slot, ticket and clip are captured by themselves because the callback has to free the place
    // even when the character no longer exists.
    const int32_t slot = mPassengerSlot, ticket = mRideTicket;
    const boost::weak_ptr<Kelm::Clip> passenger = mClip;
    elevator->SendToFloor(destination, [weakSelf, slot, passenger, ticket](const boost::shared_ptr<TElevator>& lift,
                                                                           int32_t at) {
        // The place is freed even for a figure that is gone, but only while it
        // still holds this figure: a figure that left early may have passed it on.
        if (lift && slot >= 0 && slot < static_cast<int32_t>(lift->GetSlots().size()) &&
            lift->GetSlots()[slot].occupant == passenger.lock())
            lift->RemovePassenger(slot, false);
        const boost::shared_ptr<TCharacter> self = weakSelf.lock();
        if (self && self->mRideTicket == ticket && self->mRidingElevator) self->OnElevatorAtDestination(lift, at, slot);
    });
}

void TCharacter::OnElevatorAtDestination(const boost::shared_ptr<TElevator>& /*elevator*/, int32_t /*floor*/,
                                         int32_t /*slot*/) {
    // A walk stopped during the ride has nothing left to continue.
    if (!mMoving || mPath.empty()) return;
    mElevator.reset();
    mRidingElevator = false;
    // The walk stays active: the next update goes on from this node, or ends the walk if it is the
    // only one left.
    if (mClip) mClip->SetAbsolutePosition(mPath[0]->x, mPath[0]->y);
    if (mPath.size() > 1) {
        const float dx = mPath[1]->x - mPath[0]->x, dy = mPath[1]->y - mPath[0]->y;
        const float length = std::sqrt(dx * dx + dy * dy);
        SetDirection(DirectionFromVector(length > 0.0f ? Kelm::KelmVector2(dx / length, dy / length)
                                                       : Kelm::KelmVector2()));
    }
}

// Ends a wait or a ride at any stage. mElevator is set only on boarding, so a figure that is still
// waiting gives up no place and just clears its flag, which makes the pending call board nobody.
void TCharacter::ReleaseRide() {
    if (const boost::shared_ptr<TElevator> elevator = mElevator.lock()) elevator->RemovePassenger(mPassengerSlot, true);
    // Cleared also when the elevator is gone: the figure must not stay riding.
    mRidingElevator = false;
    mElevator.reset();
    mWaitingForElevator = false;
}

// A walk under way counts as arrived: its stored action runs, after the current node is set but
// before the clip moves. Use PutAtNode to place the figure without running it.
void TCharacter::PlaceAtNode(const TNodePtr& node) {
    mCurrentNode = node;
    mPath.clear();
    mMoving = false;
    RunOnce(mOnArrival);
    ReleaseRide();
    if (node && mClip) mClip->SetAbsolutePosition(node->x, node->y);
}

void TCharacter::PlaceAtXY(float x, float y) {
    mPath.clear();
    mMoving = false;
    RunOnce(mOnArrival);
    // With no current node Update leaves the clip at this point instead of pulling it back to a
    // node.
    mCurrentNode.reset();
    ReleaseRide();
    if (mClip) mClip->SetAbsolutePosition(x, y);
}

void TCharacter::PlaceAtPoint(const Kelm::KelmVector2& point) { PlaceAtXY(point.x, point.y); }

// Unlike the placing methods it discards the arrival action. The clip stays where it is, with its
// action and picture unchanged, and the figure belongs to no node until it is placed again.
void TCharacter::Stop() {
    mPath.clear();
    mMoving = false;
    DropAction(mOnArrival);
    mCurrentNode.reset();
    ReleaseRide();
}

void TCharacter::PutAtNode(const TNodePtr& node) {
    // Stopping first drops the arrival action, so PlaceAtNode finds none to run.
    Stop();
    PlaceAtNode(node);
}

// Path and arrival action are kept; Update just counts no time. WalkToNode lifts the pause when it
// accepts a new route. A ride already under way continues, since it does not depend on Update.
void TCharacter::Pause() {
    mPaused = true;
    SetAction(kActionIdle, 0);
}

// The value may be below 1; Update raises it to 1 for walking.
float TCharacter::GetSpeed() const { return mConfig ? mConfig->speed : 1.0f; }

void TCharacter::SetColorId(int32_t colorId) {
    mColorId = colorId;
    SetImageGroupsColor(mClip, ColorIdToColor(colorId));
}

// ---- Hit test ----

bool TCharacter::CreateHitMap(const std::vector<TClipPtr>& clips, bool rectanglesOnly) {
    // The new areas replace the old ones. Rectangle mode only switches on here: passing false
    // later does not bring the masks back, while Init resets it.
    mHitAreas.clear();
    if (rectanglesOnly) mRectanglesOnly = true;
    mHitWidth = mHitHeight = 0.0f;
    // The limits start inside out so that the first area sets all four.
    float minX = std::numeric_limits<float>::max(), minY = std::numeric_limits<float>::max();
    float maxX = -std::numeric_limits<float>::max(), maxY = -std::numeric_limits<float>::max();
    const Kelm::KelmVector2 origin = mClip ? mClip->GetAbsolutePosition() : Kelm::KelmVector2();
    for (const TClipPtr& clip : clips) {
        if (!clip) continue;
        const boost::shared_ptr<Kelm::cImageHitMap> mask = CreateImageHitMap(clip, !mRectanglesOnly);
        if (!mask) continue;
        const boost::shared_ptr<THitMap> area(new THitMap);
        // The mask is the picture's, so its place is the picture's clip: a
        // figure handed over whole keeps its pictures in children, moved by
        // their alignment (a figure standing on its feet draws above them).
        const TClipPtr drawn = FindImageObject(clip, false);
        const Kelm::KelmVector2 at = (drawn ? drawn : clip)->GetAbsolutePosition();
        area->clip = clip;
        area->width = static_cast<int32_t>(mask->GetImageWidth());
        area->height = static_cast<int32_t>(mask->GetImageHeight());
        // The hit test takes an area's offset as its picture's bottom centre,
        // while a clip's image is drawn centred on the clip's position: a
        // figure's picture hanging above its feet answers over its picture.
        area->offsetX = at.x - origin.x;
        // A picture 80 high whose centre is 40 above the figure's position gets -40 + 40 = 0, so
        // its bottom edge lies at the figure's feet.
        area->offsetY = at.y - origin.y + static_cast<float>(area->height / 2);
        if (!mRectanglesOnly) area->mask = mask;
        mHitAreas.push_back(area);
        // Only differences of these limits are used, so for a single area the result is exactly
        // its picture's width and height.
        minX = std::min(minX, area->offsetX);
        minY = std::min(minY, area->offsetY);
        maxX = std::max(maxX, area->offsetX + mask->GetImageWidth());
        maxY = std::max(maxY, area->offsetY + mask->GetImageHeight());
    }
    // With no usable picture the size stays 0 and HitTest answers false everywhere.
    if (mHitAreas.empty()) return false;
    mHitWidth = maxX - minX;
    mHitHeight = maxY - minY;
    return true;
}

bool TCharacter::CreateHitMapFromClip(const TClipPtr& clip) { return CreateHitMap(std::vector<TClipPtr>(1, clip)); }

// Lets go of the masks, so going back to exact tests takes Init followed by a new CreateHitMap.
void TCharacter::UseRectangleHitTest() {
    if (mRectanglesOnly) return;
    for (const boost::shared_ptr<THitMap>& area : mHitAreas) area->mask.reset();
    mRectanglesOnly = true;
}

bool TCharacter::HitTest(int32_t x, int32_t y) const {
    if (!mClip) return false;
    const Kelm::KelmVector2 at = mClip->GetAbsolutePosition();
    // Measured from the figure's current position, so the areas follow it without being rebuilt.
    const int32_t px = x - static_cast<int32_t>(at.x);
    const int32_t py = y - static_cast<int32_t>(at.y);
    for (const boost::shared_ptr<THitMap>& area : mHitAreas) {
        // Turns the bottom-centre offset into coordinates from the picture's top left corner. With
        // offset 0, a width of 40 accepts px from -20 to 19 and a height of 80 accepts py from -80
        // to -1.
        const float lx = static_cast<float>(px) - area->offsetX + static_cast<float>(area->width / 2);
        const float ly = static_cast<float>(py) - area->offsetY + static_cast<float>(area->height);
        if (mRectanglesOnly || !area->mask) {
            if (lx >= 0.0f && lx < area->width && ly >= 0.0f && ly < area->height) return true;
        } else if (area->mask->HitTest(lx, ly)) {
            return true;
        }
    }
    return false;
}

// ---- Debug line and logged orders ----

void TCharacter::LogEvent(const char* format, ...) {
    // One buffer for every character: lines are written one at a time.
    static char message[2048];
    va_list args;
    va_start(args, format);
    // A message too long for the buffer is cut to 2047 characters and still ends properly.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    const std::string name = mClip ? mClip->GetName() : std::string("<unnamed>");
    // Room for a full message, a name cut to 255 characters and the count with its punctuation.
    char line[2048 + 64 + 256];
    std::snprintf(line, sizeof line, "%s(%2ld): %s", name.substr(0, 255).c_str(), LogReferenceCount(), message);
    if (LogSink()) LogSink()(line);
}

// The order is logged under this character's name, though target is the one that moves. done runs
// even without a target, so a chain of orders does not stall.
void TCharacter::PlaceAt(const boost::shared_ptr<TCharacter>& target, const TNodePtr& node, const TAction& done) {
    LogEvent("Placing at %s", node ? node->id.c_str() : "");
    if (target) target->PlaceAtNode(node);
    if (done) done();
}

// Without a target the arrival action runs at once. With one, WalkToNode decides, and it does not
// run the action when there is no route.
void TCharacter::MoveTo(const boost::shared_ptr<TCharacter>& target, const TNodePtr& node, const TAction& onArrival) {
    LogEvent("Moving to %s", node ? node->id.c_str() : "");
    if (target)
        target->WalkToNode(node, onArrival);
    else if (onArrival)
        onArrival();
}

// Goes through the form with a target, so an order to the figure itself is logged in the same way.
void TCharacter::PlaceAt(const TNodePtr& node, const TAction& done) { PlaceAt(LockSelf(), node, done); }

void TCharacter::MoveTo(const TNodePtr& node, const TAction& onArrival) { MoveTo(LockSelf(), node, onArrival); }

// ---- TPlayerCharacter ----

bool TPlayerCharacter::Init(const boost::weak_ptr<TCharacter>& self, const boost::weak_ptr<IGame>& game,
                            const TClipPtr& clip, const boost::shared_ptr<TCharacterConfig>& config) {
    // The base is set up first and its result handed on; the player value goes back to 0 whatever
    // that result is.
    const bool ok = TCharacter::Init(self, game, clip, config);
    mPlayerValue = 0;
    return ok;
}
