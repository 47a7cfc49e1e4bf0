// No errand ends without its mark, in the running game on title 1's data,
// played by mouse at the places the screen draws: an errand the porter cannot
// do is crossed out, the refused one tinted apart from those dropped with it
// and blinking, and what says why blinks where it is drawn (the bubble that
// now shows in the room, the tray that lacks what the bubble asks for, the
// guest that no longer sleepwalks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelPlayer.h"
#include "game/hotel/HotelRoom.h"
#include "game/model/Request.h"
#include "game/model/SceneText.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

class HotelErrandMarkRun : public gamerun::HotelPlayer {
protected:
    HotelErrandMarkRun() { headless = true; }

    // The errand icons drawn now, as a person reads them.
    struct Icon {
        ClipPtr clip;
        bool crossed = false;
        bool apart = false;  // tinted apart from the plain ones
    };
    std::vector<Icon> Icons() {
        std::vector<Icon> icons;
        const ClipPtr queue = Object("RequestQueue");
        if (queue)
            for (const ClipPtr& clip : queue->GetChildren()) {
                if (!OnScreen(clip)) continue;
                Icon icon;
                icon.clip = clip;
                icon.crossed = IconCrossedOut(clip);
                const Kelm::Color colour = clip->GetColor();
                icon.apart = colour.mGreen < 200 || colour.mBlue < 200;
                icons.push_back(icon);
            }
        return icons;
    }
    // Whether the icon stands over the place (its record's area, a little round it).
    bool IconAt(const ClipPtr& icon, const std::string& place) {
        Area area;
        if (!icon || !PlaceArea(place, area)) return false;
        const Kelm::KelmVector2 at = icon->GetAbsolutePosition();
        return at.x >= area.x - 40 && at.x <= area.x + area.w + 40 && at.y >= area.y - 120 && at.y <= area.y + area.h + 40;
    }
    // The refusal as a person sees it over the next seconds: at its first
    // frame the icons drawn, and then whether each clip blinked.
    struct Refusal {
        bool seen = false;
        std::vector<Icon> icons;        // at the frame the porter shook his head
        std::vector<bool> blinked;      // per clip watched
        bool refusedIconBlinked = false;
    };
    Refusal WatchForRefusal(const std::vector<ClipPtr>& clips, int frames) {
        Refusal refusal;
        refusal.blinked.assign(clips.size(), false);
        const boost::shared_ptr<THotelPlayer> porter = Hotel()->GetHotelPlayer();
        ClipPtr refusedIcon;
        int after = 0;
        afterStep = [&] {
            if (!refusal.seen && porter->GetAction() == kActionDeny) {
                refusal.seen = true;
                refusal.icons = Icons();
                for (const Icon& icon : refusal.icons)
                    if (icon.apart) refusedIcon = icon.clip;
            }
            if (!refusal.seen) return;
            ++after;
            for (size_t i = 0; i < clips.size(); ++i) refusal.blinked[i] = refusal.blinked[i] || Faded(clips[i]);
            refusal.refusedIconBlinked = refusal.refusedIconBlinked || (refusedIcon && Faded(refusedIcon));
        };
        FramesUntil([&] { return refusal.seen && after > Frames(2.0f); }, frames);
        afterStep = nullptr;
        return refusal;
    }
    // The kinds fetched from a shelf the level has.
    bool ShelfKind(const std::string& kind) {
        Area area;
        return !kind.empty() && kind != "Luggage" && kind != "Laundry" && PlaceArea(kind + "Def", area);
    }
    boost::shared_ptr<THotelCustomer> GuestIn(int room) {
        for (const auto& guest : Hotel()->GetCustomers())
            if (guest->GetRoom() && guest->GetRoom()->GetNumber() == room && guest->GetState() != EGuestState::WALKING)
                return guest;
        return boost::shared_ptr<THotelCustomer>();
    }
    // Whether the icon stands near a point of the screen (the errand's target).
    static bool IconNear(const ClipPtr& icon, const Kelm::KelmVector2& point) {
        const Kelm::KelmVector2 at = icon->GetAbsolutePosition();
        return std::fabs(at.x - point.x) < 120.0f && std::fabs(at.y - point.y) < 160.0f;
    }
    bool Idle() { return !ErrandsQueued() && !Hotel()->GetHotelPlayer()->IsMoving() && Object("RequestQueue")->GetChildCount() == 0; }
};

// Tower, day 31: a room asks for a thing from a shelf; the person fetches it
// and sends the porter to the room, with two more errands behind. On the way
// a guest on the same floor starts to sing, and her note takes the place of
// the wish in the room's bubble. At the room the errand is refused and the
// queue dropped, but the person sees which and why: the room's errand tinted
// apart and blinking, the two behind it plainly crossed out, the bubble with
// the note blinking. Six errands were crossed out at once with no cause shown.
TEST_F(HotelErrandMarkRun, TheSingersNoteTakingTheWishsPlaceIsShownAsTheRefusedErrandsCause) {
    StartHotelStage(3, 0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    int room = 0, other = 0;
    std::string kind;
    for (int round = 0; round < 600 && !room; ++round) {
        if (PlayLikeAPerson(2)) break;
        if (!Idle() || Hand().size() > 1) continue;
        const std::map<int, std::string> wishes = Wishes();
        for (const auto& wish : wishes) {
            const boost::shared_ptr<THotelCustomer> guest = GuestIn(wish.first);
            if (!ShelfKind(wish.second) || !guest || guest->GetState() != EGuestState::REQUEST) continue;
            for (int n : Rooms()) {
                const boost::shared_ptr<THotelCustomer> neighbour = GuestIn(n);
                if (n != wish.first && neighbour && FloorOf(n) == FloorOf(wish.first) &&
                    (neighbour->GetState() == EGuestState::IN_ROOM || neighbour->GetState() == EGuestState::REQUEST)) {
                    room = wish.first, other = n, kind = wish.second;
                    break;
                }
            }
            if (room) break;
        }
    }
    ASSERT_TRUE(room) << "no room asked for a shelf's thing beside another guest's room";

    // The shelf, the room; then another shelf and the neighbour's room behind.
    const std::string roomPlace = Name("Room%02dDef", room);
    const std::string otherShelf = kind == "Drink" ? "FoodDef" : "DrinkDef";
    for (const std::string& place : {kind + "Def", roomPlace, otherShelf, Name("Room%02dDef", other)}) {
        Area area;
        ASSERT_TRUE(PlaceArea(place, area)) << place;
        ClickInside(area);
    }
    ASSERT_EQ(hotel->GetActions()->size(), 4u);
    ASSERT_TRUE(FramesUntil([&] { return Hand().count(kind) > 0; }, Frames(30))) << "the " << kind << " never reached the tray";

    // On the way up, the neighbour sings: the room's bubble shows her note.
    GuestIn(other)->AddUrgentRequest(19, 0.0f);
    ASSERT_TRUE(FramesUntil([&] { return Wishes()[room] == "Vantroannoy"; }, Frames(5))) << "the note never showed in room " << room;
    const ClipPtr bubble = Object(Name("Room%02d.Request", room));
    const Refusal refusal = WatchForRefusal({bubble, Object("Characters.Player.Inventory")}, Frames(40));
    ASSERT_TRUE(refusal.seen) << "the porter was not refused at room " << room;
    int apart = 0, plain = 0;
    for (const Icon& icon : refusal.icons) {
        EXPECT_TRUE(icon.crossed) << "an errand icon stayed uncrossed";
        if (icon.apart) {
            ++apart;
            EXPECT_TRUE(IconAt(icon.clip, roomPlace)) << "the errand marked refused is not room " << room << "'s";
        } else {
            ++plain;
        }
    }
    EXPECT_EQ(apart, 1) << "the refused errand is not told apart";
    EXPECT_EQ(plain, 2) << "the errands dropped with it are not shown crossed out";
    EXPECT_TRUE(refusal.refusedIconBlinked) << "the refused errand's icon did not blink";
    EXPECT_TRUE(refusal.blinked[0]) << "the bubble with the note did not blink";
    EXPECT_TRUE(FramesUntil([&] { return Object("RequestQueue")->GetChildCount() == 0; }, Frames(3.0f)))
        << "the crossed-out icons stayed";
}

// Endless play: a room asks for a shelf's thing and the tray is empty. The
// person clicks the room: the porter walks there and is refused, and the
// errand is crossed out, tinted apart and blinking, with the bubble (what is
// asked for) and the empty tray blinking. The errand disappeared with no
// cross and no reason.
TEST_F(HotelErrandMarkRun, InEndlessPlayARoomVisitedWithAnEmptyTrayIsCrossedOutWithItsCause) {
    StartEndless(0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    int room = 0;
    for (int round = 0; round < 600 && !room; ++round) {
        if (PlayLikeAPerson(2)) break;
        if (!Idle() || !Hand().empty()) continue;
        for (const auto& wish : Wishes()) {
            const boost::shared_ptr<THotelCustomer> guest = GuestIn(wish.first);
            if (ShelfKind(wish.second) && guest && guest->GetState() == EGuestState::REQUEST) room = wish.first;
        }
    }
    ASSERT_TRUE(room) << "no room asked for a shelf's thing while the tray was empty";
    const std::string roomPlace = Name("Room%02dDef", room);
    Area area;
    ASSERT_TRUE(PlaceArea(roomPlace, area));
    ClickInside(area);
    ASSERT_EQ(hotel->GetActions()->size(), 1u) << "the click queued no errand";

    const ClipPtr bubble = Object(Name("Room%02d.Request", room));
    const ClipPtr tray = Object("Characters.Player.Inventory");
    const Refusal refusal = WatchForRefusal({bubble, tray}, Frames(40));
    ASSERT_TRUE(refusal.seen) << "the porter was not refused at room " << room;
    ASSERT_EQ(refusal.icons.size(), 1u) << "the errand ended without its icon shown";
    EXPECT_TRUE(refusal.icons[0].crossed);
    EXPECT_TRUE(refusal.icons[0].apart) << "the refused errand is not marked as refused";
    EXPECT_TRUE(IconAt(refusal.icons[0].clip, roomPlace));
    EXPECT_TRUE(refusal.refusedIconBlinked) << "the refused errand's icon did not blink";
    EXPECT_TRUE(refusal.blinked[0]) << "the bubble did not blink";
    EXPECT_TRUE(refusal.blinked[1]) << "the empty tray did not blink";
}

// The garden wing: a guest walks its floor in its sleep. The person sends the
// porter to a shelf, then clicks the guest where it is drawn, following it
// with the hand: the errand is queued behind. The guest wakes by itself and
// walks off before the porter gets there: the errand is crossed out, marked
// as the one refused, with the guest blinking. It vanished as the guest
// walked off, with nothing to say why.
TEST_F(HotelErrandMarkRun, AClickOnAWalkingVisitorThatWakesBeforeThePorterComesIsCrossedOutWithIt) {
    StartHotelStage(2, 2, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    boost::shared_ptr<THotelCustomer> walker;
    const auto sleepwalking = [](const boost::shared_ptr<THotelCustomer>& guest) {
        return guest->GetState() == EGuestState::SERVING && guest->GetRequest() &&
               guest->GetRequest()->GetConfig() && guest->GetRequest()->GetConfig()->kind == 24;
    };
    // A guest resting in its room falls to sleepwalking.
    boost::shared_ptr<THotelCustomer> sleeper;
    for (int round = 0; round < 400 && !sleeper; ++round) {
        if (PlayLikeAPerson(2)) break;
        if (!Idle()) continue;
        for (int n : Rooms()) {
            const boost::shared_ptr<THotelCustomer> guest = GuestIn(n);
            if (guest && guest->GetState() == EGuestState::IN_ROOM && !Wishes().count(n)) sleeper = guest;
        }
    }
    ASSERT_TRUE(sleeper) << "nobody rested in a room";
    sleeper->AddUrgentRequest(24, 0.0f);
    ASSERT_TRUE(FramesUntil([&] { return sleepwalking(sleeper) && sleeper->IsMoving(); }, Frames(10)));
    walker = sleeper;
    // The porter is sent to a shelf first: by the time he gets to where the
    // guest was clicked, it has walked on.
    Area shelf;
    ASSERT_TRUE(PlaceArea("BookDef", shelf));
    ClickInside(shelf);
    const Kelm::KelmVector2 at = walker->GetClip()->GetAbsolutePosition();
    GlideTo(at.x, at.y - 30.0f, 0);
    const Kelm::KelmVector2 pressed = walker->GetClip()->GetAbsolutePosition();
    MouseDown(pressed.x, pressed.y - 30.0f);
    const Kelm::KelmVector2 released = walker->GetClip()->GetAbsolutePosition();
    MouseUp(released.x, released.y - 30.0f);
    ASSERT_EQ(hotel->GetActions()->size(), 2u) << "the click queued no errand";
    const THotelImpl::TActionPtr errand = hotel->GetActions()->back();
    ASSERT_EQ(errand->mName.compare(0, 10, "CustomerAt"), 0) << errand->mName;

    // While the porter fetches the book, the guest wakes by itself (its sleepwalk
    // runs out) and walks back: the errand finds it awake.
    ASSERT_TRUE(FramesUntil([&] { return Hand().count("Book") > 0; }, Frames(30)));
    walker->GetRequest()->Dismiss();
    ASSERT_FALSE(sleepwalking(walker));

    // The frame the errand leaves the queue: the porter is refused, the errand
    // marked refused and the guest blinking.
    const boost::shared_ptr<THotelPlayer> porter = hotel->GetHotelPlayer();
    bool ended = false, refused = false, apart = false, blinked = false;
    afterStep = [&] {
        if (!ended && std::find(hotel->GetActions()->begin(), hotel->GetActions()->end(), errand) == hotel->GetActions()->end()) {
            ended = true;
            refused = porter->GetAction() == kActionDeny;
            for (const Icon& icon : Icons()) apart = apart || (icon.apart && icon.crossed && IconNear(icon.clip, pressed));
        }
        blinked = blinked || (ended && Faded(walker->GetClip()));
    };
    FramesUntil([&] { return ended; }, Frames(60));
    FramesUntil([] { return false; }, Frames(2.0f));
    afterStep = nullptr;
    ASSERT_TRUE(ended) << "the errand never ended";
    EXPECT_TRUE(refused) << "the errand to an awake guest ended without a refusal";
    EXPECT_TRUE(apart) << "the refused errand is not marked as refused";
    EXPECT_TRUE(blinked) << "the guest did not blink";
}

// A room nobody is in (its guest has left, or none came yet): the errand to it
// is refused, marked apart, and the room's door blinks: nobody is behind it.
// The errand to the shelf behind it is plainly crossed out.
TEST_F(HotelErrandMarkRun, AnErrandToARoomNobodyIsInIsRefusedWithTheRoomsDoorBlinking) {
    StartHotelStage(3, 0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    int room = 0;
    for (int n : Rooms())
        if (!room && !GuestIn(n)) room = n;
    ASSERT_TRUE(room) << "every room is taken";
    for (const std::string& place : {Name("Room%02dDef", room), std::string("DrinkDef")}) {
        Area area;
        ASSERT_TRUE(PlaceArea(place, area)) << place;
        ClickInside(area);
    }
    ASSERT_EQ(hotel->GetActions()->size(), 2u);
    const Refusal refusal = WatchForRefusal({Object(Name("Room%02d.Image", room))}, Frames(40));
    ASSERT_TRUE(refusal.seen) << "the porter was not refused at room " << room;
    ASSERT_EQ(refusal.icons.size(), 2u);
    EXPECT_TRUE(refusal.icons[0].crossed && refusal.icons[1].crossed);
    EXPECT_NE(refusal.icons[0].apart, refusal.icons[1].apart) << "the refused errand is not told apart";
    EXPECT_TRUE(refusal.blinked[0]) << "the empty room's door did not blink";
}

}  // namespace
