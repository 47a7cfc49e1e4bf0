/*
 * Runs a lift as a state machine stepped by Update over one queue of calls and deliveries. When
 * idle, the front request decides: one for the current floor is answered on the spot, another
 * makes the doors close and the cabin travel floor by floor until it can serve a request, open the
 * doors and run the call backs. Floors are held sorted and addressed by index, while requests
 * carry floor numbers, so the two must not be mixed. A passenger's clip is attached to a place
 * clip, and a stored release function takes it back. Init has to come first, since it loads the
 * floors and places.
 */
#include "game/model/Elevator.h"

#include <algorithm>
#include <cctype>

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "game/model/Config.h"
#include "game/model/Door.h"
#include "game/model/GameBase.h"
#include "game/model/IGame.h"

namespace {

// The decimal number of the whole text; false when it holds anything else.
bool ReadDigits(const std::string& text, int32_t& value) {
    // Nine digits at most, since 999999999 still fits an int32_t while ten digits could overflow.
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        // The cast matters because isdigit is undefined for negative char values other than EOF.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// "Floor12" gives 12. "Floor" alone and "Floor2b" are refused, and LoadLayout skips such children.
bool FloorNumber(const std::string& name, int32_t& number) {
    return name.size() >= 6 && name.compare(0, 5, "Floor") == 0 && ReadDigits(name.substr(5), number);
}

}  // namespace

TElevator::TElevator() {}

TElevator::~TElevator() {
    // Nothing queued runs.
    mRequests.clear();
    // The release functions hold clips by shared pointer; clearing them drops those references
    // without sending passengers back.
    for (TSlot& slot : mSlots) slot.release.clear();
}

bool TElevator::Init(const boost::weak_ptr<TElevator>& self, const boost::weak_ptr<IGame>& game,
                     const std::string& name) {
    mSelf = self;
    mGame = game;
    mName = name;
    LoadLayout();
    return true;
}

boost::shared_ptr<TDoorBase> TElevator::CreateLeftDoor(const TClipPtr& floorClip) {
    const TClipPtr child = floorClip ? floorClip->FindChild("LeftDoor") : TClipPtr();
    if (!child) return boost::shared_ptr<TDoorBase>();
    return TSlidingDoor::Create(child, mGame, TDoorBase::kClosed);
}

boost::shared_ptr<TDoorBase> TElevator::CreateRightDoor(const TClipPtr& floorClip) {
    const TClipPtr child = floorClip ? floorClip->FindChild("RightDoor") : TClipPtr();
    if (!child) return boost::shared_ptr<TDoorBase>();
    return TSlidingDoor::Create(child, mGame, TDoorBase::kClosed);
}

void TElevator::LoadLayout() {
    // Everything is emptied first and the new layout is gathered in locals, so each early return
    // leaves an elevator without floors and with current floor -1, which Update passes over.
    mRoot.reset();
    mCabin.reset();
    mState = kIdle;
    mWidth = mHeight = 0;
    mCabinY = 0.0f;
    mCurrentFloor = -1;
    mFloors.clear();
    mSlots.clear();
    mRequests.clear();
    const boost::shared_ptr<IGame> game = mGame.lock();
    if (!game || mName.empty()) return;
    const boost::shared_ptr<TGameBase> screen = game->GetOwner();
    const boost::shared_ptr<Kelm::Scene> scene = screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
    if (!scene) return;
    Kelm::ActiveItemParams record;
    if (!scene->GetActiveItemParams(mName.c_str(), record, Kelm::ActiveItemParams())) return;
    const TClipPtr root = Kelm::Scene::GetObject(scene, "_root." + mName);
    if (!root) return;
    std::vector<TFloor> floors;
    for (int i = 0; i < root->GetChildCount(); ++i) {
        const TClipPtr child = root->GetChildAt(i);
        TFloor floor;
        if (!child || !FloorNumber(child->GetName(), floor.number)) continue;
        floor.clip = child;
        floor.leftDoor = CreateLeftDoor(child);
        floor.rightDoor = CreateRightDoor(child);
        floors.push_back(floor);
    }
    if (floors.empty()) return;
    // The order is what makes index + 1 the next floor up in UpdateMoving. Clips numbered 3, 1, 2
    // end up as indices 2, 0, 1.
    std::stable_sort(floors.begin(), floors.end(), [](const TFloor& a, const TFloor& b) { return a.number < b.number; });
    const TClipPtr cabin = root->FindChild("Elevator");
    if (!cabin) return;
    std::vector<TSlot> slots;
    for (int i = 0; i < cabin->GetChildCount(); ++i) {
        const TClipPtr child = cabin->GetChildAt(i);
        if (!child || child->GetName().size() < 4 || child->GetName().compare(0, 4, "Slot") != 0) continue;
        TSlot slot;
        // The number equals the index in mSlots. AddPassenger returns it and RemovePassenger uses
        // it as an index, so the places must not be reordered.
        slot.number = static_cast<int32_t>(slots.size());
        slot.clip = child;
        slots.push_back(slot);
    }
    if (slots.empty()) return;
    mRoot = root;
    mWidth = record.Width;
    mHeight = record.Height;
    mCabin = cabin;
    mFloors = floors;
    mSlots = slots;
    mCurrentFloor = 0;
    MoveCabinToFloor(0);
    // The doors were created closed, but an idle cabin stands behind open doors, as UpdateIdle
    // answers requests without driving them.
    if (mFloors[0].leftDoor) mFloors[0].leftDoor->SetState(TDoorBase::kOpen);
    if (mFloors[0].rightDoor) mFloors[0].rightDoor->SetState(TDoorBase::kOpen);
}

// Takes over the floor clip's x as well as its y, whereas SetCabinY leaves x alone. An index out
// of range changes nothing.
void TElevator::MoveCabinToFloor(int32_t index) {
    if (!mCabin || index < 0 || index >= static_cast<int32_t>(mFloors.size())) return;
    const Kelm::KelmVector2 at = mFloors[index].clip->GetLocalPosition();
    mCabin->SetLocalPosition(at.x, at.y);
    mCabinY = at.y;
}

void TElevator::SetCabinY(float y) {
    mCabinY = y;
    if (mCabin) mCabin->SetLocalPosition(mCabin->GetLocalPosition().x, y);
}

float TElevator::GetFloorY(int32_t index) const {
    if (mFloors.empty()) return 0.0f;
    index = std::max(0, std::min(index, static_cast<int32_t>(mFloors.size()) - 1));
    return mFloors[index].clip->GetLocalPosition().y;
}

bool TElevator::HasFloor(int32_t floor) const {
    for (const TFloor& f : mFloors)
        if (f.number == floor) return true;
    return false;
}

void TElevator::Queue(uint8_t kind, int32_t floor, const TCallBack& callBack) {
    // A number no floor has could never be matched on arrival, so such a request would stay in the
    // queue for good.
    if (!HasFloor(floor)) return;
    const boost::shared_ptr<TRequest> request(new TRequest);
    request->kind = kind;
    request->floor = floor;
    request->callBack = callBack;
    mRequests.push_back(request);
}

void TElevator::CallToFloor(int32_t floor, const TCallBack& callBack) { Queue(0, floor, callBack); }

void TElevator::SendToFloor(int32_t floor, const TCallBack& callBack) { Queue(1, floor, callBack); }

bool TElevator::HasFreeSlots(int32_t count) const {
    // This also makes AddPassenger refuse a count of zero or less.
    if (count < 1) return false;
    int32_t free = 0;
    for (const TSlot& slot : mSlots)
        if (!slot.occupant) ++free;
    return free >= count;
}

bool TElevator::HasRequest(uint8_t kind, int32_t floor) const {
    for (const boost::shared_ptr<TRequest>& r : mRequests)
        if (r->kind == kind && r->floor == floor) return true;
    return false;
}

// Takes matches from anywhere in the queue, not just its front. The queue is already replaced when
// the caller runs the call backs, so requests they add are kept for a later update rather than
// joining this round.
std::vector<boost::shared_ptr<TElevator::TRequest>> TElevator::TakeRequestsFor(int32_t floor) {
    std::vector<boost::shared_ptr<TRequest>> taken;
    std::deque<boost::shared_ptr<TRequest>> kept;
    for (const boost::shared_ptr<TRequest>& r : mRequests) (r->floor == floor ? taken.push_back(r) : kept.push_back(r));
    mRequests.swap(kept);
    return taken;
}

int32_t TElevator::ElevatorNumber() const {
    int32_t number = 0;
    // The digits are the last two characters of a 15-character name: an ending of "07" gives 7.
    // Other lengths or endings give 0, and the config is looked up under that.
    if (mName.size() == 15 && ReadDigits(mName.substr(13, 2), number)) return number;
    return 0;
}

void TElevator::Update(float dt) {
    const boost::shared_ptr<IGame> game = mGame.lock();
    const boost::shared_ptr<TConfig> root = game ? game->GetConfig() : boost::shared_ptr<TConfig>();
    const boost::shared_ptr<TElevatorConfig> config =
        root ? root->FindElevatorConfig(ElevatorNumber()) : boost::shared_ptr<TElevatorConfig>();
    // Without a config nothing advances, the doors included.
    if (!config) return;
    float doorSpeed = config->GetCurrentValue() * config->doorSpeed;
    // Written as a negation so that a NaN is replaced too; a zero speed would leave the doors
    // standing and the state waiting for them.
    if (!(doorSpeed > 0.0f)) doorSpeed = 0.01f;
    for (TFloor& floor : mFloors) {
        // Doors of all floors are stepped, and before the state switch, so a door that finishes in
        // this update lets DriveDoors report it in the same one.
        for (const boost::shared_ptr<TDoorBase>& door : {floor.leftDoor, floor.rightDoor}) {
            if (!door) continue;
            door->SetSpeed(doorSpeed);
            door->Update(dt);
        }
    }
    const float liftSpeed = config->GetCurrentValue() * config->liftSpeed;
    if (mFloors.empty() || mCurrentFloor < 0) return;
    switch (mState) {
        case kIdle: UpdateIdle(); break;
        case kClosing:
            if (DriveDoors(false)) StartMoving();
            break;
        case kMovingUp:
        case kMovingDown: UpdateMoving(liftSpeed, dt); break;
        case kOpening:
            if (DriveDoors(true)) ArriveAtFloor();
            break;
        default: break;
    }
}

void TElevator::UpdateIdle() {
    if (mRequests.empty()) return;
    // A full cabin cannot take callers until someone leaves, so deliveries go first, each group in
    // its old order: call 3, deliver 5, call 1, deliver 2 becomes deliver 5, deliver 2, call 3,
    // call 1.
    if (!HasFreeSlots(1))
        std::stable_partition(mRequests.begin(), mRequests.end(),
                              [](const boost::shared_ptr<TRequest>& r) { return r->kind == 1; });
    const int32_t f = mFloors[mCurrentFloor].number;
    if (mRequests.front()->floor != f) {
        mState = kClosing;
        return;
    }
    // The state stays idle here, so a call back may board or remove passengers directly. A call is
    // answered even with no place free, in which case AddPassenger returns -1.
    const boost::shared_ptr<TElevator> self = mSelf.lock();
    for (const boost::shared_ptr<TRequest>& r : TakeRequestsFor(f))
        if (r->callBack) r->callBack(self, f);
}

// Polled in each update until it returns true. A command queued here begins in the door's own
// Update, which runs before the next poll, so a door on its way is recognised by its state and not
// given a second command. A missing door counts as done.
bool TElevator::DriveDoors(bool open) {
    const TFloor& floor = mFloors[mCurrentFloor];
    bool done = true;
    const int32_t wanted = open ? TDoorBase::kOpen : TDoorBase::kClosed;
    const int32_t moving = open ? TDoorBase::kOpening : TDoorBase::kClosing;
    for (const boost::shared_ptr<TDoorBase>& door : {floor.leftDoor, floor.rightDoor}) {
        if (!door || door->GetState() == wanted) continue;
        done = false;
        if (door->GetState() == moving) continue;
        if (open)
            door->Open(TDoorBase::TAction());
        else
            door->Close(TDoorBase::TAction());
    }
    return done;
}

void TElevator::StartMoving() {
    if (mRequests.empty()) {
        // Nothing to go to any more (a dropped delivery): the queue decides again.
        mState = kIdle;
        return;
    }
    // Compares floor numbers, not indices; the sorting makes both agree on the direction.
    const int32_t target = mRequests.front()->floor, f = mFloors[mCurrentFloor].number;
    if (target < f) mState = kMovingDown;
    else if (target > f) mState = kMovingUp;
}

void TElevator::UpdateMoving(float liftSpeed, float dt) {
    const bool up = mState == kMovingUp;
    // Up means a smaller y. At speed 200 and dt 0.1 the cabin moves 20 per update, so a floor at
    // 300 is reached from 400 in about five updates.
    SetCabinY(mCabinY + (up ? -liftSpeed * dt : liftSpeed * dt));
    const int32_t last = static_cast<int32_t>(mFloors.size()) - 1;
    // The target is the neighbouring floor, not the requested one, so floors on the way are
    // checked too. At the top or bottom the clamp gives the current floor, which counts as reached
    // at once.
    const int32_t next = std::max(0, std::min(mCurrentFloor + (up ? 1 : -1), last));
    const float target = GetFloorY(next);
    const bool atEnd = next == mCurrentFloor;
    if (!atEnd && !(up ? mCabinY <= target : mCabinY >= target)) return;
    // Removes the overshoot. However long dt is, one update advances by one floor at most, so none
    // is skipped.
    SetCabinY(target);
    mCurrentFloor = next;
    const int32_t f = mFloors[mCurrentFloor].number;
    // A delivery stops the cabin even when it is full; a call does so just when a place is free.
    // Travelling from 1 to 5, the cabin stops for a call at 3 if it has room, and otherwise passes
    // and leaves that call queued.
    if (HasRequest(1, f) || (HasRequest(0, f) && HasFreeSlots(1))) {
        MoveCabinToFloor(mCurrentFloor);
        mState = kOpening;
    } else if (atEnd) {
        // Nothing to serve at the end of the shaft: moving on would never end.
        mState = kIdle;
    }
}

void TElevator::ArriveAtFloor() {
    // Idle before the call backs run, because AddPassenger refuses in other states and
    // RemovePassenger does so unless forced.
    mState = kIdle;
    const int32_t f = mFloors[mCurrentFloor].number;
    const std::vector<boost::shared_ptr<TRequest>> taken = TakeRequestsFor(f);
    const boost::shared_ptr<TElevator> self = mSelf.lock();
    // Deliveries come before calls, so passengers getting out free the places that the callers
    // then ask for.
    for (uint8_t kind : {uint8_t(1), uint8_t(0)})
        for (const boost::shared_ptr<TRequest>& r : taken)
            if (r->kind == kind && r->callBack) r->callBack(self, f);
}

int32_t TElevator::AddPassenger(const TClipPtr& clip, int32_t count) {
    if (!clip || !HasFreeSlots(count) || mState != kIdle) return -1;
    // A clip already aboard is refused; boarding twice would give it a second release function and
    // places that RemovePassenger clears together.
    for (const TSlot& slot : mSlots)
        if (slot.occupant == clip) return -1;
    TClipPtr placeholder;
    const TClipPtr parent = clip->GetParent();
    // Made before the clip is attached to the place, while its old parent is still known. It marks
    // the spot the release function returns the clip to.
    if (parent) placeholder = parent->MakePlaceholder(clip->GetName() + (mRoot ? mRoot->GetName() : std::string()), clip);
    TSlot* first = nullptr;
    for (TSlot& slot : mSlots) {
        if (!slot.occupant) {
            first = &slot;
            break;
        }
    }
    if (first == nullptr || !first->clip->AttachChild(clip)) {
        // Nothing changes: the placeholder goes again.
        if (placeholder && placeholder->GetParent()) placeholder->GetParent()->RemoveChildClip(placeholder);
        return -1;
    }
    first->occupant = clip;
    clip->SetLocalPosition(0.0f, 0.0f);
    SetCabinY(mCabinY);
    // Captures both clips by shared pointer, which keeps them alive during the ride. If there is
    // no placeholder, or it has lost its parent, the clip is just detached.
    first->release = [clip, placeholder]() {
        const TClipPtr home = placeholder ? placeholder->GetParent() : TClipPtr();
        if (home)
            home->RestoreFromPlaceholder(placeholder, clip);
        else
            clip->ClearParent();
    };
    // With a count of 3 the first place holds the clip and the release function, and two more free
    // places only name it as occupant. HasFreeSlots has already made sure there are enough.
    int32_t more = count - 1;
    for (TSlot& slot : mSlots) {
        if (more <= 0) break;
        if (slot.occupant) continue;
        slot.occupant = clip;
        --more;
    }
    return first->number;
}

bool TElevator::RemovePassenger(int32_t slot, bool force) {
    if (mState != kIdle && !force) return false;
    if (slot < 0 || slot >= static_cast<int32_t>(mSlots.size())) return false;
    TSlot& place = mSlots[slot];
    // A passenger's further places have no release function, so removal works just through the
    // number AddPassenger returned.
    if (!place.occupant || !place.release) return false;
    // Both are copied because the loop below clears this place as well: comparing with
    // place.occupant after its reset would miss the passenger's remaining places.
    const boost::function<void()> release = place.release;
    const TClipPtr occupant = place.occupant;
    release();
    for (TSlot& s : mSlots) {
        if (s.occupant != occupant) continue;
        s.occupant.reset();
        s.release.clear();
    }
    return true;
}
