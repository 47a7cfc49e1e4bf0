// The sign of the guests waiting outside, in the running game of each of the
// five hotels, with every set of reasons it can give (the desk full, the rack
// full or held for the desk's guests or for the tray's bags, two at once): it
// stands whole on its board over the desk, on the ground floor by the
// entrance, under the slab of the floor above, over the heads of the guests
// at the desk (and the hearts over them), clear of the porter's tray where he
// starts and over no room's door, its lines unwrapped and its letters no
// smaller than three quarters. In the grand house it stood over room 1's
// door on the floor above, on the lodge across the slab over the entrance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/io/TextTable.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "game/hotel/Hotel.h"
#include "game/model/SceneText.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

class HotelWaitingSignRun : public gamerun::HotelPlayer, public ::testing::WithParamInterface<int> {
protected:
    HotelWaitingSignRun() { headless = true; }
    static std::wstring Row(const char* id) {
        std::wstring text;
        EXPECT_TRUE(Kelm::LookupText(id, text)) << id;
        return text;
    }
};

TEST_P(HotelWaitingSignRun, TheSignStandsWholeOnItsBoardOverTheDesk) {
    const int level = GetParam();
    StartHotelStage(level, 0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const ClipPtr sign = Object("HUD.GuestsWaiting");
    ASSERT_TRUE(sign);
    const auto text = boost::dynamic_pointer_cast<Kelm::TRenderableString>(sign->GetContent());
    ASSERT_TRUE(text && text->GetFont());
    const boost::shared_ptr<Kelm::TGraphNode> door = hotel->FindNode("Entrance");
    ASSERT_TRUE(door);
    // The floors' lines: the ground floor's and the one above it.
    float above = 0.0f;
    for (const auto& node : HotelScene()->GetGraphs().front()->GetNodes())
        if (node->name.compare(0, 7, "Floor01") == 0) above = std::max(above, node->y);
    ASSERT_GT(above, 0.0f);
    ASSERT_LT(above, door->y);
    // The rooms' doors, as they take clicks.
    std::vector<Area> doors;
    for (int n = 1; n <= 12; ++n) {
        Area a;
        if (PlaceArea(Name("Room%02dDef", n), a)) doors.push_back(a);
    }
    ASSERT_FALSE(doors.empty());
    const std::wstring head = Row("HUD_GUESTS_WAITING") + L" 12";
    const std::wstring desk = Row("HUD_GUESTS_WAITING_DESK_FULL"), full = Row("HUD_GUESTS_WAITING_RACK_FULL"),
                       forDesk = Row("HUD_GUESTS_WAITING_RACK_HELD_DESK"),
                       forTray = Row("HUD_GUESTS_WAITING_RACK_HELD_TRAY");
    const std::vector<std::wstring> signs = {head,
                                             head + L"\n" + desk,
                                             head + L"\n" + full,
                                             head + L"\n" + forDesk,
                                             head + L"\n" + desk + L"\n" + full,
                                             head + L"\n" + desk + L"\n" + forDesk,
                                             head + L"\n" + desk + L"\n" + forTray};
    for (const std::wstring& words : signs) {
        SetObjectWideText(words, sign);
        hotel->PlaceGuestsWaitingSign(sign);
        const std::string what = "level " + std::to_string(level) + ", the sign \"" +
                                 std::string(words.begin(), words.end()) + "\"";
        const float width = text->GetWrapWidth();
        const float height = Kelm::Graphics::MeasureWrappedTextHeight(text->GetFont(), words, width);
        const float lines = 1.0f + static_cast<float>(std::count(words.begin(), words.end(), L'\n'));
        EXPECT_NEAR(height, lines * text->GetFont()->GetLineSpacing(), 1.0f) << what << ": a line wraps";
        const float scale = sign->GetScale().y;
        EXPECT_GE(scale, 0.75f) << what << ": drawn too small to read";
        const Kelm::KelmVector2 at = sign->GetAbsolutePosition();
        // The lines are centred in the sign's width: what is drawn is as wide
        // as the widest.
        float widest = 0.0f, tall = 0.0f;
        MeasureText(text->GetFont(), words, widest, tall);
        Area drawn;
        drawn.x = at.x + (width - widest) * scale / 2;
        drawn.y = at.y;
        drawn.w = widest * scale;
        drawn.h = height * scale;
        const std::string where = what + " runs from (" + std::to_string(drawn.x) + ", " + std::to_string(drawn.y) +
                                  ") to (" + std::to_string(drawn.x + drawn.w) + ", " + std::to_string(drawn.y + drawn.h) + ")";
        EXPECT_TRUE(drawn.x >= 0.0f && drawn.x + drawn.w <= 1024.0f) << where << ": off the screen";
        EXPECT_GE(drawn.y, above + 14.0f) << where << ": over the slab of the floor above";
        // The guests at the desk stand 72 high, their hearts over their heads.
        EXPECT_LE(drawn.y + drawn.h, door->y - 92.0f) << where << ": over the guests at the desk";
        EXPECT_LT(std::fabs(drawn.x + drawn.w / 2 - door->x), 300.0f) << where << ": far from the entrance";
        // Clear of the porter's tray over his head where he starts, beside the desk.
        const boost::shared_ptr<Kelm::TGraphNode> start = hotel->FindNode("StartDef");
        ASSERT_TRUE(start);
        EXPECT_TRUE(drawn.x + drawn.w <= start->x - 45.0f || drawn.x >= start->x + 45.0f)
            << where << ": under the porter's tray at " << start->x;
        for (const Area& d : doors)
            EXPECT_FALSE(drawn.x < d.x + d.w && d.x < drawn.x + drawn.w && drawn.y < d.y + d.h && d.y < drawn.y + drawn.h)
                << where << ": over a room's door at (" << d.x << ", " << d.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryHotel, HotelWaitingSignRun, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
