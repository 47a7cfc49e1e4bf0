// A guest kept at the door, in the running game on the lodge's sixth day
// (title 1's first level, stage 5; its briefing promises eight guests): the
// person leaves the first three at the desk, their luggage holding the store,
// so the fourth cannot come in when it is due. The sign over the entrance says
// that one waits, and counts the fifth as well when it is due. The fourth was
// kept out with nothing shown. (That a guest kept out until the shift's end
// is counted lost is the guest schedule's own test.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <string>

#include "engine/graphics/Font.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/TextRenderable.h"
#include "game/hotel/Hotel.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

class HotelGuestAtTheDoorRun : public gamerun::HotelPlayer {
protected:
    HotelGuestAtTheDoorRun() { headless = true; }
    std::wstring SignText() {
        const ClipPtr sign = Object("HUD.GuestsWaiting");
        const auto text = sign ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(sign->GetContent())
                               : boost::shared_ptr<Kelm::TRenderableString>();
        return text ? text->GetWideText() : std::wstring();
    }
    // The number its first line gives, read whole ("Waiting outside: 11" is
    // eleven); -1 when the line says something else.
    int SignCount() {
        const std::wstring text = SignText(), head = L"Waiting outside: ";
        const std::wstring line = text.substr(0, text.find(L'\n'));
        if (line.compare(0, head.size(), head) != 0 || line.size() == head.size() || line.size() > head.size() + 3)
            return -1;
        for (size_t at = head.size(); at < line.size(); ++at)
            if (!std::iswdigit(line[at])) return -1;
        return std::stoi(line.substr(head.size()));
    }
    // How many places of the luggage rack show suitcases.
    int RackShown() {
        const ClipPtr store = Object("LuggageStore");
        int shown = 0;
        if (store)
            for (const ClipPtr& place : store->GetChildren()) shown += place->GetChildCount() > 0 ? 1 : 0;
        return shown;
    }
    int RackPlaces() {
        const ClipPtr store = Object("LuggageStore");
        return store ? static_cast<int>(store->GetChildCount()) : 0;
    }
    // Its second line: why they wait.
    std::wstring SignReason() {
        const std::wstring text = SignText();
        const size_t end = text.find(L'\n');
        return end == std::wstring::npos ? std::wstring() : text.substr(end + 1);
    }
};

TEST_F(HotelGuestAtTheDoorRun, TheSignOverTheEntranceCountsTheGuestsKeptOutside) {
    StartHotelStage(0, 5, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const ClipPtr sign = Object("HUD.GuestsWaiting");
    ASSERT_TRUE(sign);
    EXPECT_FALSE(OnScreen(sign));
    // Three guests at the desk, the fourth due at 27 s.
    ASSERT_TRUE(FramesUntil([&] { return Guests().size() == 3; }, Frames(30)));
    EXPECT_FALSE(OnScreen(sign)) << "the sign showed while nobody waited outside";
    ASSERT_TRUE(FramesUntil([&] { return OnScreen(sign); }, Frames(20))) << "nothing tells of the fourth guest";
    EXPECT_EQ(Guests().size(), 3u);
    EXPECT_EQ(SignCount(), 1) << "the sign does not count one guest: " << SignText();
    // The rack's places are held for the luggage of the three at the desk,
    // which shows on the rack only once each has a room: the rack stands
    // empty, and "full" over it sent the player looking for suitcases.
    EXPECT_EQ(RackShown(), 0) << "luggage shows on the rack before its guest has a room";
    EXPECT_EQ(SignReason(), L"(the desk is full)\n(the rack is held for the desk)")
        << "the sign does not say why";
    // On its board over the desk, by the entrance on the ground floor: under
    // the slab of the floor above and over the heads of the guests at the
    // desk. Each line fits the sign's width: none wraps.
    const boost::shared_ptr<Kelm::TGraphNode> door = hotel->FindNode("Entrance");
    ASSERT_TRUE(door);
    const Kelm::KelmVector2 at = sign->GetAbsolutePosition();
    const auto text = boost::dynamic_pointer_cast<Kelm::TRenderableString>(sign->GetContent());
    ASSERT_TRUE(text && text->GetFont());
    const float line = text->GetFont()->GetLineSpacing();
    const std::wstring shown = SignText();
    const float lines = 1.0f + static_cast<float>(std::count(shown.begin(), shown.end(), L'\n'));
    EXPECT_NEAR(text->GetBlockHeight(), lines * line, 1.0f) << "a line of the sign is wider than the sign";
    const float scale = sign->GetScale().y;
    EXPECT_TRUE(at.y >= 470.0f + 14.0f && at.y + text->GetBlockHeight() * scale <= door->y - 92.0f)
        << "the sign runs from " << at.y << " to " << at.y + text->GetBlockHeight() * scale
        << ": off the ground floor's wall over the desk";
    EXPECT_LT(std::fabs(at.x + text->GetWrapWidth() * scale / 2 - door->x), 300.0f) << "the sign is far from the entrance";
    // The fifth, due at 45 s, waits with it: the sign counts two.
    ASSERT_TRUE(FramesUntil([&] { return hotel->GetTimePlayed() > 46.0f; }, Frames(30)));
    EXPECT_TRUE(OnScreen(sign));
    EXPECT_EQ(SignCount(), 2) << SignText();
    EXPECT_EQ(Guests().size(), 3u);
}

// The first three guests taken to rooms as they come, their luggage left in
// the store: the desk stands empty while the store, full, keeps the fourth
// out. The sign said only that one waited, over an empty desk, and the person
// looked for a guest to seat.
TEST_F(HotelGuestAtTheDoorRun, OverAnEmptyDeskTheSignSaysTheLuggageRackIsFull) {
    StartHotelStage(0, 5, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const ClipPtr sign = Object("HUD.GuestsWaiting");
    const auto deskEmpty = [&] {
        for (const Guest& g : Guests())
            if (AtDesk(g.at)) return false;
        return true;
    };
    // Each guest standing at the desk taken up, until one is kept outside.
    for (int frame = 0; frame < Frames(60) && !(OnScreen(sign) && deskEmpty()); ++frame) {
        for (const Guest& g : Guests())
            if (AtDesk(g.at)) {
                TakeToRoom(g);
                break;
            }
        Step();
    }
    ASSERT_TRUE(OnScreen(sign)) << "nothing tells of the guest kept outside";
    ASSERT_TRUE(deskEmpty());
    EXPECT_GT(SignCount(), 0) << SignText();
    // Every place shows suitcases: full, as the player sees it.
    EXPECT_EQ(RackShown(), RackPlaces());
    EXPECT_EQ(SignReason(), L"(the luggage rack is full)");
    // The suitcases of one place taken on the tray by mouse: the place stands
    // empty, held for the bags until they reach their room, and the sign says
    // so, not "full" over an empty place.
    const ClipPtr store = Object("LuggageStore");
    ASSERT_TRUE(store);
    ClipPtr place;
    for (const ClipPtr& p : store->GetChildren())
        if (p->GetChildCount() > 0) place = p;
    ASSERT_TRUE(place);
    for (int tries = 0; tries < 4 && place->GetChildCount() > 0; ++tries) {
        Area bag;
        ASSERT_TRUE(PictureArea(place, bag));
        ClickInside(bag);
        FramesUntil([&] { return place->GetChildCount() == 0 || !ErrandsQueued(); }, Frames(15));
    }
    ASSERT_EQ(place->GetChildCount(), 0) << "the suitcases were not taken from the rack";
    ASSERT_TRUE(FramesUntil([&] { return SignReason() != L"(the luggage rack is full)"; }, Frames(1)));
    EXPECT_TRUE(OnScreen(sign));
    EXPECT_EQ(SignReason(), L"(the rack is held for your bags)");
}

}  // namespace
