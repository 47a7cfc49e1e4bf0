/*
 * Runs the granny's visits as a small state machine driven by Update. A timer counts down while
 * she is idle; when it runs out, ChooseWalk picks a route and the walk begins. KnockCheck, called
 * at the nodes she reaches, may halt her at a guest's door, where she stays until SendAway starts
 * the rest of the walk, and EndWalk puts her back to idle. mTarget carries the state between them:
 * empty when idle, the start node while walking there, the door's node while knocking.
 */
#include "game/hotel/HotelGrannyIntruder.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/model/Customer.h"
#include "game/model/ConfigRecords.h"
#include "game/model/SceneText.h"

namespace {

// A text shorter than the prefix compares unequal, so short node names need no length test.
bool NameBeginsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// While lit under the mouse she glows: her colour swings between her own and
// a warm lamp light twice a second.
const Kelm::Color kGrannyPlain(255, 255, 255, 255);
const float kGrannyGlowGreen = 215.0f, kGrannyGlowBlue = 110.0f, kGrannyGlowPerSecond = 2.0f;

Kelm::Color GrannyGlow(float seconds) {
    // At 0 s the cosine is 1 and t is 0, her plain colour; at 0.25 s it is -1 and t is 1, giving
    // green 215 and blue 110; at 0.5 s she is plain again.
    const float t = 0.5f - 0.5f * std::cos(seconds * kGrannyGlowPerSecond * 6.2831853f);
    return Kelm::Color(255, static_cast<int>(255.0f + (kGrannyGlowGreen - 255.0f) * t),
                       static_cast<int>(255.0f + (kGrannyGlowBlue - 255.0f) * t), 255);
}

}  // namespace

boost::shared_ptr<THotelGrannyIntruder> THotelGrannyIntruder::Create(const boost::shared_ptr<IGame>& game,
                                                                     const TClipPtr& clip) {
    const boost::shared_ptr<THotelGrannyIntruder> granny(new THotelGrannyIntruder);
    if (!granny->InitIntruder(granny, game, clip)) return boost::shared_ptr<THotelGrannyIntruder>();
    return granny;
}

bool THotelGrannyIntruder::InitIntruder(const boost::weak_ptr<TCharacter>& self, const boost::shared_ptr<IGame>& game,
                                        const TClipPtr& clip) {
    if (!THotelIntruder::Init(self, game, clip, boost::shared_ptr<TCharacterConfig>())) return false;
    // Her whole picture takes the click: the mask of one of her pictures
    // missed her knocking pose, and a click between her arm and her stick
    // went to the room behind her.
    UseRectangleHitTest();
    mTimer = DrawAppearanceTime();
    mBusy = mKnocked = mLit = false;
    return true;
}

std::string THotelGrannyIntruder::GetFloorName() const {
    const boost::shared_ptr<THotelGrannyIntruderConfig> record =
        boost::dynamic_pointer_cast<THotelGrannyIntruderConfig>(mIntruderConfig);
    char name[32];
    // Floor 3 gives "Floor03", padded to match the start of the node names; without a granny
    // record it is "Floor00".
    std::snprintf(name, sizeof name, "Floor%02d", record ? record->floor : 0);
    return name;
}

void THotelGrannyIntruder::Update(float dt, float remaining) {
    TCharacter::Update(dt);
    UpdateHover();
    if (mLit) {
        mLitTime += dt;
        if (const TClipPtr clip = GetClip()) clip->SetColor(GrannyGlow(mLitTime));
    }
    // The timer stands still while she walks, knocks or is retired.
    if (!IsMoving() && !mBusy) mTimer -= dt;
    // Without a clip the run-out timer is left as it is, so she sets out once there is a clip.
    if (mBusy || IsMoving() || !(mTimer < 0.0f) || !GetClip()) return;
    mTimer = DrawAppearanceTime();
    if (mTarget) return;
    if (remaining > 10.0f && ChooseWalk()) {
        PlaySound("SOUND_QX_EVENT_GRANNY");
        mTarget = mStart;
        PutAtNode(mStart);
        // Held weakly, so the pending callback neither keeps her alive nor reaches her once she is
        // gone.
        const boost::weak_ptr<TCharacter> weak = mSelf;
        WalkToNode(mEnd, [weak]() {
            if (const boost::shared_ptr<THotelGrannyIntruder> granny =
                    boost::dynamic_pointer_cast<THotelGrannyIntruder>(weak.lock()))
                granny->EndWalk();
        });
    } else {
        // With 10 or less remaining, or no usable route, she is marked busy without a walk. That
        // stops the timer as Retire does, and no arrival follows to clear it, so she does not set
        // out again.
        mBusy = true;
    }
}

bool THotelGrannyIntruder::ChooseWalk() {
    const std::string floor = GetFloorName();
    std::vector<TNodePtr> nodes;
    for (const TNodePtr& node : FindNodesById("Offscreen"))
        if (NameBeginsWith(node->name, floor)) nodes.push_back(node);
    if (nodes.size() < 2) return false;
    // The shuffle settles both which two nodes are used and which way she walks between them.
    ShuffleWithGameRand(nodes);
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    if (!scene || scene->GetGraphs().empty() || !scene->GetGraphs().front()) return false;
    const Kelm::TGraphNodeList path = scene->GetGraphs().front()->FindPath(nodes[0], nodes[1], scene->GetWalkMask());
    if (path.empty()) return false;
    // The path may join two nodes of this floor by way of another; a single node named for another
    // floor rejects it. No second pair is tried.
    for (const TNodePtr& node : path)
        if (!NameBeginsWith(node->name, floor)) return false;
    const boost::weak_ptr<TCharacter> weak = mSelf;
    SetWaypointCheck([weak](const boost::shared_ptr<TCharacter>&, const TNodePtr&, const TNodePtr& reached,
                            const TNodePtr&) {
        const boost::shared_ptr<THotelGrannyIntruder> granny =
            boost::dynamic_pointer_cast<THotelGrannyIntruder>(weak.lock());
        // True lets the walk go on, also when she no longer exists.
        return !granny || granny->KnockCheck(reached);
    });
    mStart = nodes[0];
    mEnd = nodes[1];
    mKnocks = 0;
    return true;
}

// The end node needs no check here: reaching it ends the walk, whose arrival
// runs EndWalk (stopping the walk from inside its own waypoint check would
// leave the step working on an emptied route).
bool THotelGrannyIntruder::KnockCheck(const TNodePtr& node) {
    // One knock a walk: the count stays at 1 after SendAway, so she passes the remaining doors
    // without stopping.
    if (mKnocks != 0) return true;
    const boost::shared_ptr<THotelImpl> hotel = GetHotel();
    const boost::shared_ptr<THotelRoom> room = hotel ? HotelRoomAtNode(*hotel, node) : boost::shared_ptr<THotelRoom>();
    const boost::shared_ptr<TCustomer> guest = room ? room->GetCustomer() : boost::shared_ptr<TCustomer>();
    const boost::shared_ptr<TIntruderVictim> victim = boost::dynamic_pointer_cast<TIntruderVictim>(guest);
    // A node without a room, an empty room and a guest who is no TIntruderVictim all end as an
    // empty victim here, and she walks on.
    if (!victim || victim->GetState() != 3) return true;
    if (const TNodePtr guestNode = room->GetCustomerNode()) {
        if (const TClipPtr clip = GetClip()) {
            const Kelm::KelmVector2 at = clip->GetWorldPosition();
            // The vector runs from her to the guest: a guest node at (500, 300) with her at (460,
            // 320) gives (40, -20), so she turns towards the guest.
            SetDirection(DirectionOf(Kelm::KelmVector2(guestNode->x - at.x, guestNode->y - at.y)));
        }
    }
    SetAction(kActionHit, 0);
    mBusy = true;
    mTarget = node;
    // Must be set before false is returned, because the stop runs the walk's EndWalk, which would
    // otherwise clear mTarget and mEnd while she knocks.
    mKnocked = true;
    victim->OnGrannyArrived();
    ++mKnocks;
    return false;
}

void THotelGrannyIntruder::SendAway() {
    // While she walks mTarget is set too, so it is the movement test that limits this to her
    // knocking.
    if (!mTarget || IsMoving()) return;
    const boost::shared_ptr<THotelImpl> hotel = GetHotel();
    const boost::shared_ptr<THotelRoom> room = hotel ? HotelRoomAtNode(*hotel, mTarget) : boost::shared_ptr<THotelRoom>();
    // The guest may already have left the room; then nobody is told, but she still walks on.
    if (const boost::shared_ptr<TIntruderVictim> victim =
            boost::dynamic_pointer_cast<TIntruderVictim>(room ? room->GetCustomer() : boost::shared_ptr<TCustomer>()))
        victim->OnGrannyLeft();
    SetAction(kActionIdle, 0);
    const boost::weak_ptr<TCharacter> weak = mSelf;
    WalkToNode(mEnd, [weak]() {
        if (const boost::shared_ptr<THotelGrannyIntruder> granny =
                boost::dynamic_pointer_cast<THotelGrannyIntruder>(weak.lock()))
            granny->EndWalk();
    });
}

void THotelGrannyIntruder::RefreshHover() {
    const TClipPtr clip = GetClip();
    const bool lit = mHovered && mTarget && !IsMoving() && clip && clip->IsVisible();
    // Without a change the glow's clock must run on; resetting it at each call would freeze the
    // swing.
    if (lit == mLit) return;
    mLit = lit;
    // The glow starts a quarter swing in, so the first lit frame already shows it.
    mLitTime = 0.25f / kGrannyGlowPerSecond;
    // Update stops colouring her once she is unlit, so her plain colour has to be put back here.
    if (clip) clip->SetColor(lit ? GrannyGlow(mLitTime) : kGrannyPlain);
}

// The end of the walk runs once: the stop at a door passes through here first
// and only clears the knocked flag.
void THotelGrannyIntruder::EndWalk() {
    // With a knock this runs twice: the stop at the door clears the flag and keeps the nodes for
    // SendAway, then the arrival at mEnd does the full reset.
    if (mKnocked) {
        mKnocked = false;
        return;
    }
    mTarget.reset();
    mStart.reset();
    mEnd.reset();
    // Lets the timer count again towards her next visit.
    mBusy = false;
    Stop();
}
