// The screen table: its rows in order, lookups by index and by exact id, and
// the game and transient tests.
#include "game/framework/ScreenTable.h"

#include <gtest/gtest.h>

#include <string>

#include "game/framework/MenuBase.h"

namespace {

// Pins the whole table: order, count, flags and the form of the layout paths. Adding, moving or
// reflagging a row has to be matched here.
TEST(ScreenTableTest, RowsStandInTableOrderWithTheirFlagsAndLayouts) {
    int count = 0;
    const ScreenDescriptor* rows = GetScreenTable(count);
    // Table order is not index order: 12, 16 and 15 come last, and 6 and 11 have no row.
    const int order[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 13, 14, 17, 18, 19, 20, 21, 22, 12, 16, 15};
    // Has to stop the test on a mismatch, because the loop reads order[i] up to count and a longer
    // table would run past the array.
    ASSERT_EQ(count, 21);
    std::string flagged;
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(rows[i].index, order[i]) << i;
        EXPECT_TRUE(rows[i].factory) << i;
        const std::string layout = rows[i].layout;
        // Menu layouts follow one pattern; the game and cutscene screens build their own.
        if (!layout.empty()) {
            // 20 is the length of "properties/menu/Menu", so only the prefix is compared.
            EXPECT_EQ(layout.compare(0, 20, "properties/menu/Menu"), 0) << layout;
        }
        if (rows[i].playsLevelCutscene) flagged += "c" + std::to_string(rows[i].index) + " ";
        if (rows[i].transient) flagged += "t" + std::to_string(rows[i].index) + " ";
        if (rows[i].hidesBelow) flagged += "h" + std::to_string(rows[i].index) + " ";
    }
    // Flags appear in row order, and within a row as c, t, h. Row 16 therefore gives "c16 t16",
    // while 15 gives "t15" alone: it is transient but plays no level cutscene.
    EXPECT_EQ(flagged, "h1 h9 h18 t19 t20 t21 t22 t12 c16 t16 t15 ");
    EXPECT_STREQ(FindScreenDescriptor(13)->layout, "properties/menu/MenuConfirmDialog.xml");
    EXPECT_STREQ(FindScreenDescriptor(10)->layout, "properties/menu/MenuCreateProfileDialog.xml");
    EXPECT_STREQ(FindScreenDescriptor(12)->layout, "");
    EXPECT_STREQ(kShadowNames[0], "Shadow");
    EXPECT_STREQ(kShadowNames[8], "ShadowRightBottom");
}

// Covers both ends (-1 and 23) and the gaps 6 and 11, as well as rows that exist.
TEST(ScreenTableTest, LookupsByIndex) {
    struct Row {
        int index;
        const char* id;  // null: no row
        bool game, transient;
    } rows[] = {
        {-1, nullptr, false, false},
        {0, "ID_MAIN", false, false},
        {5, "ID_BREIFING", false, false},
        {6, nullptr, false, false},
        {11, nullptr, false, false},
        {12, "ID_CUTSCENE", false, true},
        {15, "ID_BOARDING_HOUSE_GAME", true, true},
        {16, "ID_HOTEL_GAME", true, true},
        {22, "ID_REPORT_PROFILE_CORRUPTION_DIALOG", false, true},
        {23, nullptr, false, false},
    };
    for (const Row& r : rows) {
        const ScreenDescriptor* row = FindScreenDescriptor(r.index);
        if (r.id == nullptr) {
            EXPECT_EQ(row, nullptr) << r.index;
        } else {
            // Stops before the next line would read through a null pointer.
            ASSERT_NE(row, nullptr) << r.index;
            EXPECT_STREQ(row->id, r.id);
        }
        // Outside the branch on purpose: an index without a row must answer false to both
        // questions.
        EXPECT_EQ(IsGameScreen(r.index), r.game) << r.index;
        EXPECT_EQ(IsTransientScreen(r.index), r.transient) << r.index;
    }
}

// Case, a missing letter or a trailing blank each prevent a match. The last entry is nine
// characters long, "ID_MAIN", a zero character and "X"; a comparison that stopped at the zero
// would wrongly find row 0.
TEST(ScreenTableTest, LookupsByIdMatchWholeAndExactly) {
    struct Row {
        // A std::string rather than a C string, so that the embedded zero character survives.
        std::string id;
        int index;  // -1: no row
    } rows[] = {
        {"ID_MAIN", 0},       {"ID_MAI", -1},          {"ID_MAIN ", -1},     {"id_main", -1},
        {"ID_BREIFING", 5},   {"ID_BRIEFING", -1},     {"", -1},             {"ID_BACK", -1},
        {"ID_HOTEL_GAME", 16}, {std::string("ID_MAIN\0X", 9), -1},
    };
    for (const Row& r : rows) {
        const ScreenDescriptor* row = FindScreenDescriptorById(r.id);
        EXPECT_EQ(row ? row->index : -1, r.index) << r.id;
    }
}

// The factory must use the layout it is handed, not the one in its row, and must work with a null
// owner. The path is recorded and the layout scene exists at once, but nothing is loaded yet.
TEST(ScreenTableTest, PlainFactoryMakesAScreenWithTheLayoutItIsGiven) {
    const boost::shared_ptr<TMenuBase> screen =
        FindScreenDescriptor(EMenuId::ID_INTRO)->factory(boost::shared_ptr<IMenuOwner>(), "other.xml");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->GetLayoutPath(), "other.xml");
    EXPECT_EQ(screen->GetSelf(), screen);
    EXPECT_TRUE(screen->GetLayoutScene());
    EXPECT_FALSE(screen->IsLayoutLoaded());
}

}  // namespace
