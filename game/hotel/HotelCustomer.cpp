// The guest: making and set-up, states and the frame, the walk to the room,
// the doors, sleeping, and leaving the hotel.
#include "game/hotel/HotelCustomer.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/GameRand.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCatIntruder.h"
#include "game/hotel/HotelLuggage.h"
#include "game/hotel/HotelRoom.h"
#include "game/model/GameBase.h"
#include "game/model/ImageAnimation.h"
#include "game/model/Patience.h"
#include "game/model/Reception.h"
#include "game/model/Request.h"
#include "game/model/Tutorial.h"

namespace {

// Runs one guest from the reception desk to its exit. Setup fills the list of wishes and SetState
// changes the look and starts the leaving steps, while Update brings up the next wish and raises
// urgent or annoyance requests as traps and annoyers appear. The walk to the room is a chain of
// callbacks (place, move, open doors, enter), and each step holds the guest weakly, so the chain
// stops if the guest is gone. A guest that still has its room when it ends happy or unhappy leaves
// a last request there and does not exit until later.
const int kIdle = 1, kWalk = 2, kPick = 7, kJoy = 8, kSorrow = 9, kSpecial = 13;

}  // namespace

// ---- Making and set-up ----

THotelCustomer::TPtr THotelCustomer::Create(const boost::shared_ptr<IGame>& game, const TClipPtr& clip,
                                            const boost::shared_ptr<THotelCustomerConfig>& config) {
    // Setup needs a shared pointer to the guest, because the luggage, the cat and the callbacks
    // are all made from it, so this work cannot be done in the constructor.
    const TPtr guest(new THotelCustomer);
    if (!guest->Setup(guest, game, clip, config)) return TPtr();
    return guest;
}

// The cat is let go first, while the guest's room, request and luggage are still set.
THotelCustomer::~THotelCustomer() {
    ReleaseCat();
    mPartner.reset();
    mTarget.reset();
    mAnnoyRequest.reset();
    mRequest.reset();
    mTraps.clear();
    mParticle.reset();
    mLuggageStore.reset();
    mLuggage.reset();
    mPendingRequests.clear();
    mRoom.reset();
}

void THotelCustomer::logCharacterEvent(int /*level*/, const char* format, ...) {
    // Longer messages are cut to 2047 characters and a terminator. The level argument is not used.
    char message[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in it, say from a clip name, is not
    // read as a format again.
    LogEvent("%s", message);
}

bool THotelCustomer::Setup(const TPtr& self, const boost::shared_ptr<IGame>& game, const TClipPtr& clip,
                           const boost::shared_ptr<THotelCustomerConfig>& config) {
    // The config is checked before the base set-up, and the rest relies on both: the luggage,
    // requests and filter below need a guest that already knows its game and itself.
    if (!config || !TCustomer::Init(self, game, clip, config)) return false;
    mHotelConfig = config;  // the customer's set-up has logged "Created"
    miState = EGuestState::RECEPTION;
    mbExited = false;
    mLuggage = TLuggage::Create(game, self);
    if (!mLuggage)
        std::fprintf(stderr, "Hotel: guest template \"%s\" has no usable \"Luggage\"; the guest comes without luggage\n",
                     config->templateName.c_str());
    // Each open piece of luggage becomes a request of kind 0, queued ahead of the configured ones.
    // With three pieces the times are 0.1, 0 and 0; without luggage nothing is queued here.
    const int pieces = mLuggage ? mLuggage->CountOpen() : 0;
    for (int i = 0; i < pieces; ++i) {
        TRequestConfig luggage;
        luggage.kind = 0;
        luggage.time = i == 0 ? 0.1f : 0.0f;
        luggage.chance = 1.0f;
        mPendingRequests.push_back(luggage);
    }
    for (const TRequestConfig& request : config->requests) {
        // Each configured request is drawn on its own, so a guest may get all of them or none. A
        // draw of 16383 gives 0.5, which keeps a request with chance 0.5 and drops one with 0.4.
        const double x = Kelm::GameRand() / 32766.0;
        if (x <= request.chance) mPendingRequests.push_back(request);
    }
    // The tag is compared exactly, case included, so at most one of these flags is true. An
    // unknown tag leaves all of them false and gives an ordinary guest.
    const std::string& tag = config->tag;
    mbDevil = tag == "Devil";
    mbWerewolf = tag == "Werewolf";
    mbInvisible = tag == "Invisible";
    mbDracula = tag == "Dracula";
    mbHeadless = tag == "Headless";
    mbScientist = tag == "Scientist";
    mbZombie = tag == "Zombie";
    mbVampire = tag == "Vampire";
    mbFrankenstein = tag == "Frankenstein";
    mbWizard = tag == "Wizard";
    mbFlashing = false;
    // The number of extra times the joy picture is played, counted down in AfterJoy. Only a zombie
    // or scientist uses it: a zombie plays its joy 1 + 3 = 4 times, a scientist 1 + 5 = 6.
    miRepeatCount = mbZombie ? 3 : 5;
    mTarget.reset();
    mPartner.reset();
    miSpecialCount = 0;
    mbHovered = mbDismissing = mbNoFloorNotice = mbAnnoyRequestShown = mbSleeping = false;
    mAnnoyRequest.reset();
    mParticle = clip ? clip->FindChild("Particle") : TClipPtr();
    // A missing clip is only logged; the guest is still made, with mParticle empty.
    if (!mParticle) logCharacterEvent(3, "Failed to locate \"Particle\" clip.");
    SetAction(kIdle, 0);
    StartVariantCycling(clip);
    SetColorId(config->color);
    // A cat that cannot be made keeps the guest from being made.
    if (!config->catTemplate.empty() && !SetupCat(game, clip, *config)) return false;
    // The filter is kept by the guest itself, so a shared pointer captured in it would keep the
    // guest alive for ever. Once the guest is gone the filter answers true.
    const boost::weak_ptr<THotelCustomer> weak = self;
    SetNodeFilter([weak](const boost::shared_ptr<TCharacter>& who, const TNodePtr& from, const TNodePtr& reached,
                         const TNodePtr& next) {
        const TPtr guest = weak.lock();
        return guest ? guest->NodeFilter(who, from, reached, next) : true;
    });
    return true;
}

int THotelCustomer::GetOccupancy() const { return mHotelConfig ? mHotelConfig->occupancy : 1; }

// The self pointer was given to the base class by Setup as a THotelCustomer, so a static cast is
// enough; an empty pointer stays empty.
THotelCustomer::TPtr THotelCustomer::LockGuest() const { return boost::static_pointer_cast<THotelCustomer>(LockSelf()); }

// Empty when the game is gone or is not a THotelImpl, so callers test the result before using it.
boost::shared_ptr<THotelImpl> THotelCustomer::GetHotel() const {
    return boost::dynamic_pointer_cast<THotelImpl>(GetGame());
}

void THotelCustomer::PlaySound(const std::string& id) const {
    const boost::shared_ptr<IGame> game = GetGame();
    if (const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>())
        screen->PlaySound(id);
}

// Collects the matches of every graph in the layout scene that the walk mask lets through. The
// list is empty when the game, screen or scene is missing, so callers must check it before picking
// a node.
std::vector<boost::shared_ptr<Kelm::TGraphNode> > THotelCustomer::FindNodesById(const std::string& id) const {
    std::vector<TNodePtr> nodes;
    const boost::shared_ptr<IGame> game = GetGame();
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>();
    const boost::shared_ptr<Kelm::Scene> scene = screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
    if (!scene) return nodes;
    for (const boost::shared_ptr<Kelm::NavigationGraph>& graph : scene->GetGraphs())
        if (graph) graph->FindNodesByName(nodes, id, scene->GetWalkMask());
    return nodes;
}

// ---- States, look and the frame ----

void THotelCustomer::SetState(int n) {
    // The previous state is kept because the happy and unhappy branches do their work only on
    // entry: repeating it would count the guest twice with the hotel and play the ending again.
    const int old = miState;
    miState = n;
    const TPtr self = LockGuest();
    if (n == EGuestState::RECEPTION) {
        // Without a desk place only the state number changes. With one, the guest gets its
        // picture, its hit areas and the desk request of kind 11, which is handled when it has
        // entered its room.
        if (GetPlace()) {
            SetAnimationForState(n);
            BuildHitMap();
            AddRequest(11, -1.0f);
        }
        return;
    }
    if (n == EGuestState::HAPPY) {
        if (old == EGuestState::HAPPY) return;
        // A guest leaving the hotel sleeps no more, though its room stays its
        // own until its laundry is taken.
        if (mbSleeping) StopSleeping();
        SetAction(kJoy, 0);
        if (const boost::shared_ptr<THotelImpl> hotel = GetHotel()) hotel->OnCustomerServed(self);
        PlaySound("SOUND_QX_EVENT_CUSTOMER_SERVED");
        StopVariantCycling(GetCurrentAnimation());
        ServedStep();
        const boost::weak_ptr<THotelCustomer> weak = self;
        // The rest of the happy ending waits for the picture to finish and goes on in AfterJoy.
        PlayClipOnce(GetCurrentAnimation(), [weak]() {
            if (const TPtr guest = weak.lock()) guest->AfterJoy();
        });
        ReleaseCat();
        return;
    }
    if (n == EGuestState::UNHAPPY) {
        if (old == EGuestState::UNHAPPY) return;
        if (mbSleeping) StopSleeping();
        SetAction(kSorrow, 0);
        // The room is given up before WalkOut, which therefore finds none: it leaves no last
        // request, and the guest exits as soon as its sorrow picture has played.
        if (mPartner) {
            mPartner->NotifyPassBy(self);
            mPartner.reset();
            ReleaseRoom();
        }
        if (const boost::shared_ptr<THotelImpl> hotel = GetHotel()) hotel->OnCustomerLost(self);
        WalkOut();
        ReleaseCat();
        return;
    }
    SetAnimationForState(n);
}

std::string THotelCustomer::GetMood() const {
    // Kind 24 overrides patience while it is being served; GetSpeed tests the same condition, so
    // look and pace change together.
    if (miState == EGuestState::SERVING && HotelRequestKind(mRequest) == 24)
        return "Sleepwalk";
    // A guest without a patience meter counts as level 5, "Normal". Levels 3 and 4 are
    // "Irritated", 2 and below "Angry".
    const int level = mPatience ? mPatience->GetLevel() : 5;
    if (level >= 5) return "Normal";
    if (level >= 3) return "Irritated";
    return "Angry";
}

THotelCustomer::TClipPtr THotelCustomer::ResolveAnimation(const TClipPtr& clip) {
    if (!clip) return clip;
    // An action clip without a child for the mood is used as it is, so pictures need not have
    // every mood.
    const TClipPtr mood = clip->FindChild(GetMood());
    return mood ? mood : clip;
}

void THotelCustomer::ShowAnimation(const TClipPtr& clip) {
    if (!clip) return;
    const TClipPtr mood = clip->FindChild(GetMood());
    if (!mood) {
        TCustomer::ShowAnimation(clip);
        return;
    }
    // All the moods are hidden first, or the picture of the previous mood would stay visible
    // beside the new one. The parent is then shown, since its children cannot be seen without it.
    for (const TClipPtr& child : clip->GetChildren())
        if (child) child->SetVisible(false);
    clip->SetVisible(true);
    TCustomer::ShowAnimation(mood);
}

void THotelCustomer::HideAnimation(const TClipPtr& clip) { TCustomer::HideAnimation(clip); }

void THotelCustomer::SetAnimationForState(int state) {
    int action = 0;
    const int kind = HotelRequestKind(mRequest);
    switch (state) {
    case EGuestState::RECEPTION: action = mbHovered ? kPick : kIdle; break;
    case EGuestState::WALKING:
        // Only an idle guest is switched to the special action; any other action is kept. This
        // makes repeated calls harmless, which matters because Update calls this every frame for a
        // headless guest with kind 11: action 1 becomes 13, and 13 then stays 13.
        if (mbHeadless && (kind == 0 || kind == 11)) {
            action = GetAction() == kIdle ? kSpecial : GetAction();
        } else {
            action = kWalk;
        }
        break;
    case EGuestState::REQUEST:
        // The special count is tested first, so while it is above zero it also wins over the
        // choice made for kind 16 below.
        if (miSpecialCount > 0 || kind == 15 || kind == 19 || kind == 22 || kind == 13 || (kind == 0 && mbHeadless))
            action = kSpecial;
        else if (kind == 16)
            action = mbVampire ? kSpecial : kSorrow;
        else
            action = kIdle;
        break;
    case EGuestState::OUTSIDE: action = kIdle; break;
    case EGuestState::SPECIAL: action = kSpecial; break;
    case EGuestState::UNHAPPY: action = kSorrow; break;
    case EGuestState::HAPPY: action = kJoy; break;
    default: action = 0; break;  // in the room, being served: nothing shows
    }
    // Must be read before SetAction, after which the current action is already the new one. The
    // pick picture is thus started only on the change to it, not again at each call.
    const bool toPick = action == kPick && GetAction() != kPick;
    SetAction(action, 0);
    if (toPick) ForEachImageObject(GetCurrentAnimation(), [](const TObjectPtr& o) { PlayImageOnce(o, {}); });
}

void THotelCustomer::SetHovered(bool hovered) {
    if (hovered == mbHovered) return;
    mbHovered = hovered;
    // The flag is kept in every state, but only a guest at reception shows it.
    if (miState == EGuestState::RECEPTION) SetAnimationForState(miState);
}

float THotelCustomer::GetSpeed() const {
    if (miState == EGuestState::SERVING && HotelRequestKind(mRequest) == 24)
        return 40.0f;
    return TCustomer::GetSpeed();
}

bool THotelCustomer::IsTutorialStepShown(std::string* action) const {
    const boost::shared_ptr<IGame> game = GetGame();
    const boost::shared_ptr<TTutorial> tutorial = game ? game->GetTutorial() : boost::shared_ptr<TTutorial>();
    // A hidden step counts as not shown, and the action string is left untouched whenever the
    // answer is false.
    if (!tutorial || !tutorial->IsActive() || tutorial->IsCurrentStepHidden()) return false;
    if (action) *action = tutorial->GetCurrentAction();
    return true;
}

bool THotelCustomer::IsTutorialRunning() const {
    const boost::shared_ptr<IGame> game = GetGame();
    const boost::shared_ptr<TTutorial> tutorial = game ? game->GetTutorial() : boost::shared_ptr<TTutorial>();
    return tutorial && tutorial->IsActive();
}

bool THotelCustomer::IsTutorialFinished() const {
    const boost::shared_ptr<IGame> game = GetGame();
    const boost::shared_ptr<TTutorial> tutorial = game ? game->GetTutorial() : boost::shared_ptr<TTutorial>();
    // A game without a tutorial counts as finished here and as not running above, so such games
    // are never held back by it.
    return !tutorial || tutorial->IsFinished();
}

void THotelCustomer::Update(float dt) {
    if (miState == EGuestState::IN_ROOM && (!mRequest || mRequest->IsOver())) {
        std::string action;
        // A visible tutorial step lets a wish through only if its action is "ShowRequest". With no
        // step shown, wishes wait until the tutorial is finished or there is none.
        const bool allowed = IsTutorialStepShown(&action) ? action == "ShowRequest" : IsTutorialFinished();
        if (allowed) ShowNextRequest();
    }
    TCustomer::Update(dt);
    if (mAnnoyRequest) mAnnoyRequest->Update(dt);
    // Once the partner is no longer asking for anything, the link is dropped and the guest carries
    // on.
    if (mPartner && mPartner->GetState() != EGuestState::REQUEST) {
        mPartner.reset();
        Resume();
    }
    ForgetEndedAnnoyers();
    if (IsDisturbable()) {
        // The flag is set after the raise: dismissing the interrupted request
        // clears it, and set before, a new urgent request followed every frame.
        if (!mTraps.empty() && !mbAnnoyRequestShown) {
            // A trap request back from the list (after another urgent one) is
            // the one the traps ask for: a second would put it back behind itself.
            if (HotelRequestKind(mRequest) != 12 || mRequest->IsOver()) AddUrgentRequest(12, 0.5f);
            mbAnnoyRequestShown = true;
        }
        if (!mAnnoyers.empty()) {
            // All annoyers are read before anything is raised, because several can act at once and
            // their order in the list must not decide the outcome. One annoyer can set two of
            // these, by its kind and by its owner.
            bool vantro = false, devil = false, granny = false;
            for (const boost::weak_ptr<TVisualRequest>& weak : mAnnoyers) {
                const TRequestPtr annoyer = weak.lock();
                if (!annoyer) continue;
                const int kind = HotelRequestKind(annoyer);
                const boost::shared_ptr<THotelCustomer> owner =
                    boost::dynamic_pointer_cast<THotelCustomer>(annoyer->GetSource());
                vantro = vantro || kind == 19;
                granny = granny || kind == 16;
                devil = devil || (owner && owner->IsDevil());
            }
            // Traps and this case share one flag, so a trap request raised just above keeps this
            // one back. A werewolf is not bothered by kind 19.
            if (vantro && !mbWerewolf && !mbAnnoyRequestShown) {
                AddUrgentRequest(20, 0.5f);
                mbAnnoyRequestShown = true;
            }
            // One annoyance runs at a time, and only while the guest is asking at its door. When
            // both are present, the devil's comes before the one of kind 16.
            if (miState == EGuestState::REQUEST && !mAnnoyRequest) {
                if (devil) StartAnnoyance(21);
                else if (granny) StartAnnoyance(17);
            }
        }
    }
    if (mbHeadless && HotelRequestKind(mRequest) == 11)
        SetAnimationForState(miState);
}

// ---- Place, room and the walk ----

void THotelCustomer::SetRoom(const boost::shared_ptr<TReceptionSlot>& place) {
    logCharacterEvent(0, "In reception at slot %d", place ? place->number : -1);
    TCustomer::SetRoom(place);
    if (place) PutAtNode(place->node);
}

void THotelCustomer::AssignRoom(const boost::shared_ptr<THotelRoom>& room) {
    const TClipPtr clip = room ? room->GetClip() : TClipPtr();
    logCharacterEvent(0, "Room \"%s\" assigned", clip ? clip->GetName().c_str() : "");
    // The cat goes to the room ahead of its owner. Assigning an empty room clears the guest's room
    // but leaves the cat where it is.
    if (mCat && room) mCat->PlaceAtNode(room->GetNode());
    mRoom = room;
}

void THotelCustomer::BuildHitMap() {
    const TClipPtr animation = GetCurrentAnimation();
    std::vector<TClipPtr> clips;
    // When several people share one guest, each child picture gets its own hit area, so the gap
    // between them is not part of it. Otherwise the whole picture is one area.
    if (GetOccupancy() > 1 && animation && animation->GetChildCount() > 1)
        clips.assign(animation->GetChildren().begin(), animation->GetChildren().end());
    else if (animation)
        clips.push_back(animation);
    // A guest is hit over its pictures' rectangles: no masks are read for it.
    if (GetHitAreas().empty() && !CreateHitMap(clips, true)) logCharacterEvent(3, "Failed to create hit map.");
    UseRectangleHitTest();
}

void THotelCustomer::PlayClipOnce(const TClipPtr& clip, const TAction& done) {
    const TObjectPtr image = FindImageObject(clip, true);
    if (!image) {
        // With no image to play, a timer of 1.5 seconds stands in for it. The step must still run,
        // since leaving the hotel waits on it.
        SetTimer(1.5f, done);
        return;
    }
    ResetImagesRecursive(clip, false);
    const boost::weak_ptr<Kelm::Clip> weakImage = image;
    PlayImageOnce(image, [weakImage, done]() {
        // The callback is cleared before the next step runs, because that step may play the same
        // image again, as AfterJoy does; clearing afterwards would wipe the new callback and the
        // chain would stop.
        if (const TObjectPtr still = weakImage.lock()) ClearImageCallback(still);
        if (done) done();
    });
}

void THotelCustomer::PauseClipAtStart(const TClipPtr& clip) {
    if (FindImageObject(clip, true)) ResetImagesRecursive(clip, true);
}

void THotelCustomer::MoveToRoom() {
    TCustomer::MoveToRoom();
    const boost::shared_ptr<THotelRoom> room = GetRoom();
    // The node id is the room clip's name with "Def" added: a clip named "Room07" leads to
    // "Room07Def".
    const std::string name = room && room->GetClip() ? room->GetClip()->GetName() + "Def" : std::string("Def");
    const std::vector<TNodePtr> nodes = FindNodesById(name);
    const boost::shared_ptr<TReceptionSlot> place = GetPlace();
    if (nodes.empty() || !room) {
        logCharacterEvent(3, "Missing room definition '%s'.", name.c_str());
        ClearRoom();
        return;
    }
    // The desk place is given up now: the queue moves on while the guest walks.
    const TNodePtr start = place ? place->node : GetCurrentNode();
    ClearRoom();
    HandLuggageToRoom(room, true);
    if (const boost::shared_ptr<TLuggage> luggage = GetLuggage()) luggage->ShowRoomNumber(room->GetNumber());
    if (const boost::shared_ptr<TLuggageSlot> store = GetLuggageStore()) store->ShowLuggage();
    SetState(EGuestState::WALKING);
    // Several nodes may share the id, so one is drawn at random: a draw of 7 with three nodes
    // takes index 1. The list was checked above, so the division is never by zero.
    const TNodePtr target = nodes[static_cast<size_t>(Kelm::GameRand()) % nodes.size()];
    const boost::weak_ptr<THotelCustomer> weak = LockGuest();
    PlaceAt(start, [weak, target]() {
        const TPtr guest = weak.lock();
        if (!guest) return;
        guest->MoveTo(target, [weak]() {
            const TPtr guest = weak.lock();
            const boost::shared_ptr<THotelRoom> room = guest ? guest->GetRoom() : boost::shared_ptr<THotelRoom>();
            if (!guest) return;
            // On arrival the patience meter moves to the room's own clip, before EnterRoom hides
            // it.
            if (guest->mPatience && room) guest->mPatience->AttachTo(room->GetHealthClip());
            guest->OpenDoors([weak]() {
                const TPtr guest = weak.lock();
                if (!guest) return;
                guest->EnterRoom([weak]() {
                    const TPtr guest = weak.lock();
                    if (!guest) return;
                    // An urgent request (a trap) that took the desk request's place
                    // stays; the guest's wishes follow once it is served.
                    const TRequestPtr reception = guest->mRequest;
                    if (HotelRequestKind(reception) == 11)
                        reception->Handle();
                    else if (!reception || reception->IsOver())
                        guest->ShowNextRequest();
                });
            });
        });
    });
}

void THotelCustomer::OpenDoors(const TAction& then) { MoveDoors(true, then); }

void THotelCustomer::CloseDoors(const TAction& then) { MoveDoors(false, then); }

// Doors already where they should be run the waiting step at once. A move the
// other way that none has begun is called off: a close queued as the guest
// stepped in would otherwise shut the doors behind it as it stands asking at
// them (and an open queued as it stepped out, on the empty room behind it).
void THotelCustomer::MoveDoors(bool open, const TAction& then) {
    const boost::shared_ptr<THotelRoom> room = GetRoom();
    // Without a room there are no doors to wait for, so the next step runs at once rather than
    // leaving the chain hanging.
    if (!room) {
        if (then) then();
        return;
    }
    logCharacterEvent(0, open ? "Openning doors." : "Closing doors.");
    const boost::weak_ptr<THotelCustomer> weak = LockGuest();
    const TAction done = [weak, then, open]() {
        // Only the log line depends on the guest being there. The next step is run in any case and
        // has to check its own weak pointer.
        if (const TPtr guest = weak.lock())
            guest->logCharacterEvent(0, open ? "Room doors are open." : "Room doors are closed.");
        if (then) then();
    };
    if (open ? room->AreAllDoorsOpen() : room->AreAllDoorsClosed()) {
        // Called off before the next step runs, because that step may queue a move of its own:
        // entering through open doors asks for them to close, and calling off afterwards would
        // cancel that.
        room->CallOffDoorMoves(!open);
        done();
    } else if (open) {
        room->OpenDoors(done);
    } else {
        room->CloseDoors(done);
    }
}

void THotelCustomer::EnterRoom(const TAction& then) {
    logCharacterEvent(0, "Entering the room");
    const boost::shared_ptr<THotelRoom> room = GetRoom();
    if (room && mRequest) room->RemoveRequest(mRequest);
    ShowIndicator(false);
    SetAction(0, 0);
    if (room) room->SetFlowers(false);
    // A request that is already over counts as none, shown as -1, so it cannot send the guest to
    // sleep below.
    const int kind = mRequest && !mRequest->IsOver() ? HotelRequestKind(mRequest) : -1;
    // The old sleeping flag is read here before it is replaced. A guest with no wishes left that
    // comes in awake falls asleep; one still marked as sleeping does not, unless its request is of
    // kind 18, 22 or 24. During the tutorial one remaining wish is enough to sleep.
    const bool sleeps = (mPendingRequests.empty() && !mbSleeping) || (mPendingRequests.size() == 1 && IsTutorialRunning()) ||
                        kind == 18 || kind == 22 || kind == 24;
    mbSleeping = sleeps;
    if (room) {
        TClipPtr zzz;
        room->FindObject(zzz, "ZzzParticle");
        if (zzz) zzz->SetVisible(sleeps);
    }
    // Set before the doors are closed, because the next step runs at once if they are closed
    // already, and it must find the guest in the room.
    SetState(EGuestState::IN_ROOM);
    CloseDoors(then);
}

void THotelCustomer::LeaveRoom(const TAction& then) {
    logCharacterEvent(0, "Leaving the room");
    ShowIndicator(true);
    const boost::shared_ptr<THotelRoom> room = GetRoom();
    if (room) PutAtNode(room->GetCustomerNode());
    SetAction(kIdle, 0);
    // The state is settled before the doors open: with open doors the next step runs at once, and
    // a state it sets would otherwise be overwritten here.
    SetState(EGuestState::OUTSIDE);
    OpenDoors(then);
}

void THotelCustomer::StopSleeping() {
    // The flag is cleared even when there is no room or no "ZzzParticle" clip to hide.
    mbSleeping = false;
    const boost::shared_ptr<THotelRoom> room = GetRoom();
    TClipPtr zzz;
    if (room) room->FindObject(zzz, "ZzzParticle");
    if (zzz) zzz->SetVisible(false);
}

void THotelCustomer::ShowIndicator(bool shown) {
    if (mPatience && mPatience->GetContainer()) mPatience->GetContainer()->SetVisible(shown);
}

void THotelCustomer::ReleaseRoom() {
    const boost::shared_ptr<THotelRoom> room = GetRoom();
    if (mPatience) mPatience->Detach();
    // A guest leaving in joy takes its luggage along too.
    HandLuggageToRoom(room, false);
    if (room) {
        room->ResetProgress();
        // The room is emptied only if it still belongs to this guest, so that a guest already put
        // in its place is not removed.
        if (room->GetCustomer().get() == this) room->UpdateState(boost::shared_ptr<TCustomer>());
        room->CloseDoors(TAction());
    }
    // Dropped last, since the luggage, progress and doors above are all reached through it.
    mRoom.reset();
}

// ---- Leaving ----

void THotelCustomer::ServedStep() {
    if (GetClip()) ResetImagesRecursive(GetClip(), false);
    LeaveFinalLaundry();
}

void THotelCustomer::LeaveFinalLaundry() {
    // The request of kind 9 belongs to a room, so a guest without one leaves nothing. It becomes
    // the guest's current request, with zero patience and no delay.
    if (!GetRoom()) return;
    const TRequestPtr laundry = CreateRequest(9, 0.0f);
    laundry->SetPatience(0.0f);
    SetCurrentRequest(laundry);
}

void THotelCustomer::AfterJoy() {
    // Each pass uses up one repeat and comes back here when the picture ends, until the count
    // reaches 0 and the guest disappears.
    if ((mbScientist || mbZombie) && miRepeatCount > 0) {
        --miRepeatCount;
        const boost::weak_ptr<THotelCustomer> weak = LockGuest();
        PlayClipOnce(GetCurrentAnimation(), [weak]() {
            if (const TPtr guest = weak.lock()) guest->AfterJoy();
        });
        return;
    }
    ShowIndicator(false);
    SetAction(0, 0);
    // A guest that still has its room is only hidden, as its last request is still waiting there;
    // without a room it exits now.
    if (!GetRoom()) ExitRoom();
}

void THotelCustomer::WalkOut() {
    // Does nothing when the room was already given up, as ReleaseRoom has then returned the
    // pieces.
    HandLuggageToRoom(GetRoom(), false);
    if (const boost::shared_ptr<TLuggageSlot> store = GetLuggageStore()) store->Release();
    mLuggageStore.reset();
    PlaySound("SOUND_QX_EVENT_CUSTOMER_LEAVE");
    if (GetClip()) ResetImagesRecursive(GetClip(), false);
    // The open request is dismissed before the last one is set at the end, which takes its place
    // as the current request.
    if (mRequest && !mRequest->IsOver()) DismissSilently(mRequest);
    const boost::weak_ptr<THotelCustomer> weak = LockGuest();
    PlayClipOnce(GetCurrentAnimation(), [weak]() {
        const TPtr guest = weak.lock();
        if (!guest) return;
        guest->ShowIndicator(false);
        guest->SetAction(0, 0);
        if (!guest->GetRoom()) guest->ExitRoom();
    });
    if (GetRoom()) LeaveFinalLaundry();
}

void THotelCustomer::ExitRoom() {
    if (mRequest && !mRequest->IsOver()) DismissSilently(mRequest);
    mRequest.reset();
    SetWaypointCheck(TNodeFilter());
    // Set before the base class takes over, so whatever it calls on the way out already sees the
    // guest as gone.
    mbExited = true;
    TCustomer::ExitRoom();
}

void THotelCustomer::HandLuggageToRoom(const boost::shared_ptr<THotelRoom>& room, bool hand) {
    // Called with true as the guest sets off for its room and with false when it gives the room up
    // or walks out, so each piece held is later returned.
    if (!room || !mLuggage) return;
    for (int i = 0; i < mLuggage->GetPieceCount(); ++i) {
        if (hand)
            room->HoldLuggagePiece(mLuggage->GetPieceItem(i));
        else
            room->ReturnLuggagePiece(mLuggage->GetPieceItem(i));
    }
}
