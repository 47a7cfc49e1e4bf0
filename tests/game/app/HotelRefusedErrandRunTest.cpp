// A delivery refused while the granny knocks, in the running game: title 1's
// fifth level, stage 2, on seed 49, played by the scripted person on the null
// renderer until the granny stands knocking at a guest's door. The person then
// clicks her (the bellhop rings for the servant, in the guest's name), the
// guest's room, a shelf and another room. At the room the guest's bubble is
// the granny's annoyance: the bellhop would ring a second time for the same
// guest while the servant is still on the way, and the errand is refused. The
// queue is dropped, but the person sees why: the bellhop's "Deny" gesture with
// the clearing sound, and the refused errand's icon with those dropped behind
// it crossed out for a moment before they go.
// A shelf refused for a full tray says why: the tray over the bellhop's head
// and the trash blink before the crossed-out errands go.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/ResourceManager.h"
#include "engine/core/Services.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/sound/SilentSound.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelGrannyIntruder.h"
#include "game/hotel/HotelPlayer.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelDoor.h"
#include "game/hotel/HotelRoom.h"
#include "game/hotel/HotelTrap.h"
#include "game/model/Customer.h"
#include "game/model/Request.h"
#include "game/model/SceneText.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

// The game's sound manager, noting the id of every sound started.
class NotingSound : public Kelm::SoundManager {
public:
    // Without a manager to pass them to, a silent one.
    explicit NotingSound(const boost::shared_ptr<Kelm::SoundManager>& inner)
        : mInner(inner ? inner : boost::shared_ptr<Kelm::SoundManager>(new Kelm::SilentSoundManager)) {}
    bool Initialize() override { return mInner->Initialize(); }
    bool IsInitialized() override { return mInner->IsInitialized(); }
    int FindSoundId(const std::string& name) override { return mInner->FindSoundId(name); }
    bool LoadSound(unsigned id, const std::string& name) override { return mInner->LoadSound(id, name); }
    void ReleaseSound(unsigned id) override { mInner->ReleaseSound(id); }
    void SetVolume(float volume) override { mInner->SetVolume(volume); }
    bool SetBaseVolume(unsigned id, float volume) override { return mInner->SetBaseVolume(id, volume); }
    bool SetBasePan(unsigned id, int pan) override { return mInner->SetBasePan(id, pan); }
    boost::shared_ptr<Kelm::SoundInstance> GetSoundInstance(unsigned id) override {
        started.push_back(static_cast<int>(id));
        return mInner->GetSoundInstance(id);
    }
    float GetSampleLength(unsigned id) override { return mInner->GetSampleLength(id); }
    void ReleaseSounds() override { mInner->ReleaseSounds(); }
    void ReleaseChannels() override { mInner->ReleaseChannels(); }
    float GetMasterVolume() override { return mInner->GetMasterVolume(); }
    void SetMasterVolume(float volume) override { mInner->SetMasterVolume(volume); }
    void StopAllSounds() override { mInner->StopAllSounds(); }
    int GetFreeSoundId() override { return mInner->GetFreeSoundId(); }
    int GetNumSounds() override { return mInner->GetNumSounds(); }
    void Mute(bool muted) override { mInner->Mute(muted); }
    void Update(float step) override { mInner->Update(step); }

    std::vector<int> started;

private:
    boost::shared_ptr<Kelm::SoundManager> mInner;
};

class HotelRefusedErrandRun : public gamerun::HotelPlayer {
protected:
    HotelRefusedErrandRun() : sounds(new NotingSound(boost::shared_ptr<Kelm::SoundManager>())) {
        headless = true;
        sound = sounds;
    }
    boost::shared_ptr<NotingSound> sounds;

    // The guest standing at the desk, as a person sees it: drawn, at a desk
    // place, standing still since the last frame.
    bool GuestAtDesk(Guest& found) {
        for (const Guest& guest : Guests()) {
            const auto seen = lastSeen.find(guest.name);
            const bool still = seen != lastSeen.end() && seen->second.x == guest.at.x && seen->second.y == guest.at.y;
            lastSeen[guest.name] = guest.at;
            if (still && AtDesk(guest.at)) {
                found = guest;
                return true;
            }
        }
        return false;
    }
    boost::shared_ptr<THotelCustomer> GuestNamed(const std::string& name) {
        for (const auto& guest : Hotel()->GetCustomers())
            if (guest->GetClip() && guest->GetClip()->GetName() == name) return guest;
        return boost::shared_ptr<THotelCustomer>();
    }
    // Taken up at the desk and let go over the middle of the room's door.
    void DragToRoom(const Guest& guest, int room) {
        const float x = guest.at.x, y = guest.at.y - 30.0f;
        GlideTo(x, y, 0);
        MouseDown(x, y);
        GlideTo(x + 6.0f, y - 6.0f, SDL_BUTTON_LMASK);
        Area area;
        ASSERT_TRUE(PlaceArea(Name("Room%02dDef", room), area));
        GlideTo(area.x + area.w / 2, area.y + area.h / 2, SDL_BUTTON_LMASK);
        MouseUp(area.x + area.w / 2, area.y + area.h / 2);
    }
    // Frames for a second and a half after a refusal: whether each clip faded
    // out at some frame, and whether the clearing sound was heard.
    struct Seen {
        std::vector<bool> faded;
        bool heard = false;
    };
    Seen WatchTheRefusal(const std::vector<ClipPtr>& clips) {
        Seen seen;
        seen.faded.assign(clips.size(), false);
        const int clearSound = Kelm::GetResourceManager()->GetSoundId("SOUND_QX_EVENT_CLEAR_ACTIONS");
        const size_t before = sounds->started.size();
        for (int frame = 0; frame < Frames(1.5f); ++frame) {
            Step();
            for (size_t i = 0; i < clips.size(); ++i) seen.faded[i] = seen.faded[i] || Faded(clips[i]);
        }
        for (size_t i = before; i < sounds->started.size(); ++i) seen.heard = seen.heard || sounds->started[i] == clearSound;
        return seen;
    }
};

TEST_F(HotelRefusedErrandRun, TheBellhopDeniesWithTheClearingSoundAndTheDroppedErrandsShowCrossedOut) {
    StartHotelStage(4, 2, 49);

    // The person plays until the granny stands knocking at a door.
    const boost::shared_ptr<THotelGrannyIntruder> granny = PlayUntilTheGrannyKnocks();
    ASSERT_TRUE(granny);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    boost::shared_ptr<THotelRoom> room;
    for (const auto& entry : hotel->GetRooms())
        if (hotel->FindHittingGranny(entry.second) == granny) room = entry.second;
    ASSERT_TRUE(room) << "her door is no room's";
    const std::string roomButton = Name("Room%02dDef", room->GetNumber());
    std::string otherRoom;
    for (const auto& entry : hotel->GetRooms())
        if (entry.second != room && otherRoom.empty()) otherRoom = Name("Room%02dDef", entry.first);

    // Her, the guest's room, the drinks and another room: four errands.
    const Kelm::KelmVector2 feet = granny->GetClip()->GetAbsolutePosition();
    GlideTo(feet.x, feet.y - 30.0f, 0);
    ClickAt(feet.x, feet.y - 30.0f);
    Step();
    for (const std::string& place : {roomButton, std::string("DrinkDef"), otherRoom}) {
        Area area;
        ASSERT_TRUE(PlaceArea(place, area)) << place;
        ClickInside(area);
        Step();
    }
    std::vector<std::string> queued;
    for (const auto& action : *hotel->GetActions()) queued.push_back(action->mName);
    ASSERT_GE(queued.size(), 4u);
    ASSERT_EQ(std::vector<std::string>(queued.end() - 3, queued.end()),
              (std::vector<std::string>{roomButton, "DrinkDef", otherRoom}));

    // Frame by frame until the refusal: what the person sees in its frame.
    const int clearSound = Kelm::GetResourceManager()->GetSoundId("SOUND_QX_EVENT_CLEAR_ACTIONS");
    ASSERT_GE(clearSound, 0) << "the sounds were not loaded";
    const boost::shared_ptr<THotelPlayer> bellhop = hotel->GetHotelPlayer();
    bool denied = false, knocking = false;
    int crossedOut = 0;
    size_t soundsBefore = sounds->started.size();
    afterStep = [&] {
        if (denied) return;
        if (bellhop->GetAction() != kActionDeny) {
            soundsBefore = sounds->started.size();
            return;
        }
        denied = true;
        knocking = hotel->FindHittingGranny(room) == granny;
        for (const ClipPtr& icon : Object("RequestQueue")->GetChildren())
            if (IconCrossedOut(icon) && icon->IsVisible()) ++crossedOut;
    };
    const bool refused = FramesUntil([&] { return denied; }, Frames(60));
    afterStep = nullptr;
    ASSERT_TRUE(refused) << "no errand was refused";
    EXPECT_TRUE(knocking) << "the refusal came after the granny had gone";
    EXPECT_TRUE(hotel->GetActions()->empty()) << "a refusal drops the errands waiting";
    const std::vector<int> heard(sounds->started.begin() + static_cast<std::ptrdiff_t>(soundsBefore),
                                 sounds->started.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), clearSound), heard.end()) << "the refusal was not heard";
    // The room's errand and the two behind it.
    EXPECT_EQ(crossedOut, 3) << "the refused errands vanished without being shown";

    // The gesture plays on for a few frames; the crossed-out icons go within a
    // second and a half, and the person can queue again.
    EXPECT_TRUE(FramesUntil([&] { return bellhop->GetAction() == kActionIdle; }, Frames(5)));
    EXPECT_TRUE(FramesUntil([&] { return Object("RequestQueue")->GetChildCount() == 0; }, Frames(1.5f)));
    Area drinks;
    ASSERT_TRUE(PlaceArea("DrinkDef", drinks));
    ClickInside(drinks);
    Step();
    EXPECT_EQ(hotel->GetActions()->size(), 1u);
}

// A tray that holds three things takes no fourth: the shelf refuses, and the
// refusal shows its reason where the person looks, the tray blinking over the
// bellhop's head and the trash (where a tray of things no bubble wants any
// more is emptied) blinking with it. Only the crossed-out icon said so, the
// same as for every other refusal.
TEST_F(HotelRefusedErrandRun, AFullTrayIsRefusedWithTheTrayAndTheTrashBlinking) {
    StartHotelStage(4, 0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const boost::shared_ptr<THotelPlayer> bellhop = hotel->GetHotelPlayer();
    for (const char* shelf : {"DrinkDef", "FoodDef", "BookDef"}) {
        Area area;
        ASSERT_TRUE(PlaceArea(shelf, area)) << shelf;
        ClickInside(area);
    }
    ASSERT_TRUE(FramesUntil([&] { return !bellhop->HasFreeSlot() && hotel->GetActions()->empty(); }, Frames(40)));
    Area drinks;
    ASSERT_TRUE(PlaceArea("DrinkDef", drinks));
    ClickInside(drinks);
    Step();

    const ClipPtr tray = Object("Characters.Player.Inventory");
    std::string trashPath;
    HotelScene()->GetVariable("TrashDef")->GetString("clip", trashPath, "");
    const ClipPtr trash = Object(trashPath);
    ASSERT_TRUE(tray && trash);
    bool denied = false, trayOut = false, trashOut = false;
    afterStep = [&] {
        denied = denied || bellhop->GetAction() == kActionDeny;
        if (!denied) return;
        trayOut = trayOut || Faded(tray);
        trashOut = trashOut || Faded(trash);
    };
    ASSERT_TRUE(FramesUntil([&] { return denied; }, Frames(30))) << "the fourth thing was not refused";
    // A blink lasts two seconds; then both are drawn as before.
    FramesUntil([] { return false; }, Frames(2.5f));
    afterStep = nullptr;
    EXPECT_TRUE(trayOut) << "the tray did not blink";
    EXPECT_TRUE(trashOut) << "the trash did not blink";
    EXPECT_TRUE(OnScreen(tray) && OnScreen(trash) && !Faded(tray) && !Faded(trash)) << "the blinking left one out";
    EXPECT_FALSE(bellhop->HasFreeSlot());
}

// A guest dropped on a room whose "no entry" sign is up (a trap lies on its
// floor) goes back to the desk, and the person sees why: the sign and the trap
// that puts it up blink, with the clearing sound. It went back with nothing
// said, the sign the same as when the guest was picked up.
TEST_F(HotelRefusedErrandRun, AGuestDroppedBehindATrapSignGoesBackWithTheSignAndTheTrapBlinking) {
    StartHotelStage(4, 0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const boost::shared_ptr<THotelTrap> trap = LayTrap("Floor02Trap");
    ASSERT_TRUE(trap);
    int signed_ = 0;
    const auto signUp = [&] {
        for (const auto& entry : hotel->GetRooms())
            if (OnScreen(entry.second->GetTrapDenyClip())) signed_ = entry.first;
        return signed_ != 0;
    };
    ASSERT_TRUE(FramesUntil(signUp, Frames(10))) << "no room put its sign up";
    Guest guest;
    ASSERT_TRUE(FramesUntil([&] { return GuestAtDesk(guest); }, Frames(60))) << "nobody came to the desk";

    DragToRoom(guest, signed_);
    Step();
    const Seen seen = WatchTheRefusal({hotel->GetRooms().at(signed_)->GetTrapDenyClip(), trap->GetClip()});
    const boost::shared_ptr<THotelCustomer> customer = GuestNamed(guest.name);
    ASSERT_TRUE(customer);
    EXPECT_FALSE(customer->GetRoom()) << "the room took the guest";
    EXPECT_TRUE(AtDesk(customer->GetClip()->GetAbsolutePosition())) << "the guest is not back at the desk";
    EXPECT_TRUE(seen.faded[0]) << "the sign did not blink";
    EXPECT_TRUE(seen.faded[1]) << "the trap did not blink";
    EXPECT_TRUE(seen.heard) << "the refusal was not heard";
    EXPECT_TRUE(OnScreen(hotel->GetRooms().at(signed_)->GetTrapDenyClip()) &&
                !Faded(hotel->GetRooms().at(signed_)->GetTrapDenyClip()))
        << "the blink took the sign down";
}

// A guest dropped on a room whose last guest's laundry waits at the door goes
// back to the desk with the laundry blinking: the room is the last guest's
// until its laundry is taken.
TEST_F(HotelRefusedErrandRun, AGuestDroppedOnARoomWithLaundryAtItsDoorGoesBackWithTheLaundryBlinking) {
    StartHotelStage(0, 0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    int laundryAt = 0;
    Guest guest;
    bool ready = false;
    afterEveryFrame = [&] {
        laundryAt = 0;
        for (const auto& wish : Wishes())
            if (wish.second == "Laundry") laundryAt = wish.first;
        ready = laundryAt != 0 && GuestAtDesk(guest);
    };
    for (int round = 0; round < 400 && !ready; ++round)
        if (PlayLikeAPerson(2)) break;
    afterEveryFrame = nullptr;
    ASSERT_TRUE(ready) << "no guest waited while laundry stood at a door";

    DragToRoom(guest, laundryAt);
    Step();
    const ClipPtr laundry = hotel->GetRooms().at(laundryAt)->GetItemClip();
    const Seen seen = WatchTheRefusal({laundry});
    const boost::shared_ptr<THotelCustomer> customer = GuestNamed(guest.name);
    ASSERT_TRUE(customer);
    EXPECT_NE(customer->GetRoom(), hotel->GetRooms().at(laundryAt)) << "the room took the guest";
    EXPECT_TRUE(seen.faded[0]) << "the laundry did not blink";
    EXPECT_TRUE(seen.heard) << "the refusal was not heard";
    EXPECT_FALSE(Faded(laundry));
}

// A guest dropped on a room whose guest is in goes back to the desk with the
// "do not disturb" hanger on the room's door blinking, with the clearing sound:
// the room is taken. The person dragged the next guest to a busy room and saw
// it go back with nothing said.
TEST_F(HotelRefusedErrandRun, AGuestDroppedOnAnOccupiedRoomGoesBackWithTheDoorsHangerBlinking) {
    StartHotelStage(4, 0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const boost::shared_ptr<THotelRoom> room = hotel->GetRooms().at(1);
    const boost::shared_ptr<THotelDoor> door =
        boost::dynamic_pointer_cast<THotelDoor>(room->FindDoor(room->GetClip()->GetName()));
    ASSERT_TRUE(door && door->GetDnd()) << "room 1's door has no hanger";
    Guest first;
    ASSERT_TRUE(FramesUntil([&] { return GuestAtDesk(first); }, Frames(60))) << "nobody came to the desk";
    DragToRoom(first, 1);
    Step();
    const boost::shared_ptr<THotelCustomer> occupant = GuestNamed(first.name);
    ASSERT_TRUE(occupant);
    ASSERT_EQ(occupant->GetRoom(), room) << "the free room did not take the first guest";

    // Once it is in, the next guest at the desk is dropped on the same room.
    Guest next;
    const auto ready = [&] {
        const bool in = occupant->GetState() == EGuestState::IN_ROOM || occupant->GetState() == EGuestState::REQUEST;
        return in && GuestAtDesk(next) && next.name != first.name;
    };
    ASSERT_TRUE(FramesUntil(ready, Frames(60))) << "no second guest waited while the first stayed in";
    DragToRoom(next, 1);
    Step();
    const Seen seen = WatchTheRefusal({door->GetDnd()});
    const boost::shared_ptr<THotelCustomer> refused = GuestNamed(next.name);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->GetRoom(), room) << "the occupied room took the guest";
    EXPECT_EQ(room->GetCustomer(), occupant);
    EXPECT_TRUE(seen.faded[0]) << "the door's hanger did not blink";
    EXPECT_TRUE(seen.heard) << "the refusal was not heard";
    EXPECT_FALSE(Faded(door->GetDnd()));
}

// A thing on the tray that no bubble asks for: the trash blinks once it is
// there (picked for nobody, or the wish it was for changed or went), telling
// the person where it goes. A porter kept a book after its room's wish had
// changed, and nothing said that it was no longer wanted.
TEST_F(HotelRefusedErrandRun, TheTrashBlinksWhenTheTrayHoldsWhatNoBubbleAsksFor) {
    StartHotelStage(4, 0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    ASSERT_TRUE(Wishes().empty());
    std::string trashPath;
    HotelScene()->GetVariable("TrashDef")->GetString("clip", trashPath, "");
    const ClipPtr trash = Object(trashPath);
    ASSERT_TRUE(trash);
    Area books;
    ASSERT_TRUE(PlaceArea("BookDef", books));
    ClickInside(books);
    ASSERT_TRUE(FramesUntil([&] { return Hand().count("Book") == 1; }, Frames(40))) << "the book never reached the tray";
    // The trash is part of the hotel's picture: a glow laid over it blinks.
    bool lit = false;
    afterStep = [&] {
        const ClipPtr glow = trash->FindChild("RefusalGlow");
        lit = lit || (glow && OnScreen(glow));
    };
    EXPECT_TRUE(FramesUntil([&] { return Faded(trash); }, Frames(1))) << "the trash did not blink";
    EXPECT_TRUE(FramesUntil([&] { return !Faded(trash); }, Frames(2)));
    afterStep = nullptr;
    EXPECT_TRUE(lit) << "no glow was drawn over the trash";
    EXPECT_FALSE(trash->FindChild("RefusalGlow")) << "the glow stayed";
    // Told once: it does not go on blinking.
    EXPECT_FALSE(FramesUntil([&] { return Faded(trash); }, Frames(3)));
}

// Endless: the entries of the level's guest list come back, the same guest
// to the desk while its earlier self may still stay in a room. The person
// plays three minutes; the porter is never refused at a room whose bubble
// shows what he holds. Both guests wore the same name, by which a room's wish
// is looked up, and the room's visit found the desk guest's request instead:
// the porter stood at the room holding the very thing its bubble showed, refused.
TEST_F(HotelRefusedErrandRun, InEndlessPlayAWishIsServedWhileTheSameGuestIsBackAtTheDesk) {
    StartEndless(1, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const boost::shared_ptr<THotelPlayer> bellhop = hotel->GetHotelPlayer();
    std::vector<std::string> wronged;
    bool denying = false;
    afterEveryFrame = [&] {
        const bool deny = bellhop->GetAction() == kActionDeny;
        if (deny && !denying) {
            const auto at = bellhop->GetCurrentNode();
            const std::multiset<std::string> hand = Hand();
            for (const auto& wish : Wishes())
                if (at && at->id == Name("Room%02dDef", wish.first) && hand.count(wish.second))
                    wronged.push_back(Name("room %d: ", wish.first) + wish.second);
        }
        denying = deny;
    };
    PlayLikeAPerson(Frames(180));
    afterEveryFrame = nullptr;
    EXPECT_TRUE(wronged.empty()) << "refused with what the bubble showed in hand at " << wronged.front();
}

// A click on a room whose guest sleeps, with nothing asked yet: refused, and
// the sleep marks blink with the refusal, so the person sees why. The person
// clicks such a room whenever one shows while the porter has nothing to do;
// the guest may wake and ask before the porter gets there (then the visit
// serves or is refused for another reason), so the next chance is taken.
TEST_F(HotelRefusedErrandRun, ARoomWhoseGuestSleepsIsRefusedWithItsSleepMarksBlinking) {
    StartEndless(0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const boost::shared_ptr<THotelPlayer> bellhop = hotel->GetHotelPlayer();
    const auto sleeper = [&]() -> boost::shared_ptr<THotelCustomer> {
        const std::map<int, std::string> wishes = Wishes();
        for (const auto& guest : hotel->GetCustomers()) {
            const auto in = guest->GetRoom();
            if (in && guest->GetState() == EGuestState::IN_ROOM && OnScreen(in->GetZzzParticleClip()) &&
                !wishes.count(in->GetNumber()))
                return guest;
        }
        return boost::shared_ptr<THotelCustomer>();
    };
    int tries = 0;
    bool shown = false;
    for (int round = 0; round < 600 && !shown && tries < 20; ++round) {
        if (PlayLikeAPerson(2)) break;
        const boost::shared_ptr<THotelCustomer> guest = sleeper();
        if (!guest || ErrandsQueued() || bellhop->IsMoving()) continue;
        ++tries;
        const int room = guest->GetRoom()->GetNumber();
        Area door;
        ASSERT_TRUE(PlaceArea(Name("Room%02dDef", room), door));
        ClickInside(door);
        Step();
        const ClipPtr marks = guest->GetRoom()->GetZzzParticleClip();
        bool denied = false, faded = false, asleep = false;
        afterStep = [&] {
            if (!denied && bellhop->GetAction() == kActionDeny) {
                denied = true;
                asleep = guest->GetRequest() && guest->GetRequest()->GetState() == 0 && OnScreen(marks);
            }
            faded = faded || (denied && Faded(marks));
        };
        FramesUntil([&] { return !ErrandsQueued() && !bellhop->IsMoving(); }, Frames(30));
        FramesUntil([] { return false; }, Frames(1.5f));
        afterStep = nullptr;
        if (!denied || !asleep) continue;
        shown = true;
        EXPECT_TRUE(faded) << "the sleep marks of room " << room << " did not blink";
    }
    EXPECT_TRUE(shown) << "no visit found a guest asleep (" << tries << " tries)";
}

}  // namespace
