// Title 1's garden as it ships: the level file, its manifest groups and texts
// give the shop, the visitors and the bands the screen looks for.
#include "tests/game/boardinghouse/BoardingHouseTestSupport.h"

#include "engine/scene/ImageRenderable.h"
#include "engine/scene/NavigationGraph.h"
#include "game/boardinghouse/BoardingHouseVisitor.h"
#include "game/model/GameplayLog.h"

namespace {

class DemoGardenTest : public bhtest::BoardingHouseTest {
protected:
    void SetUp() override {
        MakeProfile(20);
        std::filesystem::current_path(std::filesystem::path(KELM_SOURCE_DIR) / "dataQX");
        resources.reset(new Kelm::test::SceneResourceManager);
        resources->fonts["FONT_DEFAULT"] = &font;
        scoped.system.mResourceManager = resources;
        for (const char* manifest : {"properties/ResourceManifest.xml", "properties/ResourceManifest_menu.xml"})
            ASSERT_TRUE(resources->LoadManifest(manifest)) << resources->GetErrorText();
        Open();
        ASSERT_TRUE(house);
    }
    void TearDown() override {
        Close();
        std::filesystem::current_path(folder);
    }
    // Drawn: the clip shows, and so does the picture in it (a picture hidden in
    // the file stays hidden whatever its clip does).
    bool Drawn(const std::string& path) const {
        const Kelm::Clip::Ptr clip = screen->GetScene()->GetRoot()->FindChild(path);
        if (!clip || !clip->IsVisible() || clip->GetChildren().empty()) return false;
        const auto picture =
            boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetChildren().front()->GetContent());
        return picture && picture->IsVisible();
    }
};

TEST_F(DemoGardenTest, TheShopHasTwoPagesOfItemsWithCheckingIconsAndTheirHints) {
    EXPECT_EQ(house->GetItemSlots().size(), 3u);
    EXPECT_EQ(house->GetBuySlots().size(), 4u);
    ASSERT_EQ(house->GetItems().size(), 5u);
    EXPECT_EQ(house->GetItems()[0]->mConfig->name, "ItemBench");
    for (const char* name : {"PlayButton", "BackButton", "ResetButton", "ScrollLeftButton", "ScrollRightButton"})
        EXPECT_TRUE(screen->FindButton(name)) << name;
    const TButtonPtr right = screen->FindButton("ScrollRightButton"), table = screen->FindButton("ItemTableButton");
    ASSERT_TRUE(right && table) << "no ScrollRightButton or ItemTableButton";
    EXPECT_TRUE(right->IsEnabled());  // the next page may be looked at
    EXPECT_EQ(Record("ItemLamp")->GetLevel(), -1);  // nothing bought: a first visit gets the tutorial
    EXPECT_FALSE(table->IsEnabled());   // needs the bench
    std::string aligns;
    for (const auto& item : house->GetItems()) {
        aligns += item->mConfig->hintAlign + " ";
        // Every kind's icon and its greyed copy are in the manifest.
        for (const auto& step : item->mConfig->steps) {
            EXPECT_TRUE(resources->IsImageDefined(step->icon)) << step->icon;
            EXPECT_TRUE(resources->IsImageDefined(step->icon + "_DISABLED")) << step->icon;
        }
    }
    // Every hint hangs over the kind it tells of (an end-pinned one pointed at an end kind).
    EXPECT_EQ(aligns, "Bottom Bottom Bottom Bottom Bottom ");
    EXPECT_TRUE(resources->FindParticleRes("PARTICLE_W_FIREWORKS"));
    EXPECT_TRUE(resources->IsImageDefined("IMAGE_BH_ICON_LOCK"));
    for (const char* sound : {"SOUND_BH_BUY", "SOUND_BH_DENY_BUY", "SOUND_QX_FIREWORKS", "SND_COMMON_CLICK"})
        EXPECT_TRUE(resources->FindSoundRes(sound)) << sound;
}

// The page arrows belong to the item panel: in the buy panel, where they
// turn no page, they are not drawn and take no click.
TEST_F(DemoGardenTest, ThePageArrowsShowOnlyWithTheItemPanel) {
    const auto shown = [this](const char* name) {
        const TButtonPtr button = screen->FindButton(name);
        if (!button) ADD_FAILURE() << "no " << name;
        return button && IsObjectShown(button->GetClip());
    };
    EXPECT_TRUE(shown("ScrollLeftButton"));
    EXPECT_TRUE(shown("ScrollRightButton"));
    EXPECT_TRUE(shown("PlayButton"));
    Press("ItemBenchButton");
    ASSERT_TRUE(Shown("BuyPanel"));
    EXPECT_FALSE(shown("ScrollLeftButton"));
    EXPECT_FALSE(shown("ScrollRightButton"));
    EXPECT_TRUE(shown("BackButton"));
    Press("ItemBenchKind00Button");  // bought: back to the item panel
    ASSERT_FALSE(Shown("BuyPanel"));
    EXPECT_TRUE(shown("ScrollLeftButton"));
    EXPECT_TRUE(shown("ScrollRightButton"));
}

// A kind's hint hangs over the kind pointed at, above the buy panel's kinds,
// and covers none of them.
TEST_F(DemoGardenTest, AKindsHintHangsOverItsKindClearOfTheKinds) {
    Press("ItemBenchButton");
    Press("ItemBenchKind00Button");  // the table needs the bench
    for (const char* item : {"ItemBench", "ItemTable"}) {
        SCOPED_TRACE(item);
        Press(std::string(item) + "Button");
        ASSERT_TRUE(Shown("BuyPanel"));
        float top = 1e9f;
        for (const auto& slot : house->GetBuySlots()) {
            if (!slot->mButton) continue;
            top = std::min(top, slot->mButton->GetClip()->GetWorldPosition().y);
            Hover(slot->mButton, false);
        }
        for (const auto& slot : house->GetBuySlots()) {
            if (!slot->mButton || !slot->mStep) continue;
            SCOPED_TRACE(slot->mButton->mName);
            Hover(slot->mButton);
            house->Update(0.0f);
            ASSERT_TRUE(Shown("ItemHintPanel"));
            // The panel's position is its top left; its picture is 260 x 120.
            const Kelm::KelmVector2 at = Object("ItemHintPanel")->GetWorldPosition();
            const float middle = slot->mButton->GetClip()->GetWorldPosition().x + slot->mButton->mWidget->GetWidth() / 2.0f;
            EXPECT_LE(at.y + 120.0f, top);
            EXPECT_LT(at.x, middle);
            EXPECT_GT(at.x + 260.0f, middle);
            Hover(slot->mButton, false);
        }
        Press("BackButton");
    }
}

TEST_F(DemoGardenTest, BuyingTheBenchAndTheFountainOpensWalkPoints) {
    Press("ItemBenchButton");
    Press("ItemBenchKind00Button");
    EXPECT_EQ(Points(), 17);
    EXPECT_TRUE(Drawn("BandBack.BandFront.Bench.Wood"));
    EXPECT_FALSE(Drawn("BandBack.BandFront.Bench.Painted"));
    EXPECT_TRUE(Drawn("ItemPanel.Item00.Check"));  // the bought item's star
    const TButtonPtr table = screen->FindButton("ItemTableButton");
    ASSERT_TRUE(table) << "no ItemTableButton";
    EXPECT_TRUE(table->IsEnabled());
    Press("ItemTableButton");
    Press("ItemTableKind01Button");  // 8
    Press("ItemLampButton");
    Press("ItemLampKind00Button");  // 2
    EXPECT_EQ(Points(), 7);
    EXPECT_EQ(TakeSounds().back(), "SOUND_QX_FIREWORKS");  // page one done
    EXPECT_EQ(house->GetScroll(), 3);
    Press("ItemFountainButton");
    Press("ItemFountainKind01Button");  // 15 > 7: refused
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SOUND_BH_DENY_BUY"});
    Press("BackButton");
    ASSERT_FALSE(screen->GetScene()->GetGraphs().empty()) << "the garden has no walk graph";
    const auto& graph = screen->GetScene()->GetGraphs().front();
    EXPECT_EQ(graph->FindNodesByName("Offscreen", -1).size(), 2u);
    const auto open = [&](const char* name) {
        const auto node = graph->FindNode(name);
        if (!node) ADD_FAILURE() << "no node " << name;
        return node && (node->groupMask & screen->GetScene()->GetActiveGroups()) != 0;
    };
    EXPECT_FALSE(open("FountainSide"));
    EXPECT_FALSE(open("SwingSide"));
    // The second page's items are offered once the first page is bought (their
    // kinds stand in the garden's own group too), and each opens its walk point.
    for (const char* item : {"ItemFountainButton", "ItemSwingButton"}) {
        const TButtonPtr button = screen->FindButton(item);
        ASSERT_TRUE(button) << "no " << item;
        EXPECT_TRUE(button->IsEnabled()) << item;
    }
    app->GetCurrentGameProfile()->SetSpecialPointCount(20);
    Press("ItemFountainButton");
    Press("ItemFountainKind00Button");
    EXPECT_TRUE(Drawn("BandBack.Fountain.Small"));
    EXPECT_TRUE(open("FountainSide"));
    EXPECT_FALSE(open("SwingSide"));
    Press("ItemSwingButton");
    Press("ItemSwingKind01Button");
    EXPECT_TRUE(Drawn("BandBack.Swing.Garden"));
    EXPECT_TRUE(open("SwingSide"));
    EXPECT_EQ(Points(), 1);

    // Two visitors of six-direction figures, sorted among the furniture, their
    // shirts in the colour each was given and their faces in their own.
    ASSERT_EQ(house->GetVisitors().size(), 2u);
    for (const auto& visitor : house->GetVisitors()) {
        EXPECT_EQ(visitor->GetAnimations().size(), 12u);
        EXPECT_TRUE(visitor->GetClip()->GetParent());
        const Kelm::Color colour = ColorIdToColor(visitor->GetColorId()), white(255, 255, 255, 255);
        EXPECT_FALSE(colour == white);
        for (const auto& animation : visitor->GetAnimations()) {
            const Kelm::Clip::Ptr normal = animation.second->FindChild("Normal");
            ASSERT_TRUE(normal) << animation.first;
            const Kelm::Clip::Ptr shirt = normal->FindChild("Shirt");
            ASSERT_TRUE(shirt) << animation.first;
            const auto tint = [](const Kelm::Clip::Ptr& clip) {
                return boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent())->GetTint();
            };
            EXPECT_TRUE(tint(normal) == white) << animation.first;
            EXPECT_TRUE(tint(shirt) == colour) << animation.first;
        }
    }
    // Once they walk, each shows one animation at a time.
    for (int frame = 0; frame < 400; ++frame) house->Update(0.1f);
    for (const auto& visitor : house->GetVisitors()) {
        int shown = 0;
        for (const auto& animation : visitor->GetAnimations())
            shown += IsObjectShown(animation.second->FindChild("Normal")) ? 1 : 0;
        EXPECT_EQ(shown, 1) << visitor->GetClip()->GetName();
    }
    ASSERT_EQ(house->GetBands().size(), 1u);
    EXPECT_EQ(house->GetBands()[0]->mChildren.size(), 1u);
}

}  // namespace
