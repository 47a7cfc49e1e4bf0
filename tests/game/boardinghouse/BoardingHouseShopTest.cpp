// The boarding house's screen, level set-up and shop: slots and items, the way
// on, paging, purchases, reset and the faults a level file can bring.
#include "tests/game/boardinghouse/BoardingHouseTestSupport.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/io/Files.h"
#include "game/hotel/HotelPointEffect.h"

namespace {

using namespace bhtest;

// Ten items of one kind each, I00 .. I09, at 10 stars.
std::string TenItems() {
    // The digit is appended to a fixed "I0", so the names keep two digits only for i below 10. For
    // i = 3 the struct is ItemI03Cfg, and tests reach its level in the profile as Common.ItemI03.
    std::string out;
    for (int i = 0; i < 10; ++i) out += ItemVar("I0" + std::to_string(i), "10, (icon = IMAGE_A)");
    return out;
}

const char* const kButtons =
    "<struct name=\"PlayButton\" text=\"#Play\"/><struct name=\"BackButton\" text=\"#Back\"/>"
    "<struct name=\"ResetButton\" text=\"#Reset\"/><struct name=\"ScrollLeftButton\" text=\"#L\"/>"
    "<struct name=\"ScrollRightButton\" text=\"#R\"/>";

// Of the five clips only Item07 and Item00 count as slots: Item7 has one digit, ItemAB none and
// Item0A a letter in second place. Slots are not sorted by their number, so Item07, first in the
// file, is slot 0 and takes the first item, B, although A comes first by name.
TEST_F(BoardingHouseTest, SlotsNeedItemAndTwoDigitsAndItemsKeepTheFileOrder) {
    MakeProfile(0);
    WriteGarden("<clip name=\"ItemPanel\"><clip name=\"Item07\"><clip name=\"Button\"/></clip>"
                "<clip name=\"Item7\"><clip name=\"Button\"/></clip><clip name=\"ItemAB\"><clip name=\"Button\"/></clip>"
                "<clip name=\"Item0A\"><clip name=\"Button\"/></clip><clip name=\"Item00\"><clip name=\"Button\"/></clip>"
                "</clip>",
                ItemVar("B", "5, (icon = IMAGE_B)") + ItemVar("A", "5, (icon = IMAGE_A)"));
    Open();
    ASSERT_TRUE(house);
    ASSERT_EQ(house->GetItemSlots().size(), 2u);
    EXPECT_EQ(house->GetItemSlots()[0]->mClip->GetName(), "Item07");
    EXPECT_EQ(house->GetItemSlots()[1]->mClip->GetName(), "Item00");
    ASSERT_EQ(house->GetItems().size(), 2u);
    EXPECT_EQ(house->GetItems()[0]->mConfig->name, "ItemB");
    ASSERT_TRUE(house->GetItemSlots()[0]->mButton);
    EXPECT_EQ(house->GetItemSlots()[0]->mButton->mName, "ItemBButton");
    EXPECT_EQ(house->GetItemSlots()[1]->mButton->mName, "ItemAButton");
    // Opening alone makes the house the application's current game and marks the special stage as
    // visited; no button has been pressed yet.
    EXPECT_FALSE(house->CanRetry());
    EXPECT_EQ(app->GetCurrentGame(), house);
    EXPECT_TRUE(app->GetCurrentGameProfile()->IsSpecialStageVisited());
}

// The stage counts only in a new run: without one the screen to come is the main menu, in a new
// run at stage 0 the level selection, and at stage 3 the hotel.
TEST_F(BoardingHouseTest, ThePendingScreenFollowsTheRunAndIsTheHotelOnceTheScreenGoes) {
    MakeProfile(0);
    WriteGarden(ItemPanel(1), "");
    struct Row {
        bool newGame;
        int stage, pending;
    };
    for (const Row& row : {Row{false, 0, EMenuId::ID_MAIN}, Row{true, 0, EMenuId::ID_SELECT_LEVEL},
                           Row{true, 3, EMenuId::ID_HOTEL_GAME}}) {
        app->mbNewGameStarted = row.newGame;
        app->mCurrentStage = row.stage;
        Open();
        EXPECT_EQ(app->mNextScreen, row.pending) << row.newGame << " " << row.stage;
        // A value that neither opening nor closing sets. The third row already has ID_HOTEL_GAME
        // pending, so without this marker its check after the teardown would pass even if the
        // teardown did nothing.
        app->mNextScreen = EMenuId::ID_CREDITS;
        // Both references of the fixture have to go before the checks, since the test's own
        // pointer to the logic would otherwise keep it alive after the screen is released.
        house.reset();
        screen.reset();
        EXPECT_EQ(app->mNextScreen, EMenuId::ID_HOTEL_GAME);
        EXPECT_FALSE(app->GetCurrentGame());
    }
}

TEST_F(BoardingHouseTest, GroupsAndTheLevelFileDoNotDependOnTheRun) {
    MakeProfile(0);
    // Level and stage are set away from their start so that a path or group name built from them
    // would show up in the comparisons below.
    app->mCurrentLevel = 3;
    app->mCurrentStage = 7;
    WriteGarden(ItemPanel(1), "");
    Open();
    EXPECT_EQ(screen->GetLevelPath(), "properties\\level\\BoardingHouse.xml");
    std::vector<std::string> groups, atlases;
    screen->GetResourceGroups(groups, atlases);
    EXPECT_EQ(groups, (std::vector<std::string>{"BoardingHouse", "GardenCharacterAnimation"}));
    EXPECT_EQ(atlases, groups);
}

TEST_F(BoardingHouseTest, AMissingLevelOrOneWithoutSlotsIsReportedAndOffersNothing) {
    MakeProfile(500);
    // The order matters: the first pass needs a folder without the level file, and the file
    // written in the second pass stays there.
    for (const bool fileExists : {false, true}) {
        SCOPED_TRACE(fileExists);
        if (fileExists) WriteGarden("<clip name=\"ItemPanel\"/>" + BuyPanel(), TenItems() + kButtons);
        ::testing::internal::CaptureStderr();
        // The layout is loaded inside Open, so the capture of stderr has to be running before this
        // call.
        Open();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(fileExists ? "BoardingHouse: properties\\level\\BoardingHouse.xml has no item slots"
                                      : "Scene:"),
                  std::string::npos)
            << err;
        ASSERT_TRUE(house);
        // In the second pass the file does list ten items; without a slot to show them in, none of
        // them is taken over.
        EXPECT_TRUE(house->GetItems().empty());
        EXPECT_EQ(house->GetScroll(), 0);
        // Paging and a frame update must cope with zero slots and zero items; the scroll offset is
        // 0 at this point.
        house->ScrollItems(4);
        house->Update(0.1f);
        // The buttons come from the level file's variables, so there is nothing to press in the
        // pass without a file, and Press would fail its assertion.
        if (fileExists) {
            Press("ScrollRightButton");
            Press("PlayButton");  // still leads on
        }
        EXPECT_EQ(Points(), 500);
        // Escape still opens the in-game menu.
        screen->OnKey(27);
        EXPECT_EQ(Stack().back(), EMenuId::ID_IN_GAME);
        // Goes back and runs a frame before the next pass, whose check of the top of the stack
        // would otherwise be met by this pass's menu.
        Menus()->OpenScreenOnTop(EMenuId::ID_BACK);
        Frame();
    }
}

// A slot without a "Button" clip still counts and keeps its place: item A stays assigned to it and
// gets no button, rather than moving on to the next slot. Users of mButton therefore have to
// expect null.
TEST_F(BoardingHouseTest, ASlotWithoutItsButtonClipStaysEmpty) {
    MakeProfile(100);
    WriteGarden("<clip name=\"ItemPanel\"><clip name=\"Item00\"/><clip name=\"Item01\"><clip name=\"Button\"/>"
                "</clip></clip>",
                ItemVar("A", "5, (icon = IMAGE_A)") + ItemVar("B", "5, (icon = IMAGE_B)"));
    Open();
    ASSERT_EQ(house->GetItemSlots().size(), 2u);
    EXPECT_FALSE(house->GetItemSlots()[0]->mButton);
    EXPECT_FALSE(screen->FindButton("ItemAButton"));
    EXPECT_FALSE(Object("ItemAButton"));  // nothing was made at the root either
    ASSERT_TRUE(house->GetItemSlots()[1]->mButton);
    house->Update(0.1f);
}

// With ten items on four slots, pages start at 0, 4 and 8. The delta counts items, not pages, and
// the result is held between 0 and the last page's start: 4 + 12 = 16 lies past the end and gives
// 8, and 0 - 4 gives 0.
TEST_F(BoardingHouseTest, ScrollingKeepsWholePagesWithinTheItems) {
    MakeProfile(0);
    WriteGarden(ItemPanel(4), TenItems());
    Open();
    struct Row {
        int from, delta, to;
    };
    for (const Row& row : {Row{4, 4, 8}, Row{8, 4, 8}, Row{0, -4, 0}, Row{8, -8, 0}, Row{0, 0, 0}, Row{4, 12, 8}}) {
        house->SetScroll(row.from);
        house->ScrollItems(row.delta);
        EXPECT_EQ(house->GetScroll(), row.to) << row.from << " + " << row.delta;
    }
}

// The page shown is the first one that has an item not yet bought. In the third row item 5 is
// open, so page two at offset 4 is shown although items 6 and 7 are bought. With everything bought
// the last page, at 8, is shown.
TEST_F(BoardingHouseTest, TheFirstOpenPageIsShownAndLaterPagesStayLocked) {
    MakeProfile(0);
    WriteGarden(ItemPanel(4), TenItems() + kButtons);
    struct Row {
        std::vector<int> bought;
        int scroll;
    };
    const Row rows[] = {
        {{}, 0}, {{0, 1, 2, 3}, 4}, {{0, 1, 2, 3, 4, 6, 7}, 4}, {{0, 1, 2, 3, 4, 5, 6, 7}, 8},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 8},
    };
    for (const Row& row : rows) {
        Open();
        // Level -1 means not bought, 0 means the first kind is owned. The levels are cleared first
        // because closing a visit saves them to the profile, so the last row's purchases would
        // come back with Open.
        for (int i = 0; i < 10; ++i) house->GetItems()[i]->mConfig->level = -1;
        for (int i : row.bought) house->GetItems()[i]->mConfig->level = 0;
        house->ScrollToFirstOpenPage();
        EXPECT_EQ(house->GetScroll(), row.scroll) << row.bought.size();
    }
    // Page two while an item of page one is open: shown, but locked.
    for (int i = 0; i < 10; ++i) house->GetItems()[i]->mConfig->level = i == 2 ? -1 : 0;
    // SetScroll moves to the page even though it is locked. The refresh then has to follow,
    // because writing to the records and the offset directly leaves the buttons as they were.
    house->SetScroll(4);
    house->RefreshItemPanel();
    ASSERT_TRUE(house->GetItemSlots()[0]->mButton);
    EXPECT_FALSE(house->GetItemSlots()[0]->mButton->IsEnabled());
    const TButtonPtr right = screen->FindButton("ScrollRightButton"), left = screen->FindButton("ScrollLeftButton");
    ASSERT_TRUE(right && left) << "a page arrow is missing";
    // With item 2 open, the way forward from page two is shut too, while the way back stays usable
    // so that the player can reach the open item.
    EXPECT_FALSE(right->IsEnabled());
    EXPECT_TRUE(left->IsEnabled());
    // Page one bought: page two opens and the last page can be reached.
    house->GetItems()[2]->mConfig->level = 0;
    house->RefreshItemPanel();
    ASSERT_TRUE(house->GetItemSlots()[0]->mButton);
    EXPECT_TRUE(house->GetItemSlots()[0]->mButton->IsEnabled());
    // Looked up anew so that the check reads the button the screen holds after the refresh, not
    // the one fetched before it.
    const TButtonPtr rightAgain = screen->FindButton("ScrollRightButton");
    ASSERT_TRUE(rightAgain) << "no ScrollRightButton";
    EXPECT_TRUE(rightAgain->IsEnabled());
    // The last page holds items 8 and 9: its other two slots show neither a
    // button nor the star of the bought item that stood there a page before.
    for (const auto& slot : house->GetItemSlots()) EXPECT_TRUE(slot->mCheckClip->IsVisible());
    Press("ScrollRightButton");
    ASSERT_EQ(house->GetScroll(), 8);
    const auto& slots = house->GetItemSlots();
    for (size_t k = 0; k < slots.size(); ++k) {
        // The cast is needed because the smart pointer converts to bool only explicitly. Slots 0
        // and 1 hold items 8 and 9, both bought, so they show a button and a star.
        EXPECT_EQ(static_cast<bool>(slots[k]->mButton), k < 2) << k;
        EXPECT_EQ(slots[k]->mCheckClip->IsVisible(), k < 2) << k;
    }
}

// Two items on two slots make a single page. In the scene only LampOld starts out visible, so a
// clip of another kind that is shown later was brought up by the shop.
class PurchaseTest : public BoardingHouseTest {
protected:
    // Sofa: kinds at 100 and 250 (group 10); Lamp: a free first kind, then 40.
    void OpenShop(int points, bool withProfile = true) {
        // Passing false leaves the profile as the caller prepared it, or leaves the game without
        // one; points is then not used.
        if (withProfile) MakeProfile(points);
        WriteGarden(ItemPanel(2) + BuyPanel() + "<clip name=\"Sofa\"><clip name=\"Red\" visible=\"false\"/>"
                                               "<clip name=\"Blue\" visible=\"false\"/></clip>"
                                               "<clip name=\"LampOld\"/><clip name=\"LampNew\" visible=\"false\"/>",
                    ItemVar("Sofa", "100, (icon = IMAGE_A, clip = Sofa.Red, group = 10), 250, (icon = IMAGE_B, clip = Sofa.Blue)") +
                        ItemVar("Lamp", "-5, (icon = IMAGE_C, clip = LampOld), 40, (icon = IMAGE_D, clip = LampNew)") +
                        kButtons);
        Open();
    }
    // A failed assertion here ends only this helper, not the calling test, which then carries on
    // with the shop in the wrong state.
    void Choose(const std::string& item) {
        Press("Item" + item + "Button");
        ASSERT_EQ(house->GetState(), TBoardingHouseImpl::kStateBuyPanel);
    }
};

// A purchase needs at least the full price: 100 stars buy the 100 kind and leave 0, 99 are
// refused. Changing kinds gives no credit for the old one, so 300 - 250 leaves 50. The lamp's
// first kind is priced -5, yet 30 stars stay 30 and do not become 35. Choosing the kind already
// owned is refused.
TEST_F(PurchaseTest, PricesStarsSoundsAndStoredLevels) {
    struct Row {
        const char* name;
        bool profile;
        int points, sofaLevel, lampLevel;
        const char* item;
        const char* kind;
        int pointsAfter, sofaAfter, lampAfter;
        const char* sound;
    };
    const Row rows[] = {
        {"equal stars", true, 100, -1, 0, "Sofa", "ItemSofaKind00Button", 0, 0, 0, "SOUND_BH_BUY"},
        {"too few stars", true, 99, -1, 0, "Sofa", "ItemSofaKind00Button", 99, -1, 0, "SOUND_BH_DENY_BUY"},
        {"current kind", true, 300, 1, 0, "Sofa", "ItemSofaKind01Button", 300, 1, 0, "SOUND_BH_DENY_BUY"},
        {"another kind", true, 300, 0, 0, "Sofa", "ItemSofaKind01Button", 50, 1, 0, "SOUND_BH_BUY"},
        // A free kind costs nothing and never pays out.
        {"free kind", true, 30, -1, 1, "Lamp", "ItemLampKind00Button", 30, -1, 0, "SOUND_BH_BUY"},
        {"no profile", false, 0, -1, -1, "Lamp", "ItemLampKind00Button", 0, -1, 0, "SOUND_BH_BUY"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.profile) {
            MakeProfile(row.points);
            // The levels have to be in the profile before the shop opens, because opening reads
            // them from there. The row without a profile uses neither its points nor its start
            // levels.
            SetProfileInt("Common.ItemSofa", row.sofaLevel);
            SetProfileInt("Common.ItemLamp", row.lampLevel);
        }
        OpenShop(row.points, false);
        // Empties the record of sounds, so that the first entry read below belongs to this
        // purchase.
        TakeSounds();
        Choose(row.item);
        Press(row.kind);
        // A purchase that completes the page also sets off its fireworks.
        EXPECT_EQ(TakeSounds().at(0), row.sound);
        EXPECT_EQ(Record("ItemSofa")->GetLevel(), row.sofaAfter);
        EXPECT_EQ(Record("ItemLamp")->GetLevel(), row.lampAfter);
        // Without a profile there are no stars or stored levels to read, and Points() would go
        // through a null pointer. This is the last row, so the fixture's destructor does the
        // closing.
        if (!row.profile) continue;
        EXPECT_EQ(Points(), row.pointsAfter);
        EXPECT_EQ(gametest::Stored("Common.ItemSofa"), std::to_wstring(row.sofaAfter));
        EXPECT_EQ(gametest::Stored("Common.ItemLamp"), std::to_wstring(row.lampAfter));
        // A purchase leads back to the item panel, while a refusal leaves the buy panel open for
        // another choice.
        EXPECT_EQ(house->GetState(), std::string(row.sound) == "SOUND_BH_BUY" ? TBoardingHouseImpl::kStateItemPanel
                                                                             : TBoardingHouseImpl::kStateBuyPanel);
        // Closing saves the levels into the current profile, so it has to come before that profile
        // is deleted.
        Close();
        Profiles()->DeleteCurrentProfile();
    }
}

TEST_F(PurchaseTest, TheBuyPanelShowsKindsLooksAndTheBoughtKindInTheScene) {
    OpenShop(150);
    // The level is written past the purchase code, so no stars are spent and the scene is not yet
    // in step; ApplyAllRecords brings it in line with the records.
    Record("ItemSofa")->level = 0;
    house->ApplyAllRecords();
    Choose("Sofa");
    const auto& slots = house->GetBuySlots();
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[0]->mButton->mName, "ItemSofaKind00Button");
    EXPECT_EQ(slots[1]->mButton->mName, "ItemSofaKind01Button");
    // The sofa has two kinds for four buy slots, so the third slot is hidden.
    EXPECT_FALSE(slots[2]->mClip->IsVisible());
    // A checked button shows its disabled image. The owned kind stays unchecked and keeps the
    // enabled look, although buying it again would be refused; the 250 kind is beyond the 150
    // stars.
    EXPECT_FALSE(slots[0]->mButton->mChecked);
    EXPECT_TRUE(slots[1]->mButton->mChecked);  // 250 > 150
    EXPECT_TRUE(slots[0]->mCheckClip->IsVisible());
    EXPECT_FALSE(slots[1]->mCheckClip->IsVisible());
    EXPECT_TRUE(slots[0]->mEnabled->IsVisible());
    EXPECT_FALSE(slots[0]->mDisabled->IsVisible());
    EXPECT_FALSE(slots[1]->mEnabled->IsVisible());
    EXPECT_TRUE(slots[1]->mDisabled->IsVisible());
    Press("BackButton");
    EXPECT_EQ(house->GetState(), TBoardingHouseImpl::kStateItemPanel);
    // Going back removes the buttons of the kinds but leaves the bought kind in the scene and the
    // stars as they were.
    EXPECT_FALSE(screen->FindButton("ItemSofaKind00Button"));
    EXPECT_TRUE(Shown("Sofa.Red"));
    EXPECT_EQ(Points(), 150);
}

// The item button is a check box whose checked state means "too dear", so a press must not leave
// it flipped. The sofa costs 100 against 50 stars and has to read as checked before and after the
// press.
TEST_F(PurchaseTest, ATwoImageButtonReachesTheLogicOnceShowingItsOldImage) {
    OpenShop(50);
    const TButtonPtr sofa = screen->FindButton("ItemSofaButton");
    ASSERT_TRUE(sofa && sofa->IsCheckBox());
    EXPECT_TRUE(sofa->mChecked);  // 100 > 50
    Press("ItemSofaButton");
    EXPECT_EQ(house->GetState(), TBoardingHouseImpl::kStateBuyPanel);
    EXPECT_TRUE(sofa->mChecked);
    Press("ItemSofaKind00Button");  // refused once, not twice
    // The sounds were not emptied beforehand, so the single entry also shows that opening the shop
    // and choosing the sofa ask for no sound apart from the common click.
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SOUND_BH_DENY_BUY"});
    EXPECT_TRUE(house->GetBuySlots()[0]->mButton->mChecked);
}

TEST_F(PurchaseTest, ResetTakesBackEveryKindButNoStars) {
    OpenShop(400);
    Choose("Sofa");
    Press("ItemSofaKind00Button");
    Choose("Lamp");
    Press("ItemLampKind01Button");
    // 400 - 100 for the sofa - 40 for the lamp's second kind leaves 260, and the reset below does
    // not pay any of it back.
    EXPECT_EQ(Points(), 260);
    EXPECT_TRUE(Shown("Sofa.Red"));
    EXPECT_TRUE(Shown("LampNew"));
    Press("ResetButton");
    EXPECT_EQ(Record("ItemSofa")->GetLevel(), -1);
    // The lamp falls back to 0 rather than -1 because its first kind is free and so counts as
    // owned from the start.
    EXPECT_EQ(Record("ItemLamp")->GetLevel(), 0);
    EXPECT_EQ(Points(), 260);
    EXPECT_FALSE(Shown("Sofa.Red"));
    EXPECT_FALSE(Shown("LampNew"));
    // Read while the house is still open: the reset itself writes the level to the profile and
    // does not wait for the visit to end.
    EXPECT_EQ(gametest::Stored("Common.ItemSofa"), L"-1");
    house->Update(0.02f);  // the free kind is back with the next frame
    EXPECT_TRUE(Shown("LampOld"));
}

// Three items on two slots give the pages A, B and C alone. Buying B completes the first page, and
// buying C completes both the last page and the whole shop.
TEST_F(BoardingHouseTest, PageAndFinalCelebrations) {
    MakeProfile(1000);
    WriteGarden(ItemPanel(2) + BuyPanel() + "<clip name=\"ProgressBar\"/><clip name=\"LargeZoomPointEffects\"/>",
                ItemVar("A", "10, (icon = IMAGE_A)") + ItemVar("B", "10, (icon = IMAGE_B)") +
                    ItemVar("C", "10, (icon = IMAGE_C)"),
                "<clip name=\"LargeZoomPointEffect\"><clip name=\"Line00\"><text name=\"Text\" sText=\"\"/></clip></clip>");
    Open();
    const Kelm::Clip::Ptr effects = house->GetScene()->GetObject("_root.LargeZoomPointEffects");
    // The page's point effect names the progress reached, in orange, until it ends.
    const auto effectText = [&](int index) {
        const Kelm::Clip::Ptr line = effects->GetChild(index)->FindChild("Line00.Text");
        const auto text = boost::dynamic_pointer_cast<Kelm::TRenderableString>(line->GetContent());
        if (!text) return std::string("<none>");
        const Kelm::Color drawn = text->GetDrawnColor();
        // Packing the three channels into one number checks them in one comparison: 255, 154, 10
        // gives 16751114.
        EXPECT_EQ(drawn.mRed * 65536 + drawn.mGreen * 256 + drawn.mBlue, 255 * 65536 + 154 * 256 + 10);
        return text->GetText();
    };
    const auto buy = [&](const std::string& item) {
        Press("Item" + item + "Button");
        Press("Item" + item + "Kind00Button");
    };
    // The command list may already hold entries from opening, so the later counts are taken
    // relative to this one.
    const int before = house->GetCommandList()->GetCommandCount();
    buy("A");
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SOUND_BH_BUY"});
    buy("B");  // page one complete: one firework now with its sound, one later
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"SOUND_BH_BUY", "SOUND_QX_FIREWORKS"}));
    EXPECT_EQ(house->GetCommandList()->GetCommandCount(), before + 1);
    // Completing a page turns to the next one without a press of the arrow: from 0 to 2, the start
    // of C's page.
    EXPECT_EQ(house->GetScroll(), 2);
    ASSERT_EQ(effects->GetChildCount(), 1);
    EXPECT_EQ(effectText(0), "BH_PROGRESS_TEXT_01");
    // The hotel's own point effect, which names the point kinds.
    ASSERT_EQ(house->GetEffects().size(), 1u);
    const auto hotelEffect = boost::dynamic_pointer_cast<THotelPointEffect>(*house->GetEffects().begin());
    ASSERT_TRUE(hotelEffect);
    EXPECT_EQ(hotelEffect->GetKindTextId(19), "COMMON_GOAL_REACHED_POINTS");
    buy("C");  // the last page (not full) completes the shop: the final show too
    EXPECT_TRUE(house->IsAllBought());
    // No update has run since page one was completed, so its effect is still there and the final
    // one is added as the second child.
    ASSERT_EQ(effects->GetChildCount(), 2);
    EXPECT_EQ(effectText(1), "BH_PROGRESS_TEXT_FINAL");
    EXPECT_EQ(house->GetEffects().size(), 2u);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"SOUND_BH_BUY", "SOUND_QX_FIREWORKS"}));
    // C adds six commands to the one still waiting from page one, since no time has passed between
    // the purchases.
    EXPECT_EQ(house->GetCommandList()->GetCommandCount(), before + 7);
    // Runs 80 * 0.05 = 4 seconds, long enough for the queued commands to be carried out and for
    // both point effects to end.
    for (int i = 0; i < 80; ++i) house->Update(0.05f);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SOUND_QX_FIREWORKS"});  // 1.4 s, the only one with sound
    EXPECT_EQ(house->GetCommandList()->GetCommandCount(), 0);
    EXPECT_TRUE(house->GetEffects().empty());  // ended and dropped
    EXPECT_EQ(effects->GetChildCount(), 0);

    // Without the template the page still gets its fireworks.
    WriteGarden(ItemPanel(1) + BuyPanel(), ItemVar("D", "10, (icon = IMAGE_D)"));
    Open();
    // The profile carries over from the first garden: three purchases at 10 leave 970 of the 1000
    // stars, enough for D.
    buy("D");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"SOUND_BH_BUY", "SOUND_QX_FIREWORKS"}));
    EXPECT_TRUE(house->GetEffects().empty());
}

// The number in the status text counts completed pages of four, not the share bought: 8 of 10
// gives 02, while 7 of 8 gives 01. A shop with nothing left to buy shows the final text, even one
// without items. The bar is bought / items, as in 7 / 8 = 0.875, and 0 for an empty shop. The
// minimum is the lowest price still open, or INT_MAX when there is none.
TEST_F(BoardingHouseTest, StatusTextsBarsAndTheCheapestOpenPurchase) {
    struct Row {
        int items, bought;
        const char* status;
        float scale;
        int minimum;
    };
    const Row rows[] = {
        {10, 4, "BH_PROGRESS_TEXT_01", 0.4f, 10},  {10, 8, "BH_PROGRESS_TEXT_02", 0.8f, 10},
        {10, 10, "BH_PROGRESS_TEXT_FINAL", 1.0f, INT_MAX}, {8, 7, "BH_PROGRESS_TEXT_01", 0.875f, 10},
        {0, 0, "BH_PROGRESS_TEXT_FINAL", 0.0f, INT_MAX},  {10, 0, "BH_PROGRESS_TEXT_00", 0.0f, 10},
    };
    MakeProfile(0);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.items) + " items, " + std::to_string(row.bought) + " bought");
        // Closing saves the last row's levels, so it has to happen before the new ones are
        // written; otherwise the Close inside Open would overwrite them.
        Close();
        std::string items;
        for (int i = 0; i < row.items; ++i)
            items += ItemVar("I0" + std::to_string(i), "10, (icon = IMAGE_A)");
        // Ten levels are written even when the garden has fewer items, so that none is left over
        // from an earlier row.
        for (int i = 0; i < 10; ++i)
            SetProfileInt("Common.ItemI0" + std::to_string(i), i < row.bought ? 0 : -1);
        WriteGarden(ItemPanel(4) + "<clip name=\"ProgressBar\"/><clip name=\"Status\"><text name=\"Text\" sText=\"\"/>"
                                   "</clip><clip name=\"Stars\"><clip name=\"Value\"><text name=\"Text\" sText=\"\"/>"
                                   "</clip></clip>",
                    items);
        app->GetCurrentGameProfile()->SetSpecialPointCount(77);
        Open();
        // The status is compared by its text id, whereas the star count is a plain number and is
        // compared as the text shown.
        EXPECT_EQ(TextIdOf("Status.Text"), row.status);
        EXPECT_FLOAT_EQ(Object("ProgressBar")->GetScale().x, row.scale);
        EXPECT_EQ(TextOf("Stars.Value.Text"), L"77");
        EXPECT_EQ(app->GetCurrentGameProfile()->GetSpecialStageMinimumPoints(), row.minimum);
    }
}

}  // namespace

namespace {

// The clip under a step's "Action" is named after the button that step waits for: first item A,
// then its first kind.
class TutorialTest : public BoardingHouseTest {
protected:
    void OpenWithTutorial() {
        WriteGarden(ItemPanel(2) + BuyPanel() +
                        "<clip name=\"Tutorial\"><clip name=\"Step01\"><clip name=\"Action\"><clip name=\"ItemAButton\"/>"
                        "</clip></clip><clip name=\"Step02\"><clip name=\"Action\"><clip name=\"ItemAKind00Button\"/>"
                        "</clip></clip></clip>",
                    ItemVar("A", "10, (icon = IMAGE_A)") + ItemVar("B", "10, (icon = IMAGE_B)") + kButtons +
                        "<struct name=\"TutorialNextButton\" text=\"#Next\"/>"
                        "<struct name=\"TutorialSkipButton\" text=\"#Skip\"/>");
        Open();
        ASSERT_TRUE(house->GetTutorial());
    }
};

// The last three rows each change one condition of the first, and that alone keeps the tutorial
// from running: endless mode, item B bought at level 0, or 9 stars against a minimum of 10.
TEST_F(TutorialTest, ItRunsOnlyOnAFirstVisitWithStarsEnoughAndGatesTheButtons) {
    struct Row {
        const char* name;
        bool endless;
        int bought;  // ItemB's level
        int points, minimum;
        bool runs;
        bool loggedSkipped;  // a garden already bought in has had its tutorial: not logged as skipped
    };
    const Row rows[] = {
        {"first visit", false, -1, 10, 10, true, false},
        {"endless", true, -1, 10, 10, false, true},
        {"one bought", false, 0, 10, 10, false, false},
        {"too few stars", false, -1, 9, 10, false, true},
    };
    // Binary mode keeps the bytes as they are, so the size works as an offset later. If the log
    // does not exist yet, the result is an empty string.
    const auto gameplayLog = [] {
        std::ifstream in(std::filesystem::path(Kelm::GetUserDataFolder()) / "GameplayLog.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakeProfile(0);
        // Asked before and not skipped: the tutorial runs without the skip question.
        app->GetCurrentGameProfile()->SetAllTutorialsState(false, true);
        app->mbEndlessMode = row.endless;
        app->GetCurrentGameProfile()->SetSpecialPointCount(row.points);
        app->GetCurrentGameProfile()->SetSpecialStageMinimumPoints(row.minimum);
        SetProfileInt("Common.ItemB", row.bought);
        // The log grows from row to row, so only what is added after this point is searched; an
        // entry from an earlier row would otherwise count for this one.
        const size_t logBefore = gameplayLog().size();
        OpenWithTutorial();
        EXPECT_EQ(house->IsTutorialRunning(), row.runs);
        const std::string logged = gameplayLog().substr(logBefore);
        EXPECT_EQ(logged.find("TUTORIAL SKIPPED!") != std::string::npos, row.loggedSkipped) << logged;
        const TButtonPtr play = screen->FindButton("PlayButton");
        ASSERT_TRUE(play) << "no PlayButton";
        // Play is locked exactly while the tutorial runs, so the player cannot leave in the middle
        // of it.
        EXPECT_EQ(play->IsEnabled(), !row.runs);
        if (row.runs) {
            Press("ItemBButton");  // not the step's button: ignored, but the step's panel pulses
            EXPECT_EQ(house->GetState(), TBoardingHouseImpl::kStateItemPanel);
            const Kelm::Clip::Ptr step = Object("Tutorial.Step01");
            ASSERT_TRUE(step);
            // The pulse is well above normal size after 0.25 s and has to be back at exactly 1 by
            // 0.55 s, leaving no lasting change of scale.
            house->Update(0.25f);
            EXPECT_GT(step->GetScale().x, 1.05f);
            house->Update(0.3f);
            EXPECT_FLOAT_EQ(step->GetScale().x, 1.0f);
            Press("ItemAButton");
            EXPECT_EQ(house->GetState(), TBoardingHouseImpl::kStateBuyPanel);
            // The last step's button both buys the kind, taking item A to level 0, and ends the
            // tutorial.
            Press("ItemAKind00Button");
            EXPECT_FALSE(house->IsTutorialRunning());
            EXPECT_EQ(Record("ItemA")->GetLevel(), 0);
            // Play is checked after a frame has run and is looked up anew, so that the button the
            // screen holds by then is the one read.
            house->Update(0.02f);
            const TButtonPtr playAfter = screen->FindButton("PlayButton");
            ASSERT_TRUE(playAfter) << "no PlayButton";
            EXPECT_TRUE(playAfter->IsEnabled());
        }
        // The application outlives the row, and the next row makes its profile before it sets this
        // flag, so endless mode must not carry over.
        app->mbEndlessMode = false;
        Close();
        Profiles()->DeleteCurrentProfile();
    }
}

}  // namespace
