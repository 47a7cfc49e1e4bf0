// The hotel's mouse: highlights, the press that picks one target, the release
// that queues it, and dragging a waiting guest into a room.
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "game/framework/Button.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelLuggage.h"
#include "game/hotel/HotelRoom.h"
#include "game/hotel/HotelScoring.h"
#include "game/model/GameBase.h"
#include "game/model/Patience.h"
#include "game/model/Request.h"
#include "game/model/Tutorial.h"

namespace {

// Compared with <= in the drop, so a shift of exactly 1 still counts as no drag and sends the
// guest back. A shift of (1, 1), about 1.41, goes on to the room search.
const float kDragThreshold = 1.0f;
const Kelm::Color kWhite(255, 255, 255, 255);

bool Shown(const boost::shared_ptr<Kelm::Clip>& clip) { return clip && clip->IsVisible(); }

// Gives 0 for a missing clip or one whose content is not an image, so an offset worked out from
// the width then falls away.
float ImageWidth(const boost::shared_ptr<Kelm::Clip>& clip) {
    const boost::shared_ptr<Kelm::TImageExRenderable> image =
        clip ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent())
             : boost::shared_ptr<Kelm::TImageExRenderable>();
    return image ? static_cast<float>(image->GetWidth()) : 0.0f;
}

}  // namespace

// ---- Rooms while a guest is dragged ----

bool THotelImpl::RoomRefuses(const boost::shared_ptr<THotelRoom>& room, const boost::shared_ptr<THotelCustomer>& guest) const {
    // An occupied room refuses even when no guest is given. The size test is strict: capacity 2
    // takes a party of 2 and refuses one of 3.
    return room->GetCustomer() || (guest && room->GetCapacity() < guest->GetOccupancy());
}

// Marks each room for the guest in mDraggedCustomer, which must therefore be set first. The press
// passes true, so rooms already standing open are told to open as well; each mouse move passes
// false and leaves those alone.
void THotelImpl::SignalRooms(bool openEvenIfOpen) {
    for (const auto& entry : mRooms) {
        const boost::shared_ptr<THotelRoom>& room = entry.second;
        if (!room) continue;
        if (RoomRefuses(room, mDraggedCustomer)) {
            // This mark is also the drop's only knowledge that a room is too small, and it tells
            // CalmRooms which rooms to clear rather than close.
            room->SetDoNotDisturb(true);
            continue;
        }
        // The opening test keeps the call made on every mouse move from starting the same doors
        // again.
        if (!room->GetCustomer() && !room->IsAnyDoorOpening() && !room->IsTrapDenyShown() &&
            (openEvenIfOpen || !room->AreAllDoorsOpen()))
            room->OpenDoors(boost::function<void()>());
    }
}

// Undoes SignalRooms once the drag ends. A marked room only loses its mark; another room is told
// to close its doors if it has no customer and none of its doors is closing yet.
void THotelImpl::CalmRooms() {
    for (const auto& entry : mRooms) {
        const boost::shared_ptr<THotelRoom>& room = entry.second;
        if (!room) continue;
        if (room->IsDoNotDisturb()) {
            room->SetDoNotDisturb(false);
            continue;
        }
        if (!room->GetCustomer() && !room->IsAnyDoorClosing()) room->CloseDoors(boost::function<void()>());
    }
}

// Moves the guest's clip from the drag layer back under the parent it had at the press, and hides
// the key. It leaves the clip's position, the held flag and mDraggedCustomer to the caller. Where
// the clip was never moved to the layer, mDraggedParent is empty and only the key is affected.
void THotelImpl::PutDraggedClipBack(const boost::shared_ptr<THotelCustomer>& guest) {
    if (mDraggedParent && mDraggedCustomerClip && guest && guest->GetClip()) {
        mDraggedCustomerClip->RemoveChildClip(guest->GetClip());
        mDraggedParent->AttachChild(guest->GetClip());
    }
    mDraggedParent.reset();
    if (mKeyClip) mKeyClip->SetVisible(false);
}

void THotelImpl::ReturnDraggedCustomer() {
    const boost::shared_ptr<THotelCustomer> guest = mDraggedCustomer;
    if (!guest) return;
    PutDraggedClipBack(guest);
    guest->SetHeld(false);
    // Set after the clip has its old parent again, since an absolute position has to be worked out
    // against the parent the clip will keep.
    if (const TClipPtr clip = guest->GetClip()) clip->SetAbsolutePosition(mDragStart.x, mDragStart.y);
    mDraggedCustomer.reset();
    CalmRooms();
}

// ---- Highlights ----

void THotelImpl::HighlightAt(int x, int y, bool luggage) {
    // Of several idle guests under the pointer, the one lowest on the screen wins: with clips at y
    // 400 and 430 the second is lit. On equal heights the earlier in mCustomers stays.
    boost::shared_ptr<THotelCustomer> best, lit;
    for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers) {
        if (guest->HitTest(x, y) && !guest->IsMoving() && guest->GetState() == 0 && !guest->GetRoom() &&
            (!best || guest->GetClip()->GetAbsolutePosition().y > best->GetClip()->GetAbsolutePosition().y))
            best = guest;
        if (guest->IsHovered()) lit = guest;
    }
    // While a tutorial step is shown, guests light up only if its action starts with "CustomerTo".
    // As a drag needs a lit guest, this also blocks picking one up during other steps.
    if (IsTutorialStepShown() && mTutorial->GetCurrentAction().compare(0, 10, "CustomerTo") != 0) best.reset();
    // While the key is shown, the guest being dragged stays lit although the pointer has left it,
    // so the hover flags are not touched.
    if (!(lit && Shown(mKeyClip)))
        for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers) guest->SetHovered(guest == best);
    if (!luggage) return;
    boost::shared_ptr<TLuggage> bestLuggage;
    for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers) {
        const boost::shared_ptr<TLuggage>& l = guest->GetLuggage();
        // Luggage without an icon is passed over, because the comparison below reads the icon's
        // position.
        if (!l || !l->GetIcon() || !l->HitTest(x, y)) continue;
        if (!bestLuggage || l->GetIcon()->GetAbsolutePosition().y > bestLuggage->GetIcon()->GetAbsolutePosition().y)
            bestLuggage = l;
    }
    // Runs even when nothing was hit: no luggage equals the empty bestLuggage, so earlier
    // highlights go out.
    for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers)
        if (const boost::shared_ptr<TLuggage>& l = guest->GetLuggage()) l->SetHighlight(l == bestLuggage);
}

// ---- Move, press, release ----

void THotelImpl::OnMouseMove(int x, int y) {
    // The local copy keeps the guest usable after ReturnDraggedCustomer has emptied the member.
    if (const boost::shared_ptr<THotelCustomer> guest = mDraggedCustomer) {
        // With a key clip only the key follows the mouse. Without one the guest's own clip moves,
        // keeping the grabbed spot under the pointer: clip at x 300 pressed at 310 gives offset
        // -10, so a move to 350 puts it at 340.
        if (mKeyClip) mKeyClip->SetAbsolutePosition(static_cast<float>(x), static_cast<float>(y));
        else if (guest->GetClip())
            guest->GetClip()->SetAbsolutePosition(x + mDragOffset.x, y + mDragOffset.y);
        if (guest->GetState() == 7) ReturnDraggedCustomer();
        else SignalRooms(false);
    }
    HighlightAt(x, y, true);
}

// Tries the possible targets in a fixed order and stops at the first kind that matches: request
// bubbles, luggage, intruders and traps, guests in state 5, then the lit guest for a drag. True
// means the press was used. Apart from bubbles, whose action is queued here, the targets handled
// in this function wait for OnMouseUp.
bool THotelImpl::OnClick(int x, int y) {
    if (ToggleActionAt(mActions)) return true;
    // A guest still held from a press whose release was lost goes back first.
    if (mDraggedCustomer) ReturnDraggedCustomer();
    // The lit guest is the one under the press: moves over the level's anchor
    // buttons never reach the level, so a guest lit before (or one sent back by
    // a refused drop) would otherwise be taken up by a click on a room or a shelf.
    HighlightAt(x, y, false);
    mTargetLuggage.reset();
    mPressedRequest.reset();
    ClearPressedIntruders();

    for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers) {
        const boost::shared_ptr<THotelRoom> room = guest->GetRoom();
        const TClipPtr bubble = room ? room->GetRequestClip() : TClipPtr();
        const boost::shared_ptr<TVisualRequest>& request = guest->GetRequest();
        // The bubble's clip carries no picture of its own: its board is a child, drawn centred.
        if (!bubble || !request || !request->IsShown() || request->IsOver() || !IsPointOnClipImage(x, y, bubble))
            continue;
        // Only the first matching bubble counts, so one press cannot queue errands for two rooms.
        if (mPressedRequest) continue;
        mPressedRequest = request;
        char name[16];
        // Room 3 gives "Room03Def", the same name pattern the drop looks for among the scene's
        // variables.
        std::snprintf(name, sizeof name, "Room%02dDef", room->GetNumber());
        const boost::shared_ptr<TGameBase> screen = mScreen.lock();
        if (const boost::shared_ptr<TButton> button = screen ? screen->FindButton(name) : boost::shared_ptr<TButton>())
            AddAction(button->mName, nullptr, button);
    }
    if (mPressedRequest) return true;

    for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers) {
        const boost::shared_ptr<TLuggage>& luggage = guest->GetLuggage();
        if (luggage && luggage->HitTest(x, y) && Shown(luggage->GetIcon())) {
            mTargetLuggage = luggage;
            return true;
        }
    }
    if (PressIntruderOrTrap(x, y)) return true;
    for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers)
        if (guest->GetState() == 5 && guest->HitTest(x, y)) {
            mTargetCustomer = guest;
            return true;
        }

    for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers) {
        // Relies on the HighlightAt call above having just refreshed the hover flags.
        if (!guest->IsHovered() || guest->GetRoom()) continue;
        guest->SetHeld(true);
        const TClipPtr clip = guest->GetClip();
        if (mDraggedCustomerClip && clip) {
            mDraggedParent = clip->GetParent();
            if (mDraggedParent) {
                // Read before the clip is detached and written back after it is attached to the
                // drag layer, so the guest does not jump when the two parents stand at different
                // places.
                const Kelm::KelmVector2 at = clip->GetAbsolutePosition();
                mDraggedParent->RemoveChildClip(clip);
                mDraggedCustomerClip->AttachChild(clip);
                clip->SetAbsolutePosition(at.x, at.y);
            }
        }
        mDraggedCustomer = guest;
        mDragStart = clip ? clip->GetAbsolutePosition() : Kelm::KelmVector2(0.0f, 0.0f);
        if (mKeyClip) {
            mKeyClip->SetVisible(true);
            mKeyClip->SetAbsolutePosition(static_cast<float>(x), static_cast<float>(y));
            mDragOffset = Kelm::KelmVector2(static_cast<float>(x), static_cast<float>(y));
        } else {
            // The vector from the pointer to the clip, which OnMouseMove adds to each new pointer
            // position; with a key clip that sum is not used.
            mDragOffset = Kelm::KelmVector2(mDragStart.x - x, mDragStart.y - y);
        }
        SignalRooms(true);
        return true;
    }
    return false;
}

void THotelImpl::OnMouseUp(int x, int y, int button) {
    if (button != 0) return;
    HighlightAt(x, y, false);
    if (mPressedRequest) {
        if (mPressedRequest->GetSource()) mPressedRequest.reset();
        return;
    }
    // The luggage must still be under the pointer, its owner must have a store place, and the
    // player must not already carry everything left of it. The target is cleared either way, so
    // sliding off before the release cancels the press.
    if (const boost::shared_ptr<TLuggage> luggage = mTargetLuggage) {
        const boost::shared_ptr<THotelCustomer> owner = luggage->GetOwner();
        const boost::shared_ptr<TLuggageSlot> place = owner ? owner->GetLuggageStore() : boost::shared_ptr<TLuggageSlot>();
        if (luggage->HitTest(x, y) && place && !HoldsAllPieces(luggage))
            QueueLuggageAction("Luggage", "", luggage, place->node);
        mTargetLuggage.reset();
        return;
    }
    if (ReleaseIntruderOrTrap(x, y)) return;
    if (const boost::shared_ptr<THotelCustomer> guest = mTargetCustomer) {
        const boost::shared_ptr<Kelm::TGraphNode> next = guest->GetNextNode();
        // Queued only when the release is still over the guest and the guest has a next node to be
        // met at.
        if (guest->HitTest(x, y) && next) QueueCharacterAction("Customer", "", guest, next);
        mTargetCustomer.reset();
        return;
    }
    if (mDraggedCustomer) {
        DropDraggedCustomer(x, y);
        // The key is put away now: a guest sent back to the desk no longer stays lit.
        HighlightAt(x, y, false);
    }
}

// Delivered pieces are ignored: with three pieces, one delivered and two carried, the answer is
// true and the release queues nothing. An undelivered piece without an item counts as not held,
// and so does everything when there is no player.
bool THotelImpl::HoldsAllPieces(const boost::shared_ptr<TLuggage>& luggage) const {
    if (!mPlayer) return false;
    for (const auto& piece : luggage->GetPieces())
        if (piece && !piece->delivered && (!piece->item || !mPlayer->HasItem(piece->item))) return false;
    return true;
}

// ---- The drop ----

void THotelImpl::DropDraggedCustomer(int x, int y) {
    // A copy, because both ways of ending the drag empty mDraggedCustomer while the guest is still
    // needed here.
    const boost::shared_ptr<THotelCustomer> guest = mDraggedCustomer;
    const TClipPtr moved = mKeyClip ? mKeyClip : guest->GetClip();
    const Kelm::KelmVector2 at = moved ? moved->GetAbsolutePosition() : mDragStart;
    const float d = std::hypot(at.x - mDragStart.x, at.y - mDragStart.y);
    if (guest->GetState() == 7) {
        ReturnDraggedCustomer();
        return;
    }
    if (guest->GetState() != 0) return;  // the drag goes on
    if (d <= kDragThreshold) {
        ReturnDraggedCustomer();
        return;
    }
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    if (!scene) {
        ReturnDraggedCustomer();
        return;
    }
    // The first refusing room under the pointer is only remembered; the search goes on, since
    // another room's rectangle may cover the same point and accept.
    boost::shared_ptr<THotelRoom> refused;
    for (const auto& entry : scene->GetVariables()) {
        const std::string& name = entry.first;
        if (!entry.second || name.size() < 9 || name.compare(0, 4, "Room") != 0 || name.compare(6, 3, "Def") != 0)
            continue;
        // Room digits that do not read make no room definition.
        if (!std::isdigit(static_cast<unsigned char>(name[4])) || !std::isdigit(static_cast<unsigned char>(name[5])))
            continue;
        const int number = (name[4] - '0') * 10 + (name[5] - '0');
        // During a shown tutorial step only the room named by the step can take the guest. Others
        // are skipped before the refusal test, so they show no refusal either.
        if (IsTutorialStepShown() && mTutorial->GetCurrentAction() != "CustomerTo" + name) continue;
        std::string clipName;
        entry.second->GetString("clip", clipName, std::string());
        const TClipPtr clip = scene->GetObject("_root." + clipName);
        if (!clip) break;
        int w = 0, h = 0;
        entry.second->GetInt("width", w, 0);
        entry.second->GetInt("height", h, 0);
        const Kelm::KelmVector2 p = clip->GetAbsolutePosition();
        // The clip's position is the top left corner and the edges count as inside: a clip at
        // (200, 300) with size 80 by 60 takes x 200 to 280 and y 300 to 360.
        if (!(p.x <= x && x <= p.x + w && p.y <= y && y <= p.y + h)) continue;
        const auto found = mRooms.find(number);
        if (found == mRooms.end() || !found->second) continue;
        const boost::shared_ptr<THotelRoom>& room = found->second;
        // Capacity is not compared again here; a room too small for the guest is recognised by the
        // do-not-disturb mark SignalRooms gave it.
        if (room->IsDoNotDisturb() || room->GetCustomer() || room->IsTrapDenyShown()) {
            if (!refused) refused = room;
            continue;
        }
        AcceptDrop(guest, room);
        return;
    }
    ReturnDraggedCustomer();
    // Dropped on a room that does not take it: the guest goes back to the
    // desk, and the room says why.
    if (refused) ShowDropRefused(refused);
}

// The clip leaves the drag layer and the rooms are calmed before the guest is placed. At that
// point the chosen room still has no customer, so its doors are told to close like those of the
// other free rooms.
void THotelImpl::AcceptDrop(const boost::shared_ptr<THotelCustomer>& guest, const boost::shared_ptr<THotelRoom>& room) {
    PutDraggedClipBack(guest);
    CalmRooms();
    PlaceCustomer(guest, room);
    guest->SetHeld(false);
    mDraggedCustomer.reset();

    // Shared by both bonuses, so flowers and a colour match show their points in one effect. The
    // points themselves are awarded even if no effect could be made.
    boost::shared_ptr<THotelPointEffect> effect;
    if (room->HasFlowers()) {
        effect = AddPointEffectAtRoom(room);
        if (const boost::shared_ptr<TPatience> patience = guest->GetPatience()) {
            patience->SetLevel(5);
            if (const boost::shared_ptr<TVisualRequest>& request = guest->GetRequest())
                request->SetWorkTime(request->GetWorkLeft());
            patience->ShowHalfIcon(false);
        }
        if (effect) effect->AddPointsWithKind(kHotelFlowersPoints, 14, kWhite);
        AwardPoints(kHotelFlowersPoints);
    }
    // Zero matches give no bonus, one shows plain points, and two or more show the points together
    // with the multiplier.
    const int matches = room->GetMultiplier();
    if (matches > 0) {
        const int points = HotelColourMatchPoints(matches);
        AwardPoints(points);
        PlayScreenSound("SOUND_QX_BONUS_COLOR_MATCH");
        room->PlayColorMatchParticle();
        if (!effect) effect = AddPointEffectAtRoom(room);
        if (effect) {
            if (matches > 1) effect->AddPointsWithMultiplier(points, matches, 10, kWhite);
            else effect->AddPointsWithKind(points, 10, kWhite);
        }
    }
    // Reached only by an accepted drop, so a guest sent back leaves the tutorial on the same step.
    if (mTutorial && mTutorial->IsActive() && !mTutorial->IsCurrentStepHidden()) {
        mTutorial->HideSteps();
        mTutorial->NextStep(TTutorial::TCompletion());
    }
}

// ---- Queueing a pressed object ----

void THotelImpl::QueueLuggageAction(const std::string& kind, const std::string& suffix,
                                    const boost::shared_ptr<TLuggage>& luggage,
                                    const boost::shared_ptr<Kelm::TGraphNode>& node) {
    const boost::shared_ptr<THotelCustomer> owner = luggage ? luggage->GetOwner() : boost::shared_ptr<THotelCustomer>();
    const boost::shared_ptr<TLuggageSlot> place = owner ? owner->GetLuggageStore() : boost::shared_ptr<TLuggageSlot>();
    // Missing luggage also ends here, since it leaves the place empty; the icon below is therefore
    // read only from existing luggage.
    if (!node || !place || !place->clip) return;
    const Kelm::KelmVector2 at = place->clip->GetAbsolutePosition();
    // Three quarters of the icon's width to the left of the store place: a place at x 400 with an
    // icon 40 wide gives 370.
    Kelm::KelmVector2 point(at.x - 0.75f * ImageWidth(luggage->GetIcon()), at.y);
    AddAction(kind + "At" + node->name + suffix, &point, boost::weak_ptr<TButton>());
}

void THotelImpl::QueueCharacterAction(const std::string& kind, const std::string& suffix,
                                      const boost::shared_ptr<TCharacter>& character,
                                      const boost::shared_ptr<Kelm::TGraphNode>& node) {
    if (!node || !character) return;
    // Half the hit width right of the node and the full hit height above it: a node at (500, 600)
    // with a 60 by 120 hit area gives (530, 480).
    Kelm::KelmVector2 point(node->x + 0.5f * character->GetHitWidth(), node->y - character->GetHitHeight());
    AddAction(kind + "At" + node->name + suffix, &point, boost::weak_ptr<TButton>());
}

// ---- Intruders and traps: their presses come with the intruders ----



