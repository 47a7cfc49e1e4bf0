/*
 * Creates the hotel's floating point effects and translates between numbers and names: an item
 * kind maps to a point kind, and a point kind to a text id. Both steps are table lookups with a
 * fallback for values out of range.
 */
#include "game/hotel/HotelPointEffect.h"

#include <iterator>

namespace {

// The position in the table is the point kind, so inserting or reordering entries would shift the
// texts and break the numbers in kItemPointKinds. Item kind 1, for example, maps to point kind 3,
// "COMMON_LABORATORY_POINTS".
const char* const kKindTexts[] = {
    "COMMON_LUGGAGE_POINTS",       "COMMON_MEALS_POINTS",         "COMMON_DRINKS_POINTS",
    "COMMON_LABORATORY_POINTS",    "COMMON_PERFUME_POINTS",       "COMMON_CHARM_POINTS",
    "COMMON_LAUNDRY_POINTS",       "COMMON_BOOKS_POINTS",         "COMMON_TRASH_POINTS",
    "COMMON_FAST_SERVICE_POINTS",  "COMMON_COLOR_MACHING_POINTS", "COMMON_CHECKOUT_POINTS",
    "COMMON_IGOR_POINTS",          "COMMON_SLEEPWALK_POINTS",     "COMMON_GIFT_POINTS",
    "COMMON_WAKINGUP_POINTS",      "COMMON_COMBING_POINTS",       "COMMON_FLASHER_POINTS",
    "COMMON_TIP_POINTS",           "COMMON_GOAL_REACHED_POINTS",  "COMMON_EXPERT_REACHED_POINTS",
    "COMMON_CUSTOMER_LOST_POINTS", "COMMON_GO",                   "COMMON_CAT",
};

// Luggage, Potion, Drink, Food, Book, Cash, Gift, Perfume, Charm, Laundry, LaundrySpecial.
const int kItemPointKinds[] = {0, 3, 2, 1, 7, 0, 0, 4, 5, 6, 6};

}  // namespace

boost::shared_ptr<THotelPointEffect> THotelPointEffect::Create(float x, float y, const std::string& name, int zoom,
                                                               const boost::shared_ptr<IGame>& game) {
    const boost::shared_ptr<THotelPointEffect> effect(new THotelPointEffect);
    if (!effect->Init(effect, game, x, y, name, zoom)) return boost::shared_ptr<THotelPointEffect>();
    return effect;
}

THotelPointEffect::~THotelPointEffect() {}

// Forwards to the static version, which gives the same text without an effect at hand.
std::string THotelPointEffect::GetKindTextId(int kind) { return KindTextId(kind); }

std::string THotelPointEffect::KindTextId(int kind) {
    if (kind < 0 || kind >= static_cast<int>(std::size(kKindTexts))) return "UNKNOWN";
    return kKindTexts[kind];
}

int ItemKindToPointKind(int itemKind) {
    // The fallback 0 is also the luggage point kind, so callers cannot tell an unknown item from
    // luggage.
    if (itemKind < 0 || itemKind >= static_cast<int>(std::size(kItemPointKinds))) return 0;
    return kItemPointKinds[itemKind];
}
