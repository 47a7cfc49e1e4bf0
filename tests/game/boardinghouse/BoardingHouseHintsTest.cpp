// Pointing at the shop: the hint panel's prices and looks, where it stands,
// previews that last one frame, the pulsing highlight copies and the group mask.
#include "tests/game/boardinghouse/BoardingHouseTestSupport.h"

#include "engine/scene/ImageRenderable.h"

namespace {

using namespace bhtest;

// The helpers build on one another: OpenGarden writes and opens a garden, HoverOnly sets which
// slot is pointed at and runs one frame, and HighlightAlpha reads the copy that this frame may
// have made.
class HintTest : public BoardingHouseTest {
protected:
    // Sofa: 100 and 250 (group 10 on the first); Free: one free kind; Chair:
    // three kinds with the hint to the right. The red sofa lies in group 10.
    void OpenGarden(int points) {
        // The profile and the garden's files come before Open, which shows a screen built from
        // both. The points are the stars that the prices are compared with.
        MakeProfile(points);
        WriteGarden(ItemPanel(4) + BuyPanel() + HintPanel() +
                        "<clip name=\"Sofa\"><Image name=\"Red\" Path=\"IMAGE_A\" visible=\"false\"/>"
                        "<Image name=\"Blue\" Path=\"IMAGE_B\" visible=\"false\"/></clip>"
                        "<Image name=\"Shed\" Path=\"IMAGE_C\" visible=\"false\" group=\"100\"/>"
                        "<clip name=\"ChairA\" visible=\"false\"/><clip name=\"ChairB\" visible=\"false\"/>"
                        "<clip name=\"ChairC\" visible=\"false\"/>",
                    ItemVar("Sofa",
                            "100, (icon = IMAGE_A, clip = Sofa.Red, title = T_RED, hint = H_RED, group = 10), "
                            "250, (icon = IMAGE_B, clip = Sofa.Blue, title = T_BLUE, hint = H_BLUE)",
                            "HintAlign=\"Bottom\" X=\"300\" Y=\"200\"") +
                        ItemVar("Free", "-1, (icon = IMAGE_C)") +
                        ItemVar("Chair",
                                "10, (icon = IMAGE_A, clip = ChairA), 20, (icon = IMAGE_B, clip = ChairB), "
                                "30, (icon = IMAGE_C, clip = ChairC)",
                                "HintAlign=\"Right\"") +
                        ItemVar("Shed", "5, (icon = IMAGE_D, clip = Shed)") +
                        "<struct name=\"ResetButton\" text=\"#Reset\"/><struct name=\"BackButton\" text=\"#Back\"/>");
        Open();
    }
    TButtonPtr ItemButton(const std::string& name) { return screen->FindButton("Item" + name + "Button"); }
    // Leaves at most one slot hovered. The pointer is first taken off each item and buy slot, so a
    // hover set earlier in the test can't linger; slots without a button are skipped. A null
    // button means the pointer is on no slot.
    void HoverOnly(const TButtonPtr& button) {
        for (const auto& slot : house->GetItemSlots())
            if (slot->mButton) Hover(slot->mButton, false);
        for (const auto& slot : house->GetBuySlots())
            if (slot->mButton) Hover(slot->mButton, false);
        if (button) Hover(button);
        // A step of zero seconds lets the house react to the new hover without moving the
        // highlight's pulse on, so its time is still 0 afterwards.
        house->Update(0.0f);
    }
    // Alpha of the first highlight. There must be one, since at(0) throws on an empty list; -1
    // means that the copy's content is not an image.
    int HighlightAlpha() const {
        const auto image = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(house->GetHighlights().at(0)->GetContent());
        return image ? image->GetTint().mAlpha : -1;
    }
};

// An item's hint compares the stars with its cheapest and its dearest kind. For the sofa, 90 is
// below 100 and gives PriceHigh, 150 buys only the cheaper kind and gives PriceMedium, and 250
// equals the dearest and gives Price. The shed has a single price of 5, so 10 gives Price and 4
// gives PriceHigh.
TEST_F(HintTest, PriceTextsAndLooksFollowTheStars) {
    struct Row {
        int points;
        const char* item;
        const wchar_t* text;
        const char* price;  // the one price object shown
        bool high;          // TitleHigh.Text rather than Title.Text
    };
    const Row rows[] = {
        {90, "Sofa", L"100 - 250", "PriceHigh", true},   {150, "Sofa", L"100 - 250", "PriceMedium", false},
        {250, "Sofa", L"100 - 250", "Price", false},     {0, "Free", L"", "Price", false},
        {10, "Shed", L"5", "Price", false},               {4, "Shed", L"5", "PriceHigh", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.item) + " at " + std::to_string(row.points));
        OpenGarden(row.points);
        HoverOnly(ItemButton(row.item));
        EXPECT_TRUE(Shown("ItemHintPanel"));
        for (const char* price : {"Price", "PriceMedium", "PriceHigh"}) {
            EXPECT_EQ(Shown(std::string("ItemHintPanel.") + price), std::string(price) == row.price) << price;
            // The text is set in all three price objects, the hidden ones too; only their
            // visibility tells the looks apart.
            EXPECT_EQ(TextOf(std::string("ItemHintPanel.") + price + ".Text"), row.text);
        }
        EXPECT_EQ(Shown("ItemHintPanel.TitleHigh.Text"), row.high);
        EXPECT_EQ(Shown("ItemHintPanel.Title.Text"), !row.high);
        // Over an item the ids are built from the item's name, such as T_Sofa; the kinds' own
        // T_RED and T_BLUE are for the buy slots.
        EXPECT_EQ(TextIdOf("ItemHintPanel.Title.Text"), std::string("T_") + row.item);
        EXPECT_EQ(TextIdOf("ItemHintPanel.Hint.Text"), std::string("H_") + row.item);
        EXPECT_TRUE(Shown("ItemHintPanel.BottomArrow"));
        Close();
        // Each row needs its own star count, so the screen is closed and the profile removed
        // before OpenGarden makes the next one.
        Profiles()->DeleteCurrentProfile();
    }
}

TEST_F(HintTest, TheHoveredSlotGrowsAndTheHintLeavesWithThePointer) {
    OpenGarden(100);
    HoverOnly(ItemButton("Sofa"));
    EXPECT_FLOAT_EQ(house->GetItemSlots()[0]->mClip->GetScale().x, 1.07f);
    EXPECT_FLOAT_EQ(house->GetItemSlots()[1]->mClip->GetScale().x, 1.0f);
    // With no slot hovered, the same zero-length frame must undo both the growth and the panel.
    HoverOnly(TButtonPtr());
    EXPECT_FLOAT_EQ(house->GetItemSlots()[0]->mClip->GetScale().x, 1.0f);
    EXPECT_FALSE(Shown("ItemHintPanel"));
}

TEST_F(HintTest, AKindPriceEqualToTheStarsIsAffordable) {
    OpenGarden(100);
    Press("ItemSofaButton");
    HoverOnly(house->GetBuySlots()[0]->mButton);
    EXPECT_TRUE(Shown("ItemHintPanel.Price"));
    EXPECT_FALSE(Shown("ItemHintPanel.PriceHigh"));
    EXPECT_EQ(TextOf("ItemHintPanel.Price.Text"), L"100");
    EXPECT_EQ(TextIdOf("ItemHintPanel.Title.Text"), "T_RED");
    // "Bottom": above the middle of the hovered kind's button.
    const TButtonPtr kind = house->GetBuySlots()[0]->mButton;
    const Kelm::KelmVector2 at = kind->GetClip()->GetWorldPosition();
    const Kelm::KelmVector2 panel = Object("ItemHintPanel")->GetWorldPosition();
    // The anchor is the middle of the button's top edge: half its width to the right of its
    // position, at the same height.
    EXPECT_FLOAT_EQ(panel.x, at.x + kind->mWidget->GetWidth() / 2.0f);
    EXPECT_FLOAT_EQ(panel.y, at.y);
    // The buy panel stands where the item's record says.
    EXPECT_FLOAT_EQ(Object("BuyPanel")->GetWorldPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(Object("BuyPanel")->GetWorldPosition().y, 200.0f);
    // A free kind shows the price it costs: nothing.
    Press("BackButton");
    Press("ItemFreeButton");
    HoverOnly(house->GetBuySlots()[0]->mButton);
    EXPECT_TRUE(Shown("ItemHintPanel.Price"));
    // The record's price is -1. The item's own hint shows that as an empty text, while the hint of
    // its kind shows 0.
    EXPECT_EQ(TextOf("ItemHintPanel.Price.Text"), L"0");
}

// The first kind is hovered, yet the panel stands at the middle of the third button's right edge.
// The chair has three kinds, so slot 2 is the last with a button and slot 3 has none.
TEST_F(HintTest, HintAlignRightAnchorsAtTheLastKindShown) {
    OpenGarden(100);
    Press("ItemChairButton");
    const auto& slots = house->GetBuySlots();
    ASSERT_TRUE(slots[2]->mButton);
    ASSERT_FALSE(slots[3]->mButton);
    HoverOnly(slots[0]->mButton);
    const TButtonPtr third = slots[2]->mButton;
    const Kelm::KelmVector2 at = third->GetClip()->GetWorldPosition();
    const Kelm::KelmVector2 panel = Object("ItemHintPanel")->GetWorldPosition();
    EXPECT_FLOAT_EQ(panel.x, at.x + third->mWidget->GetWidth());
    EXPECT_FLOAT_EQ(panel.y, at.y + third->mWidget->GetHeight() / 2.0f);
    EXPECT_TRUE(Shown("ItemHintPanel.RightArrow"));
    EXPECT_FALSE(Shown("ItemHintPanel.BottomArrow"));
    EXPECT_FALSE(Shown("ItemHintPanel.LeftArrow"));
}

TEST_F(HintTest, PreviewsLastOnlyWhileTheSlotIsHovered) {
    OpenGarden(500);
    HoverOnly(ItemButton("Sofa"));  // not bought: its first kind shows with a highlight
    EXPECT_TRUE(Shown("Sofa.Red"));
    ASSERT_EQ(house->GetHighlights().size(), 1u);
    EXPECT_EQ(house->GetHighlights()[0]->GetName(), "__RedHighlighted");
    // Red is child 0 of the sofa, so its highlight is child 1, ahead of Blue.
    EXPECT_EQ(Object("Sofa")->GetChild(1), house->GetHighlights()[0]);  // right after the object
    const auto image = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(house->GetHighlights()[0]->GetContent());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetDrawMode(), 1);
    HoverOnly(TButtonPtr());
    EXPECT_FALSE(Shown("Sofa.Red"));
    EXPECT_TRUE(house->GetHighlights().empty());
    EXPECT_FALSE(Object("Sofa.__RedHighlighted"));

    // Red bought; pointing at blue shows blue alone, and the next frame without
    // the pointer shows red again.
    Press("ItemSofaButton");
    // Buying red gives the preview something to hide: blue must replace it while hovered, and red
    // must come back afterwards.
    Press("ItemSofaKind00Button");
    Press("ItemSofaButton");
    HoverOnly(house->GetBuySlots()[1]->mButton);
    EXPECT_TRUE(Shown("Sofa.Blue"));
    EXPECT_FALSE(Shown("Sofa.Red"));
    EXPECT_FLOAT_EQ(house->GetBuySlots()[1]->mClip->GetScale().x, 1.07f);
    HoverOnly(TButtonPtr());
    EXPECT_FALSE(Shown("Sofa.Blue"));
    EXPECT_TRUE(Shown("Sofa.Red"));
}

TEST_F(HintTest, HighlightsPulseOnceASecondAndSkipObjectsOutsideTheMask) {
    OpenGarden(500);
    HoverOnly(ItemButton("Sofa"));
    ASSERT_EQ(house->GetHighlights().size(), 1u);
    // The pulse starts at the middle of its range, not at zero.
    EXPECT_EQ(HighlightAlpha(), 63);
    EXPECT_EQ(house->GetHighlightTime(), 0.0f);
    std::vector<int> alphas;
    for (int i = 0; i < 5; ++i) {
        // Each call sets the alpha from the time reached so far and then adds its step. The five
        // values therefore belong to 0, 0.25, 0.5, 0.75 and 1 second: middle, peak, middle, zero,
        // and the middle again as the next second begins.
        house->UpdateHighlight(0.25f);
        alphas.push_back(HighlightAlpha());
    }
    EXPECT_EQ(alphas, (std::vector<int>{63, 127, 63, 0, 63}));

    // The shed lies in group 100, which nothing bought has switched on.
    EXPECT_EQ(screen->GetScene()->GetActiveGroups(), 1);
    // The sofa's highlight is still in the list here, so finding it empty afterwards shows that
    // the call drops the old copies as well as making none for the shed.
    house->HighlightStep(Record("ItemShed")->steps[0]);
    EXPECT_TRUE(house->GetHighlights().empty());
}

// The mask starts at 1. Group 10 adds the bit of value 2, giving 3, so its digits are read as
// binary and not as ten.
TEST_F(HintTest, BoughtKindsSwitchOnTheirGroups) {
    OpenGarden(500);
    EXPECT_EQ(screen->GetScene()->GetActiveGroups(), 1);
    Press("ItemSofaButton");
    Press("ItemSofaKind00Button");  // group 10
    EXPECT_EQ(screen->GetScene()->GetActiveGroups(), 3);
    Press("ItemSofaButton");
    Press("ItemSofaKind01Button");  // no group
    // Blue replaces red and has no group, so the bit goes off again: the mask follows the kinds
    // now bought and does not pile up.
    EXPECT_EQ(screen->GetScene()->GetActiveGroups(), 1);
    Press("ItemSofaButton");
    Press("ItemSofaKind00Button");
    Press("ResetButton");  // reset leaves the mask to the next purchase
    EXPECT_EQ(screen->GetScene()->GetActiveGroups(), 3);
}

}  // namespace
