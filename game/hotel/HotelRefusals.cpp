// What a refusal shows a person: the player's "Deny" gesture, the clearing
// sound, and what says why blinking where it is drawn (the tray and the trash
// for full hands, a sleeping guest's marks, a room's sign or the laundry at
// its door for a guest it does not take); and the trash blinking when the tray
// holds something no shown wish asks for any more.
#include <set>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/RectRenderable.h"
#include "engine/scene/TextRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelDoor.h"
#include "game/hotel/HotelPlayer.h"
#include "game/hotel/HotelRoom.h"
#include "game/hotel/HotelTrap.h"
#include "game/hotel/HotelIntruder.h"
#include "game/model/HotelKinds.h"
#include "game/model/Request.h"
#include "game/model/SceneText.h"

namespace {

const char kClearSound[] = "SOUND_QX_EVENT_CLEAR_ACTIONS";
// A flashed clip goes out and back this many times, each time this long out
// and as long back: two seconds in all, long enough for a person to look from
// the crossed-out errand to what says why.
const int kFlashBlinks = 8;
const float kFlashHalf = 0.125f;
const float kGlowSize = 52.0f;    // the glow over a spot that draws nothing itself
const char kGlowName[] = "RefusalGlow";

// Whether the clip or a clip below it draws a picture, a text or a shape.
bool DrawsSomething(const boost::shared_ptr<Kelm::Clip>& clip) {
    const Kelm::TClipContent* content = clip->GetContent().get();
    if (dynamic_cast<const Kelm::TImageExRenderable*>(content) || dynamic_cast<const Kelm::TRenderableString*>(content) ||
        dynamic_cast<const Kelm::TRectRenderable*>(content))
        return true;
    for (const boost::shared_ptr<Kelm::Clip>& child : clip->GetChildren())
        if (DrawsSomething(child)) return true;
    return false;
}

// The shelves' things a bubble asks for, by their kinds' names; a gift is left
// out: it also decorates a free room, so it is never without a use.
const std::vector<int>& AskedShelfKinds() {
    static const std::vector<int> kinds = [] {
        std::vector<int> found;
        for (const char* name : {"Potion", "Drink", "Food", "Book", "Perfume", "Charm"}) {
            int kind = -1;
            if (FindHotelKind(name, kind)) found.push_back(kind);
        }
        return found;
    }();
    return kinds;
}

// Drawn: the clip and every clip above it shown.
bool RefusalSpotDrawn(boost::shared_ptr<Kelm::Clip> clip) {
    for (; clip; clip = clip->GetParent())
        if (!clip->IsVisible()) return false;
    return true;
}

}  // namespace

void THotelImpl::SignalRefusal(const std::vector<TClipPtr>& reasons, bool gesture) {
    if (gesture && mPlayer) {
        mPlayer->SetAction(kActionDeny, 0);
        mPlayer->PlayActionOnce(kActionIdle, TCharacter::TAction());
    }
    PlayScreenSound(kClearSound);
    for (const TClipPtr& reason : reasons) FlashClip(reason);
}

void THotelImpl::FlashClip(const TClipPtr& spot) {
    if (!spot || !mCommands) return;
    // A spot that draws nothing itself (the trash is part of the hotel's
    // picture) blinks a glow laid over it, taken away after the blink.
    TClipPtr clip = spot;
    const bool glow = spot->FindChild(kGlowName) || !DrawsSomething(spot);
    if (glow) {
        clip = spot->FindChild(kGlowName);
        if (!clip) {
            const boost::shared_ptr<Kelm::TRectRenderable> light(new Kelm::TRectRenderable(kGlowSize, kGlowSize));
            light->SetBaseColor(Kelm::Color(255, 236, 140, 170));
            clip = spot->AddChild(light, kGlowName);
            if (!clip) return;
            clip->SetPosition(0.0f, -kGlowSize / 2.0f);
        }
    }
    // Faded, not hidden: the game reads the visibility of its signs (a room
    // with its trap sign up takes no guest), and a blink must not change it.
    // A blink over a blink ends in the colour the first one found.
    TFlash& flash = mFlashes[clip];
    if (flash.runs++ == 0) flash.rest = clip->GetOwnColor();
    for (int i = 0; i < 2 * kFlashBlinks; ++i) {
        const bool back = i % 2 == 1;  // out first, back last
        const bool last = i == 2 * kFlashBlinks - 1;
        mCommands->AddCommand(
            [this, clip, back, last, glow]() {
                const auto found = mFlashes.find(clip);
                if (found == mFlashes.end()) return;
                Kelm::Color colour = found->second.rest;
                if (!back) colour.mAlpha = 0;
                clip->SetColor(colour);
                if (!last || --found->second.runs != 0) return;
                mFlashes.erase(found);
                if (glow)
                    if (const TClipPtr parent = clip->GetParent()) parent->RemoveChildClip(clip);
            },
            0.0f, kFlashHalf * static_cast<float>(i));
    }
}

THotelImpl::TClipPtr THotelImpl::TrashClip() const {
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    const boost::shared_ptr<Kelm::sVar> trash = scene ? scene->GetVariable("TrashDef") : boost::shared_ptr<Kelm::sVar>();
    std::string path;
    if (trash) trash->GetString("clip", path, std::string());
    return path.empty() ? TClipPtr() : scene->GetObject("_root." + path);
}

THotelImpl::TClipPtr THotelImpl::TrayClip() const {
    return mPlayer && mPlayer->GetClip() ? mPlayer->GetClip()->FindChild("Inventory") : TClipPtr();
}

void THotelImpl::RefuseForFullHands() {
    // What says "your hands are full": the tray over the porter's head, and the
    // trash, where a tray of things no bubble asks for any more is emptied.
    ClearActions(mActions, {TrayClip(), TrashClip()});
}

std::vector<THotelImpl::TClipPtr> THotelImpl::RoomRefusalReasons(const boost::shared_ptr<THotelRoom>& room,
                                                                  const boost::shared_ptr<THotelCustomer>& guest,
                                                                  bool asked, bool tray) const {
    std::vector<TClipPtr> reasons;
    if (!room) return reasons;
    const TClipPtr bubble = room->GetRequestClip();
    const TClipPtr zzz = room->GetZzzParticleClip();
    if (!asked && guest && guest->IsSleeping() && zzz && zzz->IsVisible()) {
        // Asleep, asking for nothing yet.
        reasons.push_back(zzz);
    } else if (guest && bubble && RefusalSpotDrawn(bubble)) {
        // What the guest asks for now: a wish the tray lacks, or the bubble
        // that took the place of the one the errand was for.
        reasons.push_back(bubble);
    } else if (const TClipPtr door = RoomDoorClip(room)) {
        // Nobody there (the guest left) or nothing shown: the room's door.
        reasons.push_back(door);
    }
    if (tray) reasons.push_back(TrayClip());
    return reasons;
}

THotelImpl::TClipPtr THotelImpl::RoomDoorClip(const boost::shared_ptr<THotelRoom>& room) const {
    const TClipPtr clip = room ? room->GetClip() : TClipPtr();
    const TClipPtr door = clip ? clip->FindChild("Image") : TClipPtr();
    return door ? door : clip;
}

void THotelImpl::EndErrandUndone(const std::vector<TClipPtr>& reasons) {
    // Nothing left to do there: the errand is shown refused and why, but the
    // ones behind it go on.
    if (mArrivedIcon) {
        ShowRefusedIcon(mArrivedIcon, true);
        mArrivedIcon.reset();
    }
    for (const TClipPtr& reason : reasons) FlashClip(reason);
}

void THotelImpl::NoticeUnwantedHand() {
    if (!mPlayer) return;
    // The shelf things a bubble asks for that the tray holds. Most frames the
    // tray holds none, and the guests are not looked at.
    std::set<int> unwanted;
    for (const int kind : AskedShelfKinds())
        if (mPlayer->HasKind(kind)) unwanted.insert(kind);
    for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers) {
        if (unwanted.empty()) break;
        if (guest && guest->GetClip())
            if (const boost::shared_ptr<TRequest> request = FindActiveRequest(guest->GetClip()->GetName()))
                unwanted.erase(HotelRequestKind(request));
    }
    bool fresh = false;
    for (const int kind : unwanted) fresh = fresh || !mUnwantedKinds.count(kind);
    mUnwantedKinds.swap(unwanted);
    if (fresh) FlashClip(TrashClip());
}

void THotelImpl::ShowDropRefused(const boost::shared_ptr<THotelRoom>& room) {
    if (!room) return;
    std::vector<TClipPtr> reasons;
    const boost::shared_ptr<THotelCustomer> occupant = boost::dynamic_pointer_cast<THotelCustomer>(room->GetCustomer());
    if (room->IsTrapDenyShown()) {
        // The sign, and the trap on its floor that puts it up: a click there
        // sends for the servant.
        reasons.push_back(room->GetTrapDenyClip());
        const std::string floor = room->GetNode() ? room->GetNode()->name.substr(0, 7) : std::string();
        for (const boost::shared_ptr<THotelTrap>& trap : mTraps)
            if (trap && trap->GetClip() && IntruderFloorOfNode(trap->GetNode()) == floor) reasons.push_back(trap->GetClip());
    } else if (occupant && room->GetItemClip() &&
               (occupant->GetState() == EGuestState::HAPPY || occupant->GetState() == EGuestState::UNHAPPY)) {
        // The room is its last guest's until the laundry at its door is taken.
        reasons.push_back(room->GetItemClip());
    } else if (occupant) {
        if (const boost::shared_ptr<THotelDoor> door =
                boost::dynamic_pointer_cast<THotelDoor>(room->FindDoor(room->GetClip() ? room->GetClip()->GetName() : std::string())))
            reasons.push_back(door->GetDnd());
    }
    if (!occupant && (reasons.empty() || !reasons.front())) {
        // Too small for the guest: its do-not-disturb sign stays up while it blinks.
        room->SetDoNotDisturb(true);
        reasons.assign(1, room->GetSignDndClip());
        if (mCommands) {
            const boost::weak_ptr<THotelRoom> weak = room;
            mCommands->AddCommand(
                [this, weak]() {
                    const boost::shared_ptr<THotelRoom> r = weak.lock();
                    if (r && !mDraggedCustomer) r->SetDoNotDisturb(false);
                },
                0.0f, 2.0f * kFlashHalf * static_cast<float>(kFlashBlinks));
        }
    }
    // The player shakes its head only when standing still: a gesture would
    // break off a walk.
    const bool idle = mPlayer && !mPlayer->IsMoving() && mPlayer->GetAction() == kActionIdle;
    SignalRefusal(reasons, idle);
}
