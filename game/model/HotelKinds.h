#pragma once
// The hotel's kind ids: every thing a guest can ask for and every event, tied
// to the name the data writes (exact, case-sensitive) and a group bit set
// (1 laundry, 2 goods/luggage/cat, 4 cash-like; 0 events).
#include <stddef.h>
#include <stdint.h>

struct THotelKind {
    int32_t id;
    int32_t group;
    const char* name;
};

extern const THotelKind HotelKinds[];
extern const size_t HotelKindCount;

// The first row named exactly so: its id into `id`, true; false leaves `id` alone.
bool FindHotelKind(const char* name, int& id);
// The first row with that id; null for none.
const THotelKind* FindHotelKindById(int id);
