#pragma once
// What the hotel pays for each thing done, before a combo multiplies it. The
// service, the drop and the level's outcomes award these; the campaign's data
// check reads them too, so that a change to the scoring is measured against
// the shipped goals.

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
