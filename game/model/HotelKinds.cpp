/*
 * Holds the table of hotel kinds and finds a row by name or by id with a linear search.
 */
#include "game/model/HotelKinds.h"

#include <cstring>

// Not in id order: the rows keep the order the data was first written in.
const THotelKind HotelKinds[] = {
    {0, 2, "Luggage"},    {3, 2, "Food"},         {1, 2, "Potion"},       {2, 2, "Drink"},
    {4, 2, "Book"},       {9, 1, "Laundry"},      {5, 4, "Cash"},         {10, 1, "LaundrySpecial"},
    {6, 2, "Gift"},       {7, 2, "Perfume"},      {8, 2, "Charm"},        {11, 0, "Reception"},
    {12, 0, "Trap"},      {13, 0, "IgorMess"},    {14, 0, "IgorPool"},    {15, 2, "Cat"},
    {16, 0, "Granny"},    {17, 0, "GrannyAnnoy"}, {18, 4, "WakeUp"},      {19, 4, "Vantro"},
    {20, 0, "VantroAnnoy"}, {21, 0, "DevilAnnoy"}, {22, 4, "Yeti"},       {23, 4, "Flasher"},
    {24, 0, "Sleepwalk"},
};
// Computed here because the header declares the array without a size, so sizeof works only beside
// the initializer.
const size_t HotelKindCount = sizeof(HotelKinds) / sizeof(HotelKinds[0]);

bool FindHotelKind(const char* name, int& id) {
    if (!name) return false;
    for (size_t i = 0; i < HotelKindCount; ++i) {
        if (std::strcmp(HotelKinds[i].name, name) == 0) {
            id = HotelKinds[i].id;
            return true;
        }
    }
    return false;
}

// An id is not a row index: row 1 is "Food" with id 3, so HotelKinds[id] would pick the wrong row.
const THotelKind* FindHotelKindById(int id) {
    for (size_t i = 0; i < HotelKindCount; ++i) {
        if (HotelKinds[i].id == id) return &HotelKinds[i];
    }
    return nullptr;
}
