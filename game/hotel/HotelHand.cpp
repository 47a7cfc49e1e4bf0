// The hand actions that run when the player (or the servant) arrives: taking
// from the shelves, the trash, and ringing the servant.
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelLuggage.h"
#include "game/model/ConfigRecords.h"
#include "game/model/Item.h"
#include "game/model/Request.h"
#include "game/model/SceneText.h"

namespace {

const int32_t kKindIgorMess = 13;
const int32_t kKindIgorPool = 14;

}  // namespace

void THotelImpl::PickItem(int kind) {
    AdvanceTutorial();
    if (mPlayer && mPlayer->HasFreeSlot()) mPlayer->PickUpKind(kind);
    else RefuseForFullHands();
}

void THotelImpl::Trash(bool silent) {
    if (!silent) AdvanceTutorial();
    if (!mPlayer || !mPlayer->HasAnyItem()) {
        // Nothing to throw away: the empty tray says so.
        if (!silent) ClearActions(mActions, {TrayClip()});
        return;
    }
    TrashCats();
    // Luggage pieces go back to their guests' luggage.
    for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers) {
        const boost::shared_ptr<TLuggageSlot> place = guest->GetLuggageStore();
        const boost::shared_ptr<TLuggage>& luggage = guest->GetLuggage();
        if (!place || !luggage) continue;
        bool returned = false;
        for (int guard = luggage->GetPieceCount(); guard > 0 && luggage->CountCarried() > 0; --guard) {
            const boost::shared_ptr<TItem> piece = luggage->FirstCarried();
            if (!piece || !mPlayer->HasItem(piece)) break;
            mPlayer->RemoveItem(piece);
            luggage->ReturnItem(piece);
            returned = true;
        }
        if (returned && luggage->CountOpen() > 0) place->ShowLuggage();
    }
    mPlayer->TrashItems();
}

void THotelImpl::TakeLuggage(const boost::shared_ptr<TLuggage>& luggage) {
    AdvanceTutorial();
    const boost::shared_ptr<THotelCustomer> owner = luggage ? luggage->GetOwner() : boost::shared_ptr<THotelCustomer>();
    const boost::shared_ptr<TLuggageSlot> place = owner ? owner->GetLuggageStore() : boost::shared_ptr<TLuggageSlot>();
    const boost::shared_ptr<TItem> piece = place && luggage->CountAvailable() > 0 ? luggage->FirstAvailable()
                                                                                 : boost::shared_ptr<TItem>();
    if (mPlayer && !mPlayer->HasFreeSlot()) {
        RefuseForFullHands();
        return;
    }
    if (!mPlayer || !piece || mPlayer->HasItem(piece)) {
        // Nothing left to take there: the rack's place (or the whole rack, once
        // the guest has gone) blinks.
        TClipPtr rack = place ? place->clip : TClipPtr();
        if (!rack)
            if (const boost::shared_ptr<Kelm::Scene> scene = GetScene())
                rack = scene->GetRoot() ? scene->GetRoot()->FindChild("LuggageStore") : TClipPtr();
        ClearActions(mActions, {rack});
        return;
    }
    GivePlayerItem(piece);
    luggage->TakeItem(piece);
    if (luggage->CountAvailable() == 0) place->HideLuggage();
}

void THotelImpl::WakeSleepwalker(const boost::shared_ptr<THotelCustomer>& customer) {
    if (!customer) return;
    const boost::shared_ptr<TVisualRequest>& request = customer->GetRequest();
    if (request && request->GetConfig() && request->GetConfig()->kind == 24) customer->CatchSleepwalker();
    else ClearActions(mActions, {customer->GetClip()});  // awake again: the guest blinks
}

void THotelImpl::RingServant(const std::string& name, const boost::shared_ptr<Kelm::TGraphNode>& node,
                             const boost::shared_ptr<TRequest>& request, const boost::function<void()>& done) {
    for (const TActionPtr& queued : *mServantActions)
        if (queued->mName == name) {
            // The servant is on the way for it already: the servant blinks.
            const boost::shared_ptr<TCharacter> servant = GetServant();
            ClearActions(mActions, {servant ? servant->GetClip() : TClipPtr()});
            return;
        }
    const boost::function<void()> handler = [this, request, done]() {
        ServantWork(request);
        if (done) done();
    };
    const TActionPtr action(new TAction);
    action->mName = name;
    const TActionQueue queue = mServantActions;
    // The queue holds its actions: the completion holds the queue weakly.
    const boost::weak_ptr<std::deque<TActionPtr> > weakQueue = queue;
    const boost::function<void()> completion = [this, weakQueue, handler]() {
        if (const TActionQueue q = weakQueue.lock()) FinishAction(q, handler);
    };
    const boost::weak_ptr<TCharacter> servant = GetServant();
    action->mStart = [servant, node, completion]() {
        if (const boost::shared_ptr<TCharacter> s = servant.lock()) s->WalkToNode(node, completion);
    };
    // The call is queued once the ring gesture has played (at once when a
    // clear cuts the gesture short).
    const boost::function<void()> enqueue = [this, queue, action]() {
        queue->push_back(action);
        LayoutActionIcons(queue);
    };
    if (mPlayer) {
        mPlayer->SetAction(kActionRing, 0);
        mPlayer->PlayActionOnce(kActionIdle, enqueue);
    } else {
        enqueue();
    }
    PlayScreenSound("SOUND_QX_ACTION_RING_IGOR");
}

void THotelImpl::ServantWork(const boost::shared_ptr<TRequest>& request) {
    const boost::shared_ptr<TCharacter> servant = GetServant();
    const int kind = request && request->GetConfig() ? request->GetConfig()->kind : -1;
    const int32_t action = kind == kKindIgorPool ? kActionWash : kind == kKindIgorMess ? kActionClean : kActionGetOut;
    if (!servant) return;
    servant->SetAction(action, 0);
    servant->PlayActionOnce(kActionIdle, [this, request]() { CompleteServantTarget(request); });
}

void THotelImpl::CompleteServantTarget(const boost::shared_ptr<TRequest>& request) {
    if (request) request->Complete();
}
