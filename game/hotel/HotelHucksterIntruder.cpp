/*
 * Drives a huckster's rounds with one countdown, mTimer, whose meaning depends on mSpot: the wait
 * outside while mSpot is empty, the time left standing before the trap is laid once it is set.
 * Update moves between the two and ends in LayTrap. From there mBusy holds the countdown until the
 * trap's stop callback reaches SendAway, and WalkOut clears mSpot and mBusy so that the next wait
 * can run.
 */
#include "game/hotel/HotelHucksterIntruder.h"

#include <cstdio>

#include "engine/core/GameRand.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelTrap.h"
#include "game/model/ConfigRecords.h"

boost::shared_ptr<THotelHucksterIntruder> THotelHucksterIntruder::Create(const boost::shared_ptr<IGame>& game,
                                                                         const TClipPtr& clip) {
    const boost::shared_ptr<THotelHucksterIntruder> huckster(new THotelHucksterIntruder);
    if (!huckster->InitIntruder(huckster, game, clip)) return boost::shared_ptr<THotelHucksterIntruder>();
    return huckster;
}

// The base set-up gets an empty character config. The first wait is drawn here, so no round starts
// at once.
bool THotelHucksterIntruder::InitIntruder(const boost::weak_ptr<TCharacter>& self,
                                          const boost::shared_ptr<IGame>& game, const TClipPtr& clip) {
    if (!THotelIntruder::Init(self, game, clip, boost::shared_ptr<TCharacterConfig>())) return false;
    mTimer = DrawAppearanceTime();
    mBusy = mClaimed = false;
    return true;
}

THotelHucksterIntruder::TNodePtr THotelHucksterIntruder::PickEntranceNode() const {
    std::vector<TNodePtr> ground;
    for (const TNodePtr& node : FindNodesById("Entrance"))
        if (node->name.compare(0, 7, "Floor00") == 0) ground.push_back(node);
    // No entrance on floor 00: the huckster does not enter.
    if (ground.empty()) return TNodePtr();
    // The empty check above also keeps the remainder from dividing by zero. With 3 nodes, a draw
    // of 7 picks index 1.
    return ground[static_cast<size_t>(Kelm::GameRand()) % ground.size()];
}

THotelHucksterIntruder::TNodePtr THotelHucksterIntruder::PickTrapNode() const {
    const std::vector<TNodePtr> spots = FindNodesById("Trap");
    if (spots.empty()) return TNodePtr();
    return spots[static_cast<size_t>(Kelm::GameRand()) % spots.size()];
}

void THotelHucksterIntruder::Update(float dt, float remaining) {
    TCharacter::Update(dt);
    // Walking does not use up time, so the deploy time counts only from the arrival at the spot.
    if (!IsMoving() && !mBusy) mTimer -= dt;
    if (mBusy || IsMoving() || !(mTimer < 0.0f) || !GetClip()) return;
    // Drawn before the branches: after LayTrap this value is the wait for the next round, and when
    // a node is missing it is the delay until the next try. Only a round that starts replaces it,
    // with the deploy time.
    mTimer = DrawAppearanceTime();
    if (mSpot) {
        LayTrap();
        return;
    }
    // With 10 or less remaining no new round starts, and mBusy stops the countdown for good, since
    // SendAway does nothing without a spot.
    if (!(remaining > 10.0f)) {
        mBusy = true;
        return;
    }
    const TNodePtr entrance = PickEntranceNode();
    const TNodePtr spot = PickTrapNode();
    if (!entrance || !spot) return;
    PutAtNode(entrance);
    if (const TClipPtr clip = GetClip()) clip->SetVisible(true);
    WalkToNode(spot, TAction());
    mSpot = spot;
    mTimer = mIntruderConfig ? mIntruderConfig->trapDeployTime : 3.0f;
}

void THotelHucksterIntruder::LayTrap() {
    const std::string name = mIntruderConfig ? mIntruderConfig->trap : std::string();
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    const TClipPtr templateClip = scene && !name.empty() ? scene->GetObject("_library." + name) : TClipPtr();
    const boost::shared_ptr<THotelTrap> trap = THotelTrap::Create(GetGame(), mSpot, templateClip);
    const boost::shared_ptr<THotelImpl> hotel = GetHotel();
    if (!trap || !hotel) {
        // Nothing to lay: it leaves as after a trap.
        std::fprintf(stderr, "Hotel: %s: no trap \"_library.%s\" can be laid on %s\n",
                     GetClip() ? GetClip()->GetName().c_str() : "", name.c_str(), IntruderFloorOfNode(mSpot).c_str());
        WalkOut();
        return;
    }
    hotel->AddTrap(trap);
    // mSpot stays set while he is hidden, because SendAway needs it to let him leave.
    mBusy = true;
    const boost::weak_ptr<TCharacter> weak = mSelf;
    trap->OnStopped([weak]() {
        if (const boost::shared_ptr<THotelIntruder> huckster = boost::dynamic_pointer_cast<THotelIntruder>(weak.lock()))
            huckster->SendAway();
    });
    if (const TClipPtr clip = GetClip()) clip->SetVisible(false);
    mTrap = trap;
}

void THotelHucksterIntruder::SendAway() {
    // WalkOut clears mSpot, so a second call does nothing.
    if (!mSpot || IsMoving()) return;
    if (const TClipPtr clip = GetClip()) clip->SetVisible(true);
    WalkOut();
}

// Out of the door he is out of the hotel: he does not stand in the doorway
// until his next round (nor under the day's summary).
void THotelHucksterIntruder::WalkOut() {
    const boost::weak_ptr<TCharacter> weak = mSelf;
    WalkToNode(PickEntranceNode(), [weak]() {
        const boost::shared_ptr<THotelHucksterIntruder> huckster =
            boost::dynamic_pointer_cast<THotelHucksterIntruder>(weak.lock());
        // A spot set again by now means a new round has begun, and he must stay visible.
        if (huckster && !huckster->mSpot && huckster->GetClip()) huckster->GetClip()->SetVisible(false);
    });
    mSpot.reset();
    mBusy = false;
}

void THotelHucksterIntruder::SetClaimed(bool claimed) {
    mClaimed = claimed;
    if (const boost::shared_ptr<THotelTrap> trap = mTrap.lock()) trap->SetClaimed(claimed);
    RefreshHover();
}

void THotelHucksterIntruder::RefreshHover() {
    if (mClaimed && mHovered) mHovered = false;
}
