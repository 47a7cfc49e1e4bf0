// The hotel kinds: lookups by name (exact) and by id.
#include <set>

#include <gtest/gtest.h>

#include "game/model/HotelKinds.h"

// The id starts at -5, a value no row finds, so the failing rows also prove that a failed lookup
// leaves the caller's id untouched. Case and a trailing blank both matter.
TEST(HotelKinds, FindByName) {
    const struct {
        const char* name;
        bool found;
        int id;
    } cases[] = {
        {"Potion", true, 1},  {"potion", false, -5},        {"Potion ", false, -5},  {"Laundry", true, 9},
        {"LaundrySpecial", true, 10}, {"Luggage", true, 0}, {"Sleepwalk", true, 24}, {"", false, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int id = -5;
        EXPECT_EQ(c.found, FindHotelKind(c.name, id));
        EXPECT_EQ(c.id, id);
    }
}

TEST(HotelKinds, EveryIdOnceAndNoneOutside) {
    ASSERT_EQ(25u, HotelKindCount);
    std::set<int> ids;
    for (size_t i = 0; i < HotelKindCount; ++i) {
        ids.insert(HotelKinds[i].id);
        const THotelKind* kind = FindHotelKindById(HotelKinds[i].id);
        ASSERT_NE(nullptr, kind);
        EXPECT_STREQ(HotelKinds[i].name, kind->name);
    }
    // A set drops duplicates, so 25 entries mean that the ids are all distinct and a lookup by id
    // has one possible answer.
    EXPECT_EQ(25u, ids.size());
    EXPECT_EQ(nullptr, FindHotelKindById(25));
    EXPECT_EQ(nullptr, FindHotelKindById(-1));
    EXPECT_EQ(1, FindHotelKindById(10)->group);
    EXPECT_EQ(2, FindHotelKindById(15)->group);
}
