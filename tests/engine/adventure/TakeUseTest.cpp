// The take-and-use game: items made from scene elements, its hints and their
// conditions, the particle trails that show a hint, hidden-objects lists and
// the mini-game pointer.
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/adventure/HiddenObjectsList.h"
#include "engine/adventure/Inventory.h"
#include "engine/adventure/Item.h"
#include "engine/adventure/ItemSlot.h"
#include "engine/adventure/MinigamePointer.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/scene/Clip.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/Transform.h"
#include "engine/widgets/ButtonEx.h"
#include "tests/engine/adventure/GameTestSupport.h"

namespace Kelm {
namespace {

using namespace test;
typedef TakeUseGamesBase T;

// Images and particle resources by id: "HINT_END" lasts 1 s, "HINT_LOOP" forever.
class ItemResources : public ImageResources {
public:
    // Makes a new system at each call for ids that begin with HINT or PARTICLE. Other ids, such as
    // "NOTHING", give null, which is how the tests get a missing resource.
    boost::shared_ptr<PFX::pfxParticleSystem> GetParticle(const std::string& id) override {
        if (id.compare(0, 4, "HINT") != 0 && id.compare(0, 8, "PARTICLE") != 0)
            return boost::shared_ptr<PFX::pfxParticleSystem>();
        boost::shared_ptr<PFX::pfxParticleSystem> s(new PFX::pfxParticleSystem);
        s->GetInfo().fLifetime = id == "HINT_LOOP" ? -1.0f : 1.0f;
        // No particle life is added, so a 1 s system is over after 1 s; the spiral test's run of
        // 1.05 s counts on that.
        s->GetInfo().fParticleLifeMax = 0.0f;
        return s;
    }
};

struct TakeUseFixture : GameFixture {
    TakeUseFixture() : resources(new ItemResources), sub(new T::sSubGame) {
        // Set before items are made, because their images are looked up by id through this
        // manager.
        env.scoped.system.mResourceManager = resources;
        sub->scene = scene;
        game->SetCurrentSubGame(sub);
        game->SetInventory(Inventory::Create());
        for (const char* id : {"lay", "icon", "tex"}) AddImage(id);
    }
    // Runs before the base fixture is destroyed, so the items and hints are dropped while the game
    // and the scene still exist.
    ~TakeUseFixture() {
        items.clear();
        hints.clear();
        game->SetCurrentSubGame(boost::shared_ptr<T::sSubGame>());
        sub->scene.reset();  // the fixture's scene is not cleared under the tests
    }
    void AddImage(const std::string& id) { resources->images[id].reset(new PixelImage(8, 8)); }
    // A complete set of parameters whose three image ids are all registered; a test breaks one
    // field at a time.
    PickableItemParams Params(const char* name) {
        PickableItemParams p;
        p.objectName = name;
        p.typeName = "thing";
        p.Lay = "lay";
        p.Icon = "icon";
        p.Tex = "tex";
        p.Context = "CTX";
        p.Hint = "HINT";
        return p;
    }
    boost::shared_ptr<Item> MakeItem(const char* name) {
        // The clip comes first, because the item attaches to the clip of its own name under
        // "_root".
        AddClip(name);
        boost::shared_ptr<Item> item = game->CreateItem(Params(name), "_root");
        items.push_back(item);
        return item;
    }
    // Makes an open hint that one action completes, bound to the fixture's scene. The index is the
    // hint's place in the array of done flags, not its position in the game's list: a hint with
    // index 5 can be GetHint(0).
    template <class H>
    boost::shared_ptr<H> AddHint(int index) {
        boost::shared_ptr<H> h(new H);
        h->index = index;
        h->count = 1;
        h->scene = scene;
        h->owner = game;
        game->GetHints().push_back(h);
        hints.push_back(h);
        return h;
    }
    // The particle clips under "_root" (unnamed children).
    std::vector<boost::shared_ptr<Clip>> Trails() {
        std::vector<boost::shared_ptr<Clip>> found;
        // Clips made by the tests have names, so an unnamed child can only be a trail.
        for (const boost::shared_ptr<Clip>& c : scene->GetRoot()->GetChildren())
            if (c->GetName().empty()) found.push_back(c);
        return found;
    }

    boost::shared_ptr<ItemResources> resources;
    boost::shared_ptr<T::sSubGame> sub;
    std::vector<boost::shared_ptr<Item>> items;
    std::vector<boost::shared_ptr<T::cHintBase>> hints;
};

// ---------------------------------------------------------------------------
// Items from scene elements

TEST(TakeUse, CreatedItemsTakeTheirSettingsAndAMissingImageMakesNone) {
    TakeUseFixture f;
    const boost::shared_ptr<Item> key = f.MakeItem("key");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetType(), "thing");
    // Context becomes the text shown on hover, Hint the one shown on a click.
    EXPECT_EQ(key->GetHoverTextId(), "CTX");
    EXPECT_EQ(key->GetClickHintTextId(), "HINT");
    EXPECT_EQ(key->GetOwner(), f.game.get());
    EXPECT_EQ(key->GetState(), Item::kInScene);
    EXPECT_TRUE(key->GetWidget());

    for (const char* missing : {"Lay", "Icon", "Tex"}) {
        // Each round starts from good parameters and replaces one image id with "none", which is
        // not registered. One missing image is enough to get no item.
        PickableItemParams p = f.Params("broken");
        (std::string(missing) == "Lay" ? p.Lay : std::string(missing) == "Icon" ? p.Icon : p.Tex) = "none";
        EXPECT_FALSE(f.game->CreateItem(p, "_root")) << missing;
    }

    // "item" without a current scene: nothing, and the scene is untouched.
    f.game->SetCurrentScene(nullptr);
    const size_t before = f.scene->GetRoot()->GetChildren().size();
    EXPECT_FALSE(f.game->CreateSceneItem("coin", "money", "CoinDef", "_root"));
    EXPECT_EQ(f.scene->GetRoot()->GetChildren().size(), before);
}

TEST(TakeUse, HiddenObjectItemsMakeTheActiveListThenOneClipPerFurtherList) {
    TakeUseFixture f;
    f.AddClip("coin1");
    f.AddClip("cup1");
    // The first hidden object creates the list "coins" and makes it the game's active one, but
    // does not start it.
    ASSERT_TRUE(f.game->CreateHiddenObjectItem(f.Params("coin1"), "_root", "coins", "COIN"));
    ASSERT_TRUE(f.game->HasActiveHoList());
    const boost::shared_ptr<HiddenObjectsList> active = f.game->GetActiveHoList();
    EXPECT_EQ(active->GetName(), "coins");
    EXPECT_FALSE(active->IsActive());  // neither activated nor given a clip
    EXPECT_FALSE(f.scene->GetObject("_root.coins"));
    ASSERT_EQ(active->GetEntries().size(), 1u);

    // A second list name takes the other path: the list gets its own clip at (400, 600) and is
    // activated at once, while "coins" stays the active list.
    ASSERT_TRUE(f.game->CreateHiddenObjectItem(f.Params("cup1"), "_root", "cups", "CUP"));
    const boost::shared_ptr<Clip> clip = f.scene->GetObject("_root.cups");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->GetTranslation().x, 400.0f);
    EXPECT_EQ(clip->GetTranslation().y, 600.0f);
    const boost::shared_ptr<HiddenObjectsList> cups = f.game->FindHiddenObjectsList("cups");
    ASSERT_TRUE(cups);
    EXPECT_TRUE(cups->IsActive());
    EXPECT_EQ(f.game->GetActiveHoList(), active);
    // Activating a list plays this sound, as the activation test further down shows too. The whole
    // log is searched because the entry need not be the last.
    EXPECT_NE(std::find(f.game->log.begin(), f.game->log.end(), "sound SND_COMMON_HO_FINISH"), f.game->log.end());
    // Both items share the sub-game's container although they belong to different lists.
    EXPECT_EQ(f.sub->container->GetObjects().size(), 2u);

    // Without a sub-game nothing is added.
    f.game->SetCurrentSubGame(boost::shared_ptr<T::sSubGame>());
    // The item itself can still be made, but the container belongs to the sub-game, so there is
    // nowhere to put it.
    EXPECT_FALSE(f.game->AddObject(f.MakeItem("late"), false));
}

TEST(TakeUse, PlacingAtTheSceneClipAndArrows) {
    TakeUseFixture f;
    const boost::shared_ptr<Item> atOrigin = f.MakeItem("origin");
    // The clip was left at (0, 0), which PlaceAtSceneClip takes as having no place to offer. The
    // item keeps its 7 and does not jump to 0.
    atOrigin->MoveTo(7.0f, 7.0f);
    f.game->PlaceAtSceneClip(atOrigin);
    EXPECT_EQ(atOrigin->GetTransform()->GetTranslation().x, 7.0f);
    const boost::shared_ptr<Item> placed = f.MakeItem("placed");
    f.scene->GetObject("_root.placed")->SetPosition(30.0f, 40.0f);
    // Placing an item at its clip also ends its drawing by the container, so the flag is set here
    // to see it cleared.
    placed->SetDrawnByContainer(true);
    f.game->PlaceAtSceneClip(placed);
    EXPECT_EQ(placed->GetTransform()->GetTranslation().y, 40.0f);
    EXPECT_FALSE(placed->IsDrawnByContainer());

    const boost::shared_ptr<Clip> door = f.AddClip("door");
    const boost::shared_ptr<Clip> over = door->AddChild(boost::shared_ptr<TClipContent>(), "OVER");
    over->SetVisible(false);
    // An empty path and, on the next line, a null scene are ignored, so the OVER clip stays
    // hidden.
    f.game->mEnableArrow("", true, f.scene.get());
    f.game->mEnableArrow("_root.door", true, nullptr);
    EXPECT_FALSE(over->IsVisible());
    f.game->mEnableArrow("_root.door", true, f.scene.get());  // no ".OUT": ".OVER" still shows
    EXPECT_TRUE(over->IsVisible());

    const boost::shared_ptr<ActiveObject> entrance = f.AddObject("entrance", 10, 10);
    // Ties the arrow to the object's hover. OVER is showing from the step above, so the leave is
    // tried first to see it go, then the enter to see it return.
    f.game->BindArrow(entrance, "_root.door", f.scene.get());
    entrance->OnMouseLeave();
    EXPECT_FALSE(over->IsVisible());
    entrance->OnMouseEnter();
    EXPECT_TRUE(over->IsVisible());
}

// ---------------------------------------------------------------------------
// Hints

TEST(Hints, CountsNamesAndDoneFlags) {
    TakeUseFixture f;
    // A position below zero or past the end of the list gives null.
    EXPECT_FALSE(f.game->GetHint(-1));
    const boost::shared_ptr<T::cPickHint> pick = f.AddHint<T::cPickHint>(5);
    pick->objectName = "key";
    EXPECT_EQ(f.game->GetHint(0), pick);
    EXPECT_FALSE(f.game->GetHint(1));

    // A count of 0 closes the hint and sets its done flag; raising the count opens it again and
    // clears the flag.
    pick->SetCount(0);
    EXPECT_TRUE(pick->IsDone());
    EXPECT_TRUE(f.game->GetDoneFlag(5));
    pick->SetCount(2);
    EXPECT_FALSE(f.game->GetDoneFlag(5));
    // Names are compared with case, and a wrong one uses up nothing. The count then goes from 2 to
    // 1 to 0 with the two right picks.
    EXPECT_FALSE(pick->OnPick("Key"));
    EXPECT_TRUE(pick->OnPick("key"));
    EXPECT_FALSE(pick->IsDone());
    EXPECT_TRUE(pick->OnPick("key"));
    EXPECT_TRUE(pick->IsDone());
    EXPECT_FALSE(pick->OnPick("key"));  // done: no longer consumed

    // Another scene or a failing condition keeps the action.
    const boost::shared_ptr<T::cUseHint> use = f.AddHint<T::cUseHint>(6);
    use->itemName = "key";
    use->targetName = "lock";
    // Ties the use hint to flag 7, which no hint here owns, so the test sets it by hand.
    use->condition.condition.reset(new T::RequiredHint(7));
    EXPECT_FALSE(use->OnUse("key", "lock"));
    f.game->GetDoneFlags()[7] = true;
    // The order matters: first the item, then the target. Swapped names do not match even with the
    // condition met.
    EXPECT_FALSE(use->OnUse("lock", "key"));
    EXPECT_TRUE(use->OnUse("key", "lock"));
    f.game->SetCurrentScene(nullptr);
    // The use above took the last count, so the hint is opened again; now only the missing current
    // scene can refuse the action.
    use->SetCount(1);
    EXPECT_FALSE(use->OnUse("key", "lock"));

    // Indices outside the array: only the hint's own flag; the condition fails.
    for (int index : {-1, 4096, 100000}) {
        const boost::shared_ptr<T::cClickHint> odd = f.AddHint<T::cClickHint>(index);
        odd->SetCount(0);
        EXPECT_TRUE(odd->IsDone()) << index;
        // A hint with such an index can be completed, yet a condition that requires it is never
        // met.
        EXPECT_FALSE(T::RequiredHint(index).Evaluate(f.game->GetDoneFlags())) << index;
    }
}

// A condition that counts its evaluations.
struct Counting : T::HintCondition {
    explicit Counting(bool v) : value(v) {}
    bool Evaluate(const bool*) override {
        ++calls;
        return value;
    }
    bool value;
    int calls = 0;
};

TEST(Hints, OrAndAndStopAtTheirLeftSide) {
    // One flag is enough, because the counting conditions do not read the array.
    bool done[1] = {false};
    struct Case {
        bool isOr;
        bool left;
        bool result;
        int rightCalls;
    } cases[] = {{true, true, true, 0}, {true, false, false, 1}, {false, false, false, 0}, {false, true, false, 1}};
    for (const Case& c : cases) {
        const boost::shared_ptr<Counting> left(new Counting(c.left));
        // The right side is always false, so a true Or can only come from the left. Or with a true
        // left and And with a false left must not call the right side at all.
        const boost::shared_ptr<Counting> right(new Counting(false));
        boost::shared_ptr<T::HintCondition> both;
        if (c.isOr)
            both.reset(new T::Or(left, right));
        else
            both.reset(new T::And(left, right));
        EXPECT_EQ(both->Evaluate(done), c.result);
        // Checked before the negation below, which evaluates the same pair a second time and would
        // raise the count.
        EXPECT_EQ(right->calls, c.rightCalls) << c.isOr << c.left;
        EXPECT_EQ(T::HintNeg(both).Evaluate(done), !c.result);
    }
}

TEST(Hints, ShowPicksTheRightObjectAndLeavesATrail) {
    TakeUseFixture f;
    const boost::shared_ptr<T::cPickHint> pick = f.AddHint<T::cPickHint>(1);
    pick->objectName = "key";
    boost::shared_ptr<Item> key = f.MakeItem("key");
    key->MoveTo(200.0f, 100.0f);
    // In the inventory it is not shown.
    ASSERT_TRUE(f.game->GetInventory()->AddItemDirect(key));
    EXPECT_FALSE(pick->Show());
    EXPECT_TRUE(f.Trails().empty());
    // Taking the item out is not enough: the test also puts back its state and position by hand.
    f.game->GetInventory()->RemoveItem(key->GetTableIndex());
    key->SetState(Item::kInScene);
    key->MoveTo(200.0f, 100.0f);
    EXPECT_TRUE(pick->Show());
    ASSERT_EQ(f.Trails().size(), 1u);

    // A use hint passes over an item in a slot and shows one lying loose.
    const boost::shared_ptr<T::cUseHint> use = f.AddHint<T::cUseHint>(2);
    use->itemName = "coin";
    use->targetName = "lock";
    boost::shared_ptr<Item> coin = f.MakeItem("coin");
    f.AddClip("tray");
    const boost::shared_ptr<ItemSlot> tray = ItemSlot::Create("tray", "_root", f.scene, f.game.get());
    // A copy of the pointer, so the coin stays at hand whatever the slot does with its argument.
    boost::shared_ptr<Item> held = coin;
    ASSERT_TRUE(tray->AddItem(held));
    EXPECT_FALSE(use->Show());
    tray->TakeItem();
    EXPECT_TRUE(use->Show());  // no target object: answered, nothing shown
    // Still only the key's trail: the hint answered true without drawing.
    EXPECT_EQ(f.Trails().size(), 1u);
    const boost::shared_ptr<ActiveObject> lock = f.AddObject("lock", 500, 300);
    EXPECT_TRUE(use->Show());
    // One trail from the key and two from this call.
    EXPECT_EQ(f.Trails().size(), 3u);  // the circle and the spiral
    // The coin is still loose, but an inactive target makes the hint refuse, unlike a target that
    // does not exist.
    lock->mSetActive(false);
    EXPECT_FALSE(use->Show());
}

TEST(Hints, ALocationHintSkipsKindThreeAndDoneSteps) {
    TakeUseFixture f;
    f.AddObject("exit", 900, 400);
    const boost::shared_ptr<T::cLocationHint> location = f.AddHint<T::cLocationHint>(0);
    location->objectName = "exit";
    location->kind = 3;
    // The hint looks for open steps in its target scene, here the same scene it lies in itself. It
    // shows only if it finds one that is neither done nor of kind 3.
    location->targetScene = f.scene;
    EXPECT_FALSE(location->Show());  // only itself, of kind 3
    const boost::shared_ptr<T::cClickHint> done = f.AddHint<T::cClickHint>(1);
    done->SetCount(0);
    EXPECT_FALSE(location->Show());
    // The first open step of another kind; with it the same call succeeds and leaves one trail at
    // the exit.
    f.AddHint<T::cClickHint>(2);
    EXPECT_TRUE(location->Show());
    EXPECT_EQ(f.Trails().size(), 1u);
    // A location hint without a scene applies anywhere.
    location->scene.reset();
    f.game->SetCurrentScene(nullptr);
    EXPECT_TRUE(location->Show());
}

// ---------------------------------------------------------------------------
// Hint display

TEST(HintDisplay, TheSpiralStartsBesideThePointAndEndsAfterItsParticle) {
    TakeUseFixture f;
    f.game->ShowHintSpiral("HINT_END", 300.0f, 200.0f);
    ASSERT_EQ(f.Trails().size(), 1u);
    const boost::shared_ptr<Clip> trail = f.Trails()[0];
    // The walk starts 10 to the left of the point: 300 - 10 = 290.
    EXPECT_FLOAT_EQ(trail->GetWorldTranslation().x, 290.0f);
    EXPECT_FLOAT_EQ(trail->GetWorldTranslation().y, 200.0f);
    // The particle lasts 1 s: its clip goes, the walker runs on alone for 2 pi s.
    f.Run(1.05f);
    EXPECT_TRUE(f.Trails().empty());

    // An endless particle shows the whole walk: the eight half circles wind on
    // until 2 pi s and stop there; the clip stays.
    f.game->ShowHintSpiral("HINT_LOOP", 300.0f, 200.0f);
    ASSERT_EQ(f.Trails().size(), 1u);
    const boost::shared_ptr<Clip> walked = f.Trails()[0];
    const float twoPi = 2.0f * 3.1415927f;
    // Stops 0.06 s before the walk's end. The next 0.04 s are still inside it, and the 0.04 s
    // after those pass the end by 0.02 s.
    f.Run(twoPi - 0.06f);
    const KelmVector2 nearEnd = walked->GetWorldTranslation();
    f.Run(0.04f);
    const KelmVector2 stillMoving = walked->GetWorldTranslation();
    // Proves that the walk lasts until close to 2 pi s; a shorter one would already stand still
    // here.
    EXPECT_GT(std::hypot(stillMoving.x - nearEnd.x, stillMoving.y - nearEnd.y), 4.0f);
    f.Run(0.04f);
    const KelmVector2 end = walked->GetWorldTranslation();
    f.Run(1.0f);
    EXPECT_FLOAT_EQ(walked->GetWorldTranslation().x, end.x);
    EXPECT_FLOAT_EQ(walked->GetWorldTranslation().y, end.y);
    // Each half circle ends a diameter from its start, to the right for 0
    // degrees and to the left for 180: +20 -40 +60 -80 +100 -100 +120 -120.
    EXPECT_NEAR(end.x, 290.0f - 40.0f, 0.5f);
    EXPECT_NEAR(end.y, 200.0f, 0.5f);
    f.Run(60.0f);
    EXPECT_EQ(f.Trails().size(), 1u);  // an endless particle stays

    // Without the resource or a sub-game scene: nothing at all.
    const size_t commands = f.game->GetCommandList().GetCommandCount();
    f.game->ShowHintSpiral("NOTHING", 1.0f, 1.0f);
    f.game->SetCurrentSubGame(boost::shared_ptr<T::sSubGame>());
    f.game->ShowHintSpiral("HINT_END", 1.0f, 1.0f);
    EXPECT_FALSE(f.game->ShowHintCircle("HINT_END", 1.0f, 1.0f, 35.0f, 100.0f, 3.0f, true, true));
    EXPECT_EQ(f.game->GetCommandList().GetCommandCount(), commands);
}

TEST(HintDisplay, TheCircleTurnsWithItsMotionOnlyWhenAsked) {
    TakeUseFixture f;
    // The two calls differ only in the seventh argument, which decides whether the clip turns
    // along with its motion.
    f.game->ShowHintCircle("HINT_LOOP", 100.0f, 100.0f, 50.0f, 100.0f, 1.0f, true, true);
    f.game->ShowHintCircle("HINT_LOOP", 100.0f, 100.0f, 50.0f, 100.0f, 1.0f, false, true);
    const std::vector<boost::shared_ptr<Clip>> trails = f.Trails();
    ASSERT_EQ(trails.size(), 2u);
    // The circle starts at its leftmost point: 100 - 50 = 50.
    EXPECT_FLOAT_EQ(trails[0]->GetWorldTranslation().x, 50.0f);
    f.Run(0.5f);
    // -(100 / 50) rad/s for half a second: -1 rad.
    EXPECT_NEAR(WrapAngle(trails[0]->GetRotation()), WrapAngle(-1.0f), 1e-3f);
    EXPECT_EQ(trails[1]->GetRotation(), 0.0f);
}

// ---------------------------------------------------------------------------
// Hidden-objects lists

TEST(HiddenObjectsLists, EntriesCountsAndPages) {
    TakeUseFixture f;
    const boost::shared_ptr<HiddenObjectsList> list = HiddenObjectsList::Create(f.game, "coins");
    // A list needs a game to register with; a null one gives no list.
    EXPECT_FALSE(HiddenObjectsList::Create(boost::shared_ptr<TakeUseGamesBase>(), "none"));
    // Two ids with the same text. Entries are joined by the text shown and not by the id, so three
    // COIN and one GOLD become one entry with a total of 4.
    f.SetText("COIN", L"Coin");
    f.SetText("GOLD", L"Coin");
    for (int i = 0; i < 3; ++i) list->AddObject("COIN", "COIN");
    list->AddObject("GOLD", "GOLD");  // the same text shares the entry
    ASSERT_EQ(list->GetEntries().size(), 1u);
    EXPECT_EQ(list->GetEntries()[0].total, 4);
    EXPECT_EQ(list->GetObjectCount(), 4);
    EXPECT_EQ(f.game->GetHiddenObjectsListCount(), 1u);

    // Widths: 10 per character; a count is measured as " 0/0".
    HiddenObjectsList::SetListFont(&f.font);
    // "Coin" is 40 wide and the count adds another 40, as the entry holds more than one object.
    EXPECT_EQ(list->GetPageWidth(0), 80);
    // A page that does not exist is reported as -1, not as 0.
    EXPECT_EQ(list->GetPageWidth(1), -1);
    // These ids have no text set, so they show as themselves. With "Coin" they make 100 entries,
    // which need a second page.
    for (int i = 0; i < 99; ++i) list->AddObject("ID" + std::to_string(i), "k");
    EXPECT_EQ(list->GetPageCount(), 2);
    // Four characters at 10 each; an entry with a single object has no count to measure.
    EXPECT_EQ(list->GetPageWidth(1), 40);  // "ID98"
    EXPECT_EQ(list->GetPageWidth(2), -1);
    HiddenObjectsList::SetListFont(nullptr);
    EXPECT_EQ(list->GetPageWidth(0), -1);  // no font: nothing measured
}

TEST(HiddenObjectsLists, ActivationFinishAndDestruction) {
    TakeUseFixture f;
    StatsWatch watch;
    boost::shared_ptr<HiddenObjectsList> list = HiddenObjectsList::Create(f.game, "coins");
    int completions = 0;
    list->SetCompletionCallback([&completions] { ++completions; });
    // Set by hand, so that the final finish can be seen to clear it.
    f.game->SetHasActiveHoList(true);
    // Takes the scene of the current sub-game, starts one timer and plays a sound.
    list->Activate();
    EXPECT_TRUE(list->IsActive());
    EXPECT_EQ(list->GetScene(), f.scene);
    EXPECT_EQ(f.game->GetTimers().size(), 1u);
    EXPECT_EQ(f.game->log.back(), "sound SND_COMMON_HO_FINISH");

    f.Run(0.5f);
    // Ends the round without completing the list: the timer goes and the callback stays silent,
    // but the list can be activated again.
    list->Finish(false);  // restartable
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(f.game->GetTimers().empty());
    list->Activate();
    // The second activation has a timer of its own, so the report says 1.5 and not the 2.0 of both
    // rounds together.
    f.Run(1.5f);
    list->Finish(true);
    EXPECT_EQ(completions, 1);
    // Each end reports its result with the time its timer counted.
    EXPECT_EQ(watch.reports, (std::vector<std::string>{"lost 0.5", "won 1.5"}));
    EXPECT_FALSE(f.game->HasActiveHoList());
    EXPECT_EQ(f.game->log.back(), "sound SND_COMMON_HO_START");
    // Finish(true) is final, so a later Activate has no effect.
    list->Activate();
    EXPECT_FALSE(list->IsActive());  // finished for good

    // A destroyed active list stops its timer without completing and leaves the registry.
    boost::shared_ptr<HiddenObjectsList> other = HiddenObjectsList::Create(f.game, "cups");
    other->Activate();
    f.game->log.clear();
    // This reset destroys the list, so the game's registry must not hold an owning pointer to it.
    other.reset();
    EXPECT_TRUE(f.game->GetTimers().empty());
    EXPECT_TRUE(f.game->log.empty());
    EXPECT_FALSE(f.game->FindHiddenObjectsList("cups"));
}

TEST(HiddenObjectsLists, DrawingCountsAndStrikes) {
    TakeUseFixture f;
    boost::shared_ptr<HiddenObjectsList> list = HiddenObjectsList::Create(f.game, "coins");
    f.SetText("COIN", L"Coin");
    f.SetText("CUP", L"Cup");
    list->AddObject("COIN", "COIN");
    list->AddObject("COIN", "COIN");
    list->AddObject("CUP", "CUP");
    list->Activate();
    // The font is shared by the whole class and belongs to this fixture, so it is taken back to
    // null before the test ends.
    HiddenObjectsList::SetListFont(&f.font);
    f.env.renderer->Clear();
    Graphics g;
    // Drops earlier calls, so that only those of the Render below are counted.
    f.font.calls.clear();
    KelmMatrix3 at;
    at.SetTranslationMatrix(100.0f, 50.0f);
    list->Render(&g, at);
    // Found over total appears only for an entry with more than one object; the single cup shows
    // its bare text.
    EXPECT_EQ(list->GetEntries()[0].displayText, L"Coin 0/2");
    EXPECT_EQ(list->GetEntries()[1].displayText, L"Cup");
    // Every row starts at the box's left margin, where its strike starts too.
    ASSERT_EQ(f.font.calls.size(), 2u);
    // The list is drawn at x = 100 and its left margin is 16.
    for (const FakeFont::DrawCall& call : f.font.calls) EXPECT_FLOAT_EQ(call.x, 116.0f);
    // Succeeds once per object: the only cup is used up by the first call, while one coin of two
    // leaves the entry open.
    EXPECT_TRUE(list->MarkFound("CUP"));
    EXPECT_FALSE(list->MarkFound("CUP"));
    EXPECT_TRUE(list->MarkFound("COIN"));
    list->Render(&g, KelmMatrix3());
    EXPECT_EQ(list->GetEntries()[0].displayText, L"Coin 1/2");
    HiddenObjectsList::SetListFont(nullptr);
    list->Render(&g, KelmMatrix3());  // no font: the box only, no crash
}

// ---------------------------------------------------------------------------
// Mini-game pointer

struct PointerFixture : TakeUseFixture {
    // Sets up a pointer resting at (50, 60) and a target with a hint text, a cursor and a click
    // handler of its own, so that the tests can see what the pointer replaces and what it gives
    // back.
    PointerFixture() {
        pointerClip = AddClip("arrow");
        pointerClip->SetPosition(50.0f, 60.0f);
        target = AddObject("entrance", 100, 100);
        pointerObject = AddObject("arrowHit", 50, 60);
        target->SetClickHintTextId("ENTRANCE");
        target->GetWidget()->SetHoverCursor(7);
        target->SetClickHandler([this](ActiveObject&) { ++targetClicks; });
        pointer.SetOwner(game);
        pointer.SetImageName("_root.arrow");
        pointer.SetScene(scene);
        pointer.SetPointerClip(pointerClip);
        pointer.SetPointerObject(pointerObject);
        pointer.SetTargetObject(target);
    }
    ~PointerFixture() {
        // These two are shared by all pointers. Left set, they would carry over into the next
        // test.
        MinigamePointer::sHintTextId.clear();
        MinigamePointer::sHoverCursor = -1;
    }
    boost::shared_ptr<Clip> pointerClip;
    boost::shared_ptr<ActiveObject> target;
    boost::shared_ptr<ActiveObject> pointerObject;
    MinigamePointer pointer;
    int targetClicks = 0;
};

TEST(MinigamePointer, SlidesInBobsAndGivesTheTargetBackWhatItHad) {
    PointerFixture f;
    MinigamePointer::sHintTextId = "GO_PLAY";
    MinigamePointer::sHoverCursor = 3;
    f.pointer.mMinigamePointerEnable(true);
    EXPECT_EQ(f.game->log.back(), "sound SND_COMMON_MINIGAME_PTR");
    // The clip starts its slide 100 below its resting place: 60 + 100.
    EXPECT_EQ(f.pointerClip->GetTranslation().y, 160.0f);
    EXPECT_EQ(f.target->GetClickHintTextId(), "GO_PLAY");
    EXPECT_EQ(f.target->GetWidget()->GetHoverCursor(), 3);
    EXPECT_TRUE(f.pointer.GetSlideCommand());
    // The click goes to the pointer's own object, yet the target's handler runs.
    f.pointerObject->OnClick();
    EXPECT_EQ(f.targetClicks, 1);  // the pointer does what the target does

    // A second switch-on restarts the slide but keeps what was saved first.
    f.Run(0.1f);
    // The clip is at 160 - 40 = 120 now. The new slide starts 100 below that, at 220, and comes
    // back to 120, not to the original 60.
    f.pointer.mMinigamePointerEnable(true);
    f.Run(0.3f);
    // The first slide was cut after 40 of its 100: the clip ends 60 lower.
    EXPECT_NEAR(f.pointerClip->GetTranslation().y, 120.0f, 1e-3f);
    EXPECT_FALSE(f.pointer.GetSlideCommand());
    f.pointer.mMinigamePointerEnable(false);
    // The second switch-on found GO_PLAY and cursor 3 already in place. Had it saved those, the
    // target's own values would be lost here.
    EXPECT_EQ(f.target->GetClickHintTextId(), "ENTRANCE");
    EXPECT_EQ(f.target->GetWidget()->GetHoverCursor(), 7);
    EXPECT_FALSE(f.pointerObject->IsActive());
}

TEST(MinigamePointer, SwitchingOffSetsTheSavedTextAndCursorEvenWhenNoneWasSaved) {
    PointerFixture f;
    f.pointer.mMinigamePointerEnable(false);  // never switched on: the empty text and cursor 0
    // The fixture had given the target ENTRANCE and cursor 7. Switching off writes the saved
    // values without asking whether anything was saved, so both are overwritten.
    EXPECT_EQ(f.target->GetClickHintTextId(), "");
    EXPECT_EQ(f.target->GetWidget()->GetHoverCursor(), 0);

    // Without a class-wide text the switch-on leaves the target's own and saves
    // none; the switch-off sets the (empty) saved one. The cursor is saved always.
    f.target->SetClickHintTextId("ENTRANCE");
    f.target->GetWidget()->SetHoverCursor(7);
    f.pointer.mMinigamePointerEnable(true);
    EXPECT_EQ(f.target->GetClickHintTextId(), "ENTRANCE");
    // The class-wide cursor is applied even at its unset value of -1, unlike the text, which is
    // skipped when empty.
    EXPECT_EQ(f.target->GetWidget()->GetHoverCursor(), -1);
    f.pointer.mMinigamePointerEnable(false);
    EXPECT_EQ(f.target->GetClickHintTextId(), "");
    EXPECT_EQ(f.target->GetWidget()->GetHoverCursor(), 7);
}

TEST(MinigamePointer, SlideEndsWhereItStartedWithoutTargetAndAfterItsEnd) {
    PointerFixture f;
    f.pointer.mMinigamePointerEnable(true);
    f.Run(0.3f);
    // A slide that is not interrupted covers its full 100, from 160 back to 60.
    EXPECT_NEAR(f.pointerClip->GetTranslation().y, 60.0f, 1e-3f);  // back where it was
    EXPECT_FALSE(f.pointer.GetSlideCommand());

    // Without a target the pointer's own callback handles clicks.
    int own = 0;
    // Switched off first, so the old target gets its text and cursor back before it is taken away.
    f.pointer.mMinigamePointerEnable(false);
    f.pointer.SetTargetObject(boost::shared_ptr<ActiveObject>());
    f.pointer.SetClickCallback([&own](ActiveObject&) { ++own; });
    f.pointer.mMinigamePointerEnable(true);
    f.pointerObject->OnClick();
    EXPECT_EQ(own, 1);

    // A pointer gone before its slide ends is not touched by the slide's end.
    {
        MinigamePointer shortLived;
        shortLived.SetOwner(f.game);
        shortLived.SetPointerClip(f.pointerClip);
        // Starts a slide on the shared clip, then the pointer is destroyed with the slide still
        // under way.
        shortLived.mMinigamePointerEnable(true);
    }
    // Long enough for that slide to finish without its pointer. Nothing is compared here; the
    // check is that the run gets through.
    f.Run(0.5f);

    // Without an owner nothing happens at all.
    MinigamePointer orphan;
    orphan.SetTargetObject(f.target);
    orphan.mMinigamePointerEnable(false);
    // With an owner, switching off a pointer that was never on would have set cursor 0, as in the
    // test above. Here the target keeps its 7.
    EXPECT_EQ(f.target->GetWidget()->GetHoverCursor(), 7);
}

}  // namespace
}  // namespace Kelm
