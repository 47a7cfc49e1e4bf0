// The hotel's point effects: the kind texts, the item-to-point kind table, and
// where the level's factories put their effects and how long it keeps them.
#include "game/hotel/HotelPointEffect.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/scene/Clip.h"
#include "game/model/Customer.h"
#include "tests/game/hotel/HotelLevelFixture.h"

namespace {

using hotel_test::HotelLevel;

TEST(HotelPointEffect, KindTextsCoverTwentyFourKinds) {
    // Kinds 0 to 23 in order ("MACHING" is the text table's own spelling).
    const char* const ids[] = {
        "COMMON_LUGGAGE_POINTS",       "COMMON_MEALS_POINTS",         "COMMON_DRINKS_POINTS",
        "COMMON_LABORATORY_POINTS",    "COMMON_PERFUME_POINTS",       "COMMON_CHARM_POINTS",
        "COMMON_LAUNDRY_POINTS",       "COMMON_BOOKS_POINTS",         "COMMON_TRASH_POINTS",
        "COMMON_FAST_SERVICE_POINTS",  "COMMON_COLOR_MACHING_POINTS", "COMMON_CHECKOUT_POINTS",
        "COMMON_IGOR_POINTS",          "COMMON_SLEEPWALK_POINTS",     "COMMON_GIFT_POINTS",
        "COMMON_WAKINGUP_POINTS",      "COMMON_COMBING_POINTS",       "COMMON_FLASHER_POINTS",
        "COMMON_TIP_POINTS",           "COMMON_GOAL_REACHED_POINTS",  "COMMON_EXPERT_REACHED_POINTS",
        "COMMON_CUSTOMER_LOST_POINTS", "COMMON_GO",                   "COMMON_CAT",
    };
    THotelPointEffect effect;
    for (int kind = 0; kind < 24; ++kind) EXPECT_EQ(effect.GetPointKindText(kind), ids[kind]) << kind;
    // The first two numbers past the table, a negative one and both int extremes must give
    // "UNKNOWN", so the kind is checked against both ends before it picks a text.
    for (int kind : {24, 25, -1, INT_MIN, INT_MAX}) EXPECT_EQ(effect.GetPointKindText(kind), "UNKNOWN") << kind;
}

TEST(HotelPointEffect, ItemKindsMapToTheirPointKinds) {
    // The index is the item kind and the value the point kind. Item 1 gives 3,
    // "COMMON_LABORATORY_POINTS", while items 2 and 3 swap into drinks (2) and meals (1). Items 9
    // and 10 share the laundry text, 6.
    const int expected[] = {0, 3, 2, 1, 7, 0, 0, 4, 5, 6, 6};
    for (int kind = 0; kind <= 10; ++kind) EXPECT_EQ(ItemKindToPointKind(kind), expected[kind]) << kind;
    // Numbers on either side of the table fall back to 0, the same answer as item 0, so a caller
    // can't tell an unknown item from that one by the result.
    EXPECT_EQ(ItemKindToPointKind(11), 0);
    EXPECT_EQ(ItemKindToPointKind(-1), 0);
}

const char kEffectTemplates[] =
    "<clip name='PointEffect'><clip name='Line00'><clip name='Text'/></clip></clip>"
    "<clip name='LargePointEffect'/><clip name='LargeZoomPointEffect'/>";

TEST(HotelPointEffect, FactoriesPlaceEffectsAtRoomsGuestsAndPoints) {
    HotelLevel level(
        "<clip name='Characters'><clip name='Player'/><clip name='Guest' transx='300' transy='400'>"
        "<clip name='Particle' transy='-50'/></clip></clip>"
        "<clip name='Room01' transx='100' transy='200'><clip name='Particle' transx='10' transy='20'/></clip>"
        "<clip name='Room02' transx='500' transy='200'/>"
        "<clip name='PointEffects'/><clip name='LargeZoomPointEffects'/>",
        kEffectTemplates, "<struct name='Room01Def'/><struct name='Room02Def'/>");
    ASSERT_TRUE(level.hotel);
    THotelImpl& hotel = *level.hotel;
    // An empty effect reads as (-1, -1), a place none of the checks below expects, so a factory
    // that gives nothing fails its comparison instead of crashing the test.
    const auto at = [](const boost::shared_ptr<THotelPointEffect>& e) {
        return e ? e->GetClip()->GetWorldPosition() : Kelm::KelmVector2(-1, -1);
    };
    // Room01 has a "Particle" clip, whose offset adds to the room's place: 100 + 10 and 200 + 20.
    EXPECT_EQ(at(hotel.AddPointEffectAtRoom(hotel.GetRooms().at(1))), Kelm::KelmVector2(110, 220));
    // Room02 has no "Particle" clip, so the effect lands on the room clip itself.
    EXPECT_EQ(at(hotel.AddPointEffectAtRoom(hotel.GetRooms().at(2))), Kelm::KelmVector2(500, 200));

    // A guest outside a room gets it at its own anchor, in a room at the room's.
    const boost::shared_ptr<TCustomer> guest(new TCustomer);
    ASSERT_TRUE(guest->Init(guest, level.hotel, level.scene->GetObject("_root.Characters.Guest"),
                            boost::shared_ptr<TCharacterConfig>()));
    // The guest's "Particle" lies 50 above its clip: 400 - 50 = 350.
    EXPECT_EQ(at(hotel.AddPointEffectAtCustomer(guest)), Kelm::KelmVector2(300, 350));
    // The qualified call runs the base class's SetCustomer and bypasses an override in the room's
    // own class; the guest just has to count as being in the room.
    hotel.GetRooms().at(1)->TRoomBase::SetCustomer(guest);
    EXPECT_EQ(at(hotel.AddPointEffectAtCustomer(guest)), Kelm::KelmVector2(110, 220));
    EXPECT_FALSE(hotel.AddPointEffectAtCustomer(boost::shared_ptr<TCharacter>()));

    EXPECT_EQ(at(hotel.AddLargePointEffect(true, 512, 384)), Kelm::KelmVector2(512, 384));
    // No "LargePointEffects" container: no effect, nothing kept.
    EXPECT_FALSE(hotel.AddLargePointEffect(false, 512, 250));
    // Two effects at rooms, two at the guest and one large one. The two refused calls must not
    // leave an empty entry in the list.
    ASSERT_EQ(hotel.GetPointEffects().size(), 5u);
    // New effects join at the back of the list, and the large one's clip hangs in the container
    // that matches its zoom flag.
    EXPECT_EQ(hotel.GetPointEffects().back()->GetClip()->GetParent(),
              level.scene->GetObject("_root.LargeZoomPointEffects"));
    hotel.GetRooms().at(1)->TRoomBase::SetCustomer(boost::shared_ptr<TCustomer>());
}

TEST(HotelPointEffect, PlayingUpdateDropsSpentEffects) {
    HotelLevel level("<clip name='Characters'><clip name='Player'/></clip><clip name='PointEffects'/>",
                     kEffectTemplates, "<struct name='Level00Cfg' Time='90'/>");
    ASSERT_TRUE(level.hotel);
    level.StartPlay();
    const boost::shared_ptr<THotelPointEffect> effect = level.hotel->AddPointEffect(200, 300);
    ASSERT_TRUE(effect);
    // Ten points of kind 2, the drinks text, in opaque white.
    effect->AddPointsWithKind(10, 2, Kelm::Color(255, 255, 255, 255));
    level.hotel->Update(0.1f);
    // One step of 0.1 s already moves the effect to a smaller y than the 300 it started at.
    EXPECT_LT(effect->GetClip()->GetWorldPosition().y, 300.0f);
    ASSERT_EQ(level.hotel->GetPointEffects().size(), 1u);
    // With the first step this makes 2.1 s, longer than an effect lasts.
    for (int i = 0; i < 20; ++i) level.hotel->Update(0.1f);
    EXPECT_TRUE(level.hotel->GetPointEffects().empty());
    // Dropping the effect from the hotel's list is not enough: its clip must leave the container
    // too, or spent effects would pile up in the scene.
    EXPECT_EQ(level.scene->GetObject("_root.PointEffects")->GetChildCount(), 0u);
}

}  // namespace
