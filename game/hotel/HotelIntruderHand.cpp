// The hand actions at intruders and traps: picking up the cat, ringing the
// servant for a trap or an intruder and the servant's work there, and letting
// go of an intruder when the action aimed at it retires.
#include <algorithm>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCatIntruder.h"
#include "game/hotel/HotelGrannyIntruder.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelHucksterIntruder.h"
#include "game/hotel/HotelIgor.h"
#include "game/hotel/HotelIntruder.h"
#include "game/hotel/HotelPlayer.h"
#include "game/hotel/HotelTrap.h"
#include "game/model/Customer.h"
#include "game/model/Item.h"
#include "game/model/SceneText.h"

void THotelImpl::ReleaseActionTarget(const TActionPtr& action) {
    if (action && action->mName.compare(0, 6, "TrapAt") == 0) UpdateTrapClaims(action);
    if (!action || action->mName.compare(0, 10, "IntruderAt") != 0) return;
    const boost::shared_ptr<Kelm::TGraphNode> node = FindNodeByName(action->mName.substr(10));
    if (!node) return;
    // Another errand still queued at the same spot keeps the cat held for it.
    const bool stillQueued = IsQueued(action->mName, action);
    for (const boost::shared_ptr<THotelIntruder>& intruder : mIntruders) {
        if (!intruder || intruder->GetTarget() != node) continue;
        if (const boost::shared_ptr<THotelCatIntruder> cat = boost::dynamic_pointer_cast<THotelCatIntruder>(intruder)) {
            if (!stillQueued) cat->Release();
        } else if (const boost::shared_ptr<THotelHucksterIntruder> huckster =
                       boost::dynamic_pointer_cast<THotelHucksterIntruder>(intruder)) {
            huckster->SetClaimed(false);
        }
    }
}

void THotelImpl::UpdateTrapClaims(const TActionPtr& leaving) {
    for (const boost::shared_ptr<THotelTrap>& trap : mTraps) {
        if (!trap || !trap->GetNode()) continue;
        trap->SetClaimed(IsQueued("TrapAt" + trap->GetNode()->name, leaving) || trap->IsServantCalled());
    }
}

void THotelImpl::PickUpCat(const boost::shared_ptr<THotelCatIntruder>& cat, const boost::shared_ptr<THotelRoom>& home) {
    AdvanceTutorial();
    if (!cat) return;
    const boost::shared_ptr<TItem> item = cat->GetItem();
    if (mPlayer && mPlayer->HasFreeSlot() && !mPlayer->HasItem(item)) {
        // A cat gone with its owner is not there to take: the errand shows
        // undone, with the door of the room they left.
        if (cat->IsGone()) {
            EndErrandUndone({RoomDoorClip(home)});
            return;
        }
        cat->PickUp();
        GivePlayerItem(item);
        return;
    }
    if (mPlayer && !mPlayer->HasFreeSlot()) RefuseForFullHands();
    else ClearActions(mActions, {TrayClip()});  // the cat is on the tray already
}

void THotelImpl::TrashCats() {
    if (!mPlayer) return;
    for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers) {
        const boost::shared_ptr<THotelCatIntruder> cat = guest ? guest->GetCat() : boost::shared_ptr<THotelCatIntruder>();
        const boost::shared_ptr<TItem> item = cat ? cat->GetItem() : boost::shared_ptr<TItem>();
        if (!item || !mPlayer->HasItem(item)) continue;
        mPlayer->RemoveItem(item);
        cat->SetDown(mPlayer->GetNextNode());
    }
}

void THotelImpl::RingForTrap(const boost::shared_ptr<THotelTrap>& trap, const boost::function<void()>& handler,
                             const boost::shared_ptr<Kelm::TGraphNode>& node) {
    if (!trap) return;
    if (trap->IsServantCalled()) {
        ClearActions(mActions, {trap->GetClip()});
        return;
    }
    trap->SetServantCalled(true);
    trap->SetClaimed(true);
    RingServant("TrapAt" + trap->GetPlaceName(), node, boost::shared_ptr<TRequest>(), handler);
}

void THotelImpl::RemoveTrap(const boost::shared_ptr<THotelTrap>& trap) {
    if (trap && mIgor) trap->Stop(THotelTrap::TCallback(), THotelTrap::TCallback());
}

void THotelImpl::RingForIntruder(const boost::shared_ptr<THotelIntruder>& intruder,
                                 const boost::function<void()>& handler, const boost::shared_ptr<Kelm::TGraphNode>& door) {
    if (!intruder) return;
    const boost::shared_ptr<THotelGrannyIntruder> granny = boost::dynamic_pointer_cast<THotelGrannyIntruder>(intruder);
    // A granny gone from the door before the receptionist got there (her guest
    // left, or the servant sent her on) leaves nothing to do: the errand ends
    // and the ones behind it go on, with the door she left blinking.
    if (granny && !IsKnocking(granny)) {
        EndErrandUndone({RoomDoorClip(HotelRoomAtNode(*this, door ? door : intruder->GetTarget()))});
        return;
    }
    const boost::shared_ptr<THotelRoom> room = HotelRoomAtNode(*this, intruder->GetTarget());
    const boost::shared_ptr<TCustomer> guest = room ? room->GetCustomer() : boost::shared_ptr<TCustomer>();
    const std::string name = guest && guest->GetClip() ? guest->GetClip()->GetName() : std::string();
    const boost::shared_ptr<TRequest> request = FindActiveRequest(name);
    // A knocking granny is rung for even while her guest's wish is still on its
    // way (it follows her knock by half a second, or waits behind a trap's):
    // she is what the servant sends away.
    if (!request && !(granny && guest)) {
        ClearActions(mActions, {intruder->GetClip()});
        return;
    }
    RingServant(name, room->GetNode(), request, handler);
}

bool THotelImpl::IsKnocking(const boost::shared_ptr<THotelGrannyIntruder>& granny) const {
    return granny && granny->GetTarget() && !granny->IsMoving() && granny->GetAction() == kActionHit;
}

void THotelImpl::SendIntruderOut(const boost::shared_ptr<THotelIntruder>& intruder) {
    if (intruder) intruder->SendAway();
    if (mIgor && (!mServantActions || mServantActions->empty()))
        mIgor->WalkToNode(FindNode("IgorDef"), TCharacter::TAction());
}

boost::function<void()> THotelImpl::ChooseIntruderHandler(const std::string& name,
                                                         boost::shared_ptr<Kelm::TGraphNode>& node,
                                                         const boost::shared_ptr<THotelIntruder>& intruder,
                                                         const boost::shared_ptr<THotelTrap>& trap) {
    typedef boost::function<void()> F;
    if (name.compare(0, 10, "IntruderAt") == 0) {
        if (!intruder) {
            node.reset();
            return F();
        }
        if (const boost::shared_ptr<THotelCatIntruder> cat = boost::dynamic_pointer_cast<THotelCatIntruder>(intruder)) {
            // Held before its node is tested: a cat without a target stays held.
            node = cat->GetTarget();
            cat->Hold();
            boost::shared_ptr<THotelRoom> home;
            for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers)
                if (guest && guest->GetCat() == cat) home = guest->GetRoom();
            return [this, cat, home]() { PickUpCat(cat, home); };
        }
        node = FindNodeByName(name.substr(10));
        const boost::shared_ptr<Kelm::TGraphNode> door = node;
        return [this, intruder, door]() {
            RingForIntruder(intruder, [this, intruder]() { SendIntruderOut(intruder); }, door);
        };
    }
    if (name.compare(0, 6, "TrapAt") == 0) {
        node = FindNodeByName(name.substr(6));
        if (!trap) {
            node.reset();
            return F();
        }
        const boost::shared_ptr<Kelm::TGraphNode> at = node;
        return [this, trap, at]() { RingForTrap(trap, [this, trap]() { RemoveTrap(trap); }, at); };
    }
    return F();
}

// ---- The press and the release (called by the level's mouse handling) ----

void THotelImpl::ClearPressedIntruders() {
    mTargetTrap.reset();
    mTargetIntruder.reset();
}

bool THotelImpl::PressIntruderOrTrap(int x, int y) {
    // A standing cat first: it is drawn over the traps and the other figures,
    // so a click on what shows of it is meant for it, also where another
    // figure's box reaches over it.
    for (const boost::shared_ptr<THotelIntruder>& intruder : mIntruders) {
        const boost::shared_ptr<THotelCatIntruder> cat = boost::dynamic_pointer_cast<THotelCatIntruder>(intruder);
        if (!cat || cat->IsMoving() || !cat->IsNotHeld() || !cat->IsUnder(x, y)) continue;
        mTargetIntruder = cat;
        cat->Retire();
        return true;
    }
    for (const boost::shared_ptr<THotelTrap>& trap : mTraps)
        if (trap && trap->HitTest(x, y) && trap->IsPickable()) {
            mTargetTrap = trap;
            return true;
        }
    for (const boost::shared_ptr<THotelIntruder>& intruder : mIntruders) {
        // A figure not drawn takes no press: the huckster hides at its trap's
        // spot, and a claim made there would hold the trap with nothing queued to end it.
        if (!intruder || boost::dynamic_pointer_cast<THotelCatIntruder>(intruder) || intruder->IsMoving() ||
            !intruder->GetClip() || !intruder->GetClip()->IsVisible() || !intruder->IsUnder(x, y) ||
            !intruder->GetTarget())
            continue;
        // A huckster is only claimed; the search goes on below it.
        if (const boost::shared_ptr<THotelHucksterIntruder> huckster =
                boost::dynamic_pointer_cast<THotelHucksterIntruder>(intruder)) {
            huckster->SetClaimed(true);
            continue;
        }
        mTargetIntruder = intruder;
        intruder->Retire();
        return true;
    }
    return false;
}

bool THotelImpl::IsQueued(const std::string& name, const TActionPtr& leaving) const {
    return mActions && std::any_of(mActions->begin(), mActions->end(), [&](const TActionPtr& action) {
               return action != leaving && !action->mCancelled && action->mName == name;
           });
}

bool THotelImpl::IsServantCalledAt(const boost::shared_ptr<Kelm::TGraphNode>& node) const {
    const boost::shared_ptr<THotelRoom> room = HotelRoomAtNode(*this, node);
    const boost::shared_ptr<TCustomer> guest = room ? room->GetCustomer() : boost::shared_ptr<TCustomer>();
    const std::string name = guest && guest->GetClip() ? guest->GetClip()->GetName() : std::string();
    return !name.empty() && mServantActions &&
           std::any_of(mServantActions->begin(), mServantActions->end(),
                       [&](const TActionPtr& action) { return action->mName == name; });
}

bool THotelImpl::ReleaseIntruderOrTrap(int x, int y) {
    if (const boost::shared_ptr<THotelTrap> trap = mTargetTrap) {
        // A trap whose errand is queued, or whose servant is rung, is claimed: it
        // no longer lights up under the mouse and takes no second errand (one
        // would be refused at the trap, and the refusal drops the queue).
        if (trap->HitTest(x, y) && trap->IsPickable() && !trap->IsClaimed())
            QueueTrapAction("Trap", "", trap->GetNode(), trap);
        mTargetTrap.reset();
        return true;
    }
    if (const boost::shared_ptr<THotelIntruder> intruder = mTargetIntruder) {
        const boost::shared_ptr<Kelm::TGraphNode> node = intruder->GetTarget();
        // A granny whose errand is queued, or for whom the servant is called,
        // takes no second one: it would be refused at her door, and the
        // refusal drops the queue.
        const bool taken = boost::dynamic_pointer_cast<THotelGrannyIntruder>(intruder) && node &&
                           (IsQueued("IntruderAt" + node->name) || IsServantCalledAt(node));
        if (intruder->IsUnder(x, y) && node && !taken) QueueCharacterAction("Intruder", "", intruder, node);
        // A cat held by a press that queued nothing (released off it, the
        // queue full, a tutorial step waiting for another click) would stay
        // held, and a held cat takes no press: it could never be caught.
        if (const boost::shared_ptr<THotelCatIntruder> cat = boost::dynamic_pointer_cast<THotelCatIntruder>(intruder))
            if (!node || !IsQueued("IntruderAt" + node->name)) cat->LetGo();
        mTargetIntruder.reset();
        return true;
    }
    return false;
}

void THotelImpl::QueueTrapAction(const std::string& kind, const std::string& suffix,
                                 const boost::shared_ptr<Kelm::TGraphNode>& node,
                                 const boost::shared_ptr<THotelTrap>& trap) {
    if (!node || !trap) return;
    const boost::shared_ptr<Kelm::cImageHitMap> map = trap->GetHitMap();
    const float width = map ? map->GetImageWidth() : 0.0f;
    const float height = map ? map->GetImageHeight() : 0.0f;
    Kelm::KelmVector2 point(node->x + 0.5f * width, node->y - height);
    AddAction(kind + "At" + node->name + suffix, &point, boost::weak_ptr<TButton>());
}
