#pragma once
// The hotel's doors: an animated door whose frame carries the room's colour and
// whose plate and do-not-disturb hanger move with it; and the elevator whose
// floors each have one such door.
#include <string>

#include <boost/shared_ptr.hpp>

#include "game/model/Door.h"
#include "game/model/Elevator.h"

class THotelDoor : public TAnimatedDoor {
public:
    // Never empty.
    static boost::shared_ptr<THotelDoor> Create(const TClipPtr& clip, const boost::shared_ptr<IGame>& game,
                                                int32_t state);

    // The frame takes the colour; without a frame the door picture does.
    void SetColorId(int32_t colorId) override;
    bool Init(const boost::weak_ptr<TDoorBase>& self, int32_t state, const TClipPtr& clip,
              const boost::weak_ptr<IGame>& game) override;
    void OnOpen() override;
    void OnClose() override;

    const TClipPtr& GetFrame() const { return mFrame; }
    const TClipPtr& GetPlate() const { return mPlate; }
    const TClipPtr& GetDnd() const { return mDnd; }

private:
    TClipPtr mFrame;
    TClipPtr mPlate;
    TClipPtr mDnd;
};

class THotelElevator : public TElevator {
public:
    static boost::shared_ptr<THotelElevator> Create(const std::string& name, const boost::shared_ptr<IGame>& game);

    // The floor's "Door" as a hotel door, closed; empty without one.
    boost::shared_ptr<TDoorBase> CreateLeftDoor(const TClipPtr& floorClip) override;
    // A hotel floor has one door.
    boost::shared_ptr<TDoorBase> CreateRightDoor(const TClipPtr& floorClip) override;
};
