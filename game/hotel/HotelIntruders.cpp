// The level logic's steps for intruders, traps and the servant: set-up, the
// playing update's steps, the trap bookkeeping over floors.
#include <algorithm>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "game/hotel/Hotel.h"
#include "game/model/Customer.h"
#include "game/hotel/HotelGrannyIntruder.h"
#include "game/hotel/HotelHucksterIntruder.h"
#include "game/hotel/HotelIgor.h"
#include "game/hotel/HotelIntruder.h"
#include "game/hotel/HotelTrap.h"
#include "game/model/SceneText.h"

namespace {

bool HasPrefix(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// Empty for a null room, a room with no guest, or a guest that isn't a TIntruderVictim, so callers
// test the result before using it.
boost::shared_ptr<TIntruderVictim> VictimOf(const boost::shared_ptr<THotelRoom>& room) {
    return boost::dynamic_pointer_cast<TIntruderVictim>(room ? room->GetCustomer() : boost::shared_ptr<TCustomer>());
}

}  // namespace

// Builds the servant and the first intruders from the children of characters, which must not be
// null. Only names starting with Huckster or Granny make an intruder here; other children are
// passed over.
void THotelImpl::SetupServantAndIntruders(const TClipPtr& characters, int walkMask) {
    const boost::shared_ptr<IGame> self = LockSelf();
    if (const TClipPtr igorClip = characters->FindChild("Igor")) {
        mIgor = THotelIgor::Create(self, igorClip);
        if (mIgor) mIgor->PlaceAtNode(FindNode("IgorDef"));
    }
    // Copied first: nothing here adds children, but the list is the scene's.
    const Kelm::Clip::ChildList children = characters->GetChildren();
    for (const TClipPtr& child : children) {
        // A child needs at least one group bit in common with walkMask: group 4 passes a mask of
        // 6, group 1 does not.
        if (!child || (child->GetGroupMask() & walkMask) == 0) continue;
        boost::shared_ptr<THotelIntruder> intruder;
        if (HasPrefix(child->GetName(), "Huckster")) intruder = THotelHucksterIntruder::Create(self, child);
        else if (HasPrefix(child->GetName(), "Granny")) intruder = THotelGrannyIntruder::Create(self, child);
        if (intruder) mIntruders.push_back(intruder);
    }
}

void THotelImpl::UpdateServant(float dt) {
    if (mIgor) mIgor->Update(dt);
}

void THotelImpl::UpdateIntruders(float dt) {
    // Copies: a step may lay a trap or add a cat.
    const std::vector<boost::shared_ptr<THotelIntruder> > intruders = mIntruders;
    for (const boost::shared_ptr<THotelIntruder>& intruder : intruders)
        if (intruder) intruder->Update(dt, mTimeLeft);
    // Copied after the intruders have stepped, so a trap laid in this frame is updated in it too,
    // while an intruder added meanwhile waits for the next call.
    const std::vector<boost::shared_ptr<THotelTrap> > traps = mTraps;
    for (const boost::shared_ptr<THotelTrap>& trap : traps)
        if (trap) trap->Update();
}

boost::shared_ptr<TCharacter> THotelImpl::GetServant() const { return mIgor; }

// With nothing queued for it the servant goes home.
void THotelImpl::UpdateServantQueue() {
    // The servant is left alone while he walks or is in an action other than 1, so that work under
    // way isn't cut short.
    if (!mIgor || mIgor->IsMoving() || mIgor->GetAction() != 1) return;
    if (mServantActions && !mServantActions->empty()) return;
    const Kelm::TGraphNodeList::value_type next = mIgor->GetNextNode();
    // The node is compared first so that a servant whose next node is already his own place isn't
    // sent there again on each call.
    if (!next || next->id != "IgorDef") mIgor->WalkToNode(FindNode("IgorDef"), TCharacter::TAction());
}

void THotelImpl::RemoveFinishedTraps() {
    mTraps.erase(std::remove_if(mTraps.begin(), mTraps.end(),
                                [](const boost::shared_ptr<THotelTrap>& trap) { return !trap || trap->IsFinished(); }),
                 mTraps.end());
}

void THotelImpl::AddTrap(const boost::shared_ptr<THotelTrap>& trap) {
    if (!trap) return;
    mTraps.push_back(trap);
    trap->Deploy(THotelTrap::TCallback());
    // The callback holds weak pointers: it is handed to the trap itself, and a shared pointer to
    // the trap inside it could keep the trap alive through itself.
    const boost::weak_ptr<THotel> weakSelf = mSelf;
    const boost::weak_ptr<THotelTrap> weakTrap = trap;
    trap->OnStopping([weakSelf, weakTrap]() {
        const boost::shared_ptr<THotelImpl> hotel = boost::static_pointer_cast<THotelImpl>(weakSelf.lock());
        const boost::shared_ptr<THotelTrap> removed = weakTrap.lock();
        if (hotel && removed) hotel->OnTrapRemoved(removed);
    });
    ApplyTrap(trap);
}

// An occupied room passes the trap to its guest, an empty one shows its deny clip. A trap that is
// stopping is skipped, so a later ApplyTraps doesn't bring back what OnTrapRemoved has undone.
void THotelImpl::ApplyTrap(const boost::shared_ptr<THotelTrap>& trap) {
    if (!trap || trap->IsStopping()) return;
    const std::string floor = IntruderFloorOfNode(trap->GetNode());
    for (const auto& entry : mRooms) {
        const boost::shared_ptr<THotelRoom>& room = entry.second;
        const THotelRoom::TNodePtr node = room ? room->GetNode() : THotelRoom::TNodePtr();
        if (!node || !HasPrefix(node->name, floor)) continue;
        if (room->GetCustomer()) {
            if (const boost::shared_ptr<TIntruderVictim> victim = VictimOf(room)) victim->AddTrap(trap);
        } else if (const TClipPtr deny = room->GetTrapDenyClip()) {
            if (!deny->IsVisible()) deny->SetVisible(true);
        }
    }
}

// Goes over the rooms again for each trap, which also reaches guests who weren't there when it was
// laid. Repeating it relies on a guest noting the same trap only once.
void THotelImpl::ApplyTraps() {
    const std::vector<boost::shared_ptr<THotelTrap> > traps = mTraps;
    for (const boost::shared_ptr<THotelTrap>& trap : traps) ApplyTrap(trap);
}

// Runs from the callback set in AddTrap and goes by who is in the room now: a present guest is
// told, otherwise the deny clip is hidden.
void THotelImpl::OnTrapRemoved(const boost::shared_ptr<THotelTrap>& trap) {
    if (!trap) return;
    const std::string floor = IntruderFloorOfNode(trap->GetNode());
    for (const auto& entry : mRooms) {
        const boost::shared_ptr<THotelRoom>& room = entry.second;
        const THotelRoom::TNodePtr node = room ? room->GetNode() : THotelRoom::TNodePtr();
        if (!node || node->name.substr(0, 7) != floor) continue;
        if (room->GetCustomer()) {
            if (const boost::shared_ptr<TIntruderVictim> victim = VictimOf(room)) victim->RemoveTrap(trap);
        } else if (const TClipPtr deny = room->GetTrapDenyClip()) {
            deny->SetVisible(false);
        }
    }
    // With jobs still queued the servant isn't sent home, since he is needed for the next one.
    if (mIgor && (!mServantActions || mServantActions->empty()))
        mIgor->WalkToNode(FindNode("IgorDef"), TCharacter::TAction());
}

boost::shared_ptr<THotelGrannyIntruder> THotelImpl::FindHittingGranny(const boost::shared_ptr<THotelRoom>& room) const {
    // A null room has to leave here: a granny without a target also yields an empty room, and the
    // two would compare equal below.
    if (!room) return boost::shared_ptr<THotelGrannyIntruder>();
    for (const boost::shared_ptr<THotelIntruder>& intruder : mIntruders) {
        const boost::shared_ptr<THotelGrannyIntruder> granny = boost::dynamic_pointer_cast<THotelGrannyIntruder>(intruder);
        if (granny && granny->GetAction() == 5 && HotelRoomAtNode(*this, granny->GetTarget()) == room) return granny;
    }
    return boost::shared_ptr<THotelGrannyIntruder>();
}
