// The hotel's mouse: which guest lights up, what a press takes first, the drag
// of a waiting guest and where its drop lands, and the release of a pressed
// special guest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/widgets/InputManager.h"
#include "game/hotel/HotelCustomer.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/Patience.h"
#include "tests/game/hotel/HotelLevelFixture.h"
#include "tests/support/PixelImage.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using hotel_test::HotelLevel;
using hotel_test::PlayerClip;
typedef boost::shared_ptr<Kelm::Clip> ClipPtr;

std::string InputGuestClip(const std::string& name) {
    std::string health = "<clip name='Health'>";
    for (int i = 0; i < 5; ++i) health += "<clip name='Slot" + std::to_string(i) + "'><clip name='Icon'/></clip>";
    return "<clip name='" + name + "'>" + health + "</clip><clip name='Particle'/></clip>";
}

// Room01 (red) covers 50..210 x 600..720 around the desk at (100, 690); Room02
// (green) lies at 500..600 x 600..720; Room03 has a room definition but no room.
struct InputLevel : HotelLevel {
    InputLevel()
        : HotelLevel("<clip name='Characters'>" + PlayerClip() + InputGuestClip("Guest01") + InputGuestClip("Guest02") + "</clip>" +
                         "<graph name='Hotel'><node name='Floor00Start' id='StartDef' transx='800' transy='690'/>"
                         "<node name='Floor00Hall' id='Hall' transx='700' transy='690'/></graph>"
                         "<clip name='Room01' transx='50' transy='600'><clip name='Flowers' visible='false'/>"
                         "<clip name='SignDnd' visible='false'/><clip name='TrapDeny' visible='false'/>"
                         "<clip name='Multipliers'><clip name='M1'/><clip name='M2'/><clip name='M3'/></clip></clip>"
                         "<clip name='Room02' transx='500' transy='600'><clip name='SignDnd' visible='false'/>"
                         "<clip name='TrapDeny' visible='false'/></clip>"
                         "<clip name='Room03' transx='300' transy='600'/><clip name='DraggedCustomer'/>"
                         "<clip name='PointEffects'/>",
                     "<clip name='PointEffect'><clip name='Line00'><clip name='Text'/></clip></clip>",
                     "<struct name='Room01Def' clip='Room01' width='160' height='120'/>"
                     "<struct name='Room02Def' clip='Room02' width='100' height='120'/>"
                     "<struct name='Room03Def' clip='Room03' width='100' height='120' group='10'/>"
                     "<struct name='HotelRoom01Cfg' Color='red' Capacity='1'/>"
                     "<struct name='HotelRoom02Cfg' Color='green' Capacity='1'/>"
                     "<struct name='Client01Cfg' Template='GuestA' Color='1' Requests='100, Drink'/>") {
        scoped.system.mInputManager.reset(new Kelm::InputManager);
        scoped.system.mInputManager->SetMousePosition(-100, -100);
        StartPlay();
        first = MakeGuest("Guest01", 100, 690);
        second = MakeGuest("Guest02", 110, 690);
    }
    boost::shared_ptr<THotelCustomer> MakeGuest(const std::string& name, float x, float y) {
        const boost::shared_ptr<THotelCustomer> guest =
            hotel_test::AddPictureGuest(hotel, scene->GetObject("_root.Characters." + name), image, x, y);
        EXPECT_TRUE(guest);
        return guest;
    }
    boost::shared_ptr<THotelRoom> Room(int n) { return hotel->GetRooms().at(n); }
    // Press at the first point, move to the second, release there.
    void Drag(int x0, int y0, int x1, int y1) {
        hotel->OnMouseMove(x0, y0);
        hotel->OnClick(x0, y0);
        hotel->OnMouseMove(x1, y1);
        hotel->OnMouseUp(x1, y1, 0);
    }
    Kelm::KelmVector2 At(const boost::shared_ptr<THotelCustomer>& g) { return g->GetClip()->GetAbsolutePosition(); }
    int Points() const { return hotel->GetHotelPlayer()->GetUnbankedPoints(); }

    Kelm::test::ScopedSystem scoped;
    boost::shared_ptr<Kelm::test::PixelImage> image{new Kelm::test::PixelImage(40, 60)};
    boost::shared_ptr<THotelCustomer> first, second;
};

TEST(HotelInput, TheLowerOfOverlappingGuestsLightsUp) {
    InputLevel level;
    level.hotel->OnMouseMove(105, 680);
    EXPECT_TRUE(level.first->IsHovered() != level.second->IsHovered());
    EXPECT_TRUE(level.first->IsHovered());  // equal y: the earlier arrival
    level.second->GetClip()->SetAbsolutePosition(110, 691);
    level.hotel->OnMouseMove(105, 680);
    EXPECT_TRUE(level.second->IsHovered());
    EXPECT_FALSE(level.first->IsHovered());
    level.hotel->OnMouseMove(400, 300);
    EXPECT_FALSE(level.first->IsHovered() || level.second->IsHovered());
}

TEST(HotelInput, DropsLandInAFreeRoomPastTheThreshold) {
    const struct {
        int x, y;  // the release; the press is at (100, 660)
        int room;  // 0: back at the desk
    } rows[] = {
        {101, 660, 0},  // 1.0 from the pick-up: too short
        {101, 661, 1},  // 1.41
        {600, 700, 2},  // the far edge of Room02's rectangle
        {601, 700, 0},  // just past it
        {320, 700, 0},  // Room03 is not in this stage
        {400, 300, 0},  // over no room
    };
    for (const auto& row : rows) {
        InputLevel level;
        level.Drag(100, 660, row.x, row.y);
        EXPECT_FALSE(level.hotel->GetDraggedCustomer()) << row.x;
        EXPECT_FALSE(level.first->IsHeld()) << row.x;
        if (row.room == 0) {
            EXPECT_FALSE(level.first->GetRoom()) << row.x;
            EXPECT_EQ(level.At(level.first), Kelm::KelmVector2(100, 690)) << row.x;
        } else {
            EXPECT_EQ(level.first->GetRoom(), level.Room(row.room)) << row.x;
            EXPECT_EQ(level.Room(row.room)->GetCustomer(), level.first) << row.x;
        }
        EXPECT_EQ(level.first->GetClip()->GetParent(), level.scene->GetObject("_root.Characters")) << row.x;
    }
}

TEST(HotelInput, RefusingRoomsShowTheirSignAndSendTheGuestBack) {
    const char* const why[] = {"occupied", "sign", "trap"};
    for (const char* reason : why) {
        InputLevel level;
        const boost::shared_ptr<THotelRoom> room = level.Room(2);
        if (std::string(reason) == "occupied") room->SetCustomer(level.second);
        if (std::string(reason) == "sign") room->SetDoNotDisturb(true);
        if (std::string(reason) == "trap") level.scene->GetObject("_root.Room02.TrapDeny")->SetVisible(true);
        level.hotel->OnMouseMove(100, 660);
        level.hotel->OnClick(100, 660);
        ASSERT_TRUE(level.hotel->GetDraggedCustomer()) << reason;
        level.hotel->OnMouseMove(550, 700);
        if (std::string(reason) == "occupied") {
            EXPECT_TRUE(room->IsDoNotDisturb());
        }
        level.hotel->OnMouseUp(550, 700, 0);
        EXPECT_FALSE(level.first->GetRoom()) << reason;
        EXPECT_EQ(level.At(level.first), Kelm::KelmVector2(100, 690)) << reason;
        EXPECT_FALSE(level.Room(1)->IsDoNotDisturb()) << reason;
        if (std::string(reason) != "sign") {
            EXPECT_FALSE(room->IsDoNotDisturb()) << reason;
        }
    }
}

// Moves over the level's anchor buttons (a room, a shelf, the basket) never
// reach the level, so a guest's light can outlive the mouse leaving it: sent
// back by a drop on a room that still holds its last guest's laundry, or left
// for a button straight from the guest. A click on a room there took that
// guest up again instead of queueing the errand, and every release then sent
// it back: rooms, laundry and basket did nothing until a right click.
TEST(HotelInput, AClickAwayFromAGuestNeverTakesItUpByAnOldLight) {
    for (const bool refusedDrop : {true, false}) {
        InputLevel level;
        level.Room(2)->SetCustomer(level.second);  // the last guest's laundry still waits there
        if (refusedDrop) {
            level.Drag(100, 660, 550, 700);
            ASSERT_FALSE(level.first->GetRoom());
            EXPECT_FALSE(level.first->IsHovered()) << "a guest sent back to the desk stays lit";
        } else {
            level.hotel->OnMouseMove(100, 660);
            ASSERT_TRUE(level.first->IsHovered());
        }
        // No move reaches the level over the room's button; the click goes to the room.
        EXPECT_FALSE(level.hotel->OnClick(550, 700)) << refusedDrop;
        EXPECT_FALSE(level.hotel->GetDraggedCustomer()) << refusedDrop;
        EXPECT_FALSE(level.first->IsHeld()) << refusedDrop;
        // The guest itself is still taken up by a press on it.
        EXPECT_TRUE(level.hotel->OnClick(100, 660)) << refusedDrop;
        EXPECT_EQ(level.hotel->GetDraggedCustomer(), level.first) << refusedDrop;
    }
}

TEST(HotelInput, FlowersAndThreeColourMatchesScoreSeventy) {
    InputLevel level;
    const boost::shared_ptr<THotelRoom> room = level.Room(1);
    room->SetCustomer(level.second);  // two red guests before
    room->SetCustomer(level.second);
    room->TRoomBase::SetCustomer(boost::shared_ptr<TCustomer>());
    room->SetFlowers(true);
    level.first->GetPatience()->SetLevel(2);
    level.sounds->sounds.clear();
    level.Drag(100, 660, 102, 662);
    ASSERT_EQ(level.first->GetRoom(), room);
    EXPECT_EQ(level.Points(), 70);
    EXPECT_EQ(level.first->GetPatience()->GetLevel(), 5);
    EXPECT_EQ(level.sounds->sounds, std::vector<std::string>{"SOUND_QX_BONUS_COLOR_MATCH"});
    EXPECT_EQ(level.hotel->GetPointEffects().size(), 1u);
}

TEST(HotelInput, ALeavingGuestOrALostReleaseEndsTheDrag) {
    {
        InputLevel level;  // the guest starts to leave while dragged
        level.hotel->OnMouseMove(100, 660);
        level.hotel->OnClick(100, 660);
        level.first->SetState(7);
        level.hotel->OnMouseMove(300, 300);
        EXPECT_FALSE(level.hotel->GetDraggedCustomer());
        EXPECT_EQ(level.At(level.first), Kelm::KelmVector2(100, 690));
        EXPECT_FALSE(level.first->IsHeld());
    }
    {
        // A right release changes nothing. The next press returns the guest to
        // the desk; made away from it, that press takes nothing up (a kept
        // departure: forgotten, the guest hung in the drag layer for good).
        InputLevel level;
        level.hotel->OnMouseMove(100, 660);
        level.hotel->OnClick(100, 660);
        level.hotel->OnMouseMove(300, 300);
        level.hotel->OnMouseUp(300, 300, 1);
        EXPECT_EQ(level.hotel->GetDraggedCustomer(), level.first);
        EXPECT_FALSE(level.hotel->OnClick(300, 300));
        level.hotel->OnMouseMove(400, 100);
        level.hotel->OnMouseUp(400, 100, 0);
        EXPECT_FALSE(level.hotel->GetDraggedCustomer());
        EXPECT_EQ(level.At(level.first), Kelm::KelmVector2(100, 690));
        EXPECT_EQ(level.first->GetClip()->GetParent(), level.scene->GetObject("_root.Characters"));
        EXPECT_FALSE(level.first->IsHeld());
    }
}

TEST(HotelInput, ASpecialGuestIsQueuedOnTheRelease) {
    InputLevel level;
    level.first->SetState(5);
    level.first->PlaceAtNode(level.hotel->FindNode("Hall"));
    EXPECT_TRUE(level.hotel->OnClick(700, 670));
    EXPECT_TRUE(level.hotel->GetActions()->empty());
    level.hotel->OnMouseUp(400, 300, 0);  // released away: nothing
    EXPECT_TRUE(level.hotel->GetActions()->empty());
    EXPECT_TRUE(level.hotel->OnClick(700, 670));
    level.hotel->OnMouseUp(700, 670, 0);
    ASSERT_EQ(level.hotel->GetActions()->size(), 1u);
    EXPECT_EQ(level.hotel->GetActions()->front()->mName, "CustomerAtFloor00Hall");
    EXPECT_EQ(level.hotel->GetActions()->front()->mPoint, Kelm::KelmVector2(720, 630));
}

}  // namespace
