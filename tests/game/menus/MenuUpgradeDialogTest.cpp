// The upgrade shop over a tiny game scene: the list it builds from the level's
// upgrade records, the preview in the game scene, the hint panel and where it
// opens, the tutorial and its gate, purchases, the reset and the log line.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/TextRenderable.h"
#include "engine/widgets/WidgetManager.h"
#include "game/menus/MenuUpgradeDialog.h"
#include "game/model/Config.h"
#include "game/model/GameplayLog.h"
#include "game/model/ProfileValues.h"
#include "game/model/Tutorial.h"
#include "game/model/UpgradeConfig.h"
#include "tests/game/menus/DialogTestSupport.h"
#include "tests/support/FakeGame.h"

namespace {

using Kelm::testing_support::FakeGame;

// The game screen records what the shop asks of it.
class RecordingGameScreen : public Kelm::testing_support::FakeScreen {
public:
    using FakeScreen::FakeScreen;
    // Sounds and particles share one log, so a test can check their order as well as their
    // content.
    void PlaySound(const std::string& id) override { log.push_back("sound " + id); }
    void SpawnSceneParticle(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& name, float x,
                            float y) override {
        // Coordinates are cut to whole numbers; an expected entry has to be built with the same
        // casts, as the purchase test does.
        log.push_back("particle " + name + " " + std::to_string(static_cast<int>(x)) + "," +
                      std::to_string(static_cast<int>(y)));
        particleScene = scene;
    }
    // Counts the calls and does nothing else, which is enough to show that the shop passes its own
    // updates on to the game below.
    void Update(float) override { ++updates; }
    std::vector<std::string> log;
    // Kept so that a test can tell whether a particle went into the shop's layout scene or into
    // the level's scene.
    boost::shared_ptr<Kelm::Scene> particleScene;
    int updates = 0;
};

// The widget manager is constructed with a view host. Nothing is drawn here, so this one leaves
// every view alone.
class NoView : public Kelm::WidgetViewHost {
public:
    void ApplyWidgetView(Kelm::Widget*) override {}
};

// The plant: three steps, a check button. The lamp: a free first step, a
// plain button. The sofa: needs the plant.
const char* const kLevel =
    "<struct name='ItemPlantCfg' Upgrades='100, (clip = Lobby.Plant1, title = Fern, hint = Green), "
    "200, (clip = Lobby.Plant2, title = Palm), 300, (clip = Lobby.Plant3, title = Tree)' "
    "normal='IMAGE_ONE' check='IMAGE_CORNER' text='#Plant' disable_hit_map='true'/>"
    "<struct name='ItemLampCfg' Upgrades='-1, (clip = Room.Lamp1, title = Lamp), 50, (clip = Room.Lamp2, "
    "title = Bright)' normal='IMAGE_ONE' text='#Lamp' disable_hit_map='true'/>"
    "<struct name='ItemSofaCfg' Dependency='ItemPlant' Upgrades='80, (clip = Lobby.Sofa, title = Sofa)' "
    "normal='IMAGE_ONE' check='IMAGE_CORNER' disable_hit_map='true'/>";

// The clip paths in kLevel lead into this tree: "Lobby.Plant1" is the image Plant1 inside the clip
// Lobby. Rename one side and the other must follow.
const char* const kLevelRoot =
    "<clip name='Lobby'><Image name='Plant1' Path='IMAGE_ONE'/><Image name='Plant2' Path='IMAGE_ONE'/>"
    "<Image name='Plant3' Path='IMAGE_ONE'/><Image name='Sofa' Path='IMAGE_ONE'/></clip>"
    "<clip name='Room'><Image name='Lamp1' Path='IMAGE_ONE'/><Image name='Lamp2' Path='IMAGE_ONE'/></clip>";

// A hint panel starts hidden, so one seen visible was shown by the shop. Its Back image gives the
// panel the size that the placement test calculates with, and the texts start empty so that what a
// test reads there was filled in.
std::string Panel(const std::string& name) {
    return "<clip name='" + name + "' visible='false'><Image name='Back' Path='IMAGE_BORDER'/>" +
           "<text name='Title' sText=''/><clip name='Cost'><text name='Value' sText=''/></clip>" +
           "<text name='Hint' sText=''/></clip>";
}

// Two steps. "Pick" names the button it waits for by the clip under its Action, here ItemPlant.
// "Done" has no Action, so its current action reads as empty and its Next button ends it.
const char* const kTutorial =
    "<clip name='Tutorial'><clip name='Pick'><clip name='Action'><clip name='ItemPlant'/></clip></clip>"
    "<clip name='Done'><clip name='Next'/></clip></clip>";

// Goes into the layout's variables together with kTutorial in its root; the gate test presses
// TutorialNextButton to finish the second step.
const char* const kTutorialButtons =
    "<struct name='TutorialNextButton' normal='IMAGE_ONE'/><struct name='TutorialSkipButton' normal='IMAGE_ONE'/>";

// The shop runs on a real widget manager, with mouse events sent by hand. A test first calls
// WriteShop if it needs another layout, then StartGame, then OpenShop, because the layout is read
// and the list built when the widget is added. Hovering, previews and the hint panel are checked
// after a call to Update, so pointing alone is not enough.
class UpgradeDialogTest : public menustest::MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        // Both rectangles are the same size, so the tests use one set of coordinates for placing
        // widgets and for moving the mouse.
        widgets.Resize(Kelm::TRect<int>(0, 0, 1024, 768), Kelm::TRect<int>(0, 0, 1024, 768));
        widgets.GotFocus();
        // An active tutorial gates the buttons and hides Back, so it is switched off for the tests
        // here; the tutorial test clears this value again.
        SetProfileBool("UpgradeDialog.Tutorial.Enable", false);
        WriteShop("");
    }
    // The manager was handed a raw pointer, and shop is destroyed before widgets because it is
    // declared later. Without the removal the manager would outlive a widget it still points to.
    // Tests that close the shop themselves reset the pointer, which skips this.
    void TearDown() override {
        if (shop) widgets.RemoveWidget(shop.get());
    }
    // Overwrites shop.xml, so a call after SetUp replaces the default layout, but it must come
    // before OpenShop. `more` lands in the root, `moreVars` among the variables, and `panels` says
    // which hint panels exist at all.
    void WriteShop(const std::string& more, const std::string& moreVars = "",
                   const std::vector<std::string>& panels = {"UpgradeEnabled", "UpgradeDisabled"}) {
        std::string root = "<clip name='Buttons'/><text name='PointCount' sText=''/>" + more;
        for (const std::string& p : panels) root += Panel(p);
        Write("shop.xml", "<scene><variables><struct name='BackButton' normal='IMAGE_ONE'/>"
                          "<struct name='ResetButton' normal='IMAGE_ONE'/>" +
                              moreVars + "</variables><root>" + root + "</root></scene>");
    }
    // The level with the plant bought up to `plant` (-1 none) and the points.
    void StartGame(int plant, int points, int lamp = -2) {
        // The file has to be written before the scene loads it, and the configuration further down
        // takes its three upgrade records from this game.
        Write("Level.xml", std::string("<scene><root>") + kLevelRoot + "</root><variables>" + kLevel +
                               "</variables></scene>");
        scene = Kelm::Scene::Create();
        ASSERT_TRUE(scene->Load("Level.xml"));
        game.reset(new FakeGame(scene));
        screen.reset(new RecordingGameScreen(scene));
        game->screen = screen;
        game->config = THotelConfig::Create(game);
        ASSERT_TRUE(game->config);
        ASSERT_EQ(game->config->upgradeConfigs.size(), 3u);
        // Levels are set on the record directly: nothing is paid, logged or played. A level is the
        // index of the last bought step, so 0 means one step and 2 all three of the plant's.
        Record("ItemPlant")->SetLevel(plant);
        Record("ItemLamp")->ResetLevel();
        // -1 is a real level, "nothing bought", so -2 stands for "not given". Without an argument
        // the lamp keeps what ResetLevel gave it, level 0, its free step taken.
        if (lamp != -2) Record("ItemLamp")->SetLevel(lamp);
        app->SetCurrentGame(game);
        profile->SetPointCount(points);
    }
    // Needs the game, the levels and the points in place beforehand; a change made from outside
    // later needs RebuildUpgradeButtons or a new shop to appear in the list.
    void OpenShop() {
        shop = boost::dynamic_pointer_cast<TMenuUpgradeDialog>(TMenuUpgradeDialog::Create(app, "shop.xml"));
        ASSERT_TRUE(shop);
        widgets.AddWidget(shop.get());  // loads the layout, builds the list
    }
    // at() throws on an unknown name, where operator[] would quietly add an empty record and let
    // the test go on.
    boost::shared_ptr<TUpgradeConfig> Record(const std::string& name) { return game->config->upgradeConfigs.at(name); }
    // Looks in the dialog's own layout, while GameClip looks in the level's scene. The two trees
    // are separate, so a path valid in one is missing in the other.
    Kelm::Clip::Ptr ShopClip(const std::string& path) { return shop->GetLayoutScene()->GetRoot()->FindChild(path); }
    Kelm::Clip::Ptr GameClip(const std::string& path) { return scene->GetRoot()->FindChild(path); }
    // Whether a clip shows; a missing one fails the test and counts as hidden.
    static bool Shown(const Kelm::Clip::Ptr& clip, const std::string& path) {
        // ADD_FAILURE does not leave the function, hence the second null check below. Without the
        // failure, an EXPECT_FALSE on a misspelt path would pass unnoticed.
        if (!clip) ADD_FAILURE() << "no clip " << path;
        return clip && clip->IsVisible();
    }
    bool GameShown(const std::string& path) { return Shown(GameClip(path), path); }
    bool ShopShown(const std::string& path) { return Shown(ShopClip(path), path); }
    // Returns -1 for a missing clip or one whose content is no image. No alpha a test expects is
    // negative, so the comparison fails in both cases.
    int AlphaOf(const std::string& path) {
        const Kelm::Clip::Ptr clip = GameClip(path);
        if (!clip) {
            ADD_FAILURE() << "no clip " << path;
            return -1;
        }
        const auto image = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent());
        return image ? image->GetTint().mAlpha : -1;
    }
    static std::wstring TextOf(const Kelm::Clip::Ptr& clip) {
        const auto text = clip ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent()) : nullptr;
        return text ? text->GetWideText() : L"<none>";
    }
    // Each name is followed by a space, so expected lists end in one and an empty list gives "".
    // The order is the shop's: ItemLamp comes before ItemPlant although the level text names the
    // plant first.
    std::string Listed() const {
        std::string names;
        for (const TButtonPtr& b : shop->GetUpgradeButtons()) names += b->mName + " ";
        return names;
    }
    // Puts the button's widget at a place of the test's choice and points at it.
    void PointAt(const std::string& name, int x = 300, int y = 300) {
        // Looked up by name on each call, because a press rebuilds the list and leaves earlier
        // button pointers stale.
        const TButtonPtr button = shop->FindButton(name);
        ASSERT_TRUE(button);
        button->mWidget->Resize(static_cast<float>(x), static_cast<float>(y), 64, 32);
        // Two pixels inside the upper left corner, so the pointer is over the widget at whatever
        // place it was given.
        widgets.MouseMove(x + 2, y + 2);
        ASSERT_TRUE(button->mWidget->IsOver());
    }
    void PointAway() { widgets.MouseMove(1000, 760); }

    // Must stay declared before widgets, which takes its address on construction and is destroyed
    // first.
    NoView host;
    Kelm::WidgetManager widgets{&host};
    boost::shared_ptr<Kelm::Scene> scene;
    boost::shared_ptr<FakeGame> game;
    boost::shared_ptr<RecordingGameScreen> screen;
    boost::shared_ptr<TMenuUpgradeDialog> shop;
    menustest::ScopedFactory factory{EMenuId::ID_UPGRADE_DIALOG, &TMenuUpgradeDialog::Create};
};

TEST_F(UpgradeDialogTest, TheListShowsStepsAffordabilityAndDropsWhatIsDone) {
    // The values are record levels, so kAll is 2 for a plant of three steps.
    enum { kNone = -1, kOne = 0, kAll = 2 };
    const struct {
        int bought;
        int pointsOffset;  // against the next price (100, 200; 0 when all bought)
        const char* plantText;
        bool plantChecked;  // the unaffordable look
        bool plantEnabled;
        const char* lampText;  // lamp: a plain button, its free step counted; next price 50
        bool lampChecked;
        const char* listed;
    } rows[] = {
        {kNone, -1, "Plant (0/3)", true, true, "Lamp (1/2)", false, "ItemLamp ItemPlant "},
        {kNone, 0, "Plant (0/3)", false, true, "Lamp (1/2)", false, "ItemLamp ItemPlant "},
        {kNone, 1, "Plant (0/3)", false, true, "Lamp (1/2)", false, "ItemLamp ItemPlant "},
        {kOne, -1, "Plant (1/3)", true, true, "Lamp (1/2)", false, "ItemLamp ItemPlant ItemSofa "},
        {kOne, 0, "Plant (1/3)", false, true, "Lamp (1/2)", false, "ItemLamp ItemPlant ItemSofa "},
        {kAll, -10, "Plant (3/3)", false, false, "Lamp (1/2)", true, "ItemLamp ItemPlant ItemSofa "},
        {kAll, 60, "Plant (3/3)", false, false, "Lamp (1/2)", false, "ItemLamp ItemPlant ItemSofa "},
    };
    for (const auto& r : rows) {
        // With the plant complete, the offset is taken from the lamp's price of 50. The row {kAll,
        // -10} has 40 points, too few for the lamp, so it looks unaffordable; {kAll, 60} has 110,
        // which is enough.
        const int next = r.bought == kNone ? 100 : r.bought == kOne ? 200 : 50;
        const int points = next + r.pointsOffset;
        SCOPED_TRACE(std::to_string(r.bought) + " bought, points " + std::to_string(points));
        ASSERT_NO_FATAL_FAILURE(StartGame(r.bought, points));
        ASSERT_NO_FATAL_FAILURE(OpenShop());
        EXPECT_EQ(Listed(), r.listed);
        const TButtonPtr plant = shop->FindButton("ItemPlant");
        ASSERT_TRUE(plant);
        EXPECT_EQ(plant->GetWideText(), Kelm::WidenString(r.plantText));
        EXPECT_EQ(plant->mChecked, r.plantChecked);
        EXPECT_EQ(plant->IsEnabled(), r.plantEnabled);
        const TButtonPtr lamp = shop->FindButton("ItemLamp");
        ASSERT_TRUE(lamp);
        EXPECT_EQ(lamp->GetWideText(), Kelm::WidenString(r.lampText));
        EXPECT_EQ(lamp->mChecked, r.lampChecked);
        // The lamp's record names no check picture, so its unaffordable look borrows the disabled
        // one.
        if (r.lampChecked) {
            EXPECT_EQ(lamp->mCheckImage, lamp->mDisabledImage);
        }
        EXPECT_EQ(TextOf(ShopClip("PointCount")), std::to_wstring(points));
        // The game scene shows exactly the bought step.
        EXPECT_EQ(GameShown("Lobby.Plant1"), r.bought == kOne);
        EXPECT_EQ(GameShown("Lobby.Plant3"), r.bought == kAll);
        // Only the manager lets go here. The pointer keeps the dialog alive so that its layout can
        // still be looked at, and is reset afterwards so that TearDown does not remove the widget
        // a second time.
        widgets.RemoveWidget(shop.get());
        const Kelm::Clip::Ptr buttons = ShopClip("Buttons");
        ASSERT_TRUE(buttons) << "no Buttons";
        EXPECT_TRUE(buttons->GetChildren().empty());  // dropped with the screen
        shop.reset();
    }

    // A plain button whose last step is bought leaves the list with its object.
    ASSERT_NO_FATAL_FAILURE(StartGame(0, 500, 1));
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    EXPECT_EQ(Listed(), "ItemPlant ItemSofa ");
    // The button and its clip must both be gone; a clip left behind would still show in the
    // layout.
    EXPECT_FALSE(shop->FindButton("ItemLamp"));
    EXPECT_FALSE(ShopClip("Buttons.ItemLamp"));
    EXPECT_TRUE(ShopClip("Buttons.ItemPlant.Button"));
}

TEST_F(UpgradeDialogTest, PreviewIsFaintUntilPointedAtAndTheHintFollowsThePointer) {
    // 150 points cover the plant's 100 and the lamp's 50, so both hints use the "UpgradeEnabled"
    // panel.
    ASSERT_NO_FATAL_FAILURE(StartGame(-1, 150, 0));
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    shop->Update(0.1f);
    EXPECT_EQ(screen->updates, 1);  // the game below goes on
    EXPECT_TRUE(GameShown("Lobby.Plant1"));
    // 160 is the faint tint of a step not pointed at; 255 below is the full one.
    EXPECT_EQ(AlphaOf("Lobby.Plant1"), 160);
    EXPECT_FALSE(ShopShown("UpgradeEnabled"));

    PointAt("ItemPlant");
    shop->Update(0.1f);
    EXPECT_EQ(AlphaOf("Lobby.Plant1"), 255);
    EXPECT_EQ(shop->GetHoveredButton(), shop->FindButton("ItemPlant"));
    const Kelm::Clip::Ptr panel = ShopClip("UpgradeEnabled");
    ASSERT_TRUE(panel) << "no UpgradeEnabled";
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(TextOf(ShopClip("UpgradeEnabled.Cost.Value")), L"100");
    EXPECT_EQ(TextOf(ShopClip("UpgradeEnabled.Title")), L"Fern");
    EXPECT_EQ(TextOf(ShopClip("UpgradeEnabled.Hint")), L"Green");

    // A bought lamp: pointing shows its next step instead, leaving shows the bought one again.
    PointAt("ItemLamp", 500, 300);
    shop->Update(0.1f);
    EXPECT_FALSE(GameShown("Room.Lamp1"));
    EXPECT_TRUE(GameShown("Room.Lamp2"));
    // The pointer has moved from the plant to the lamp, so the plant's preview must fall back to
    // faint in the same update.
    EXPECT_EQ(AlphaOf("Lobby.Plant1"), 160);
    EXPECT_TRUE(ShopShown("UpgradeEnabled"));
    EXPECT_EQ(TextOf(ShopClip("UpgradeEnabled.Title")), L"Bright");
    PointAway();
    shop->Update(0.1f);
    // Unlike the unbought plant, which keeps a faint preview, a bought item returns to its bought
    // step and hides the next one.
    EXPECT_TRUE(GameShown("Room.Lamp1"));
    EXPECT_FALSE(GameShown("Room.Lamp2"));
    EXPECT_FALSE(ShopShown("UpgradeEnabled") || ShopShown("UpgradeDisabled"));
    EXPECT_FALSE(shop->GetHoveredButton());
}

TEST_F(UpgradeDialogTest, HintPanelStandsBesideItsButtonAndStaysOnScreen) {
    ASSERT_NO_FATAL_FAILURE(StartGame(-1, 50));
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    // The panel is IMAGE_BORDER, 40 x 10; the button 64 x 32; "UpgradeDisabled" (100 > 50).
    const struct {
        int x, y;
        float px, py;
    } rows[] = {
        // Right of the button, 5 apart, level with its top: the hint of a
        // list's row stands beside that row, not below it beside the next.
        {300, 300, 369, 300},
        {910, 300, 870, 300},  // 910 + 64 + 5 + 40 = 1019 comes within 5 of the right edge: left
        {909, 300, 978, 300},
        {300, 753, 369, 775},  // 753 + 10 = 763 within 5 of the bottom: level with its lower edge
        {300, 752, 369, 752},
    };
    // From 909 the panel stands at 909 + 64 + 5 = 978 and ends at 1018, one short of the limit, so
    // it stays right. From 910 it flips to 910 - 40 = 870, touching the button without the gap of
    // 5. At y 753 the lower edges meet: 753 + 32 - 10 = 775.
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        PointAt("ItemPlant", r.x, r.y);
        shop->Update(0.1f);
        const Kelm::Clip::Ptr panel = ShopClip("UpgradeDisabled");
        ASSERT_TRUE(panel) << "no UpgradeDisabled";
        ASSERT_TRUE(panel->IsVisible());
        const Kelm::KelmVector2 at = panel->GetWorldPosition();
        EXPECT_FLOAT_EQ(at.x, r.px);
        EXPECT_FLOAT_EQ(at.y, r.py);
        // The panel is drawn above its siblings.
        EXPECT_EQ(shop->GetLayoutScene()->GetRoot()->GetChildren().back(), panel);
    }
}

TEST_F(UpgradeDialogTest, ALayoutWithoutTheChosenPanelShowsNone) {
    WriteShop("", "", {"UpgradeEnabled"});
    StartGame(-1, 50);  // unaffordable: "UpgradeDisabled", which the layout lacks
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    PointAt("ItemPlant");
    shop->Update(0.1f);
    // Asks about the panel the layout does have: it must not step in for the missing one.
    EXPECT_FALSE(ShopShown("UpgradeEnabled"));
    EXPECT_EQ(AlphaOf("Lobby.Plant1"), 255);  // the preview still shows
}

TEST_F(UpgradeDialogTest, PurchasesPayPlaySparkleAndLog) {
    ASSERT_NO_FATAL_FAILURE(StartGame(-1, 100));
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    const TButtonPtr plant = shop->FindButton("ItemPlant");
    ASSERT_TRUE(plant) << "no ItemPlant";
    // Taken before the click, because the purchase replaces this button and the particle is
    // expected where the old one stood.
    const Kelm::KelmVector2 at = plant->GetClip()->GetWorldPosition();
    // A click through the widget tree: the check button's toggle is taken back,
    // and the list is built anew under the pressed widget.
    PointAt("ItemPlant");
    // The point lies inside the widget that PointAt placed at 300, 300. Going through the manager
    // also exercises the toggle, which a direct call to OnUpgradeButton would miss.
    widgets.MouseDown(302, 302, 1);
    widgets.MouseUp(302, 302, 1);
    EXPECT_EQ(Record("ItemPlant")->GetLevel(), 0);
    EXPECT_EQ(profile->GetPointCount(), 0);  // equal points buy, leaving 0
    ASSERT_EQ(screen->log.size(), 2u);
    EXPECT_EQ(screen->log[0], "sound SOUND_W_BUY_UPGRADE");
    EXPECT_EQ(screen->log[1], "particle PARTICLE_W_BUY_UPGRADE " + std::to_string(static_cast<int>(at.x)) + "," +
                                  std::to_string(static_cast<int>(at.y)));
    EXPECT_EQ(screen->particleScene, shop->GetLayoutScene());
    EXPECT_TRUE(GameShown("Lobby.Plant1"));
    // The step was a preview until now; once bought it has to stand at full tint, not at 160.
    EXPECT_EQ(AlphaOf("Lobby.Plant1"), 255);
    const TButtonPtr rebuilt = shop->FindButton("ItemPlant");
    ASSERT_TRUE(rebuilt) << "no ItemPlant";
    EXPECT_EQ(rebuilt->GetWideText(), L"Plant (1/3)");  // rebuilt
    EXPECT_TRUE(rebuilt->mChecked);  // 200 > 0
    EXPECT_EQ(TextOf(ShopClip("PointCount")), L"0");
    const std::string log = profiles->Read("GameplayLog.txt");
    // The log names the bought step by its title, "Fern", not by the record's name.
    EXPECT_NE(log.find(" \tUPGRADE: Fern\n"), std::string::npos) << log;

    // Unaffordable: nothing but the rebuild.
    screen->log.clear();
    const TButtonPtr before = shop->FindButton("ItemPlant");
    shop->OnUpgradeButton(before);
    EXPECT_TRUE(screen->log.empty());
    EXPECT_EQ(Record("ItemPlant")->GetLevel(), 0);
    EXPECT_EQ(profile->GetPointCount(), 0);
    // Even a refused press replaces the buttons, so a pointer held across a press no longer
    // belongs to the list.
    EXPECT_NE(shop->FindButton("ItemPlant"), before);

    // The last step: the check button stays listed, disabled.
    profile->SetPointCount(1000);
    // The points were changed behind the shop's back, so the list is brought up to date by hand.
    shop->RebuildUpgradeButtons();
    shop->OnUpgradeButton(shop->FindButton("ItemPlant"));
    shop->OnUpgradeButton(shop->FindButton("ItemPlant"));
    EXPECT_EQ(Record("ItemPlant")->GetLevel(), 2);
    // 1000 - 200 - 300 = 500, the prices of the second and third steps.
    EXPECT_EQ(profile->GetPointCount(), 500);
    EXPECT_FALSE(Record("ItemPlant")->GetNextUpgrade());
    const TButtonPtr last = shop->FindButton("ItemPlant");
    ASSERT_TRUE(last) << "no ItemPlant";
    EXPECT_FALSE(last->IsEnabled());
    EXPECT_TRUE(GameShown("Lobby.Plant3"));
    EXPECT_FALSE(GameShown("Lobby.Plant2"));
    // Pressed anyway: the bought steps stay.
    shop->OnUpgradeButton(shop->FindButton("ItemPlant"));
    EXPECT_EQ(Record("ItemPlant")->GetLevel(), 2);
}

TEST_F(UpgradeDialogTest, AFreeStepNeverRaisesThePoints) {
    StartGame(-1, 30, -1);  // the lamp's free step not yet taken
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    shop->OnUpgradeButton(shop->FindButton("ItemLamp"));
    EXPECT_EQ(Record("ItemLamp")->GetLevel(), 0);
    // The free step carries the price -1. Subtracting it as it stands would give 30 - (-1) = 31.
    EXPECT_EQ(profile->GetPointCount(), 30);
    const TButtonPtr lamp = shop->FindButton("ItemLamp");
    ASSERT_TRUE(lamp) << "no ItemLamp";
    EXPECT_EQ(lamp->GetWideText(), L"Lamp (1/2)");
}

TEST_F(UpgradeDialogTest, ResetTakesEveryUpgradeBackAndKeepsThePoints) {
    ASSERT_NO_FATAL_FAILURE(StartGame(2, 70, 1));
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    // Reset goes through the same handler as the upgrades, which tells the buttons apart.
    shop->OnUpgradeButton(shop->FindButton("ResetButton"));
    EXPECT_EQ(Record("ItemPlant")->GetLevel(), -1);
    EXPECT_EQ(Record("ItemLamp")->GetLevel(), 0);  // its first step is free
    EXPECT_EQ(profile->GetPointCount(), 70);
    // Plant1 is the next step again, but without an Update its preview is not shown, so it belongs
    // among the hidden clips.
    for (const char* clip : {"Lobby.Plant1", "Lobby.Plant2", "Lobby.Plant3", "Lobby.Sofa", "Room.Lamp2"})
        EXPECT_FALSE(GameShown(clip)) << clip;
    EXPECT_TRUE(GameShown("Room.Lamp1"));
    EXPECT_EQ(Listed(), "ItemLamp ItemPlant ");  // the sofa is locked again
    const TButtonPtr lamp = shop->FindButton("ItemLamp");
    ASSERT_TRUE(lamp) << "no ItemLamp";
    EXPECT_EQ(lamp->GetWideText(), L"Lamp (1/2)");
}

TEST_F(UpgradeDialogTest, WithoutAGameOrAProfileNothingIsListedOrBought) {
    ASSERT_NO_FATAL_FAILURE(StartGame(-1, 500, -1));
    // Only the application loses the game. The fixture still holds it, so it can be put back for
    // the second half.
    app->SetCurrentGame(boost::shared_ptr<IGame>());
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    EXPECT_EQ(Listed(), "");
    shop->Update(0.1f);
    EXPECT_EQ(screen->updates, 0);
    // With no current game there is nothing to take back; the press merely has to return.
    shop->OnUpgradeButton(shop->FindButton("ResetButton"));
    widgets.RemoveWidget(shop.get());
    shop.reset();

    app->SetCurrentGame(game);
    app->GetProfileManager()->DeleteCurrentProfile();
    // A new shop is opened because the first one built its list without a game.
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    EXPECT_EQ(TextOf(ShopClip("PointCount")), L"0");
    const TButtonPtr plant = shop->FindButton("ItemPlant");
    ASSERT_TRUE(plant) << "no ItemPlant";
    EXPECT_TRUE(plant->mChecked);  // 100 > 0
    shop->OnUpgradeButton(shop->FindButton("ItemLamp"));  // affordable at 0, but nobody pays
    // Still -1: being affordable is not enough, a purchase also needs a profile.
    EXPECT_EQ(Record("ItemLamp")->GetLevel(), -1);
    EXPECT_TRUE(screen->log.empty());
}

TEST_F(UpgradeDialogTest, EscapeOpensTheInGameMenuOnceTheManagerStarted) {
    ASSERT_NO_FATAL_FAILURE(StartGame(-1, 0));
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    // Until the manager has started, Escape must leave the stack empty; the same key opens the
    // menu once it has.
    app->GetMenuManager()->SetInitialised(false);  // not started yet
    shop->OnKey(27);
    EXPECT_TRUE(app->GetMenuManager()->GetStack().empty());
    app->GetMenuManager()->SetInitialised(true);
    shop->OnKey(13);
    EXPECT_TRUE(app->GetMenuManager()->GetStack().empty());
    shop->OnKey(27);
    ASSERT_EQ(app->GetMenuManager()->GetStack().size(), 1u);
    EXPECT_EQ(app->GetMenuManager()->GetStack().back().index, EMenuId::ID_IN_GAME);
}

TEST_F(UpgradeDialogTest, TheTutorialPlaysOnceOutsideEndlessAndGatesTheButtons) {
    WriteShop(kTutorial, kTutorialButtons);
    SetProfileBool("Tutorial.All.Asked", true);  // no question first
    const struct {
        const char* name;
        bool storedBefore;  // no value when false
        bool endless;
        bool plays;
        // Playing stores "0", so the next opening does not play it again. Endless mode leaves the
        // value empty, so a later game outside that mode can still show the tutorial.
        const char* storedAfter;
        bool loggedSkipped;  // only a tutorial passed over is logged as skipped, not one already seen
    } rows[] = {
        {"first opening", false, false, true, "0", false},
        {"endless", false, true, false, "", true},
        {"already seen", true, false, false, "0", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The value outlives a row, so what the previous one stored has to be cleared first.
        SetProfileValue("UpgradeDialog.Tutorial.Enable", L"");  // no boolean: the default
        if (r.storedBefore) SetProfileBool("UpgradeDialog.Tutorial.Enable", false);
        app->mbEndlessMode = r.endless;
        // The log grows from row to row; comparing from this offset on keeps earlier entries out
        // of the check.
        const size_t logBefore = profiles->Read("GameplayLog.txt").size();
        ASSERT_NO_FATAL_FAILURE(StartGame(-1, 500));
        ASSERT_NO_FATAL_FAILURE(OpenShop());
        // The tutorial object exists even when it does not play; IsActive tells the two apart.
        ASSERT_TRUE(shop->GetTutorial());
        const std::string logged = profiles->Read("GameplayLog.txt").substr(logBefore);
        EXPECT_EQ(logged.find("TUTORIAL SKIPPED!") != std::string::npos, r.loggedSkipped) << logged;
        EXPECT_EQ(shop->GetTutorial()->IsActive(), r.plays);
        EXPECT_EQ(gametest::Stored("UpgradeDialog.Tutorial.Enable"), Kelm::WidenString(r.storedAfter));
        const TButtonPtr back = shop->FindButton("BackButton");
        ASSERT_TRUE(back) << "no BackButton";
        EXPECT_EQ(back->IsShown(), !r.plays);
        widgets.RemoveWidget(shop.get());
        shop.reset();
    }

    // The gate: while "Pick" waits for the plant, reset and the lamp do nothing
    // and only the plant previews; the plant's purchase moves the tutorial on.
    app->mbEndlessMode = false;
    SetProfileValue("UpgradeDialog.Tutorial.Enable", L"");
    // The lamp starts at -1 on purpose. Its free step would be affordable, and a reset would bring
    // it to 0, so a level still at -1 below shows that neither press got through.
    ASSERT_NO_FATAL_FAILURE(StartGame(-1, 500, -1));
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    const boost::shared_ptr<TTutorial> tutorial = shop->GetTutorial();
    ASSERT_TRUE(tutorial) << "no tutorial";
    ASSERT_TRUE(tutorial->IsActive());
    EXPECT_EQ(tutorial->GetCurrentAction(), "ItemPlant");
    shop->OnUpgradeButton(shop->FindButton("ItemLamp"));
    shop->OnUpgradeButton(shop->FindButton("ResetButton"));
    EXPECT_EQ(Record("ItemLamp")->GetLevel(), -1);
    PointAt("ItemLamp", 500, 300);
    shop->Update(0.1f);
    EXPECT_FALSE(shop->GetHoveredButton());
    // The pointer is on the lamp, yet its preview stays faint because the gate lets only the
    // awaited button count as hovered.
    EXPECT_EQ(AlphaOf("Room.Lamp1"), 160);
    shop->OnUpgradeButton(shop->FindButton("ItemPlant"));
    EXPECT_EQ(Record("ItemPlant")->GetLevel(), 0);
    EXPECT_EQ(tutorial->GetStepIndex(), 1);
    EXPECT_EQ(tutorial->GetCurrentAction(), "");
    const TButtonPtr back = shop->FindButton("BackButton");
    ASSERT_TRUE(back) << "no BackButton";
    EXPECT_FALSE(back->IsShown());

    // The second step's next button ends it; Back shows again.
    shop->Update(0.1f);
    const TButtonPtr next = shop->FindButton("TutorialNextButton");
    ASSERT_TRUE(next) << "no TutorialNextButton";
    // Placed away from the spots used for the upgrade buttons, so the click reaches this widget
    // and not one of those.
    next->mWidget->Resize(700.0f, 600.0f, 64, 32);
    widgets.MouseMove(702, 602);
    widgets.MouseDown(702, 602, 1);
    widgets.MouseUp(702, 602, 1);
    EXPECT_TRUE(tutorial->IsFinished());
    shop->Update(0.1f);
    const TButtonPtr backAgain = shop->FindButton("BackButton");
    ASSERT_TRUE(backAgain) << "no BackButton";
    // Back is looked up after an Update that follows the end of the tutorial.
    EXPECT_TRUE(backAgain->IsShown());
}

}  // namespace
