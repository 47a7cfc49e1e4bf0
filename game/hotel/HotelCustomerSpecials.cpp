// The special guests and what annoys guests: floor notices and annoyances,
// traps, the granny, the Frankenstein's corridor block, the invisible guest's
// flash, sleepwalking, combing.
#include <algorithm>

#include "engine/core/GameRand.h"
#include "engine/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelRoom.h"
#include "game/model/GameBase.h"
#include "game/model/ImageAnimation.h"
#include "game/model/Request.h"

namespace {

// Shared by the flasher at its victim's door, the sleepwalker on its round and the moment it is
// caught.
const int kSpecialAction = 13;

// The annoyance a listener gets from an annoying request.
int AnnoyanceOf(int kind) { return kind == 16 ? 17 : kind == 19 ? 20 : 21; }

// The list must not be empty, since its size is the divisor; callers check that first. The cast to
// an unsigned type comes before the remainder, so even a negative random number gives a valid
// index. The result refers into the list, which has to outlive its use.
template <class T>
const T& Pick(const std::vector<T>& list) {
    return list[static_cast<size_t>(Kelm::GameRand()) % list.size()];
}

}  // namespace

// A guest in its room or just outside can always be disturbed. One with an open request can be
// too, unless the request is of kind 13, 14, 16 or 23; in other states it cannot. Leaving out 23
// keeps TryFlash from choosing a guest that is already being flashed.
bool THotelCustomer::IsDisturbable() const {
    if (miState == EGuestState::IN_ROOM || miState == EGuestState::OUTSIDE) return true;
    if (miState != EGuestState::REQUEST || !mRequest) return false;
    const int kind = HotelRequestKind(mRequest);
    return kind != 16 && kind != 23 && kind != 13 && kind != 14;
}

// For a devil any request annoys, whatever its kind. A null request gives kind -1 and is refused
// by the first test, even for a devil.
bool THotelCustomer::IsAnnoying(const boost::shared_ptr<TRequest>& request) const {
    const int kind = HotelRequestKind(request);
    return request && (mbDevil || kind == 16 || kind == 19);
}

// The floor is that of this guest's room, not of the spot where it stands, so a guest without a
// room gets an empty list. The list holds shared pointers, which keeps the guests alive while a
// caller loops over them.
std::vector<THotelCustomer::TPtr> THotelCustomer::GuestsOnMyFloor() const {
    std::vector<TPtr> guests;
    const boost::shared_ptr<THotelRoom> room = GetRoom();
    const boost::shared_ptr<THotelImpl> hotel = GetHotel();
    if (!room || !hotel) return guests;
    for (const boost::shared_ptr<TCharacter>& character : hotel->GetCharactersOnFloor(room->GetFloor())) {
        const TPtr guest = boost::dynamic_pointer_cast<THotelCustomer>(character);
        if (guest && guest.get() != this) guests.push_back(guest);
    }
    return guests;
}

// The started flag reaches only the hotel. The neighbours get the same call at both ends and tell
// them apart by request->IsOver(), so the request must already be over when its end is announced.
void THotelCustomer::NoticeFloor(const TRequestPtr& request, bool started) {
    if (mbNoFloorNotice || !request || !GetRoom()) return;
    const TPtr self = LockGuest();
    if (const boost::shared_ptr<THotelImpl> hotel = GetHotel()) {
        if (started) hotel->AnnoyanceStarted(self, request);
        else hotel->AnnoyanceEnded(self, request);
    }
    for (const TPtr& other : GuestsOnMyFloor()) other->NoticeAnnoyer(request);
}

// Repeating a call does no harm: an open request that is already listed is not added twice, and an
// ended one that is not listed changes nothing. When a listed one ends, one matching annoyance is
// taken away, looked for first in the second bubble, then as the current request, then in the
// queue. For example, the end of a request of kind 19 removes one of kind 20.
void THotelCustomer::NoticeAnnoyer(const TRequestPtr& request) {
    if (!request) return;
    auto it = std::find_if(mAnnoyers.begin(), mAnnoyers.end(),
                           [&](const boost::weak_ptr<TVisualRequest>& w) { return w.lock() == request; });
    const bool present = it != mAnnoyers.end();
    if (!request->IsOver() && !present) {
        mAnnoyers.push_back(request);
    } else if (request->IsOver() && present) {
        mAnnoyers.erase(it);
        const int kind = AnnoyanceOf(HotelRequestKind(request));
        if (mAnnoyRequest && HotelRequestKind(mAnnoyRequest) == kind) {
            // The local copy keeps the annoyance alive through its own dismissal, because
            // OnAnnoyanceOver resets mAnnoyRequest.
            const TRequestPtr annoyance = mAnnoyRequest;
            annoyance->Dismiss();
        } else if (mRequest && HotelRequestKind(mRequest) == kind) {
            // Both flags are cleared so that this dismissal takes its full course: with
            // mbDismissing set, ShowNextRequest would return at once and the guest would not go on
            // to its next request.
            mbNoFloorNotice = mbDismissing = false;
            const TRequestPtr current = mRequest;
            current->Dismiss();
        } else {
            RemovePending(kind, false);
        }
    }
    UpdateRequestSpeed();
}

// The annoyance runs beside mRequest, not in its place, so it is wired here and not through
// CreateRequest. While it is open, UpdateRequestSpeed runs the guest's own request at 2.0 instead
// of 1.0. It has no expiry handler, so it takes no patience level itself. The callbacks hold the
// guest weakly: the guest owns the request through mAnnoyRequest, and a strong pointer back would
// keep both alive for ever.
void THotelCustomer::StartAnnoyance(int kind) {
    const TPtr self = LockGuest();
    const TRequestPtr annoyance = MakeHotelRequest(self, kind, 0.0f, boost::shared_ptr<TItem>());
    if (!annoyance) return;
    const boost::weak_ptr<THotelCustomer> weak = self;
    annoyance->SetOnActivated([weak](const boost::shared_ptr<TRequest>&) {
        if (const TPtr guest = weak.lock()) guest->UpdateRequestSpeed();
    });
    const TRequest::TEvent over = [weak](const boost::shared_ptr<TRequest>& r) {
        if (const TPtr guest = weak.lock()) guest->OnAnnoyanceOver(r);
    };
    annoyance->SetOnHandled(over);
    annoyance->SetOnDismissed(over);
    annoyance->SetShowOnActivation(true);
    annoyance->SetHideOnFinish(true);
    annoyance->SetPatience(0.0f);
    mAnnoyRequest = annoyance;
    if (const boost::shared_ptr<THotelRoom> room = GetRoom()) room->ShowSecondRequest(annoyance);
}

// An annoyance lasts as long as its cause. The end of an annoying request is
// told only to the guests standing on its floor at that moment, so a guest on
// its way up (in the lift, or still at the desk) kept its annoyer and the
// bubble it raised: a note nothing answers once the singer is gone. Annoyers
// that are over or gone are forgotten here, and what no annoyer still causes ends.
void THotelCustomer::ForgetEndedAnnoyers() {
    // Ended annoyers are only collected in the loop. NoticeAnnoyer erases from mAnnoyers, which
    // must not happen while the loop's iterator is in use.
    std::vector<TRequestPtr> ended;
    bool vantro = false, granny = false, devil = false;
    for (auto it = mAnnoyers.begin(); it != mAnnoyers.end();) {
        const TRequestPtr annoyer = it->lock();
        if (!annoyer) {
            it = mAnnoyers.erase(it);
            continue;
        }
        if (annoyer->IsOver()) {
            ended.push_back(annoyer);
        } else {
            const int kind = HotelRequestKind(annoyer);
            const TPtr owner = boost::dynamic_pointer_cast<THotelCustomer>(annoyer->GetSource());
            vantro = vantro || kind == 19;
            granny = granny || kind == 16;
            // This cause goes by the owner, not the kind, so a devil's request of kind 16 counts
            // both as granny and as devil.
            devil = devil || (owner && owner->IsDevil());
        }
        ++it;
    }
    for (const TRequestPtr& annoyer : ended) NoticeAnnoyer(annoyer);
    // Kind 20 is sought in the queue and as the current request, while 17 and 21 are sought only
    // in the second bubble. Each stays as long as one open annoyer still causes it.
    if (!vantro) {
        RemovePending(20, true);
        if (mRequest && HotelRequestKind(mRequest) == 20 && !mRequest->IsOver()) {
            mbNoFloorNotice = mbDismissing = false;
            const TRequestPtr current = mRequest;
            current->Dismiss();
        }
    }
    if (mAnnoyRequest && !mAnnoyRequest->IsOver()) {
        const int kind = HotelRequestKind(mAnnoyRequest);
        if ((kind == 17 && !granny) || (kind == 21 && !devil)) {
            const TRequestPtr annoyance = mAnnoyRequest;
            annoyance->Dismiss();
        }
    }
}

// Handling and dismissal both end here. The pointer is reset only if it still names this request,
// so a newer annoyance is kept. The speed is worked out again after the reset, when the annoyance
// no longer counts.
void THotelCustomer::OnAnnoyanceOver(const boost::shared_ptr<TRequest>& r) {
    UpdateRequestSpeed();
    if (const boost::shared_ptr<THotelRoom> room = GetRoom()) room->RemoveSecondRequest(r);
    if (mAnnoyRequest == r) mAnnoyRequest.reset();
    UpdateRequestSpeed();
}

// With all unset, only the match nearest the front goes. From a queue of kinds 20, 5, 20, removing
// kind 20 leaves 5, 20, or just 5 when all is set.
void THotelCustomer::RemovePending(int kind, bool all) {
    for (auto it = mPendingRequests.begin(); it != mPendingRequests.end();) {
        if (it->kind != kind) {
            ++it;
            continue;
        }
        it = mPendingRequests.erase(it);
        if (!all) return;
    }
}

// ---- Traps and the granny ----

void THotelCustomer::AddTrap(const boost::shared_ptr<THotelTrap>& trap) {
    // A trap is listed once however often it is added, so the list is empty as soon as each
    // distinct trap has been removed.
    if (trap && std::find(mTraps.begin(), mTraps.end(), trap) == mTraps.end()) mTraps.push_back(trap);
}

// An open trap request is finished only with the last trap: with two traps the first removal
// leaves it open and the second handles it. It is handled, not dismissed, so OnRequestOver counts
// it as served and can raise the patience level. If another request is open, each removal takes
// one waiting trap request out of the queue.
void THotelCustomer::RemoveTrap(const boost::shared_ptr<THotelTrap>& trap) {
    mTraps.remove(trap);
    if (mRequest && HotelRequestKind(mRequest) == 12) {
        if (mTraps.empty()) {
            const TRequestPtr current = mRequest;
            current->Handle();
        }
    } else {
        RemovePending(12, false);
    }
}

void THotelCustomer::OnGrannyArrived() {
    AddUrgentRequest(16, 0.5f);
    UpdateRequestSpeed();
}

// The queue is cleared first, because the dismissal below makes the guest take its next request,
// which must not be another of kind 16.
void THotelCustomer::OnGrannyLeft() {
    RemovePending(16, true);
    UpdateRequestSpeed();
    if (mRequest && HotelRequestKind(mRequest) == 16) {
        const TRequestPtr current = mRequest;
        current->Dismiss();
    }
}

// ---- The Frankenstein ----

bool THotelCustomer::NodeFilter(const boost::shared_ptr<TCharacter>& /*who*/, const TNodePtr& /*from*/,
                                const TNodePtr& /*reached*/, const TNodePtr& next) {
    const boost::shared_ptr<THotelImpl> hotel = GetHotel();
    const TPtr frankenstein = hotel && next ? hotel->FindFrankensteinAt(next) : TPtr();
    // Once mPartner is set, later nodes pass straight through, so the Frankenstein is told once
    // per meeting and not at each step. The result is true either way; it is Halt that stops the
    // guest. With mPartner set, OnPatienceExpired also takes patience from a guest that is still
    // walking.
    if (!frankenstein || frankenstein.get() == this || mPartner) return true;
    mPartner = frankenstein;
    frankenstein->NotifyPassBy(LockGuest());
    Halt();
    return true;
}

// An unhappy guest lowers the count and any other raises it; OnRequestOver sets it back to zero.
// The animation is chosen again after each change.
void THotelCustomer::NotifyPassBy(const TPtr& guest) {
    if (!mbFrankenstein) {
        logCharacterEvent(3, "WFT? I'm not a frankenstein. I'm not interested in "
                             "NotitySomeClientWantToPassByMeWhenIAmFrankenstein");
        return;
    }
    if (guest && guest->GetState() == EGuestState::UNHAPPY) --miSpecialCount;
    else ++miSpecialCount;
    SetAnimationForState(miState);
}

// ---- The invisible guest's flash ----

bool THotelCustomer::TryFlash(const TRequestPtr& request) {
    // True means the flash has taken over and the caller must leave the request alone; false
    // leaves the request untouched, as every check comes before the first change. While mbFlashing
    // is set, the request put back below cannot start a second flash.
    if (mbFlashing || !request) return false;
    const std::vector<TPtr> floor = GuestsOnMyFloor();
    // Only one flasher at a time is out on a floor.
    for (const TPtr& other : floor)
        if (other->IsInvisible() && other->GetState() == EGuestState::SPECIAL) return false;
    TPtr victim;
    for (const TPtr& other : floor) {
        if (!other->IsInvisible() && other->GetState() == EGuestState::REQUEST && other->IsDisturbable()) {
            victim = other;
            break;
        }
    }
    const boost::shared_ptr<THotelRoom> room = victim ? victim->GetRoom() : boost::shared_ptr<THotelRoom>();
    if (!room || !room->GetClip()) return false;
    // A victim's room without a flasher's place: no flash, the request stays.
    const std::vector<TNodePtr> nodes = FindNodesById(room->GetClip()->GetName() + "FlasherDef");
    if (nodes.empty()) return false;
    // The request is put back before it is dismissed, to be asked again after the flash.
    TRequestConfig again;
    again.kind = HotelRequestKind(request);
    again.time = 5.0f;
    again.chance = 1.0f;
    mPendingRequests.push_front(again);
    // The floor has not yet been told of this request, as OnRequestActivated tries the flash
    // first, so its end must not be announced either. The silent dismissal also keeps
    // ShowNextRequest from taking the copy just queued.
    mbNoFloorNotice = true;
    DismissSilently(request);
    mbNoFloorNotice = false;
    mbFlashing = true;
    LeaveRoom(TAction());
    SetState(EGuestState::SPECIAL);
    const boost::weak_ptr<THotelCustomer> weak = LockGuest();
    const boost::weak_ptr<THotelCustomer> weakVictim = victim;
    WalkToNode(Pick(nodes), [weak, weakVictim]() {
        if (const TPtr guest = weak.lock()) guest->FlashArrived(weakVictim.lock());
    });
    return true;
}

void THotelCustomer::FlashArrived(const TPtr& victim) {
    // The walk takes time, so the victim may have gone or been served meanwhile; the flasher then
    // goes home without flashing.
    if (!victim || victim->GetState() != EGuestState::REQUEST) {
        ReturnFromFlash();
        return;
    }
    victim->AddUrgentRequest(23, 0.0f);
    // Set only after the urgent request is in place. Adding it dismisses the victim's old request,
    // and OnRequestOver sends whoever is in mTarget home, which would end the flash before it
    // began. When the request of kind 23 is over, the same code sends the flasher back.
    victim->mTarget = LockGuest();
    SetAction(kSpecialAction, 0);
    PlaySound("SOUND_QX_ACTION_FLASHER");
    if (GetClip()) ResetImagesRecursive(GetClip(), false);
}

// Reached when the flash fails on arrival and when the victim's request is over. Once inside, the
// guest takes the next request from its queue, normally the one TryFlash put back, but only if
// none is open, since a new request would replace it.
void THotelCustomer::ReturnFromFlash() {
    const boost::shared_ptr<THotelRoom> room = GetRoom();
    const std::string name = (room && room->GetClip() ? room->GetClip()->GetName() : std::string()) + "Def";
    const std::vector<TNodePtr> nodes = FindNodesById(name);
    if (nodes.empty()) {
        logCharacterEvent(3, "Missing room definition '%s'.", name.c_str());
        return;
    }
    const boost::weak_ptr<THotelCustomer> weak = LockGuest();
    WalkToNode(Pick(nodes), [weak]() {
        if (const TPtr guest = weak.lock()) guest->EnterRoom([weak]() {
                if (const TPtr guest = weak.lock())
                    if (!guest->mRequest || guest->mRequest->IsOver()) guest->ShowNextRequest();
            });
    });
}

// ---- Sleepwalking and combing ----

bool THotelCustomer::StartSleepwalk(const TRequestPtr& request) {
    mSleepwalkNodes.clear();
    const boost::shared_ptr<THotelRoom> room = GetRoom();
    const boost::shared_ptr<IGame> game = GetGame();
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>();
    const boost::shared_ptr<Kelm::Scene> scene = screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
    if (room && scene) {
        // For floor 3 this is "Floor03Sleepwalk", exactly 16 characters, so a node named
        // "Floor03Sleepwalk2" matches in the comparison below.
        const std::string prefix = Kelm::FormatString("Floor%02dSleepwalk", room->GetFloor()).substr(0, 16);
        for (const boost::shared_ptr<Kelm::NavigationGraph>& graph : scene->GetGraphs()) {
            if (!graph) continue;
            for (const TNodePtr& node : graph->GetNodes())
                if ((node->groupMask & scene->GetWalkMask()) != 0 && node->name.compare(0, 16, prefix) == 0 &&
                    node != GetCurrentNode())
                    mSleepwalkNodes.push_back(node);
        }
    }
    // The node the guest stands at was left out, so these are two places to wander between.
    if (mSleepwalkNodes.size() >= 2) return true;
    logCharacterEvent(2, "Cannot sleepwalk - nodes not found on my floor.");
    // As in TryFlash, the floor was never told of this request and hears nothing of its end. The
    // dismissal is not silent, though, so the guest moves on to its next request.
    mbNoFloorNotice = true;
    if (request) request->Dismiss();
    mbNoFloorNotice = false;
    return false;
}

void THotelCustomer::ShowSleepwalk() {
    LeaveRoom(TAction());
    ShowIndicator(false);
    // The state has to be set before SleepwalkStep, which does nothing unless the guest is
    // SERVING.
    SetState(EGuestState::SERVING);
    SetAction(kSpecialAction, 0);
    if (const boost::shared_ptr<THotelRoom> room = GetRoom()) PutAtNode(room->GetDefinitionNode());
    BuildHitMap();
    SleepwalkStep();
}

// Each arrival calls this again, so the walk goes on until the first test fails: when the state
// changes or the current request is no longer of kind 24. A missing request has kind -1 and ends
// it too.
void THotelCustomer::SleepwalkStep() {
    if (miState != EGuestState::SERVING || HotelRequestKind(mRequest) != 24 || mSleepwalkNodes.empty()) return;
    const boost::weak_ptr<THotelCustomer> weak = LockGuest();
    WalkToNode(Pick(mSleepwalkNodes), [weak]() {
        if (const TPtr guest = weak.lock()) guest->SleepwalkStep();
    });
}

void THotelCustomer::CatchSleepwalker() {
    if (miState != EGuestState::SERVING || HotelRequestKind(mRequest) != 24) {
        logCharacterEvent(3, "NotitySleepwalkerCatched - but Im awake!");
        return;
    }
    // Stopping forgets where the guest stands, and without a node it could
    // never walk back to its room: it stays at whichever node of its way
    // (the one left or the one ahead) lies nearer.
    TNodePtr at = GetCurrentNode();
    const TNodePtr ahead = IsMoving() ? GetNextNode() : TNodePtr();
    if (ahead && GetClip()) {
        const Kelm::KelmVector2 p = GetClip()->GetAbsolutePosition();
        // Squared distances are enough for comparing. With nodes at x = 0 and x = 100 and the
        // guest at x = 70, they are 4900 and 900, so it stays at the node ahead; on a tie it keeps
        // the one it left.
        const auto far = [&p](const TNodePtr& n) { return (n->x - p.x) * (n->x - p.x) + (n->y - p.y) * (n->y - p.y); };
        if (!at || far(ahead) < far(at)) at = ahead;
    }
    Stop();
    if (at) PlaceAtNode(at);
    // Silent, so that the next request waits until the guest is back in its room, where the last
    // callback below asks for it. As the request was not handled, OnRequestOver leaves the state
    // at SERVING.
    DismissSilently(mRequest);
    SetAction(kSpecialAction, 0);
    const boost::weak_ptr<THotelCustomer> weak = LockGuest();
    PlayClipOnce(GetCurrentAnimation(), [weak]() {
        const TPtr guest = weak.lock();
        const boost::shared_ptr<THotelRoom> room = guest ? guest->GetRoom() : boost::shared_ptr<THotelRoom>();
        if (!room) return;
        guest->WalkToNode(room->GetDefinitionNode(), [weak]() {
            if (const TPtr guest = weak.lock()) guest->EnterRoom([weak]() {
                    if (const TPtr guest = weak.lock())
                        if (!guest->mRequest || guest->mRequest->IsOver()) guest->ShowNextRequest();
                });
        });
    });
}

// This only starts the combing; the request stays open and done runs from the clip. Once the
// request is handled, OnRequestOver takes the guest from SERVING to OUTSIDE and on into its room.
void THotelCustomer::Comb(const TAction& done) {
    if (miState != EGuestState::REQUEST) {
        logCharacterEvent(3, "Not in state REQUEST?|!!");
        return;
    }
    if (HotelRequestKind(mRequest) != 22) {
        // Combing something else would leave the guest being served for ever:
        // it stays at its door and the callback is dropped.
        logCharacterEvent(3, "Not requesting Combing|!!");
        return;
    }
    SetState(EGuestState::SERVING);
    if (GetClip()) ResetImagesRecursive(GetClip(), false);
    PlayClipOnce(GetCurrentAnimation(), done);
}
