// The guests' schedule inside the game's application: in endless play each
// entry comes back a level time after its own time, sooner as the overtime
// grows; a tutorial step waiting for "SpawnCustomer" lets one guest in at once
// and moves on, also when none can come.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/hotel/Hotel.h"
#include "game/model/Tutorial.h"
#include "tests/game/hotel/AppHotelLevel.h"
#include "tests/game/hotel/GuestLevel.h"

namespace {

using guest_level::Root;
using guest_level::Template;
using guest_level::Variables;

const char kClient[] = "<struct name='Client01Cfg' Template='GuestA' Speed='400' Requests='1, Drink'/>";

class GuestSchedule : public hoteltest::AppHotelLevelTest {
protected:
    // The guest level (two desk places, three store places).
    boost::shared_ptr<THotelImpl> MakeLevel(const std::string& root, const std::string& variables) {
        const boost::shared_ptr<Kelm::Scene> made =
            guest_level::LoadScene(root, Template("GuestA", 1) + guest_level::Items(), variables);
        pictures.Paint(made);
        return MakeLevelOver(made);
    }

    guest_level::Pictures pictures;
};

// T = 180: the entry of 100 s returns at 280 s; one arriving at 3780 s
// (r = (3780 - 180) / (20 T) = 1) returns 180 - 72 (1 - 1/e) = 134.5 s later.
TEST_F(GuestSchedule, EndlessPlayRequeuesEachEntrySoonerAsTheOvertimeGrows) {
    ASSERT_TRUE(app);
    app->mbEndlessMode = true;
    const boost::shared_ptr<THotelImpl> hotel = MakeLevel(Root(), Variables("100, Client01, 3780, Client01", kClient));
    ASSERT_TRUE(hotel);
    ASSERT_EQ(hotel->GetCustomerSchedule().size(), 2u);
    const auto early = hotel->GetCustomerSchedule().front(), late = hotel->GetCustomerSchedule().back();
    StartPlay(*hotel);
    while (hotel->GetTimePlayed() < 100.0f) hotel->Update(0.5f);
    hotel->Update(0.5f);
    ASSERT_EQ(hotel->GetCustomers().size(), 1u);
    EXPECT_FLOAT_EQ(early->time, 280.0f);
    EXPECT_FALSE(early->spawned);
    EXPECT_EQ(hotel->GetCustomerSchedule().back(), early);  // back at the end of the list

    while (hotel->GetTimePlayed() < 3780.0f) hotel->Update(0.5f);
    hotel->Update(0.5f);
    const float step = late->time - 3780.0f;
    EXPECT_NEAR(step, 180.0f - 72.0f * (1.0f - std::exp(-1.0f)), 0.05f);
    EXPECT_NEAR(step, 134.5f, 0.05f);
    EXPECT_EQ(hotel->GetCustomerSchedule().size(), 2u);  // nothing is ever used up
    // The early entry kept coming back one level time after its last time.
    EXPECT_GT(early->time, 3780.0f - 180.0f);
}

// Three steps wait for "SpawnCustomer", then one for its next button: the first
// two let one guest each in at once (due only at 50 s), the third finds the
// desk full and moves on all the same; the last step lets nobody in.
TEST_F(GuestSchedule, ATutorialSpawnStepLetsOneGuestInAtOnceAndMovesOnAlsoWhenNoneFits) {
    ASSERT_TRUE(app);
    std::string tutorial = "<clip name='Tutorial'>";
    for (const char* name : {"Spawn1", "Spawn2", "Spawn3"})
        tutorial += "<clip name='" + std::string(name) + "'><clip name='Action'><clip name='SpawnCustomer'/></clip></clip>";
    tutorial += "<clip name='After'><clip name='Next'/></clip></clip>";
    const std::string buttons =
        "<struct name='TutorialNextButton' text='#Next'/><struct name='TutorialSkipButton' text='#Skip'/>";
    const boost::shared_ptr<THotelImpl> hotel =
        MakeLevel(Root(tutorial), Variables("50, Client01, 50, Client01, 50, Client01", kClient) + buttons);
    ASSERT_TRUE(hotel);
    const boost::shared_ptr<TTutorial> guide = hotel->GetTutorial();
    ASSERT_TRUE(guide);
    ASSERT_EQ(guide->GetStepCount(), 4);
    // The first playing frame comes with the start of play.
    StartPlay(*hotel);
    const struct {
        size_t guests;
        int stepAfter;
    } frames[] = {{1, 1}, {2, 2}, {2, 3}, {2, 3}};
    for (const auto& frame : frames) {
        if (&frame != frames) hotel->Update(0.05f);
        EXPECT_EQ(hotel->GetCustomers().size(), frame.guests) << frame.stepAfter;
        EXPECT_EQ(guide->GetStepIndex(), frame.stepAfter);
    }
    EXPECT_EQ(hotel->GetCustomerSchedule().size(), 1u);
    EXPECT_EQ(guide->GetCurrentAction(), "");
    EXPECT_FLOAT_EQ(hotel->GetTimePlayed(), 0.0f);  // the clock stands while the tutorial runs
}

}  // namespace

// One luggage place, two guests due at once: the second waits at the door
// while the first's luggage fills the store. The first stays at the desk until
// after the shift, so the second never comes in; the day's end counts it lost
// with the first, and the summary's guests add up to the two of the list. It
// went uncounted: the summary told of fewer guests than the briefing.
TEST_F(GuestSchedule, AGuestKeptAtTheDoorUntilTheShiftEndsIsCountedLost) {
    ASSERT_TRUE(app);
    const std::string root = "<clip name='Characters'><clip name='Player'/></clip>"
                             "<clip name='LuggageStore'><clip name='Slot01' transx='200' transy='600'/></clip>" +
                             guest_level::Room("Room01") + guest_level::Room("Room02") + guest_level::Graph();
    const boost::shared_ptr<THotelImpl> hotel = MakeLevel(
        root, Variables("1, Client01, 1, Client01",
                        "<struct name='Client01Cfg' Template='GuestA' Speed='400' Patience='190' Requests='1, Drink'/>"));
    ASSERT_TRUE(hotel);
    StartPlay(*hotel);
    for (int i = 0; i < 10; ++i) hotel->Update(0.5f);
    ASSERT_EQ(hotel->GetCustomers().size(), 1u);
    EXPECT_EQ(hotel->CountGuestsHeldBack(), 1);
    for (int i = 0; i < 2000 && hotel->GetState() == EHotelState::PLAYING; ++i) hotel->Update(0.5f);
    ASSERT_NE(hotel->GetState(), EHotelState::PLAYING) << "the day did not end";
    EXPECT_EQ(hotel->GetCustomersServed() + hotel->GetCustomersLost(), 2);
    EXPECT_EQ(hotel->GetCustomersLost(), 2);
}
