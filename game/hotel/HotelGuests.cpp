// The level's side of its guests: arrival by schedule, points and banking,
// served and lost guests, floors and rooms by node, the annoyance list, and
// the showcase's automatic drop.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Graphics.h"
#include "engine/io/TextTable.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCatIntruder.h"
#include "game/hotel/HotelGrannyIntruder.h"
#include "game/hotel/HotelLuggage.h"
#include "game/hotel/HotelScoring.h"
#include "game/model/Application.h"
#include "game/model/Config.h"
#include "game/model/GameBase.h"
#include "game/model/GameProfile.h"
#include "game/model/Patience.h"
#include "game/model/PointEffect.h"
#include "game/model/Reception.h"
#include "game/model/SceneText.h"
#include "game/model/Request.h"
#include "game/model/Tutorial.h"

namespace {

// Characters 5 and 6 of a node's name ("FloorNN..."); -1 when they are no number.
int FloorOfNode(const boost::shared_ptr<Kelm::TGraphNode>& node) {
    if (!node || node->name.size() < 7) return -1;
    const char a = node->name[5], b = node->name[6];
    if (!std::isdigit(static_cast<unsigned char>(a)) || !std::isdigit(static_cast<unsigned char>(b))) return -1;
    return (a - '0') * 10 + (b - '0');
}

const float kAutoPlaceDelay = 2.0f;
// The end-of-shift sign shows with less than this left on the clock.
const float kEndOfShiftShows = 0.5f;

// The board over the desk that the waiting sign is written on, as hotelart
// paints it in every hotel: from this high above the ground floor's line
// (under the slab of the floor above, even in the grand house, whose floors
// stand closest) down to this high (over the guests at the desk and the
// hearts over their heads), this wide inside its frame, centred over the
// desk's places: clear of the porter's tray where he starts beside the desk.
const float kBoardTop = 154.0f, kBoardBottom = 96.0f, kBoardWidth = 266.0f;

// Why guests wait at the door, a bit each: a line of the sign over it.
enum { kDeskFull = 1, kRackFull = 2, kRackHeldForDesk = 4, kRackHeldForTray = 8 };

// What keeps a store with no free place from taking more luggage, as the
// player sees it. A guest's place is held from arrival, but its suitcases show
// there only once the guest has a room, and they leave it while the player
// carries every piece: "full" stood over a rack with nothing on it, and the
// player looked for luggage to take. Full only when every place shows luggage.
int RackHeldBy(const TLuggageStore& store) {
    int why = 0;
    for (const TLuggageStore::TSlotPtr& place : store.GetPlaces()) {
        if (!place || !place->luggage || (place->clip && place->clip->GetChildCount() != 0)) continue;
        why |= place->luggage->CountCarried() > 0 ? kRackHeldForTray : kRackHeldForDesk;
    }
    // Where any place waits for a guest at the desk, that is what to see to.
    if (why & kRackHeldForDesk) return kRackHeldForDesk;
    return why ? why : kRackFull;
}

}  // namespace

// ---- Arrival ----

void THotelImpl::SpawnCustomers() {
    if (!mLuggageStore) {
        // Said once, when the first guest is due: a level without guests needs no store.
        if (!mbStoreWarned && !mCustomerSchedule.empty() && mCustomerSchedule.front()->time <= mTimePlayed) {
            mbStoreWarned = true;
            std::fprintf(stderr, "Hotel: the level has no luggage store (\"LuggageStore.SlotNN\" clips at "
                                 "\"LuggageSlotNN\" nodes); no guest can arrive\n");
        }
        return;
    }
    const bool shown = mTutorial && mTutorial->IsActive() && !mTutorial->IsCurrentStepHidden();
    const bool spawnStep = shown && mTutorial->GetCurrentAction() == "SpawnCustomer";
    if (shown && !spawnStep) return;
    const bool forced = spawnStep;
    // Nothing due (most frames): no copy of the schedule, which a spawn may
    // shorten, and no look-up of the level's time.
    if (!forced && std::none_of(mCustomerSchedule.begin(), mCustomerSchedule.end(),
                                [this](const boost::shared_ptr<TCustomerInfo>& entry) {
                                    return !(mTimePlayed < entry->time || entry->spawned);
                                }))
        return;
    if (!shown && !IsEndless() && !(GetLevelTime() > mTimePlayed)) return;
    const std::list<boost::shared_ptr<TCustomerInfo> > schedule = mCustomerSchedule;
    for (const boost::shared_ptr<TCustomerInfo>& entry : schedule) {
        if (!forced && (mTimePlayed < entry->time || entry->spawned)) continue;
        const boost::shared_ptr<TReception>& reception = mReceptions[static_cast<size_t>(entry->reception)];
        if (!reception->HasFreeSlot() || !mLuggageStore->HasFreePlace()) continue;
        entry->spawned = true;
        SpawnCustomer(entry);
        if (forced) break;
    }
    if (spawnStep) mTutorial->HideAndNextStep(TTutorial::TCompletion());
}

int THotelImpl::CountGuestsHeldBack() const {
    const bool endless = IsEndless();
    const float shift = endless ? 0.0f : GetLevelTime();
    int held = 0;
    for (const boost::shared_ptr<TCustomerInfo>& entry : mCustomerSchedule)
        if (entry && !entry->spawned && entry->time <= mTimePlayed && (endless || entry->time < shift)) ++held;
    return held;
}

void THotelImpl::ShowGuestsHeldBack() {
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    const TClipPtr sign = scene ? scene->GetObject("_root.HUD.GuestsWaiting") : TClipPtr();
    if (!sign) return;
    // Once the shift is over nobody more comes in: the sign goes, before the
    // end-of-shift sign shows over the same wall.
    const bool open = IsEndless() || GetLevelTime() - mTimePlayed >= kEndOfShiftShows;
    const int held = open ? CountGuestsHeldBack() : 0;
    // Why they wait: the sign showed over an empty desk when the luggage
    // store was the one full, and the player looked for a guest to seat.
    int why = 0;
    if (held > 0) {
        if (mLuggageStore && !mLuggageStore->HasFreePlace()) why |= RackHeldBy(*mLuggageStore);
        for (const boost::shared_ptr<TCustomerInfo>& entry : mCustomerSchedule) {
            const size_t desk = entry ? static_cast<size_t>(entry->reception) : mReceptions.size();
            if (entry && !entry->spawned && entry->time <= mTimePlayed && desk < mReceptions.size() &&
                mReceptions[desk] && !mReceptions[desk]->HasFreeSlot())
                why |= kDeskFull;
        }
    }
    if (held != mGuestsHeldShown || why != mGuestsHeldWhy) {
        mGuestsHeldShown = held;
        mGuestsHeldWhy = why;
        std::wstring text;
        if (!Kelm::LookupText("HUD_GUESTS_WAITING", text)) text = L"Waiting outside:";
        text += L" " + std::to_wstring(held);
        // One line for each that is full.
        static const struct {
            int why;
            const char* id;
            const wchar_t* fallback;
        } reasons[] = {
            {kDeskFull, "HUD_GUESTS_WAITING_DESK_FULL", L"(the desk is full)"},
            {kRackFull, "HUD_GUESTS_WAITING_RACK_FULL", L"(the luggage rack is full)"},
            {kRackHeldForDesk, "HUD_GUESTS_WAITING_RACK_HELD_DESK", L"(the rack is held for the desk)"},
            {kRackHeldForTray, "HUD_GUESTS_WAITING_RACK_HELD_TRAY", L"(the rack is held for your bags)"}};
        for (const auto& reason : reasons) {
            if (!(why & reason.why)) continue;
            std::wstring line;
            if (!Kelm::LookupText(reason.id, line)) line = reason.fallback;
            text += L"\n" + line;
        }
        SetObjectWideText(text, sign);
        PlaceGuestsWaitingSign(sign);
    }
    sign->SetVisible(held > 0);
}

// The sign stands on its board over the desk, on the ground floor by the
// entrance: over no door, no guest, no slab and no other sign. Over the
// entrance it stood by the doorway's node, 185 above the line: in the grand
// house over room 1's door on the floor above, on the lodge across the slab,
// and its lines grew upward from there. Lines more than the board holds are
// drawn smaller, so that the sign stays whole on the board.
void THotelImpl::PlaceGuestsWaitingSign(const TClipPtr& sign) {
    const boost::shared_ptr<Kelm::TGraphNode> door = FindNode("Entrance");
    if (!door) return;
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    float deskX = 0.0f;
    int places = 0;
    if (scene)
        for (const boost::shared_ptr<Kelm::NavigationGraph>& graph : scene->GetGraphs())
            if (graph)
                for (const boost::shared_ptr<Kelm::TGraphNode>& node : graph->GetNodes())
                    if (node && node->id == "Reception" && std::fabs(node->y - door->y) < 1.0f) {
                        deskX += node->x;
                        ++places;
                    }
    const float middle = places ? deskX / static_cast<float>(places) : door->x;
    const auto content = boost::dynamic_pointer_cast<Kelm::TRenderableString>(sign->GetContent());
    float width = 340.0f, height = 0.0f, widest = 0.0f;
    if (content && content->GetFont()) {
        if (content->GetWrapWidth() > 0.0f) width = content->GetWrapWidth();
        height = Kelm::Graphics::MeasureWrappedTextHeight(content->GetFont(), content->GetWideText(), width);
        float lines = 0.0f;
        MeasureText(content->GetFont(), content->GetWideText(), widest, lines);
    }
    const float room = kBoardTop - kBoardBottom - 2.0f;
    float scale = height > room ? room / height : 1.0f;
    if (widest * scale > kBoardWidth - 2.0f) scale = (kBoardWidth - 2.0f) / widest;
    sign->SetScale(scale, scale);
    const float left = std::min(std::max(middle - width * scale / 2.0f, 5.0f), 1019.0f - width * scale);
    sign->SetAbsolutePosition(left, door->y - kBoardTop + (kBoardTop - kBoardBottom - height * scale) / 2.0f);
}

void THotelImpl::SpawnCustomer(const boost::shared_ptr<TCustomerInfo>& entry) {
    if (!entry) return;
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    const TClipPtr library = scene ? scene->GetObject("_library") : TClipPtr();
    const TClipPtr templateClip = library ? library->FindChild(entry->templateName) : TClipPtr();
    const TClipPtr characters = scene && scene->GetRoot() ? scene->GetRoot()->FindChild("Characters") : TClipPtr();
    const auto drop = [&entry](const char* why) {
        // The entry stays in the schedule, marked as on its way, so the level
        // still runs its whole time (it does not end early for want of guests);
        // trying it again would fail every time, so it is not tried again.
        std::fprintf(stderr, "Hotel: guest \"%s\" (template \"%s\") %s; it never arrives\n", entry->name.c_str(),
                     entry->templateName.c_str(), why);
        entry->spawned = true;
    };
    if (!templateClip || !characters) {
        drop(templateClip ? "has no \"Characters\" clip to enter" : "names no \"_library\" template");
        return;
    }
    const boost::shared_ptr<TReception> reception = mReceptions[static_cast<size_t>(entry->reception)];
    if (!reception->HasFreeSlot() || !mLuggageStore || !mLuggageStore->HasFreePlace()) {
        entry->spawned = false;
        return;
    }
    reception->MoveQueueForward();
    const TClipPtr clip = characters->AddChildCopy(templateClip);
    if (!clip) return;
    clip->SetName(GuestClipName(entry->index));
    const boost::shared_ptr<THotelCustomerConfig> config =
        boost::dynamic_pointer_cast<THotelCustomerConfig>(mConfig ? mConfig->FindCustomerConfig(entry->name)
                                                                  : boost::shared_ptr<TCustomerConfig>());
    const boost::shared_ptr<THotelCustomer> guest =
        THotelCustomer::Create(boost::static_pointer_cast<THotelImpl>(LockSelf()), clip, config);
    if (!guest) {
        characters->RemoveChild(clip);
        drop("cannot be made");
        return;
    }
    const boost::shared_ptr<TReceptionSlot> place = reception->TakeFreeSlot(guest);
    if (!place) {
        characters->RemoveChild(clip);
        const boost::weak_ptr<THotel> weak = mSelf;
        if (mCommands)
            mCommands->AddNamedCommand(
                entry->name,
                [weak, entry]() {
                    if (const boost::shared_ptr<THotel> hotel = weak.lock())
                        boost::static_pointer_cast<THotelImpl>(hotel)->SpawnCustomer(entry);
                },
                0.0f, 0.05f);
        return;
    }
    guest->SetRoom(place);
    if (guest->GetLuggage()) guest->SetLuggageStore(mLuggageStore->StoreLuggage(guest->GetLuggage()));
    mCustomers.push_back(guest);
    if (guest->GetCat()) AddIntruder(guest->GetCat());  // the guest's cat joins the intruders
    if (const boost::shared_ptr<TGameBase> screen = mScreen.lock()) screen->PlaySound("SOUND_QX_EVENT_CUSTOMER_ARRIVE");
    mCustomerSchedule.remove(entry);
    if (IsEndless()) {
        const float T = GetLevelTime();
        float d = 0.0f;
        if (mTimePlayed > T && T > 0.0f) {
            const float r = (mTimePlayed - T) / (20.0f * T);
            d = 0.4f * T * (1.0f - std::exp(-r));
        }
        entry->time = entry->time + T - d;
        entry->spawned = false;
        mCustomerSchedule.push_back(entry);
    }
    guest->SetState(EGuestState::RECEPTION);
}

// A guest's clip is named after its entry of the level's list. In endless play
// an entry comes back while its last guest may still be in the hotel: the
// newcomer then takes the first number past the list that no guest present
// wears, since the guests' requests are looked up by that name and a shared
// one served a room's wish from the other guest's (a desk guest's) request.
std::string THotelImpl::GuestClipName(int index) const {
    const auto taken = [this](const std::string& name) {
        for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers)
            if (guest && guest->GetClip() && guest->GetClip()->GetName() == name) return true;
        return false;
    };
    std::string name = Kelm::FormatString("Customer%02d", index);
    int listed = 0;
    for (const auto& entry : mCustomerSchedule) listed = std::max(listed, entry ? entry->index + 1 : 0);
    for (int n = std::max(listed, index + 1); taken(name); ++n) name = Kelm::FormatString("Customer%02d", n);
    return name;
}

void THotelImpl::CheckCustomerSchedule() {
    for (auto it = mCustomerSchedule.begin(); it != mCustomerSchedule.end();) {
        const int reception = (*it)->reception;
        if (reception >= 0 && reception < static_cast<int>(mReceptions.size())) {
            ++it;
            continue;
        }
        std::fprintf(stderr, "Hotel: the customer list sends \"%s\" to reception %d, which the level lacks; dropped\n",
                     (*it)->name.c_str(), reception);
        it = mCustomerSchedule.erase(it);
    }
}

// ---- Points ----

void THotelImpl::AwardPoints(int points) {
    if (mPlayer) mPlayer->SetUnbankedPoints(mPlayer->GetUnbankedPoints() + points);
    if (mState == EHotelState::SHOP) BankPoints(points);
    else UpdateHud();
}

void THotelImpl::BankPoints(int points) {
    const boost::shared_ptr<TApplication> app = GetApplication();
    const boost::shared_ptr<TGameProfile> profile = app ? app->GetCurrentGameProfile() : boost::shared_ptr<TGameProfile>();
    mBankedPoints += points;
    mTotalPoints += points;
    // Without a current profile only the level's counters move.
    if (profile) profile->SetPointCount(mTotalPoints);
    if (mPlayer) mPlayer->SetUnbankedPoints(mPlayer->GetUnbankedPoints() - points);
    UpdateHud();
}

void THotelImpl::AddQuickBonus(float seconds, const boost::shared_ptr<TRequest>& request,
                               const boost::shared_ptr<TPointEffect>& effect) {
    const int points = request ? HotelQuickPoints(seconds, request->GetRounds()) : 0;
    if (points == 0) return;
    if (effect) effect->AddPointsWithKind(points, 9, Kelm::Color(255, 128, 0, 255));
    AwardPoints(points);
}

// ---- Outcomes ----

void THotelImpl::OnCustomerServed(const boost::shared_ptr<THotelCustomer>& guest) {
    ++mCustomersServed;
    const boost::shared_ptr<THotelRoom> room = guest ? guest->GetRoom() : boost::shared_ptr<THotelRoom>();
    if (room) mStarsCollected += room->GetStarCount();
    ForgetCat(guest, false);
    ShowCollectStars(room);
    UpdateHud();
    ApplyTraps();
}

void THotelImpl::OnCustomerLost(const boost::shared_ptr<THotelCustomer>& guest) {
    ++mCustomersLost;
    AwardPoints(kHotelLostGuestPoints);
    mLostPoints += kHotelLostGuestPoints;
    if (const boost::shared_ptr<THotelPointEffect> effect = AddPointEffectAtCustomer(guest))
        effect->AddPointsWithKind(kHotelLostGuestPoints, 21, Kelm::Color(255, 0, 0, 255));
    if (mHealth) mHealth->SetLevel(mHealth->GetLevel() - 1);
    ForgetCat(guest, true);
    // A granny knocking at the door of the guest who left has no one to wait for.
    if (const boost::shared_ptr<THotelGrannyIntruder> granny = FindHittingGranny(guest ? guest->GetRoom() : nullptr))
        granny->SendAway();
    ApplyTraps();
}

void THotelImpl::ForgetCat(const boost::shared_ptr<THotelCustomer>& guest, bool fromHands) {
    const boost::shared_ptr<THotelCatIntruder> cat = guest ? guest->GetCat() : boost::shared_ptr<THotelCatIntruder>();
    if (!cat) return;
    mIntruders.erase(std::remove(mIntruders.begin(), mIntruders.end(), boost::shared_ptr<THotelIntruder>(cat)),
                     mIntruders.end());
    if (fromHands && mPlayer && cat->GetItem() && mPlayer->HasItem(cat->GetItem())) mPlayer->RemoveItem(cat->GetItem());
}

// ---- Rooms, floors and characters ----

boost::shared_ptr<THotelRoom> THotelImpl::RoomOfNode(const boost::shared_ptr<Kelm::TGraphNode>& node) const {
    if (!node || node->id.size() != 9) return boost::shared_ptr<THotelRoom>();
    const char a = node->id[4], b = node->id[5];
    if (!std::isdigit(static_cast<unsigned char>(a)) || !std::isdigit(static_cast<unsigned char>(b)))
        return boost::shared_ptr<THotelRoom>();
    const auto it = mRooms.find((a - '0') * 10 + (b - '0'));
    return it != mRooms.end() ? it->second : boost::shared_ptr<THotelRoom>();
}

std::vector<boost::shared_ptr<THotelRoom> > THotelImpl::GetRoomsOnFloor(int floor) const {
    std::vector<boost::shared_ptr<THotelRoom> > rooms;
    for (const auto& entry : mRooms)
        if (entry.second && entry.second->GetFloor() == floor) rooms.push_back(entry.second);
    return rooms;
}

boost::shared_ptr<THotelCustomer> THotelImpl::FindFrankensteinAt(const boost::shared_ptr<Kelm::TGraphNode>& node) const {
    for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers)
        if (guest->IsFrankenstein() && guest->GetState() == EGuestState::REQUEST && guest->GetNextNode() == node)
            return guest;
    return boost::shared_ptr<THotelCustomer>();
}

std::vector<boost::shared_ptr<TCharacter> > THotelImpl::GetCharactersOnFloor(int floor) const {
    std::vector<boost::shared_ptr<TCharacter> > characters;
    for (const boost::shared_ptr<THotelCustomer>& guest : mCustomers)
        if (FloorOfNode(guest->GetCurrentNode()) == floor) characters.push_back(guest);
    if (mPlayer && FloorOfNode(mPlayer->GetCurrentNode()) == floor) characters.push_back(mPlayer);
    return characters;
}

// The annoyance list is the level's list of floor requests: a guest's request
// that concerns its whole floor is added when it starts and removed when it
// ends, and a guest put into a room on that floor hears every one of them from
// the other guests there (NoticeAnnoyances).
void THotelImpl::AnnoyanceStarted(const boost::shared_ptr<THotelCustomer>& guest,
                                  const boost::shared_ptr<TVisualRequest>& request) {
    mAnnoyances.emplace_back(guest, request);
}

void THotelImpl::AnnoyanceEnded(const boost::shared_ptr<THotelCustomer>& guest,
                                const boost::shared_ptr<TVisualRequest>& request) {
    mAnnoyances.erase(std::remove_if(mAnnoyances.begin(), mAnnoyances.end(),
                                     [&](const std::pair<boost::weak_ptr<THotelCustomer>, boost::weak_ptr<TVisualRequest> >& e) {
                                         return e.first.lock() == guest && e.second.lock() == request;
                                     }),
                      mAnnoyances.end());
}

void THotelImpl::NoticeAnnoyances(const boost::shared_ptr<THotelCustomer>& guest) {
    const boost::shared_ptr<THotelRoom> room = guest ? guest->GetRoom() : boost::shared_ptr<THotelRoom>();
    if (!room) return;
    for (const auto& entry : std::vector<std::pair<boost::weak_ptr<THotelCustomer>, boost::weak_ptr<TVisualRequest> > >(mAnnoyances)) {
        const boost::shared_ptr<THotelCustomer> other = entry.first.lock();
        const boost::shared_ptr<TVisualRequest> request = entry.second.lock();
        const boost::shared_ptr<THotelRoom> otherRoom = other ? other->GetRoom() : boost::shared_ptr<THotelRoom>();
        if (request && other != guest && otherRoom && otherRoom->GetFloor() == room->GetFloor())
            guest->NoticeAnnoyer(request);
    }
}

// ---- The drop and the guests' frame ----

void THotelImpl::PlaceCustomer(const boost::shared_ptr<THotelCustomer>& guest, const boost::shared_ptr<THotelRoom>& room) {
    if (!guest || !room) return;
    guest->AssignRoom(room);
    room->SetCustomer(guest);
    NoticeAnnoyances(guest);
    guest->MoveToRoom();
}

void THotelImpl::UpdateGuests(float dt) {
    const boost::shared_ptr<TApplication> app = GetApplication();
    if (mbAutoPlace || (app && app->mbAutoPlaceGuests)) {
        for (const boost::shared_ptr<THotelCustomer>& guest : std::vector<boost::shared_ptr<THotelCustomer> >(mCustomers)) {
            if (guest->GetState() != EGuestState::RECEPTION || !guest->GetPlace() || guest->GetRoom()) {
                mDeskTimes.erase(guest.get());
                continue;
            }
            float& waited = mDeskTimes[guest.get()];
            waited += dt;
            if (waited < kAutoPlaceDelay) continue;
            for (const auto& entry : mRooms) {
                const boost::shared_ptr<THotelRoom>& room = entry.second;
                if (!room || RoomRefuses(room, guest)) continue;
                mDeskTimes.erase(guest.get());
                PlaceCustomer(guest, room);
                break;
            }
        }
    }
    // Guests that have walked out in joy or sorrow leave the level.
    const auto gone = [](const boost::shared_ptr<THotelCustomer>& guest) {
        const int state = guest->GetState();
        return guest->IsExited() && (state == EGuestState::UNHAPPY || state == EGuestState::HAPPY);
    };
    if (std::none_of(mCustomers.begin(), mCustomers.end(), gone)) return;
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    const TClipPtr characters = scene && scene->GetRoot() ? scene->GetRoot()->FindChild("Characters") : TClipPtr();
    for (auto it = mCustomers.begin(); it != mCustomers.end();) {
        const boost::shared_ptr<THotelCustomer> guest = *it;
        if (!gone(guest)) {
            ++it;
            continue;
        }
        mDeskTimes.erase(guest.get());
        if (characters && guest->GetClip()) characters->RemoveChild(guest->GetClip());
        it = mCustomers.erase(it);
    }
}
