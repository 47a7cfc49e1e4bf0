#pragma once
// A desk where arriving guests wait in a queue of places until they are taken
// to a room. The places of reception n are the walk graph's nodes named
// "Reception%02d" + four characters + a two-digit place number (the nodes the
// scene's walk mask allows); a node of that name + "Wait" is the place's wait
// node. A place is free when its customer is gone; while occupied it holds a
// release function that frees it.
#include <cstdint>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace Kelm {
struct TGraphNode;
}
class IGame;
class TCustomer;
class TReception;

class TReceptionSlot {
public:
    ~TReceptionSlot() { release.clear(); }
    bool IsFree() const { return customer.expired(); }

    int32_t number = 0;
    boost::weak_ptr<TCustomer> customer;
    boost::shared_ptr<Kelm::TGraphNode> node;
    boost::shared_ptr<Kelm::TGraphNode> waitNode;
    boost::function<void()> release;
    boost::weak_ptr<TReception> reception;
};

class TReception {
public:
    typedef boost::shared_ptr<TReceptionSlot> TSlotPtr;

    // Empty when the level has no place of that reception.
    static boost::shared_ptr<TReception> Create(int32_t index, const boost::shared_ptr<IGame>& game);
    virtual ~TReception();
    // True when at least one place was built.
    virtual bool Load(const boost::shared_ptr<TReception>& self, int32_t index, const boost::shared_ptr<IGame>& game);

    bool HasFreeSlot() const;
    // Seats the customer on the first free place (empty for none); the caller
    // gives the place to the customer.
    TSlotPtr TakeFreeSlot(const boost::shared_ptr<TCustomer>& customer);
    void AssignCustomer(const TSlotPtr& slot, const boost::shared_ptr<TCustomer>& customer);
    static void ReleaseSlot(const boost::weak_ptr<TReceptionSlot>& slot);
    // Closes every gap: waiting guests keep their order on the lowest places,
    // each moved one told its new place once.
    void MoveQueueForward();

    const std::vector<TSlotPtr>& GetSlots() const { return mSlots; }
    int32_t GetIndex() const { return mIndex; }

private:
    boost::weak_ptr<TReception> mSelf;
    boost::weak_ptr<IGame> mGame;
    std::vector<TSlotPtr> mSlots;
    int32_t mIndex = 0;
};
