/*
 * Moves a room's doors, finds clips around the room and turns scene points into local hit tests.
 * Clip lookups and hit tests find nothing until Load has stored a clip. A single door is told to
 * move at once, while an order for all doors only joins a queue. Update works on the front order
 * frame by frame until the doors have arrived, then runs the waiting callbacks, so queued orders
 * make no progress unless Update is called.
 */
#include "game/model/Room.h"

#include <algorithm>

#include "engine/scene/Clip.h"
#include "game/model/ConfigRecords.h"
#include "game/model/Customer.h"
#include "game/model/Door.h"
#include "game/model/IGame.h"

TRoomBase::~TRoomBase() {
    // Pending completions are dropped, never run.
    mDoors.clear();
    mDoorCommands.clear();
}

void TRoomBase::Load(const boost::shared_ptr<TRoomBase>& self, const boost::shared_ptr<IGame>& game,
                     const TClipPtr& clip, const boost::shared_ptr<TRoomConfig>& config) {
    mSelf = self;
    mGame = game;
    mClip = clip;
    mConfig = config;
    // The layers are sought below the clip's parent, so a clip named "Ward" looks for "WardDoors".
    // Without a clip or a parent the method ends here and the layer fields keep what they held
    // before.
    const TClipPtr parent = clip ? clip->GetParent() : TClipPtr();
    if (!parent) return;
    mDoorsLayer = parent->FindChild(clip->GetName() + "Doors");
    mOverlayLayer = parent->FindChild(clip->GetName() + "Overlay");
    mVeryOverlayLayer = parent->FindChild(clip->GetName() + "VeryOverlay");
}

void TRoomBase::AddDoor(const boost::shared_ptr<TDoorBase>& door, int32_t order) {
    mDoors.push_back(TRoomDoor{std::max(order, 0), door});
    // Orders 5, 0, 3 end up as 5, 3, 0. FindDoor takes the first match, so of two doors with the
    // same name the one with the higher order is found.
    std::stable_sort(mDoors.begin(), mDoors.end(),
                     [](const TRoomDoor& a, const TRoomDoor& b) { return a.order > b.order; });
}

boost::shared_ptr<TDoorBase> TRoomBase::FindDoor(const std::string& name) const {
    for (const TRoomDoor& entry : mDoors)
        if (entry.door && entry.door->GetName() == name) return entry.door;
    return boost::shared_ptr<TDoorBase>();
}

void TRoomBase::FindObject(TClipPtr& out, const std::string& name) const {
    out.reset();
    // The child "Room" is looked up first but searched last, so a match in a layer wins over one
    // inside it.
    const TClipPtr room = mClip ? mClip->FindChild("Room") : TClipPtr();
    for (const TClipPtr& below : {mClip, mDoorsLayer, mOverlayLayer, mVeryOverlayLayer, room}) {
        if (!below) continue;
        out = below->FindChild(name);
        if (out) return;
    }
}

bool TRoomBase::OpenDoor(const std::string& name, const TAction& done) { return MoveDoor(name, done, true); }

bool TRoomBase::CloseDoor(const std::string& name, const TAction& done) { return MoveDoor(name, done, false); }

bool TRoomBase::MoveDoor(const std::string& name, const TAction& done, bool open) {
    const boost::shared_ptr<TDoorBase> door = FindDoor(name);
    if (!door) return false;
    // A door already at its goal runs done inside this call, before true is returned. A door still
    // on its way gets the command again together with done. True therefore means the door was
    // found, not that it has arrived.
    if (door->GetState() == (open ? TDoorBase::kOpen : TDoorBase::kClosed)) {
        if (done) done();
    } else if (open) {
        door->Open(done);
    } else {
        door->Close(done);
    }
    return true;
}

void TRoomBase::OpenDoors(const TAction& done) { mDoorCommands.push_back(TDoorCommand{true, done}); }

void TRoomBase::CloseDoors(const TAction& done) { mDoorCommands.push_back(TDoorCommand{false, done}); }

bool TRoomBase::AreAllDoorsOpen() const {
    for (const TRoomDoor& entry : mDoors)
        if (entry.door && entry.door->GetState() != TDoorBase::kOpen) return false;
    return true;
}

bool TRoomBase::AreAllDoorsClosed() const {
    for (const TRoomDoor& entry : mDoors)
        if (entry.door && entry.door->GetState() != TDoorBase::kClosed) return false;
    return true;
}

bool TRoomBase::IsAnyDoorOpening() const {
    for (const TRoomDoor& entry : mDoors)
        if (entry.door && entry.door->IsOpening()) return true;
    return false;
}

bool TRoomBase::IsAnyDoorClosing() const {
    for (const TRoomDoor& entry : mDoors)
        if (entry.door && entry.door->IsClosing()) return true;
    return false;
}

void TRoomBase::SetColorId(int32_t colorId) {
    mColorId = colorId;
    // Reaches the doors added so far; AddDoor does not pass the stored colour on to a later one.
    for (const TRoomDoor& entry : mDoors)
        if (entry.door) entry.door->SetColorId(colorId);
}

bool TRoomBase::HitTest(int32_t x, int32_t y) const {
    if (!mClip) return false;
    const Kelm::KelmVector2 at = mClip->GetAbsolutePosition();
    // The position is truncated before subtracting: with the clip at x 10.7, a point at 15 becomes
    // 5; with the clip at -10.7 it becomes 25.
    return HitTestLocal(x - static_cast<int32_t>(at.x), y - static_cast<int32_t>(at.y));
}

bool TRoomBase::HitTestAlt(int32_t x, int32_t y) const {
    if (!mClip) return false;
    const Kelm::KelmVector2 at = mClip->GetAbsolutePosition();
    return HitTestAltLocal(x - static_cast<int32_t>(at.x), y - static_cast<int32_t>(at.y));
}

void TRoomBase::Update(float dt) {
    // A copy: a door's update may not change the list.
    const std::vector<TRoomDoor> doors = mDoors;
    // Doors advance before the queue is looked at, so a door that arrives in this frame already
    // counts as arrived below.
    for (const TRoomDoor& entry : doors)
        if (entry.door) entry.door->Update(dt);
    if (mDoorCommands.empty()) return;
    const bool open = mDoorCommands.front().open;
    // The opening or closing hook runs on each update while the order is unfinished, not just once
    // at its start.
    if (open)
        OnDoorsOpening();
    else
        OnDoorsClosing();
    // Stays true when there are no doors, so an order in a room without doors finishes in the
    // first update that sees it.
    bool allDone = true;
    for (const TRoomDoor& entry : doors) {
        const boost::shared_ptr<TDoorBase>& door = entry.door;
        if (!door) continue;
        const int32_t state = door->GetState();
        if (open) {
            // The state is read again after the command, since a door may arrive at once. Doors
            // already opening are not told again.
            if (state != TDoorBase::kOpen && state != TDoorBase::kOpening) door->Open(TAction());
            allDone = allDone && door->GetState() == TDoorBase::kOpen;
        } else {
            if (state != TDoorBase::kClosed && state != TDoorBase::kClosing) door->Close(TAction());
            allDone = allDone && door->GetState() == TDoorBase::kClosed;
        }
    }
    if (!allDone) return;
    if (open)
        OnDoorsOpened();
    else
        OnDoorsClosed();
    // Neighbouring orders of the same direction finish together: with open, open, close queued,
    // both opens complete now and the close waits for the next update. An order that done adds at
    // the end joins this run if no opposite order stands before it.
    while (!mDoorCommands.empty() && mDoorCommands.front().open == open) {
        // A copy, because the callback may change the queue. The order is still at the front while
        // its callback runs, and the queue is checked again before the pop.
        const TAction done = mDoorCommands.front().done;
        if (done) done();
        if (mDoorCommands.empty()) return;
        mDoorCommands.pop_front();
    }
}
