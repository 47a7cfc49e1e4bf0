// Room service: what the player does on arriving at a room with a guest's
// request, how it scores with the combo, and the laundry counter.
#include <cmath>

#include <boost/bind/bind.hpp>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCatIntruder.h"
#include "game/hotel/HotelGrannyIntruder.h"
#include "game/hotel/HotelLuggage.h"
#include "game/hotel/HotelScoring.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/GameBase.h"
#include "game/model/HotelKinds.h"
#include "game/model/Item.h"
#include "game/model/Patience.h"
#include "game/model/Request.h"
#include "game/model/UpgradeConfig.h"
#include "game/model/SceneText.h"

namespace {

const Kelm::Color kOpaqueWhite(255, 255, 255, 255);
const Kelm::Color kGreen(0, 255, 0, 255);
const int kFlagHandOver = 1;
const int kFlagDelivery = 2;
const int kFlagPresence = 4;

// A request's flags are its kind's group: 1 the guest hands its item over,
// 2 an item is delivered, 4 the player's presence serves it.
int RequestFlags(int kind) {
    const THotelKind* row = FindHotelKindById(kind);
    return row ? row->group : 0;
}

int RequestKind(const boost::shared_ptr<TRequest>& request) {
    return request && request->GetConfig() ? request->GetConfig()->kind : -1;
}

// The points line, with the multiplier once the combo has grown.
void AddComboLine(const boost::shared_ptr<THotelPointEffect>& effect, int points, int combo, int kind) {
    if (!effect) return;
    if (combo > 1) effect->AddPointsWithMultiplier(points, combo, kind, kOpaqueWhite);
    else effect->AddPointsWithKind(points, kind, kOpaqueWhite);
}

}  // namespace

bool THotelImpl::IsGrannyAskedAt(const boost::shared_ptr<THotelRoom>& room) const {
    const boost::shared_ptr<TCustomer> guest = room ? room->GetCustomer() : boost::shared_ptr<TCustomer>();
    return guest && guest->GetClip() && RequestKind(FindActiveRequest(guest->GetClip()->GetName())) == 16;
}

void THotelImpl::ServeRoom(const boost::shared_ptr<THotelRoom>& room, bool grannyAsked) {
    AdvanceTutorial();
    if (!mPlayer) return;
    if (room && mPlayer->HasKind(6) && !room->HasFlowers() && !room->GetCustomer()) {
        mPlayer->RemoveKind(6);
        room->SetFlowers(true);
        return;
    }
    const boost::shared_ptr<THotelCustomer> guest =
        room ? boost::dynamic_pointer_cast<THotelCustomer>(room->GetCustomer()) : boost::shared_ptr<THotelCustomer>();
    const std::string name = guest && guest->GetClip() ? guest->GetClip()->GetName() : std::string();
    const boost::shared_ptr<TRequest> request = FindActiveRequest(name);
    // Suitcases carried up before their guest asks for them (the guest still on
    // its way, or wanting something else first) are handed over all the same:
    // a refusal would drop every errand queued behind this one.
    const int handedEarly = request && RequestKind(request) == 0 ? 0 : HandOverLuggage(guest, request);
    if (!request) {
        // Nothing asked: the sleeping guest's marks, the bubble that took the
        // wish's place, or the empty room's door blink with the refusal.
        if (!handedEarly) ClearActions(mActions, RoomRefusalReasons(room, guest, false, false));
        return;
    }
    const float shownFor = request->GetWorkTime() - request->GetWorkLeft();
    const int kind = RequestKind(request);
    const int flags = RequestFlags(kind);

    if (flags & kFlagPresence) {
        if (kind == 18 || kind == 23) {
            const int points = HotelServicePoints(kind, 1);  // no combo step
            AwardPoints(points);
            if (const boost::shared_ptr<THotelPointEffect> effect = AddPointEffectAtCustomer(guest))
                effect->AddPointsWithKind(points, kind == 18 ? 15 : 17, kOpaqueWhite);
            if (kind == 18) {
                request->Complete();
                return;
            }
        }
        if (kind == 22) {
            ServeYeti(guest, request);
        } else if (kind == 19 || kind == 23) {
            mPlayer->SetAction(kActionBad, 0);
            mPlayer->PlayActionOnce(kActionIdle, [request]() { request->Complete(); });
        } else if (kind == 5) {
            AddCombo(5);
            const int base = HotelServicePoints(kind, mCombo);
            const boost::shared_ptr<TPatience> patience = guest ? guest->GetPatience() : boost::shared_ptr<TPatience>();
            const int tip = HotelTipPoints(kind, patience ? patience->GetLevel() : 0, guest && guest->IsDracula());
            int bonus = 0;
            if (mConfig)
                for (const auto& entry : mConfig->upgradeConfigs) {
                    const boost::shared_ptr<TUpgrade> step =
                        entry.second ? entry.second->GetCurrentUpgrade() : boost::shared_ptr<TUpgrade>();
                    const boost::shared_ptr<TValueSet> values = step ? step->GetValueSet() : boost::shared_ptr<TValueSet>();
                    if (values && values->values.size() > 3) bonus += static_cast<int>(std::trunc(values->values[3]));
                }
            AwardPoints(base + tip + bonus);
            if (const boost::shared_ptr<THotelPointEffect> effect = AddPointEffectAtCustomer(guest)) {
                AddComboLine(effect, base, mCombo, 11);
                effect->AddPointsWithKind(tip + bonus, 18, kGreen);
            }
            request->Complete();
        } else {
            request->Complete();
        }
        return;
    }

    if (kind == 16) {
        const boost::shared_ptr<THotelGrannyIntruder> granny = FindHittingGranny(room);
        const bool called = granny && IsServantCalledAt(room->GetNode());
        if (!grannyAsked && !handedEarly) {
            // Given for the wish before she knocked: her knock took its place,
            // and the errand shows refused with the clearing sound, her fist in
            // the bubble blinking (or her, when the bubble is not drawn). The
            // visit still rings for her below, and the errands behind it go on:
            // her knock is no misstep of the player's. Suitcases handed over
            // on the way in were the errand's doing: no mark then.
            std::vector<TClipPtr> reasons = RoomRefusalReasons(room, guest, true, false);
            if (granny && granny->GetClip() && (reasons.empty() || reasons.front() != room->GetRequestClip()))
                reasons.assign(1, granny->GetClip());
            SignalRefusal(std::vector<TClipPtr>(), false);
            EndErrandUndone(reasons);
            if (called) return;
        }
        // The servant is rung for a granny knocking here; without one the request ends.
        if (granny)
            RingForIntruder(granny, [this, granny]() { SendIntruderOut(granny); });
        else
            request->Complete();
        return;
    }

    if ((flags & kFlagHandOver) && mPlayer->HasFreeSlot()) {
        GivePlayerItem(request->GetItem());
        request->Complete();
        return;
    }

    if (flags & kFlagDelivery) {
        const boost::shared_ptr<TItem> item = request->GetItem();
        if (kind == 15) {
            // The owner's own cat, carried back.
            if (!item || !mPlayer->HasItem(item)) {
                ClearActions(mActions, RoomRefusalReasons(room, guest, true, true));
                return;
            }
            AddCombo(15);
            const int points = HotelServicePoints(kind, mCombo);
            AwardPoints(points);
            mPlayer->RemoveItem(item);
            // With its owner now, not on the floor again.
            if (const boost::shared_ptr<THotelCatIntruder> cat =
                    boost::dynamic_pointer_cast<THotelCatIntruder>(item->GetSource()))
                cat->Deliver();
            const boost::shared_ptr<THotelPointEffect> effect = AddPointEffectAtCustomer(guest);
            AddComboLine(effect, points, mCombo, 23);
            AddQuickBonus(shownFor, request, effect);
            request->Complete();
            return;
        }
        if (kind == 0) {
            // Any piece of this guest's luggage answers the request, and every
            // piece carried is handed over in the one visit.
            if (HandOverLuggage(guest, request) == 0) ClearActions(mActions, RoomRefusalReasons(room, guest, true, true));
            else request->Complete();
            return;
        }
        if (mPlayer->HasKind(kind)) {
            AddCombo(kind);
            const int points = HotelServicePoints(kind, mCombo);
            AwardPoints(points);
            mPlayer->RemoveKind(kind);
            const boost::shared_ptr<THotelPointEffect> effect = AddPointEffectAtCustomer(guest);
            AddComboLine(effect, points, mCombo, kind >= 0 && kind <= 10 ? ItemKindToPointKind(kind) : 0);
            AddQuickBonus(shownFor, request, effect);
            request->Complete();
            return;
        }
    }

    if (kind == 13 || kind == 14) {
        room->HighlightRequest(true, request);
        RingServant(name, room->GetNode(), request, boost::function<void()>());
        return;
    }
    if (handedEarly) return;
    // The guest hands something over (laundry at the door) and the tray has no room.
    if ((flags & kFlagHandOver) && !mPlayer->HasFreeSlot()) RefuseForFullHands();
    // The bubble says what is asked (a note, the desk's bell, a thing the tray
    // lacks: the tray blinks with it).
    else ClearActions(mActions, RoomRefusalReasons(room, guest, true, (flags & kFlagDelivery) != 0));
}

int THotelImpl::HandOverLuggage(const boost::shared_ptr<THotelCustomer>& guest, const boost::shared_ptr<TRequest>& request) {
    const boost::shared_ptr<TLuggage> luggage = guest ? guest->GetLuggage() : boost::shared_ptr<TLuggage>();
    if (!luggage || !mPlayer) return 0;
    boost::shared_ptr<THotelPointEffect> effect;
    int handed = 0;
    for (const boost::shared_ptr<TLuggage::TSlot>& piece : luggage->GetPieces()) {
        if (!piece || piece->delivered || !piece->item || !mPlayer->HasItem(piece->item)) continue;
        AddCombo(0);
        const int points = HotelServicePoints(0, mCombo);
        AwardPoints(points);
        mPlayer->RemoveItem(piece->item);
        luggage->DeliverItem(piece->item);
        if (!effect) effect = AddPointEffectAtCustomer(guest);
        AddComboLine(effect, points, mCombo, 0);
        ++handed;
    }
    if (handed == 0) return 0;
    if (request && RequestKind(request) == 0)
        AddQuickBonus(request->GetWorkTime() - request->GetWorkLeft(), request, effect);
    if (luggage->CountOpen() == 0) {
        if (const boost::shared_ptr<TLuggageSlot> place = guest->GetLuggageStore()) {
            guest->SetLuggageStore(boost::shared_ptr<TLuggageSlot>());
            place->Release();
        }
        // A suitcase request made before the last piece arrived has nothing left to ask for.
        const boost::shared_ptr<TVisualRequest>& current = guest->GetRequest();
        if (current && current != request && !current->IsOver() && HotelRequestKind(current) == 0) current->Complete();
    }
    return handed;
}

void THotelImpl::ServeYeti(const boost::shared_ptr<THotelCustomer>& guest, const boost::shared_ptr<TRequest>& request) {
    if (!guest || !mPlayer) return;
    guest->Comb(TCharacter::TAction());
    const boost::shared_ptr<THotelRoom> room = guest->GetRoom();
    mPlayer->PlaySpecialAction(room ? room->GetCustomerNode() : boost::shared_ptr<Kelm::TGraphNode>(),
                               boost::bind(&THotelImpl::OnYetiServed, this, guest, request));
}

void THotelImpl::OnYetiServed(const boost::shared_ptr<THotelCustomer>& guest, const boost::shared_ptr<TRequest>& request) {
    const int points = HotelServicePoints(22, 1);  // no combo step
    AwardPoints(points);
    if (const boost::shared_ptr<THotelPointEffect> effect = AddPointEffectAtCustomer(guest))
        effect->AddPointsWithKind(points, 16, kOpaqueWhite);
    if (request) request->Complete();
}

void THotelImpl::Laundry(bool silent) {
    if (!mPlayer) return;
    if (!silent) {
        AdvanceTutorial();
        if (!mPlayer->HasKind(9) && !mPlayer->HasKind(10)) {
            ClearActions(mActions, {TrayClip()});
            return;
        }
        PlayScreenSound("SOUND_QX_ACTION_LAUNDRY");
        const boost::shared_ptr<Kelm::Scene> scene = GetScene();
        // The demo level names its laundry particle "Laundry_Particle".
        TClipPtr anchor = scene ? scene->GetObject("_root.LaundryParticle") : TClipPtr();
        if (!anchor && scene) anchor = scene->GetObject("_root.Laundry_Particle");
        const Kelm::KelmVector2 at = anchor ? anchor->GetAbsolutePosition() : Kelm::KelmVector2(640.0f, 350.0f);
        if (const boost::shared_ptr<TGameBase> screen = mScreen.lock())
            screen->SpawnParticle("PARTICLE_W_LAUNDRY", at.x, at.y);
        const boost::shared_ptr<THotelPointEffect> effect = AddPointEffectAt(at);
        const int bags = mPlayer->CountKind(9) + mPlayer->CountKind(10);
        for (int i = 0; i < bags; ++i) {
            AddCombo(9);  // both laundry kinds count as one
            const int points = HotelServicePoints(9, mCombo);
            AwardPoints(points);
            if (!effect) continue;
            if (i + 1 < bags) effect->AddPoints(points, kOpaqueWhite);
            else AddComboLine(effect, points, mCombo, 6);
        }
    }
    mPlayer->RemoveAllOfKind(9);
    mPlayer->RemoveAllOfKind(10);
}
