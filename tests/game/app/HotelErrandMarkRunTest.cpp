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
#include "game/hotel/HotelCatIntruder.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelGrannyIntruder.h"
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

    // An errand ending with its mark, as a person follows it frame by frame
    // (a quarter second each): from the first frame an errand shows crossed
    // out, how long each icon then drawn stays in sight crossed out, and how
    // long after that frame each watched clip is still blinking.
    struct Marks {
        bool seen = false;
        bool denied = false;              // the porter shook his head
        std::vector<Icon> icons;          // drawn at that first frame
        std::vector<float> iconSeconds;   // per icon, seconds in sight crossed out
        std::vector<float> blinkSeconds;  // per watched clip, seconds to its last faded frame; -1: never faded
        bool refusedIconBlinked = false;
        // The icon told apart as the refused one; null when none is.
        const Icon* Refused() const {
            for (const Icon& icon : icons)
                if (icon.apart) return &icon;
            return nullptr;
        }
        float SecondsOf(const Icon* icon) const { return icon ? iconSeconds[static_cast<size_t>(icon - icons.data())] : 0.0f; }
    };
    Marks WatchTheMarks(const std::vector<ClipPtr>& clips, int frames) {
        Marks marks;
        marks.blinkSeconds.assign(clips.size(), -1.0f);
        const boost::shared_ptr<THotelPlayer> porter = Hotel()->GetHotelPlayer();
        int after = 0;
        afterStep = [&] {
            if (!marks.seen) {
                const std::vector<Icon> icons = Icons();
                if (std::none_of(icons.begin(), icons.end(), [](const Icon& icon) { return icon.crossed; })) return;
                marks.seen = true;
                marks.icons = icons;
                marks.iconSeconds.assign(icons.size(), 0.0f);
                marks.denied = porter->GetAction() == kActionDeny;
            }
            const float seconds = static_cast<float>(after++) / static_cast<float>(Frames(1.0f));
            for (size_t i = 0; i < marks.icons.size(); ++i)
                if (marks.icons[i].clip->GetParent() && OnScreen(marks.icons[i].clip) && IconCrossedOut(marks.icons[i].clip))
                    marks.iconSeconds[i] = seconds + 1.0f / static_cast<float>(Frames(1.0f));
            for (size_t i = 0; i < clips.size(); ++i)
                if (Faded(clips[i])) marks.blinkSeconds[i] = seconds;
            if (const Icon* refused = marks.Refused())
                marks.refusedIconBlinked = marks.refusedIconBlinked || Faded(refused->clip);
        };
        FramesUntil([&] { return marks.seen && after > Frames(3.0f); }, frames);
        afterStep = nullptr;
        return marks;
    }
    // How long a person has to see a refusal: the refused errand and what
    // says why two seconds at least, the errands dropped with it one and a half.
    static void ExpectSeenLongEnough(const Marks& marks, const char* cause) {
        const Icon* refused = marks.Refused();
        ASSERT_TRUE(refused) << "no errand was marked refused";
        EXPECT_GE(marks.SecondsOf(refused), 2.0f) << "the refused errand's icon went too soon";
        for (size_t i = 0; i < marks.icons.size(); ++i) {
            if (marks.icons[i].crossed && !marks.icons[i].apart) {
                EXPECT_GE(marks.iconSeconds[i], 1.5f) << "a dropped errand's cross went too soon";
            }
        }
        ASSERT_FALSE(marks.blinkSeconds.empty());
        EXPECT_GE(marks.blinkSeconds[0], 1.5f) << cause << " stopped blinking too soon (or never blinked)";
    }
    // A room of the granny's floor: its door node's name begins with her floor's.
    static bool OnHerFloor(const boost::shared_ptr<THotelGrannyIntruder>& granny, const boost::shared_ptr<THotelRoom>& room) {
        const std::string floor = granny->GetFloorName();
        return room && room->GetNode() && room->GetNode()->name.compare(0, floor.size(), floor) == 0;
    }
    boost::shared_ptr<THotelGrannyIntruder> TheGranny() {
        for (const auto& intruder : Hotel()->GetIntruders())
            if (const auto granny = boost::dynamic_pointer_cast<THotelGrannyIntruder>(intruder)) return granny;
        return boost::shared_ptr<THotelGrannyIntruder>();
    }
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
// The errand to the shelf behind it is plainly crossed out. The crosses and
// the blink stay long enough to look from one to the other (they went in a
// second, the dropped one's sooner).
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
    const Marks marks = WatchTheMarks({Object(Name("Room%02d.Image", room))}, Frames(40));
    ASSERT_TRUE(marks.seen) << "the porter was not refused at room " << room;
    EXPECT_TRUE(marks.denied) << "the porter did not shake his head";
    ASSERT_EQ(marks.icons.size(), 2u);
    EXPECT_TRUE(marks.icons[0].crossed && marks.icons[1].crossed);
    EXPECT_NE(marks.icons[0].apart, marks.icons[1].apart) << "the refused errand is not told apart";
    // Both stay long enough to be read, and the door blinks as long.
    ExpectSeenLongEnough(marks, "the empty room's door");
}

// Fifth level, stage 2: a room on the granny's floor asks for a shelf's thing.
// The person sends the porter to the shelf and the room, with another shelf
// behind; on the way the granny knocks at that room, and her fist takes the
// wish's place in the bubble. The errand was for the wish: it shows refused,
// tinted apart and blinking with her fist, long enough to be read; the porter
// still rings for the servant at her door, who sends her on, and the shelf
// behind goes on. It vanished with no cross, the porter standing at the door
// with the thing on his tray. Later she knocks there again and the person,
// seeing her fist, clicks the room beside her: that visit rings for the
// servant and nothing is crossed out.
TEST_F(HotelErrandMarkRun, AnErrandForAWishTheGrannysKnockTookThePlaceOfIsRefusedWithHerFistBlinking) {
    StartHotelStage(4, 2, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const boost::shared_ptr<THotelGrannyIntruder> granny = TheGranny();
    ASSERT_TRUE(granny) << "the day has no granny";
    int room = 0;
    std::string kind;
    for (int round = 0; round < 600 && !room; ++round) {
        if (PlayLikeAPerson(2)) break;
        if (!Idle() || !Hand().empty() || granny->GetTarget() || granny->IsMoving()) continue;
        for (const auto& wish : Wishes()) {
            const boost::shared_ptr<THotelCustomer> guest = GuestIn(wish.first);
            if (ShelfKind(wish.second) && guest && guest->GetState() == EGuestState::REQUEST && OnHerFloor(granny, guest->GetRoom()))
                room = wish.first, kind = wish.second;
        }
    }
    ASSERT_TRUE(room) << "no room of the granny's floor asked for a shelf's thing while she was away";
    const std::string roomPlace = Name("Room%02dDef", room);
    const std::string other = kind == "Drink" ? "Food" : "Drink";
    for (const std::string& place : {kind + "Def", roomPlace, other + "Def"}) {
        Area area;
        ASSERT_TRUE(PlaceArea(place, area)) << place;
        ClickInside(area);
    }
    ASSERT_EQ(hotel->GetActions()->size(), 3u);
    ASSERT_TRUE(FramesUntil([&] { return Hand().count(kind) > 0; }, Frames(30))) << "the " << kind << " never reached the tray";

    // She comes to the room's door and knocks, as her walk does at the first
    // door whose guest shows a wish.
    const boost::shared_ptr<THotelRoom> target = hotel->GetRooms().at(room);
    const auto knock = [&] {
        ASSERT_TRUE(granny->ChooseWalk());
        granny->PutAtNode(target->GetNode());
        ASSERT_FALSE(granny->KnockCheck(target->GetNode())) << "she did not knock at room " << room;
        ASSERT_TRUE(FramesUntil([&] { return Wishes()[room] == "Granny"; }, Frames(5))) << "her fist never showed in room " << room;
    };
    knock();
    ASSERT_TRUE(ErrandsQueued()) << "the porter got there before her fist showed";

    const Marks marks = WatchTheMarks({Object(Name("Room%02d.Request", room))}, Frames(40));
    ASSERT_TRUE(marks.seen) << "the errand to room " << room << " ended without a mark";
    ASSERT_TRUE(marks.Refused()) << "the refused errand is not told apart";
    EXPECT_TRUE(IconAt(marks.Refused()->clip, roomPlace)) << "the errand marked refused is not room " << room << "'s";
    EXPECT_TRUE(marks.refusedIconBlinked) << "the refused errand's icon did not blink";
    EXPECT_EQ(std::count_if(marks.icons.begin(), marks.icons.end(), [](const Icon& icon) { return icon.crossed; }), 1)
        << "the shelf behind the room was crossed out too";
    ExpectSeenLongEnough(marks, "her fist in the bubble");
    EXPECT_TRUE(FramesUntil([&] { return Hand().count(other) > 0; }, Frames(30))) << "the shelf behind did not go on";
    EXPECT_TRUE(FramesUntil([&] { return !hotel->IsKnocking(granny); }, Frames(60))) << "the servant never sent her on";

    // Once the wish is back and the porter idle, she knocks there again; the
    // room is clicked beside her while her fist shows: the servant is rung.
    ASSERT_TRUE(FramesUntil([&] { return Wishes()[room] == kind && Idle() && !granny->IsMoving(); }, Frames(60)))
        << "the wish never came back to room " << room;
    knock();
    Area area;
    ASSERT_TRUE(PlaceArea(roomPlace, area));
    bool clicked = false;
    for (float fx : {0.1f, 0.9f, 0.25f, 0.75f})
        for (float fy : {0.5f, 0.25f, 0.75f}) {
            const float x = area.x + area.w * fx, y = area.y + area.h * fy;
            if (clicked || granny->HitTest(static_cast<int32_t>(x), static_cast<int32_t>(y))) continue;
            GlideTo(x, y, 0);
            ClickAt(x, y);
            clicked = true;
        }
    ASSERT_TRUE(clicked) << "she covers the whole of room " << room << "'s door";
    ASSERT_EQ(hotel->GetActions()->size(), 1u);
    ASSERT_EQ(hotel->GetActions()->front()->mName, roomPlace);
    bool crossed = false;
    afterStep = [&] {
        for (const Icon& icon : Icons()) crossed = crossed || icon.crossed;
    };
    EXPECT_TRUE(FramesUntil([&] { return !hotel->IsKnocking(granny); }, Frames(60))) << "the servant never sent her on";
    afterStep = nullptr;
    EXPECT_FALSE(crossed) << "the visit that rings for the servant was shown refused";
}

// Fifth level, stage 2: the granny knocks at a door. The person sends the
// porter to a shelf, then clicks her, then another shelf. Before he gets to
// her she goes from the door (here sent on at once, as the servant or her
// guest's leaving sends her): the errand at her finds nothing to do. It ends
// marked, tinted apart and blinking, with the door she left blinking, and
// the shelf behind it goes on. It went as a done errand goes.
TEST_F(HotelErrandMarkRun, AnErrandAtAGrannyGoneFromTheDoorEndsMarkedWithHerLastDoorBlinking) {
    StartHotelStage(4, 2, 49);
    const boost::shared_ptr<THotelGrannyIntruder> granny = PlayUntilTheGrannyKnocks();
    ASSERT_TRUE(granny);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    // The person lets the round under way run out first (the laundry may be a long walk away).
    ASSERT_TRUE(FramesUntil([&] { return Idle(); }, Frames(120))) << "the porter never stood idle";
    ASSERT_TRUE(hotel->IsKnocking(granny)) << "she left before the person got to her";
    boost::shared_ptr<THotelRoom> room;
    for (const auto& entry : hotel->GetRooms())
        if (hotel->FindHittingGranny(entry.second) == granny) room = entry.second;
    ASSERT_TRUE(room) << "her door is no room's";

    Area drinks, food;
    ASSERT_TRUE(PlaceArea("DrinkDef", drinks) && PlaceArea("FoodDef", food));
    ClickInside(drinks);
    const Kelm::KelmVector2 feet = granny->GetClip()->GetAbsolutePosition();
    GlideTo(feet.x, feet.y - 30.0f, 0);
    ClickAt(feet.x, feet.y - 30.0f);
    ClickInside(food);
    ASSERT_EQ(hotel->GetActions()->size(), 3u);
    ASSERT_EQ(hotel->GetActions()->at(1)->mName.compare(0, 10, "IntruderAt"), 0) << hotel->GetActions()->at(1)->mName;
    granny->SendAway();

    const Marks marks = WatchTheMarks({Object(Name("Room%02d.Image", room->GetNumber()))}, Frames(60));
    ASSERT_TRUE(marks.seen) << "the errand at her ended without a mark";
    ASSERT_TRUE(marks.Refused()) << "the errand is not marked as ended undone";
    EXPECT_TRUE(IconNear(marks.Refused()->clip, feet)) << "the errand marked is not the one at her";
    EXPECT_TRUE(marks.refusedIconBlinked) << "its icon did not blink";
    ExpectSeenLongEnough(marks, "the door she left");
    EXPECT_TRUE(FramesUntil([&] { return Hand().count("Food") > 0; }, Frames(30))) << "the errand behind it did not go on";
}

// The lodge's second day: a guest's cat is out and its owner asks for it. The
// person sends the porter to a shelf, then clicks the cat where it stands.
// Before he gets to it the owner leaves, and the cat with it: the errand finds
// nothing to take. It ends marked, tinted apart and blinking, with the door of
// the owner's room blinking.
TEST_F(HotelErrandMarkRun, AnErrandAtACatGoneWithItsOwnerEndsMarkedWithTheRoomsDoorBlinking) {
    StartHotelStage(0, 1, 35);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    boost::shared_ptr<THotelCustomer> owner;
    for (int round = 0; round < 1000 && !owner; ++round) {
        ASSERT_FALSE(PlayLikeAPerson(2)) << "the day ended before any bubble asked for the cat";
        for (const auto& wish : Wishes())
            if (wish.second == "Cat" && GuestIn(wish.first) && GuestIn(wish.first)->GetCat()) owner = GuestIn(wish.first);
    }
    ASSERT_TRUE(owner) << "no bubble asked for the cat";
    const int room = owner->GetRoom()->GetNumber();
    const boost::shared_ptr<THotelCatIntruder> cat = owner->GetCat();
    // The person waits for the porter to stand idle with the cat in sight.
    ASSERT_TRUE(FramesUntil([&] { return OnScreen(cat->GetClip()) && cat->IsNotHeld() && Idle(); }, Frames(60)))
        << "the cat was never in sight with the porter idle";
    Kelm::KelmVector2 last = cat->GetClip()->GetAbsolutePosition();

    // The porter is sent off first, to the shelf farthest from the cat, so that
    // he is on his way when the cat is clicked (not at its feet, where the
    // errand would end in the frame it was given).
    std::string farthest;
    float distance = -1.0f;
    for (const char* shelf : {"DrinkDef", "FoodDef", "BookDef"}) {
        Area area;
        if (!PlaceArea(shelf, area)) continue;
        const float d = std::fabs(area.x + area.w / 2 - last.x) + std::fabs(area.y + area.h / 2 - last.y);
        if (d > distance) distance = d, farthest = shelf;
    }
    Area shelf;
    ASSERT_TRUE(PlaceArea(farthest, shelf));
    ClickInside(shelf);
    // The cat wanders off now and then: it is clicked where it stands still.
    const auto catQueued = [&] {
        return std::any_of(hotel->GetActions()->begin(), hotel->GetActions()->end(),
                           [](const THotelImpl::TActionPtr& action) { return action->mName.compare(0, 10, "IntruderAt") == 0; });
    };
    for (int frame = 0; frame < Frames(30) && !catQueued(); ++frame) {
        const Kelm::KelmVector2 at = cat->GetClip()->GetAbsolutePosition();
        const bool still = at.x == last.x && at.y == last.y;
        last = at;
        const std::vector<Area> icons = ErrandIcons();
        for (float dy = 10.0f; dy <= 40.0f && still && !cat->IsMoving(); dy += 6.0f)
            if (cat->HitTest(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y - dy)) &&
                std::none_of(icons.begin(), icons.end(), [&](const Area& icon) { return icon.Holds(at.x, at.y - dy); })) {
                GlideTo(at.x, at.y - dy, 0);
                ClickAt(at.x, at.y - dy);
                break;
            }
        if (!catQueued()) Step();
    }
    ASSERT_TRUE(catQueued()) << "no click on the cat queued an errand";
    ASSERT_TRUE(hotel->GetHotelPlayer()->IsMoving()) << "the porter stood idle at the click";
    owner->ReleaseCat();  // what its owner's leaving does to it

    const Marks marks = WatchTheMarks({Object(Name("Room%02d.Image", room))}, Frames(60));
    ASSERT_TRUE(marks.seen) << "the errand at the cat ended without a mark";
    ASSERT_TRUE(marks.Refused()) << "the errand is not marked as ended undone";
    EXPECT_TRUE(IconNear(marks.Refused()->clip, last)) << "the errand marked is not the one at the cat";
    EXPECT_TRUE(marks.refusedIconBlinked) << "its icon did not blink";
    ExpectSeenLongEnough(marks, "the owner's door");
}

}  // namespace
