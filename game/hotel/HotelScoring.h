#pragma once
// What the hotel pays for each thing done. The service, the laundry, the drop
// and the outcomes award through these functions and constants, and the
// campaign's data check counts a day's pay with the same calls, so that a
// change to what the game awards is measured against the shipped goals.
#include "game/model/HotelKinds.h"

// A suitcase handed over, a shelf's thing delivered, a bag of laundry: times the combo.
const int kHotelItemPoints = 10;
// A wake-up call, a flasher's victim calmed, a yeti combed; the cat carried
// back to its owner (times the combo).
const int kHotelPresencePoints = 20;
// A tip: its base times the combo, and so much a heart the guest has left
// (the Dracula tips four times that).
const int kHotelCashBase = 50;
const int kHotelTipPerHeart = 10;
const int kHotelDraculaTipFactor = 4;
// A guest dropped into a room: so much a colour match, and for the room's flowers.
const int kHotelColourMatchPoints = 20;
const int kHotelFlowersPoints = 10;
// A request served within so many seconds of its bubble showing pays that much more.
const float kHotelQuickSeconds = 3.0f;
const int kHotelQuickPoints = 20;
// A guest who leaves unhappy.
const int kHotelLostGuestPoints = -100;

// The combo once a request of `kind` is served: one more after one of the
// same kind, else a new run of one.
inline int HotelComboAfter(int combo, int lastKind, int kind) { return kind == lastKind ? combo + 1 : 1; }

// What serving a request of `kind` pays at `combo` (the combo after its own
// step), before a tip and a quick bonus. A suitcase handed over, a shelf's
// thing delivered and a bag taken to the laundry (either laundry kind) pay
// item points times the combo, the cat carried back presence points times
// it, the cash its base times it; a wake-up call, a flasher's victim calmed
// and a yeti combed take no combo step and pay presence points. Any other
// kind pays nothing.
inline int HotelServicePoints(int kind, int combo) {
    switch (kind) {
        case 18:  // WakeUp
        case 22:  // Yeti
        case 23:  // Flasher
            return kHotelPresencePoints;
        case 5:  // Cash
            return combo * kHotelCashBase;
        case 15:  // Cat
            return combo * kHotelPresencePoints;
        case 9:  // Laundry
        case 10:  // LaundrySpecial
            return combo * kHotelItemPoints;
        default: {
            const THotelKind* row = FindHotelKindById(kind);
            return row && (row->group & 2) ? combo * kHotelItemPoints : 0;
        }
    }
}

// The tip that serving a request of `kind` brings besides its points: the
// cash's, so much a heart the guest has left (the Dracula's four times that).
inline int HotelTipPoints(int kind, int hearts, bool dracula) {
    if (kind != 5) return 0;
    return hearts * kHotelTipPerHeart * (dracula ? kHotelDraculaTipFactor : 1);
}

// What a thing delivered (a suitcase, a shelf's thing, the cat) pays more when
// served within kHotelQuickSeconds of its bubble showing, on its first round.
inline int HotelQuickPoints(float shownFor, int rounds) {
    return shownFor < kHotelQuickSeconds && rounds == 0 ? kHotelQuickPoints : 0;
}

// A guest dropped into a room of its colour: so much a match the room has
// counted in a row (its multiplier).
inline int HotelColourMatchPoints(int matches) { return matches > 0 ? matches * kHotelColourMatchPoints : 0; }
