#pragma once
// A lift that carries characters between the floors of a level. Built from the
// level scene: the root clip "_root." + name with one "Floor..." child per
// floor (their "LeftDoor"/"RightDoor" children are sliding doors) and the cabin
// "Elevator" whose "Slot..." children are the passenger places. Characters call
// it to their floor and send it to their destination; it answers through call
// backs run from its Update. Passengers' clips ride inside the place clips.
//
// States: 0 idle, 1 moving up (cabin y decreasing), 2 moving down, 3 opening
// the doors of the current floor, 4 closing them before moving.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace Kelm {
class Clip;
}
class IGame;
class TDoorBase;

class TElevator {
public:
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;
    typedef boost::function<void(const boost::shared_ptr<TElevator>&, int32_t)> TCallBack;

    enum EState { kIdle = 0, kMovingUp = 1, kMovingDown = 2, kOpening = 3, kClosing = 4 };

    struct TFloor {
        TClipPtr clip;
        int32_t number = 0;
        boost::shared_ptr<TDoorBase> leftDoor;
        boost::shared_ptr<TDoorBase> rightDoor;
    };
    struct TSlot {
        int32_t number = 0;
        TClipPtr clip;
        TClipPtr occupant;
        boost::function<void()> release;  // on a passenger's first place only
    };
    struct TRequest {
        uint8_t kind = 0;  // 0 a call, 1 a delivery
        int32_t floor = 0;
        TCallBack callBack;
    };

    TElevator();
    ~TElevator();

    virtual bool Init(const boost::weak_ptr<TElevator>& self, const boost::weak_ptr<IGame>& game,
                      const std::string& name);
    // A sliding door on the floor clip's "LeftDoor" / "RightDoor", closed; empty without one.
    virtual boost::shared_ptr<TDoorBase> CreateLeftDoor(const TClipPtr& floorClip);
    virtual boost::shared_ptr<TDoorBase> CreateRightDoor(const TClipPtr& floorClip);

    void Update(float dt);
    // Dropped without a word for a floor the elevator lacks.
    void CallToFloor(int32_t floor, const TCallBack& callBack);
    void SendToFloor(int32_t floor, const TCallBack& callBack);
    bool HasFreeSlots(int32_t count) const;
    bool HasFloor(int32_t floor) const;
    // The first place's number, or -1 (not idle, no room, already aboard, the
    // clip not taken by the place).
    int32_t AddPassenger(const TClipPtr& clip, int32_t count);
    // Not while moving unless forced; false for a bad or empty place.
    bool RemovePassenger(int32_t slot, bool force);

    int32_t GetState() const { return mState; }
    const std::string& GetName() const { return mName; }
    const TClipPtr& GetRoot() const { return mRoot; }
    const TClipPtr& GetCabin() const { return mCabin; }
    const std::vector<TFloor>& GetFloors() const { return mFloors; }
    const std::vector<TSlot>& GetSlots() const { return mSlots; }
    const std::deque<boost::shared_ptr<TRequest>>& GetRequests() const { return mRequests; }
    int32_t GetCurrentFloor() const { return mCurrentFloor; }
    float GetCabinY() const { return mCabinY; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }

    // The names other screens use.
    boost::shared_ptr<TDoorBase> CreateFirstDoor(const TClipPtr& floorClip) { return CreateLeftDoor(floorClip); }
    boost::shared_ptr<TDoorBase> CreateSecondDoor(const TClipPtr& floorClip) { return CreateRightDoor(floorClip); }

protected:
    void LoadLayout();
    void MoveCabinToFloor(int32_t index);
    void SetCabinY(float y);
    float GetFloorY(int32_t index) const;
    void StartMoving();
    void ArriveAtFloor();
    void Queue(uint8_t kind, int32_t floor, const TCallBack& callBack);
    // The front requests of floor f, in queue order, taken out of the queue.
    std::vector<boost::shared_ptr<TRequest>> TakeRequestsFor(int32_t floor);
    bool HasRequest(uint8_t kind, int32_t floor) const;
    // True when both doors of the current floor (those present) are in the
    // state; the others are given the matching command.
    bool DriveDoors(bool open);
    void UpdateIdle();
    void UpdateMoving(float liftSpeed, float dt);
    int32_t ElevatorNumber() const;

    boost::weak_ptr<TElevator> mSelf;
    boost::weak_ptr<IGame> mGame;
    int32_t mState = kIdle;
    std::string mName;
    TClipPtr mRoot;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    TClipPtr mCabin;
    std::vector<TFloor> mFloors;
    std::vector<TSlot> mSlots;
    float mCabinY = 0.0f;
    int32_t mCurrentFloor = -1;
    std::deque<boost::shared_ptr<TRequest>> mRequests;
};
