#pragma once
// The showcase's building: a reception on the ground floor, an elevator up to
// three rooms on the first floor. A customer arrives every few seconds, takes
// a free place at the reception (the queue closes its gaps every frame) and
// shows a request bubble after a delay; when its wait runs out it is sorry and
// walks out. A click on a waiting customer picks it, a click on a free room
// sends it there: it cheers, calls the elevator, rides up, the room's doors
// open, it walks in, they close; after a while it checks out and leaves.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "game/model/Customer.h"
#include "game/model/Reception.h"
#include "game/showcase/ModelShowcase.h"

class TElevator;
class TReception;
class TRoomBase;
class TVisualRequest;

// A guest of the showcase: walks to the reception place it is given.
class TShowcaseCustomer : public TCustomer {
public:
    enum EStage { kArriving, kWaiting, kGoing, kInRoom, kLeaving, kGone };

    void SetRoom(const boost::shared_ptr<TReceptionSlot>& place) override {
        TCustomer::SetRoom(place);
        if (!place || !place->node) return;
        WalkToNode(place->node, [this]() {
            if (stage == kArriving) stage = kWaiting;
        });
    }

    EStage stage = kArriving;
    boost::shared_ptr<TVisualRequest> request;
    boost::shared_ptr<Kelm::Clip> bubble;
    boost::weak_ptr<TRoomBase> room;
};

// Puts the figure's clip just over the room's back and under its doors (the
// room's clip comes before its doors layer), or over everything without a room.
void DrawInFrontOfRoom(TCharacter& figure, const boost::shared_ptr<TRoomBase>& room);

class TShowcaseBuilding : public TShowcasePart {
public:
    void Start(const boost::shared_ptr<TModelShowcaseGame>& game) override;
    void Update(float dt) override;
    bool OnClick(int x, int y) override;
    void OnPointer(int x, int y) override;

    // A new customer at the door now; false when the reception is full or the
    // scene has no customer figure.
    bool SpawnCustomer();
    // Sends the customer to the room (a free one); false otherwise.
    bool SendToRoom(const boost::shared_ptr<TShowcaseCustomer>& customer, const boost::shared_ptr<TRoomBase>& room);

    const boost::shared_ptr<TElevator>& GetElevator() const { return mElevator; }
    const boost::shared_ptr<TReception>& GetReception() const { return mReception; }
    const std::vector<boost::shared_ptr<TRoomBase>>& GetRooms() const { return mRooms; }
    const std::vector<boost::shared_ptr<TShowcaseCustomer>>& GetCustomers() const { return mCustomers; }
    const boost::shared_ptr<TShowcaseCustomer>& GetPicked() const { return mPicked; }
    // Seconds between arrivals.
    void SetArrivalTime(float seconds) { mArrivalTime = seconds; }

private:
    void Leave(const boost::shared_ptr<TShowcaseCustomer>& customer);
    void Pick(const boost::shared_ptr<TShowcaseCustomer>& customer);

    boost::weak_ptr<TModelShowcaseGame> mGame;
    boost::shared_ptr<TElevator> mElevator;
    boost::shared_ptr<TReception> mReception;
    std::vector<boost::shared_ptr<TRoomBase>> mRooms;
    std::vector<boost::shared_ptr<TShowcaseCustomer>> mCustomers;
    boost::shared_ptr<TShowcaseCustomer> mPicked;
    float mArrivalTime = 5.0f;
    float mNextArrival = 0.5f;
    int mMade = 0;
};
