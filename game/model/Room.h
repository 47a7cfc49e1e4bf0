#pragma once
// One room of a level: its clip, the three layer clips beside it (name +
// "Doors", "Overlay", "VeryOverlay"), its doors (sorted by order, highest
// first) with a queue of requests to open or close all of them, the customer
// who occupies it, its colour id and its configuration record.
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
class TCustomer;
class TDoorBase;
class TRoomConfig;

struct TDoorCommand {
    bool open = true;
    boost::function<void()> done;
};

struct TRoomDoor {
    int32_t order = 0;  // never negative
    boost::shared_ptr<TDoorBase> door;
};

class TRoomBase {
public:
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;
    typedef boost::function<void()> TAction;

    virtual ~TRoomBase();
    virtual boost::shared_ptr<IGame> GetGame() const { return mGame.lock(); }
    virtual TClipPtr GetClip() const { return mClip; }
    virtual TClipPtr GetDoorsLayer() const { return mDoorsLayer; }
    virtual TClipPtr GetOverlayLayer() const { return mOverlayLayer; }
    virtual TClipPtr GetVeryOverlayLayer() const { return mVeryOverlayLayer; }
    virtual void SetCustomer(const boost::shared_ptr<TCustomer>& customer) { mCustomer = customer; }
    virtual boost::shared_ptr<TCustomer> GetCustomer() const { return mCustomer; }
    virtual void Update(float dt);
    // At once on the first door of that name: false (done dropped) when none has it.
    virtual bool OpenDoor(const std::string& name, const TAction& done);
    // Queued; done runs from a later Update once every door is open.
    virtual void OpenDoors(const TAction& done);
    virtual bool CloseDoor(const std::string& name, const TAction& done);
    virtual void CloseDoors(const TAction& done);
    // True without doors.
    virtual bool AreAllDoorsOpen() const;
    virtual bool AreAllDoorsClosed() const;
    virtual bool IsAnyDoorOpening() const;
    virtual bool IsAnyDoorClosing() const;
    virtual void SetColorId(int32_t colorId);
    virtual int32_t GetColorId() const { return mColorId; }
    // Scene coordinates, each made local by the clip's absolute position
    // truncated toward zero.
    virtual bool HitTest(int32_t x, int32_t y) const;
    virtual bool HitTestLocal(int32_t /*x*/, int32_t /*y*/) const { return false; }
    virtual bool HitTestAlt(int32_t x, int32_t y) const;
    virtual bool HitTestAltLocal(int32_t x, int32_t y) const { return HitTestLocal(x, y); }
    virtual void Load(const boost::shared_ptr<TRoomBase>& self, const boost::shared_ptr<IGame>& game,
                      const TClipPtr& clip, const boost::shared_ptr<TRoomConfig>& config);
    virtual void OnDoorsOpening() {}
    virtual void OnDoorsClosing() {}
    virtual void OnDoorsOpened() {}
    virtual void OnDoorsClosed() {}

    const boost::shared_ptr<TRoomConfig>& GetConfig() const { return mConfig; }
    // A negative order counts as 0; equal orders keep the order of adding.
    void AddDoor(const boost::shared_ptr<TDoorBase>& door, int32_t order);
    boost::shared_ptr<TDoorBase> FindDoor(const std::string& name) const;
    // Below the room clip, then the doors, overlay and very-overlay layers,
    // then the room clip's child "Room"; empty when none has it.
    void FindObject(TClipPtr& out, const std::string& name) const;
    const std::vector<TRoomDoor>& GetDoors() const { return mDoors; }
    const std::deque<TDoorCommand>& GetDoorCommands() const { return mDoorCommands; }

    // ---- The names other screens use ----
    TClipPtr GetRoomClip() const { return GetClip(); }
    TClipPtr GetOverlay() const { return GetOverlayLayer(); }
    TClipPtr GetVeryOverlay() const { return GetVeryOverlayLayer(); }
    void UpdateState(const boost::shared_ptr<TCustomer>& occupant) { SetCustomer(occupant); }
    boost::shared_ptr<TCustomer> GetOccupant() const { return GetCustomer(); }

protected:
    // The first door of that name: done at once when it is there already, else
    // when the door gets there.
    bool MoveDoor(const std::string& name, const TAction& done, bool open);

    boost::weak_ptr<TRoomBase> mSelf;
    boost::weak_ptr<IGame> mGame;
    TClipPtr mClip;
    TClipPtr mDoorsLayer;
    TClipPtr mOverlayLayer;
    TClipPtr mVeryOverlayLayer;
    boost::shared_ptr<TRoomConfig> mConfig;
    int32_t mColorId = 0;
    boost::shared_ptr<TCustomer> mCustomer;
    std::deque<TDoorCommand> mDoorCommands;
    std::vector<TRoomDoor> mDoors;
};
