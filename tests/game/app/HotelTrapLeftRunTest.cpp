// A trap nobody clears, laid on a guest's floor in the running game (title 1's
// first level, its real doors and lift, the fixed frame of the hotel runs) at
// the moments its bubble cannot show at once: riding the lift, the doors
// closing behind it as it steps in with its desk request still open, the
// doors opening as it steps out to ask. Each time the trap request shows at
// the guest's door once it stands there and its patience runs there: a trap
// left lying costs hearts but cannot keep a guest in the hotel for ever. Its
// doors stay open while it asks: in these quarter-second frames the request
// once showed before the close queued as the guest stepped in had begun, and
// that close then shut the doors behind the guest asking at them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/scene/Clip.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelRoom.h"
#include "game/hotel/HotelTrap.h"
#include "game/model/Patience.h"
#include "game/model/Request.h"
#include "tests/game/app/HotelPlayer.h"
#include "tests/game/app/HotelStageRun.h"

namespace {

// Laid on the guest alone: the level's own traps and huckster play no part.
class LyingTrap : public THotelTrap {};

struct TrapMoment {
    const char* name;
    bool (*now)(const THotelCustomer& guest, const THotelRoom& room);
};

void PrintTo(const TrapMoment& moment, std::ostream* out) { *out << moment.name; }

class HotelTrapLeftRun : public gamerun::HotelStageRun, public ::testing::WithParamInterface<TrapMoment> {};

TEST_P(HotelTrapLeftRun, TheTrapRequestShowsAtTheDoorAndItsPatienceRuns) {
    StartHotelStage(0, 0);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    hotel->SetAutoPlace(true);
    ASSERT_TRUE(FramesUntil([&] { return !hotel->GetCustomers().empty(); }, Frames(30)));
    const boost::shared_ptr<THotelCustomer> guest = hotel->GetCustomers()[0];
    ASSERT_TRUE(FramesUntil([&] { return guest->GetRoom() != nullptr; }, Frames(30)));
    const boost::shared_ptr<THotelRoom> room = guest->GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return GetParam().now(*guest, *room); }, Frames(90))) << GetParam().name;

    const boost::shared_ptr<THotelTrap> trap(new LyingTrap);
    guest->AddTrap(trap);
    const auto asksAtTheDoor = [&] {
        const auto request = guest->GetRequest();
        return guest->GetState() == EGuestState::REQUEST && HotelRequestKind(request) == 12 && !request->IsOver() &&
               room->GetRequestClip()->GetChildCount() > 0 && gamerun::IsDrawn(room->GetRequestClip()) &&
               room->AreAllDoorsOpen() && !room->IsAnyDoorClosing();
    };
    EXPECT_TRUE(FramesUntil(asksAtTheDoor, Frames(10))) << "state " << guest->GetState() << ", request kind "
                                                        << HotelRequestKind(guest->GetRequest());
    // Its hearts run down there (the first level's guests wait 66 s a heart),
    // and it still stands asking; the rest of the way out, to the day's end,
    // follows as for any request (GuestTrapLeftLying in the hotel tests).
    app->SetTimeScale(10.0f);  // a second of play a frame from here on
    const int hearts = guest->GetPatience()->GetLevel();
    EXPECT_TRUE(FramesUntil([&] { return guest->GetPatience()->GetLevel() < hearts; }, 70));
    EXPECT_TRUE(asksAtTheDoor());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, HotelTrapLeftRun,
    ::testing::Values(
        TrapMoment{"RidingTheLift", [](const THotelCustomer& g, const THotelRoom&) { return g.IsRidingElevator(); }},
        TrapMoment{"SteppingIn",
                   [](const THotelCustomer& g, const THotelRoom& r) {
                       return g.GetState() == EGuestState::IN_ROOM && HotelRequestKind(g.GetRequest()) == 11 &&
                              r.IsAnyDoorClosing();
                   }},
        TrapMoment{"SteppingOut",
                   [](const THotelCustomer& g, const THotelRoom& r) {
                       return g.GetState() == EGuestState::OUTSIDE && r.IsAnyDoorOpening();
                   }}),
    [](const ::testing::TestParamInfo<TrapMoment>& info) { return std::string(info.param.name); });

}  // namespace
