/*
 * Runs the guests by the stage each one carries: it decides whether a click may pick the guest,
 * whether its wait may still run out and when Update removes it. Start builds the elevator,
 * reception and rooms from the scene. SpawnCustomer gives a guest its place and its request; from
 * there it goes either through the request's work-done callback or through a pick and SendToRoom.
 * Both ways are chains of callbacks that meet in Leave. The callbacks hold guests and rooms weakly
 * but the building by plain this, so they must not run after it is gone.
 */
#include "game/showcase/ShowcaseBuilding.h"

#include "engine/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/model/Config.h"
#include "game/model/Customer.h"
#include "game/model/Door.h"
#include "game/model/Elevator.h"
#include "game/model/Reception.h"
#include "game/model/Request.h"
#include "game/model/Room.h"
#include "game/showcase/ShowcaseWalkers.h"

namespace {

const int32_t kIdle = 1;
const int32_t kJoy = 8;
const int32_t kSorrow = 9;
const int32_t kHoverColor = 4;   // yellow
const int32_t kPickedColor = 3;  // blue: shows on the customers' green shirts
// Counts everyone in mCustomers, so guests in rooms and on their way out also hold back new
// arrivals.
const int kMaxCustomers = 6;
const int kRoomCount = 3;
// The rooms' clips draw a back of this size from their position.
const float kRoomWidth = 120.0f;
const float kRoomHeight = 180.0f;
// The bubble's place over the customer's feet.
const float kBubbleY = -78.0f;
const float kRequestDelay = 2.0f;
const float kRequestWork = 12.0f;
const float kStayInRoom = 8.0f;
// Room doors slide slowly enough to be seen.
const float kRoomDoorSpeed = 40.0f;
const char* const kEntrance = "Entrance";
const char* const kShaft = "ElevatorShaft00";

}  // namespace

// ---- Set-up ----

void TShowcaseBuilding::Start(const boost::shared_ptr<TModelShowcaseGame>& game) {
    mGame = game;
    const boost::shared_ptr<Kelm::Scene> scene = game->GetScene();
    if (!scene) return;
    const boost::shared_ptr<TElevator> elevator(new TElevator);
    elevator->Init(elevator, game, kShaft);
    // An elevator that found no floors is dropped: mElevator stays empty and Update goes without
    // it.
    if (!elevator->GetFloors().empty()) {
        mElevator = elevator;
        game->AddElevator(elevator);
    }
    mReception = TReception::Create(0, game);
    const boost::shared_ptr<TConfig> config = game->GetConfig();
    for (int n = 1; n <= kRoomCount; ++n) {
        const std::string name = Kelm::FormatString("Room%02d", n);
        // Looks for _root.Room01 to _root.Room03. A missing clip is skipped, so an index in mRooms
        // does not tell a room's number; SendToRoom goes by the clip's name.
        const boost::shared_ptr<Kelm::Clip> clip = Kelm::Scene::GetObject(scene, "_root." + name);
        if (!clip) continue;
        const boost::shared_ptr<TRoomBase> room(new TRoomBase);
        room->Load(room, game, clip, config ? config->FindRoomConfig(name) : boost::shared_ptr<TRoomConfig>());
        // A room without a doors layer, or with just one of the two leaves, is still added, with
        // fewer doors.
        if (const boost::shared_ptr<Kelm::Clip> layer = room->GetDoorsLayer()) {
            for (const char* side : {"LeftDoor", "RightDoor"})
                if (const boost::shared_ptr<Kelm::Clip> clip = layer->FindChild(side)) {
                    const boost::shared_ptr<TSlidingDoor> door = TSlidingDoor::Create(clip, game, TDoorBase::kClosed);
                    door->SetSpeed(kRoomDoorSpeed);
                    room->AddDoor(door, 0);
                }
        }
        mRooms.push_back(room);
    }
}

// ---- The frame ----

void TShowcaseBuilding::Update(float dt) {
    if (mElevator) mElevator->Update(dt);
    for (const boost::shared_ptr<TRoomBase>& room : mRooms) room->Update(dt);
    if (mReception) mReception->MoveQueueForward();
    // Guests' callbacks run inside this loop, so it walks over a copy and removal waits for the
    // loop below.
    const std::vector<boost::shared_ptr<TShowcaseCustomer>> customers = mCustomers;
    for (const boost::shared_ptr<TShowcaseCustomer>& customer : customers) {
        customer->Update(dt);
        if (customer->request) customer->request->Update(dt);
        if (customer->bubble && customer->GetClip()) {
            // Read after the guest has moved, so the bubble does not trail a frame behind. A guest
            // at y 600 has its bubble at 522.
            const Kelm::KelmVector2 at = customer->GetClip()->GetAbsolutePosition();
            customer->bubble->SetAbsolutePosition(at.x, at.y + kBubbleY);
        }
    }
    // Erasing moves the next guest into slot i, so i goes forward only when nothing was removed.
    for (size_t i = 0; i < mCustomers.size();) {
        if (mCustomers[i]->stage != TShowcaseCustomer::kGone) {
            ++i;
            continue;
        }
        if (mCustomers[i]->GetClip()) mCustomers[i]->GetClip()->ClearParent();
        // The bubble hangs on the scene's root and not on the guest, so it has to be taken out by
        // itself.
        if (mCustomers[i]->bubble) mCustomers[i]->bubble->ClearParent();
        if (mPicked == mCustomers[i]) mPicked.reset();
        mCustomers.erase(mCustomers.begin() + static_cast<long>(i));
    }
    mNextArrival -= dt;
    // The time is set afresh before the attempt: when the spawn fails, the next try comes a full
    // arrival time later, not in the next frame.
    if (mNextArrival <= 0.0f) {
        mNextArrival = mArrivalTime;
        SpawnCustomer();
    }
}

bool TShowcaseBuilding::SpawnCustomer() {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    const boost::shared_ptr<Kelm::Scene> scene = game ? game->GetScene() : boost::shared_ptr<Kelm::Scene>();
    const boost::shared_ptr<Kelm::Clip> figure = Kelm::Scene::GetObject(scene, "_library.Customer");
    // All of this is tested before anything is cloned, so a refusal leaves no stray clip in the
    // scene.
    if (!figure || !mReception || !mReception->HasFreeSlot() || static_cast<int>(mCustomers.size()) >= kMaxCustomers)
        return false;
    const boost::shared_ptr<Kelm::Clip> clip = figure->CloneClip();
    // The counter goes up first and then wraps to two digits: the first guest is Customer01, the
    // hundredth Customer00.
    clip->SetName(Kelm::FormatString("Customer%02d", ++mMade % 100));
    if (!scene->GetRoot()->AttachChild(clip)) return false;
    const boost::shared_ptr<TShowcaseCustomer> customer(new TShowcaseCustomer);
    // The bubble is a clip of its own that follows the customer: a child that is
    // no picture would keep the tint of the figure's pictures from working.
    if (const boost::shared_ptr<Kelm::Clip> bubble = Kelm::Scene::GetObject(scene, "_library.Bubble")) {
        const boost::shared_ptr<Kelm::Clip> copy = bubble->CloneClip();
        copy->SetName(clip->GetName() + "Bubble");
        if (scene->GetRoot()->AttachChild(copy)) {
            customer->bubble = copy;
            copy->SetVisible(false);
        }
    }
    const boost::shared_ptr<TConfig> config = game->GetConfig();
    customer->Init(customer, game, clip, config ? config->FindCharacterConfig("Customer") : boost::shared_ptr<TCharacterConfig>());
    customer->PlaceAtNode(game->FindNode(kEntrance));
    customer->SetAction(kIdle, 0);
    TakeFigureMask(*customer);
    mCustomers.push_back(customer);
    // SetRoom starts the walk from the entrance to the place, and the arrival there turns
    // kArriving into kWaiting. The guest must therefore stand on its node already.
    customer->SetRoom(mReception->TakeFreeSlot(customer));

    // The request: a bubble after a delay; when the wait runs out, the guest is sorry and goes.
    const boost::shared_ptr<TVisualRequest> request(new TVisualRequest);
    request->Init(request, game, customer, boost::shared_ptr<TRequestConfig>(), kRequestDelay);
    request->SetShowWhenActivated(true);
    request->SetHideWhenOver(true);
    request->SetWorkTime(kRequestWork);
    // The guest owns the request and the request owns these callbacks; a shared pointer in them
    // would close a ring and keep both alive for good.
    const boost::weak_ptr<TShowcaseCustomer> weak = customer;
    request->SetOnShown([weak](const TRequest::TPtr&) {
        if (const boost::shared_ptr<TShowcaseCustomer> c = weak.lock())
            if (c->bubble) c->bubble->SetVisible(true);
    });
    request->SetOnHidden([weak](const TRequest::TPtr&) {
        if (const boost::shared_ptr<TShowcaseCustomer> c = weak.lock())
            if (c->bubble) c->bubble->SetVisible(false);
    });
    request->SetOnWorkDone([this, weak](const TRequest::TPtr& r) {
        const boost::shared_ptr<TShowcaseCustomer> c = weak.lock();
        if (r) r->Abandon();
        // A guest already sent to a room, or leaving, is past the stages in which the wait
        // matters, so a late callback changes nothing.
        if (!c || (c->stage != TShowcaseCustomer::kArriving && c->stage != TShowcaseCustomer::kWaiting)) return;
        c->SetAction(kSorrow, kIdle);
        c->PlayActionOnce(kIdle, [this, weak]() {
            if (const boost::shared_ptr<TShowcaseCustomer> gone = weak.lock()) Leave(gone);
        });
        // Set now and not when the sorry action ends, so that a click during the action can
        // neither pick the guest nor send it to a room.
        c->stage = TShowcaseCustomer::kLeaving;
        c->ClearRoom();
    });
    customer->request = request;
    if (const boost::shared_ptr<TGameBase> screen = game->GetOwner()) screen->PlaySound("SOUND_MODEL_SWOOSH");
    return true;
}

// The last leg of both ways out. It only marks the guest kGone; Update does the removal, so a
// callback never takes a guest out of the list that is being worked on.
void TShowcaseBuilding::Leave(const boost::shared_ptr<TShowcaseCustomer>& customer) {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    if (!game) return;
    customer->stage = TShowcaseCustomer::kLeaving;
    if (mPicked == customer) mPicked.reset();
    const boost::weak_ptr<TShowcaseCustomer> weak = customer;
    const boost::shared_ptr<Kelm::TGraphNode> door = game->FindNode(kEntrance);
    customer->WalkToNode(door, [weak]() {
        if (const boost::shared_ptr<TShowcaseCustomer> c = weak.lock()) c->stage = TShowcaseCustomer::kGone;
    });
    // Already there, or no way out: gone at once.
    if (!customer->IsMoving()) customer->stage = TShowcaseCustomer::kGone;
}

// ---- Picking a customer and a room ----

void TShowcaseBuilding::Pick(const boost::shared_ptr<TShowcaseCustomer>& customer) {
    // One guest at most is picked: the one before gets its plain colour back. Picking the same
    // guest again just sets the colour once more.
    if (mPicked && mPicked != customer) mPicked->SetColorId(0);
    mPicked = customer;
    if (customer) customer->SetColorId(kPickedColor);
}

// Checks everything first and changes state only after the last test, so a false result leaves
// guest, room and pick as they were.
bool TShowcaseBuilding::SendToRoom(const boost::shared_ptr<TShowcaseCustomer>& customer,
                                   const boost::shared_ptr<TRoomBase>& room) {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    if (!game || !customer || !room || room->GetCustomer()) return false;
    if (customer->stage != TShowcaseCustomer::kArriving && customer->stage != TShowcaseCustomer::kWaiting) return false;
    const std::string name = room->GetClip() ? room->GetClip()->GetName() : std::string();
    // The nodes go by the room clip's name: for Room02 they are Room02Front before the doors and
    // Room02Def inside.
    const boost::shared_ptr<Kelm::TGraphNode> front = game->FindNode(name + "Front");
    const boost::shared_ptr<Kelm::TGraphNode> inside = game->FindNode(name + "Def");
    if (!front || !inside) return false;
    // The room is taken from this moment, not from the arrival, so no second guest can be sent
    // there while the first is still on the way.
    room->SetCustomer(customer);
    customer->room = room;
    customer->stage = TShowcaseCustomer::kGoing;
    // The stage is kGoing by now, so if ending the request still led to the work-done callback,
    // its stage test would stop it.
    if (customer->request) customer->request->Complete();
    customer->ClearRoom();
    customer->SetColorId(0);
    if (mPicked == customer) mPicked.reset();
    if (const boost::shared_ptr<TGameBase> screen = game->GetOwner()) screen->PlaySound("SOUND_MODEL_POP");

    // Cheers, rides up, the doors open, in, they close; later out and away.
    const boost::weak_ptr<TShowcaseCustomer> weak = customer;
    const boost::weak_ptr<TRoomBase> weakRoom = room;
    // The steps are written last to first, because each one captures the step that follows it.
    // This one brings the guest out again when its stay is over.
    const auto checkOut = [this, weak, weakRoom, front]() {
        const boost::shared_ptr<TShowcaseCustomer> c = weak.lock();
        const boost::shared_ptr<TRoomBase> r = weakRoom.lock();
        if (!c || !r) return;
        // The guest was hidden for its stay and has to be seen again before the doors slide open.
        if (c->GetClip()) c->GetClip()->SetVisible(true);
        c->stage = TShowcaseCustomer::kLeaving;
        r->OpenDoors([this, weak, weakRoom, front]() {
            const boost::shared_ptr<TShowcaseCustomer> out = weak.lock();
            if (!out) return;
            out->WalkToNode(front, [this, weak, weakRoom]() {
                const boost::shared_ptr<TShowcaseCustomer> left = weak.lock();
                const boost::shared_ptr<TRoomBase> free = weakRoom.lock();
                // Until here the guest was drawn between the room's back and its doors; outside it
                // belongs over everything again.
                if (left) DrawInFrontOfRoom(*left, boost::shared_ptr<TRoomBase>());
                if (free) {
                    free->CloseDoors(TRoomBase::TAction());
                    // The room is free as soon as the guest stands in front of it, without waiting
                    // for the doors to finish closing.
                    free->SetCustomer(boost::shared_ptr<TCustomer>());
                }
                if (left) Leave(left);
            });
        });
    };
    const auto walkIn = [weak, weakRoom, inside, checkOut]() {
        const boost::shared_ptr<TShowcaseCustomer> c = weak.lock();
        const boost::shared_ptr<TRoomBase> r = weakRoom.lock();
        if (!c || !r) return;
        // Done before the doors move, so that the guest walks in behind the door leaves and they
        // cover it when they close.
        DrawInFrontOfRoom(*c, r);
        r->OpenDoors([weak, weakRoom, inside, checkOut]() {
            const boost::shared_ptr<TShowcaseCustomer> in = weak.lock();
            if (!in) return;
            in->WalkToNode(inside, [weak, weakRoom, checkOut]() {
                const boost::shared_ptr<TRoomBase> shut = weakRoom.lock();
                if (!shut) return;
                shut->CloseDoors([weak, checkOut]() {
                    const boost::shared_ptr<TShowcaseCustomer> done = weak.lock();
                    if (!done) return;
                    done->stage = TShowcaseCustomer::kInRoom;
                    // Hidden only once the doors are shut, so nobody sees it vanish. Update keeps
                    // updating hidden guests like the others.
                    if (done->GetClip()) done->GetClip()->SetVisible(false);
                    done->SetTimer(kStayInRoom, checkOut);
                });
            });
        });
    };
    customer->SetAction(kJoy, kIdle);
    // The walk waits for the cheer to end; walkIn then runs when the guest has reached the room's
    // front.
    customer->PlayActionOnce(kIdle, [weak, front, walkIn]() {
        if (const boost::shared_ptr<TShowcaseCustomer> c = weak.lock()) c->WalkToNode(front, walkIn);
    });
    return true;
}

void DrawInFrontOfRoom(TCharacter& figure, const boost::shared_ptr<TRoomBase>& room) {
    const boost::shared_ptr<Kelm::Clip> clip = figure.GetClip();
    const boost::shared_ptr<Kelm::Clip> parent = clip ? clip->GetParent() : boost::shared_ptr<Kelm::Clip>();
    if (!parent) return;
    // Just over the room's back, under its doors; without a room, over everything.
    if (room && room->GetClip())
        parent->PutChildInFront(clip, room->GetClip());
    else
        parent->BringChildToFront(clip);
}

// Guests are tried before rooms, so a guest standing in front of a room gets the click. The result
// tells whether the click was used.
bool TShowcaseBuilding::OnClick(int x, int y) {
    for (const boost::shared_ptr<TShowcaseCustomer>& customer : mCustomers) {
        if ((customer->stage == TShowcaseCustomer::kArriving || customer->stage == TShowcaseCustomer::kWaiting) &&
            customer->HitTest(x, y)) {
            Pick(customer);
            return true;
        }
    }
    // Without a picked guest a room has nothing to receive, and the click is left to others.
    if (!mPicked) return false;
    for (const boost::shared_ptr<TRoomBase>& room : mRooms) {
        const boost::shared_ptr<Kelm::Clip> clip = room->GetClip();
        if (!clip) continue;
        const Kelm::KelmVector2 at = clip->GetAbsolutePosition();
        // The clip's position is the top left corner, and the right and lower edges are outside: a
        // room at (300, 200) takes x from 300 to 419 and y from 200 to 379.
        if (x < at.x || y < at.y || x >= at.x + kRoomWidth || y >= at.y + kRoomHeight) continue;
        // A copy: sending lets go of the pick.
        const boost::shared_ptr<TShowcaseCustomer> picked = mPicked;
        // The result is not looked at: a click on a taken room is used up too, and the guest stays
        // picked for another try.
        SendToRoom(picked, room);
        return true;
    }
    return false;
}

void TShowcaseBuilding::OnPointer(int x, int y) {
    for (const boost::shared_ptr<TShowcaseCustomer>& customer : mCustomers) {
        // The picked guest keeps its own colour under the pointer; the others go back to 0 once
        // the pointer has left them.
        if (customer == mPicked) continue;
        const int32_t wanted = customer->HitTest(x, y) ? kHoverColor : 0;
        if (customer->GetColorId() != wanted) customer->SetColorId(wanted);
    }
}
