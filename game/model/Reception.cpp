/*
 * Builds a reception's queue of places from the scene's first navigation graph and moves customers
 * through it. Load collects and sorts the places, and their order in mSlots is the queue order
 * that the other methods rely on. TakeFreeSlot seats a customer through AssignCustomer, which also
 * gives the place the function that frees it again. MoveQueueForward uses the same pair of steps,
 * assign and release, to close gaps. Places hold their customers weakly, so a destroyed customer
 * frees its place even if the release function never ran.
 */
#include "game/model/Reception.h"

#include <algorithm>
#include <cctype>

#include "engine/core/StringUtils.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/model/Customer.h"
#include "game/model/GameBase.h"
#include "game/model/IGame.h"

boost::shared_ptr<TReception> TReception::Create(int32_t index, const boost::shared_ptr<IGame>& game) {
    const boost::shared_ptr<TReception> reception(new TReception);
    if (!reception->Load(reception, index, game)) return boost::shared_ptr<TReception>();
    return reception;
}

TReception::~TReception() { mSlots.clear(); }

bool TReception::Load(const boost::shared_ptr<TReception>& self, int32_t index, const boost::shared_ptr<IGame>& game) {
    mSelf = self;
    mGame = game;
    mIndex = index;
    mSlots.clear();
    const std::string prefix = Kelm::FormatString("Reception%02d", index);
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>();
    const boost::shared_ptr<Kelm::Scene> scene = screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
    if (!scene || scene->GetGraphs().empty() || !scene->GetGraphs().front()) return false;
    const boost::shared_ptr<Kelm::NavigationGraph> graph = scene->GetGraphs().front();
    const int mask = scene->GetWalkMask();
    for (const boost::shared_ptr<Kelm::TGraphNode>& node : graph->GetNodes()) {
        if (!node) continue;
        const std::string& name = node->name;
        // For index 1 the prefix is "Reception01", 11 characters, so a place's name has exactly
        // 17. The four characters after the prefix are not checked. The length test also keeps out
        // the wait nodes, whose names are four characters longer.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if ((node->groupMask & mask) == 0) continue;
        // A place number that does not read: the node is no place.
        const char tens = name[name.size() - 2], ones = name[name.size() - 1];
        if (!std::isdigit(static_cast<unsigned char>(tens)) || !std::isdigit(static_cast<unsigned char>(ones))) continue;
        const TSlotPtr slot(new TReceptionSlot);
        slot->number = (tens - '0') * 10 + (ones - '0');
        slot->node = node;
        slot->reception = self;
        const Kelm::TGraphNodeList waits = graph->FindNodesByName(name + "Wait", mask);
        // Without a wait node of its own the place serves as one, so waitNode is never left unset
        // by a missing node.
        slot->waitNode = waits.empty() ? node : waits.front();
        mSlots.push_back(slot);
    }
    if (mSlots.empty()) return false;
    // The graph may list its nodes in any order; the queue needs ascending numbers. Nodes with
    // equal numbers keep the graph's order.
    std::stable_sort(mSlots.begin(), mSlots.end(), [](const TSlotPtr& a, const TSlotPtr& b) { return a->number < b->number; });
    return true;
}

bool TReception::HasFreeSlot() const {
    for (const TSlotPtr& slot : mSlots)
        if (slot->IsFree()) return true;
    return false;
}

TReception::TSlotPtr TReception::TakeFreeSlot(const boost::shared_ptr<TCustomer>& customer) {
    // An empty customer would leave the place reading as free although it had been handed out.
    if (!customer) return TSlotPtr();
    for (const TSlotPtr& slot : mSlots) {
        if (!slot->IsFree()) continue;
        AssignCustomer(slot, customer);
        return slot;
    }
    return TSlotPtr();
}

void TReception::AssignCustomer(const TSlotPtr& slot, const boost::shared_ptr<TCustomer>& customer) {
    if (!slot) return;
    if (!slot->IsFree() && slot->release) {
        // Called through a copy, because ReleaseSlot empties the place's own function while the
        // call is still running.
        const boost::function<void()> release = slot->release;
        release();
    }
    slot->customer = customer;
    // Bound to the place alone: the function outlives neither it nor needs the reception.
    const boost::weak_ptr<TReceptionSlot> weakSlot = slot;
    // A shared pointer captured here would make the place own itself through its release function
    // and so never be destroyed.
    slot->release = [weakSlot]() { TReception::ReleaseSlot(weakSlot); };
}

void TReception::ReleaseSlot(const boost::weak_ptr<TReceptionSlot>& slot) {
    // The lock keeps the place alive to the end of this function. The parameter may belong to the
    // function dropped below, so it is not read again.
    const TSlotPtr place = slot.lock();
    if (!place) return;
    place->customer.reset();
    // Cleared last: this may be the function running now.
    boost::function<void()> dropped;
    dropped.swap(place->release);
}

// With A on the second of four places and B on the fourth, A moves to the first, which frees the
// second for B. The third then finds nobody behind it and the walk ends.
void TReception::MoveQueueForward() {
    if (!HasFreeSlot()) return;
    for (size_t f = 0; f < mSlots.size(); ++f) {
        const TSlotPtr free = mSlots[f];
        if (!free->IsFree()) continue;
        TSlotPtr occupied;
        boost::shared_ptr<TCustomer> customer;
        // Takes the nearest customer behind the gap, so nobody overtakes.
        for (size_t o = f + 1; o < mSlots.size() && !customer; ++o) {
            customer = mSlots[o]->customer.lock();
            if (customer) occupied = mSlots[o];
        }
        if (!customer) return;
        customer->SetRoom(free);
        AssignCustomer(free, customer);
        // The old place is freed only after the new one is taken. It then reads as free when the
        // outer loop reaches it, and can be filled from further back.
        if (occupied->release) {
            const boost::function<void()> release = occupied->release;
            release();
        }
    }
}
