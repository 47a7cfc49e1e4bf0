// Items, their conditions, the inventory strip and item slots: where an item
// is and what moving it between scene, strip, cursor and slot plays and sets.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/adventure/Inventory.h"
#include "engine/adventure/Item.h"
#include "engine/adventure/ItemCondition.h"
#include "engine/adventure/ItemSlot.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/scene/Transform.h"
#include "engine/widgets/ButtonEx.h"
#include "tests/engine/adventure/GameTestSupport.h"

namespace Kelm {
namespace {

using namespace test;

// Records each switch of the custom cursor and still passes it to the base class, so the manager's
// own state stays right.
class CursorLog : public ICursorManager {
public:
    void SetCustomCursors(bool allowed) override {
        ICursorManager::SetCustomCursors(allowed);
        calls.push_back(allowed);
    }
    std::vector<bool> calls;
};

struct ItemFixture : GameFixture {
    // Both managers go into the system before a test creates its first item: items report cursor
    // switches to the one and convert GUI positions with the other.
    ItemFixture() : cursors(new CursorLog) {
        env.scoped.system.mCursorManager = cursors;
        env.scoped.system.mZoomManager = env.zoom;
    }
    // Slots are released before the items they may hold, and both while the base fixture's game
    // and scene still exist.
    ~ItemFixture() {
        slots.clear();
        items.clear();
    }
    // Picture ids are built from the name, so "key" uses key_lay, key_icon and key_tex. The list
    // below holds a second reference to each item: resetting a test's own pointer alone does not
    // destroy it.
    boost::shared_ptr<Item> AddItem(const std::string& name, const std::string& pick = "pick",
                                    const std::string& drop = "drop") {
        // The clip is added only once, which lets a test create several items of one name, as the
        // stacking tests do.
        if (!scene->GetObject("_root." + name)) AddClip(name);
        boost::shared_ptr<Item> item =
            Item::Create(name.c_str(), "_root", scene, name + "_lay", name + "_icon", name + "_tex", pick, drop);
        // The owner is the game whose log receives the pick and drop sounds.
        item->SetOwner(game.get());
        items.push_back(item);
        return item;
    }
    boost::shared_ptr<ItemSlot> AddSlot(const std::string& name) {
        if (!scene->GetObject("_root." + name)) AddClip(name);
        boost::shared_ptr<ItemSlot> slot = ItemSlot::Create(name.c_str(), "_root", scene, game.get());
        slots.push_back(slot);
        return slot;
    }

    boost::shared_ptr<CursorLog> cursors;
    std::vector<boost::shared_ptr<Item>> items;
    std::vector<boost::shared_ptr<ItemSlot>> slots;
};

// ---------------------------------------------------------------------------
// Items

TEST(Items, StateChangesPlayTheirSoundsAndSwitchTheCustomCursorOnlyAcrossTheCursor) {
    // The steps run in order on one item, each starting from the state the last one left. Going
    // onto the cursor plays the pick sound and turns the custom cursor off; leaving it for strip
    // or slot plays the drop sound and turns it on again. From slot to scene the cursor is not
    // involved, so nothing happens.
    struct Step {
        int to;
        const char* sound;  // null: none
        int cursorCall;     // -1 none, 0 off, 1 on
        bool drawnByContainer;
    } steps[] = {
        {Item::kOnCursor, "sound pick", 0, false},
        {Item::kOnCursor, nullptr, -1, false},  // 2 to 2 stays silent
        {Item::kInInventory, "sound drop", 1, true},
        {Item::kOnCursor, "sound pick", 0, false},
        {Item::kInSlot, "sound drop", 1, true},
        {Item::kInScene, nullptr, -1, false},
    };
    ItemFixture f;
    boost::shared_ptr<Item> key = f.AddItem("key");
    EXPECT_EQ(key->GetState(), Item::kInScene);
    for (const Step& s : steps) {
        // Both logs are emptied so that each step is compared with its own calls alone.
        f.game->log.clear();
        f.cursors->calls.clear();
        key->SetState(s.to);
        EXPECT_EQ(key->GetState(), s.to);
        EXPECT_EQ(f.game->log, s.sound ? std::vector<std::string>{s.sound} : std::vector<std::string>()) << s.to;
        EXPECT_EQ(f.cursors->calls, s.cursorCall < 0 ? std::vector<bool>() : std::vector<bool>{s.cursorCall == 1})
            << s.to;
        EXPECT_EQ(key->IsDrawnByContainer(), s.drawnByContainer) << s.to;
    }

    // Without sound ids or an owner nothing is played; destroying a held item
    // gives the custom cursor back.
    boost::shared_ptr<Item> quiet = f.AddItem("quiet", "", "");
    quiet->SetState(Item::kOnCursor);
    EXPECT_EQ(f.game->log, std::vector<std::string>());
    // Drops the switch made by picking up the quiet item, leaving only what destruction adds.
    f.cursors->calls.clear();
    key.reset();
    quiet.reset();
    // The fixture's references must go too; only then are the two items destroyed.
    f.items.clear();
    EXPECT_EQ(f.cursors->calls, (std::vector<bool>{true, true}));
}

// Moving an item carries both of its effects along, and drawing it places them again with the two
// scale factors multiplied: 2 times 3 gives 6 on both axes.
TEST(Items, EffectsFollowTheItemAndTakeBothScales) {
    ItemFixture f;
    const boost::shared_ptr<Item> ring = f.AddItem("ring");
    const boost::shared_ptr<PFX::pfxParticleSystem> back(new PFX::pfxParticleSystem);
    const boost::shared_ptr<PFX::pfxParticleSystem> front(new PFX::pfxParticleSystem);
    ring->SetBackEffect(back);
    ring->SetFrontEffect(front);
    ring->MoveWithEffects(40.0f, 30.0f);
    EXPECT_EQ(ring->GetTransform()->GetTranslation().x, 40.0f);
    for (const auto& effect : {back, front}) {
        EXPECT_EQ(effect->GetLocation().GetTranslation().x, 40.0f);
        EXPECT_EQ(effect->GetLocation().GetTranslation().y, 30.0f);
    }
    // Drawn in the scene, the effects stand where the picture is, scaled by both factors.
    ring->SetScales(2.0f, 3.0f);
    Graphics g;
    // The new scales are checked only after drawing, since that is the step that writes the
    // picture's placement into the effects.
    ring->DrawObject(&g);
    for (const auto& effect : {back, front}) {
        EXPECT_FLOAT_EQ(effect->GetLocation().m00, 6.0f);
        EXPECT_FLOAT_EQ(effect->GetLocation().m11, 6.0f);
        EXPECT_EQ(effect->GetLocation().GetTranslation().x, 40.0f);
    }
}

// Whether clicks are tested against a mask is decided anew with each state: the scene picture uses
// one, while a slot or the strip does so only if a mask id was set for that state.
TEST(Items, HitMaskFollowsTheState) {
    ItemFixture f;
    f.env.AddImage("mask_lay", 8, 8);
    f.env.AddImage("mask_tex", 8, 8);
    f.env.AddImage("key_tex", 8, 8);
    const boost::shared_ptr<Item> key = f.AddItem("key");
    key->CreateWidget(false);
    EXPECT_TRUE(key->GetUseHitMask());  // lying in the scene

    key->SetState(Item::kInSlot);  // no state-3 mask id: off
    EXPECT_FALSE(key->GetUseHitMask());
    key->SetHitMaskId(Item::kInSlot, "mask_tex");
    // Setting the same state again is not idle here: it makes the item look up the mask id given
    // just before.
    key->SetState(Item::kInSlot);
    EXPECT_TRUE(key->GetUseHitMask());
    EXPECT_EQ(key->GetWidget()->GetHitMaskImage(), "mask_tex");
    key->SetState(Item::kInInventory);
    EXPECT_FALSE(key->GetUseHitMask());
}

// Scene positions are logical and those in the strip or a GUI slot are screen positions. Entering
// a GUI state from the scene converts once, 10 + 100 = 110; a second conversion between two GUI
// states would give 210.
TEST(Items, GuiStatesConvertPositionsOnceAndStateFourKeepsThem) {
    ItemFixture f;
    f.env.zoom->offsetX = 100.0f;  // screen = logical + (100, 0)
    const boost::shared_ptr<Item> key = f.AddItem("key");
    key->MoveTo(10.0f, 20.0f);
    key->SetState(Item::kInInventory);
    EXPECT_EQ(key->GetTransform()->GetTranslation().x, 110.0f);
    key->SetState(Item::kInSlotGui);  // 1 to 4: both GUI, nothing converted
    EXPECT_EQ(key->GetTransform()->GetTranslation().x, 110.0f);

    // The loader's form: the picture of state 4 without converting.
    const boost::shared_ptr<Item> loaded = f.AddItem("loaded");
    loaded->MoveTo(5.0f, 5.0f);
    // With false the position stays at 5 and does not become 105, as suits a position that is
    // already in screen units. The result tells whether the picture is drawn filtered.
    EXPECT_TRUE(loaded->ApplyStateImage(Item::kInSlotGui, false));
    EXPECT_EQ(loaded->GetTransform()->GetTranslation().x, 5.0f);
    EXPECT_FALSE(loaded->ApplyStateImage(Item::kInInventory, false));  // unfiltered in the strip
    EXPECT_TRUE(loaded->ApplyStateImage(9, false));
    EXPECT_FALSE(loaded->GetCurrentPicture());  // an unknown state has no picture
}

TEST(Items, HoverShowsTheContextTextAndAnInactiveItemIgnoresIt) {
    ItemFixture f;
    // The context text is shown through the game's popup, so the test needs one in place to read
    // the id back.
    f.game->SetHintPopup(boost::shared_ptr<HintPopup>(new HintPopup));
    const boost::shared_ptr<Inventory> strip = Inventory::Create();
    boost::shared_ptr<Item> key = f.AddItem("key");
    key->SetHoverTextId("KEY_CONTEXT");
    // The item has to lie in the strip, because the hover sound expected below belongs to the
    // strip.
    strip->AddItemDirect(key);
    // Drops whatever adding the item logged, so that the log shows hover sounds only.
    f.game->log.clear();

    // Inactive, the item must ignore the mouse completely: no hover flag, no sound and no text.
    key->mSetActive(false);
    key->OnMouseEnter();
    EXPECT_FALSE(key->IsHovered());
    EXPECT_TRUE(f.game->log.empty());  // not even the strip's hover sound
    EXPECT_NE(f.game->GetHintPopup()->GetTextId(), "KEY_CONTEXT");

    key->mSetActive(true);
    key->OnMouseEnter();
    EXPECT_TRUE(key->IsHovered());
    EXPECT_EQ(f.game->log, std::vector<std::string>{"sound SND_COMMON_GUI_OVER"});
    EXPECT_EQ(f.game->GetHintPopup()->GetTextId(), "KEY_CONTEXT");
    key->OnMouseLeave();
    EXPECT_FALSE(key->IsHovered());
}

// ---------------------------------------------------------------------------
// Conditions

TEST(ItemConditions, MatchNameOrTypeExactly) {
    // Both conditions compare the whole string and heed case, so neither "Key" nor the prefix "ke"
    // matches "key". Each looks at its own field only: "tool" matches by type and not by name.
    ItemFixture f;
    const boost::shared_ptr<Item> key = f.AddItem("key");
    key->SetType("tool");
    struct Case {
        const char* value;
        bool byName;
        bool byType;
    } cases[] = {{"key", true, false}, {"Key", false, false}, {"ke", false, false},
                 {"tool", false, true}, {"", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ItemNameCondition(c.value).Test(key), c.byName) << c.value;
        EXPECT_EQ(ItemTypeCondition(c.value).Test(key), c.byType) << c.value;
    }
    // An empty value matches only an empty type; an empty item nothing.
    key->SetType("");
    EXPECT_TRUE(ItemTypeCondition("").Test(key));
    EXPECT_FALSE(ItemTypeCondition("").Test(boost::shared_ptr<Item>()));
    EXPECT_FALSE(ItemNameCondition("key").Test(boost::shared_ptr<Item>()));
}

// ---------------------------------------------------------------------------
// Inventory

TEST(Inventory, ADropLandsInTheCellUnderItOrInTheItemsOwnCell) {
    // Cells are 60 wide and 48 high, twelve in a row, so the strip covers 720 by 48. An offset of
    // 719 falls into cell 719 / 60 = 11 and 130 into cell 2. Offsets of 720 across, 48 down or -1
    // lie just outside, and the item goes to its own cell, here the first free one, 0.
    struct Case {
        float dx, dy;
        int cell;
    } cases[] = {{719, 47, 11}, {0, 0, 0}, {130, 10, 2}, {720, 10, 0}, {100, 48, 0}, {-1, 10, 0}};
    for (const Case& c : cases) {
        ItemFixture f;
        const boost::shared_ptr<Inventory> strip = Inventory::Create();
        KelmMatrix3 at;
        // The strip is moved off the origin so that the drop point has to be taken relative to it.
        at.SetTranslationMatrix(50.0f, 700.0f);
        strip->SetWorldTransform(at);
        boost::shared_ptr<Item> coin = f.AddItem("coin");
        coin->MoveTo(50.0f + c.dx, 700.0f + c.dy);
        EXPECT_TRUE(strip->AddItem(coin)) << c.dx << "," << c.dy;
        // A dropped item first waits in the floating list, with its cell already chosen and named
        // after it.
        ASSERT_EQ(strip->GetFloating().size(), 1u);
        EXPECT_EQ(strip->GetFloating()[0].cell, c.cell) << c.dx << "," << c.dy;
        EXPECT_EQ(strip->GetCell(c.cell).name, "coin");
        EXPECT_EQ(coin->GetState(), Item::kInInventory);
        // While floating it takes no part in mouse handling.
        EXPECT_FALSE(coin->IsInteractive());
        // A floating item is held but not handed out.
        EXPECT_TRUE(strip->HasItem(coin->GetTableIndex()));
        EXPECT_FALSE(strip->TakeItem(coin->GetTableIndex()));
        EXPECT_FALSE(strip->AddItem(coin));  // already in the strip
    }
}

TEST(Inventory, StacksReservedCellsAndFreeing) {
    ItemFixture f;
    const boost::shared_ptr<Inventory> strip = Inventory::Create();
    // Items of one name share a cell. The first one in stays on top and active, and later ones go
    // beneath it.
    boost::shared_ptr<Item> first = f.AddItem("coin");
    boost::shared_ptr<Item> second = f.AddItem("coin");
    boost::shared_ptr<Item> cup = f.AddItem("cup");
    ASSERT_TRUE(strip->AddItemDirect(first));
    ASSERT_TRUE(strip->AddItemDirect(second));
    ASSERT_TRUE(strip->AddItemDirect(cup));
    EXPECT_EQ(strip->GetCell(0).items.size(), 2u);
    EXPECT_EQ(strip->GetCell(1).name, "cup");
    EXPECT_TRUE(first->IsActive());
    EXPECT_FALSE(second->IsActive());  // covered
    // The cast is needed to compare addresses: the item refers to its holder by the container
    // base, whose address may differ from that of the whole object.
    EXPECT_EQ(first->GetContainer().lock().get(), static_cast<ItemContainer*>(strip.get()));
    // Items are centred in their cells: 0 x 60 + 30 = 30 for cell 0, 1 x 60 + 30 = 90 for cell 1,
    // and 48 / 2 = 24 down.
    EXPECT_EQ(first->GetTransform()->GetTranslation().x, 30.0f);
    EXPECT_EQ(cup->GetTransform()->GetTranslation().x, 90.0f);
    EXPECT_EQ(cup->GetTransform()->GetTranslation().y, 24.0f);

    // Activation reaches the covered item too.
    strip->mSetActive(false);
    strip->mSetActive(true);
    EXPECT_TRUE(second->IsActive());
    strip->mSetActive(false);
    boost::shared_ptr<Item> refused = f.AddItem("refused");
    // An inactive strip neither takes items in nor hands them out.
    EXPECT_FALSE(strip->AddItemDirect(refused));
    EXPECT_FALSE(strip->TakeItem(first->GetTableIndex()));
    strip->mSetActive(true);

    // Taking the top item hands it out and uncovers the next one.
    second->MoveTo(0.0f, 0.0f);
    // Taking is the player's way out: it sets the cursor state and clears the holder, whereas
    // removing below leaves the state alone.
    EXPECT_EQ(strip->TakeItem(first->GetTableIndex()), first);
    EXPECT_EQ(first->GetState(), Item::kOnCursor);
    EXPECT_TRUE(first->GetContainer().expired());
    EXPECT_EQ(second->GetTransform()->GetTranslation().x, 30.0f);
    // Removing the last one frees the cell; removing keeps the state.
    EXPECT_TRUE(strip->RemoveItem(second->GetTableIndex()));
    EXPECT_EQ(second->GetState(), Item::kInInventory);
    EXPECT_EQ(strip->GetCell(0).name, "");
    EXPECT_FALSE(strip->RemoveItem(second->GetTableIndex()));

    // A cell reserved for a floating item is not given to another name.
    boost::shared_ptr<Item> ring = f.AddItem("ring");
    ring->MoveTo(5.0f, 5.0f);  // over cell 0
    ASSERT_TRUE(strip->AddItem(ring));
    EXPECT_EQ(strip->GetFloating()[0].cell, 0);
    boost::shared_ptr<Item> gem = f.AddItem("gem");
    ASSERT_TRUE(strip->AddItemDirect(gem));
    // Cell 0 is reserved by the floating ring and cell 1 holds the cup, so the gem gets 2.
    EXPECT_EQ(strip->FindItemCell(gem->GetTableIndex()), 2);

    // Clear lets go of every item but keeps the names.
    strip->Clear();
    EXPECT_TRUE(cup->GetContainer().expired());
    EXPECT_TRUE(ring->GetContainer().expired());
    EXPECT_EQ(strip->GetCell(1).name, "cup");
    EXPECT_FALSE(strip->HasItem(cup->GetTableIndex()));
}

// The item under the top of a stack is covered and inactive; whichever way the
// top leaves (taken onto the cursor or removed), the new top is made active
// again, the strip's own activation untouched in between.
TEST(Inventory, TheNewTopOfAStackIsActiveOnceTheItemAboveLeaves) {
    // Both ways out are tried on a fresh strip, since each must activate the next item by itself.
    for (const bool take : {true, false}) {
        ItemFixture f;
        const boost::shared_ptr<Inventory> strip = Inventory::Create();
        boost::shared_ptr<Item> first = f.AddItem("coin");
        boost::shared_ptr<Item> second = f.AddItem("coin");
        boost::shared_ptr<Item> third = f.AddItem("coin");
        // Added in this order, the first coin is on top and the other two are covered.
        for (auto* item : {&first, &second, &third}) ASSERT_TRUE(strip->AddItemDirect(*item));
        ASSERT_FALSE(second->IsActive());
        ASSERT_FALSE(third->IsActive());
        if (take)
            EXPECT_EQ(strip->TakeItem(first->GetTableIndex()), first);
        else
            EXPECT_TRUE(strip->RemoveItem(first->GetTableIndex()));
        EXPECT_TRUE(second->IsActive()) << (take ? "taken" : "removed");
        EXPECT_FALSE(third->IsActive()) << (take ? "taken" : "removed");  // still covered
        // A covered item that leaves uncovers nothing.
        EXPECT_TRUE(strip->RemoveItem(third->GetTableIndex()));
        // The first and third coins are gone, which leaves the second alone in the cell.
        EXPECT_EQ(strip->GetCell(0).items.size(), 1u);
    }
}

// A drop onto a cell that holds items of another name goes to the item's own
// cell (its name's, else the first free one); onto a cell of its own name, or
// one only reserved for another name with nothing in it, it stays there.
TEST(Inventory, ADropOntoACellHeldByAnotherNameGoesToTheItemsOwnCell) {
    // The coin is dropped over cell 0 each time. With a cup there it goes to the first free cell,
    // 1; with cup, pen and coin filling cells 0 to 2 it joins the coin in 2. A mere reservation
    // does not turn it away, and the cell then takes the coin's name.
    struct Case {
        const char* what;
        std::vector<std::string> before;  // put in from cell 0 on; "~name" dropped as floating onto cell 0
        int cell;
    } cases[] = {
        {"another name's stack", {"cup"}, 1},
        {"another name's stack, own name further on", {"cup", "pen", "coin"}, 2},
        {"its own name's stack", {"coin"}, 0},
        {"reserved by a floating item, no stack", {"~cup"}, 0},
        {"a free cell", {}, 0},
    };
    for (const Case& c : cases) {
        ItemFixture f;
        const boost::shared_ptr<Inventory> strip = Inventory::Create();
        for (const std::string& name : c.before) {
            // The leading "~" is only a mark for this table and is cut off before the item is
            // named.
            boost::shared_ptr<Item> item = f.AddItem(name[0] == '~' ? name.substr(1) : name);
            if (name[0] == '~') {
                item->MoveTo(5.0f, 5.0f);
                ASSERT_TRUE(strip->AddItem(item));
            } else {
                ASSERT_TRUE(strip->AddItemDirect(item));
            }
        }
        boost::shared_ptr<Item> coin = f.AddItem("coin");
        coin->MoveTo(10.0f, 10.0f);  // over cell 0
        ASSERT_TRUE(strip->AddItem(coin)) << c.what;
        // The newest drop is at the end of the list; in the "~cup" case the cup's entry stands
        // before it.
        const Inventory::sFloating& dropped = strip->GetFloating().back();
        EXPECT_EQ(dropped.item, coin) << c.what;
        EXPECT_EQ(dropped.cell, c.cell) << c.what;
        EXPECT_EQ(strip->GetCell(c.cell).name, "coin") << c.what;
    }
}

// The strip has 12 cells, so names 0 to 11 get one each. Numbers 12 and 13 are still accepted and
// join number 11 in the last cell, which then holds three items of different names.
TEST(Inventory, TwelveNamesFillTheStripAndTheRestShareTheLastCell) {
    ItemFixture f;
    const boost::shared_ptr<Inventory> strip = Inventory::Create();
    for (int i = 0; i < 14; ++i) {
        boost::shared_ptr<Item> item = f.AddItem("thing" + std::to_string(i));
        ASSERT_TRUE(strip->AddItemDirect(item));
        EXPECT_EQ(strip->FindItemCell(item->GetTableIndex()), i < 12 ? i : 11) << i;
    }
    EXPECT_EQ(strip->GetCell(11).items.size(), 3u);
}

// ---------------------------------------------------------------------------
// Slots

struct SlotLog {
    // Both handlers write to this one list, so a test can check their order as well as their
    // calls. They keep a pointer to this object, which must therefore live for as long as the slot
    // may call them.
    void Bind(ItemSlot& slot) {
        slot.SetDoneHandler([this](ItemSlot&, boost::shared_ptr<Item>& item, bool on) {
            calls.push_back("done " + item->GetName() + (on ? " on" : " off"));
        });
        slot.SetChangeHandler([this](ItemSlot&, boost::shared_ptr<Item>& item, bool on) {
            calls.push_back("change " + item->GetName() + (on ? " on" : " off"));
        });
    }
    std::vector<std::string> calls;
};

// The result of adding tells whether the item was the right one, not whether it was accepted. A
// wrong item is kept with false, and a refusal returns false too; only the caller's pointer,
// emptied or not, tells the two apart.
TEST(ItemSlots, ARightItemIsDoneAndAWrongOneIsKeptWithFalse) {
    ItemFixture f;
    const boost::shared_ptr<ItemSlot> lock = f.AddSlot("lock");
    lock->SetDoneCondition(boost::shared_ptr<ItemCondition>(new ItemNameCondition("key")));
    SlotLog log;
    log.Bind(*lock);

    boost::shared_ptr<Item> coin = f.AddItem("coin");
    // A second pointer is passed in because the slot empties the one it is given; coin stays valid
    // for the checks.
    boost::shared_ptr<Item> held = coin;
    EXPECT_FALSE(lock->AddItem(held));
    EXPECT_FALSE(held);  // taken anyway
    EXPECT_EQ(lock->GetItem(), coin);
    EXPECT_EQ(coin->GetState(), Item::kInSlot);
    EXPECT_EQ(log.calls, std::vector<std::string>{"change coin on"});
    // Taking a wrong item back calls only the change handler.
    log.calls.clear();
    // The coin never made the slot done, so there is no "done off" to report.
    EXPECT_EQ(lock->TakeItem(), coin);
    EXPECT_EQ(coin->GetState(), Item::kOnCursor);
    EXPECT_EQ(log.calls, std::vector<std::string>{"change coin off"});

    // Through Use: 1 for the right item, 2 otherwise.
    lock->TakeItem();
    boost::shared_ptr<Item> key = f.AddItem("key");
    held = key;
    EXPECT_EQ(lock->Use(held), kUseDone);
    EXPECT_TRUE(lock->IsDone());
    // A full slot without swap refuses, leaving the caller's item.
    held = coin;
    EXPECT_EQ(lock->Use(held), kUseRefused);
    EXPECT_EQ(held, coin);

    // A slot without a done condition is done for every item.
    const boost::shared_ptr<ItemSlot> tray = f.AddSlot("tray");
    SlotLog trayLog;
    trayLog.Bind(*tray);
    held = coin;
    EXPECT_TRUE(tray->AddItem(held));
    // The done handler runs before the change handler.
    EXPECT_EQ(trayLog.calls, (std::vector<std::string>{"done coin on", "change coin on"}));
}

// With swap on, a full slot takes the new item and returns the old one through the same pointer,
// in the cursor state, so the player goes on holding something.
TEST(ItemSlots, SwapHandsThePreviousItemBackAndReportsItsLeavingFirst) {
    ItemFixture f;
    const boost::shared_ptr<ItemSlot> shelf = f.AddSlot("shelf");
    shelf->SetSwap(true);
    SlotLog log;
    log.Bind(*shelf);
    boost::shared_ptr<Item> a = f.AddItem("a");
    boost::shared_ptr<Item> b = f.AddItem("b");
    boost::shared_ptr<Item> held = a;
    ASSERT_TRUE(shelf->AddItem(held));
    // Forgets the calls from putting the first item in; only those of the exchange count.
    log.calls.clear();
    held = b;
    EXPECT_TRUE(shelf->AddItem(held));
    EXPECT_EQ(held, a);
    EXPECT_EQ(a->GetState(), Item::kOnCursor);
    EXPECT_EQ(b->GetState(), Item::kInSlot);
    // The old item is reported out completely before the new one comes in. It gets a "done off" as
    // well, since a slot without a condition was done with it.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"done a off", "change a off", "done b on", "change b on"}));
}

// Each case sets up one obstacle, tries the same key and removes the obstacle again. A refused
// item must keep its pointer, its state and its place, and the slot must stay empty.
TEST(ItemSlots, RefusalsLeaveEverythingAsItWas) {
    ItemFixture f;
    const boost::shared_ptr<Inventory> strip = Inventory::Create();
    const boost::shared_ptr<ItemSlot> lock = f.AddSlot("lock");
    boost::shared_ptr<Item> key = f.AddItem("key");
    boost::shared_ptr<Item> inStrip = f.AddItem("coin");
    strip->AddItemDirect(inStrip);
    // Made once out here: GCC's -Wmaybe-uninitialized misreads the copy of a
    // filter built inside the case's lambda.
    const ItemSlot::AcceptFilter refuseAll = [](const boost::shared_ptr<Item>&) { return false; };

    struct Case {
        const char* what;
        boost::function<void()> arrange;
        boost::function<void()> undo;
    } cases[] = {
        {"locked", [&] { lock->mLockSlot(true); }, [&] { lock->mLockSlot(false); }},
        {"inactive", [&] { lock->mSetActive(false); }, [&] { lock->mSetActive(true); }},
        {"filter", [&] { lock->SetAcceptFilter(refuseAll); },
         [&] { lock->SetAcceptFilter(ItemSlot::AcceptFilter()); }},
        {"condition",
         [&] { lock->SetAcceptCondition(boost::shared_ptr<ItemCondition>(new ItemTypeCondition("tool"))); },
         [&] { lock->SetAcceptCondition(boost::shared_ptr<ItemCondition>()); }},
    };
    for (Case& c : cases) {
        c.arrange();
        boost::shared_ptr<Item> held = key;
        EXPECT_FALSE(lock->AddItem(held)) << c.what;
        EXPECT_EQ(held, key) << c.what;
        EXPECT_FALSE(lock->GetItem()) << c.what;
        EXPECT_EQ(key->GetState(), Item::kInScene) << c.what;
        // Without this the next case could pass because of the obstacle left over from this one.
        c.undo();
    }
    // An item still in another holder is refused.
    boost::shared_ptr<Item> held = inStrip;
    // The coin must leave the strip first; accepting it here would give one item two holders.
    EXPECT_FALSE(lock->AddItem(held));

    // A locked slot keeps what it holds.
    held = key;
    // The same key goes in now, which also shows that the cases above were all undone.
    ASSERT_TRUE(lock->AddItem(held));
    lock->mLockSlot(true);
    // The lock works in both directions, and for both forms of taking.
    EXPECT_FALSE(lock->TakeItem());
    EXPECT_FALSE(lock->TakeItem(key->GetTableIndex()));
    EXPECT_EQ(lock->GetItem(), key);
}

// A particle appears only when the slot is done, at the position of the item and not of the slot.
// It depends on the particle id, the done condition and the spawn switch together.
TEST(ItemSlots, ADoneSlotSpawnsItsParticleOnTheItemUnlessSwitchedOff) {
    ItemFixture f;
    // Gives the game a particle manager, whose count shows whether anything was spawned.
    const boost::shared_ptr<PFX::pfxParticleManager> particles = GiveParticles(f);
    const boost::shared_ptr<ItemSlot> lock = f.AddSlot("lock");
    lock->SetParticleId("PARTICLE_SPARK");
    lock->SetDoneCondition(boost::shared_ptr<ItemCondition>(new ItemNameCondition("key")));
    SlotLog log;
    log.Bind(*lock);
    boost::shared_ptr<Item> coin = f.AddItem("coin");
    boost::shared_ptr<Item> held = coin;
    lock->AddItem(held);  // wrong: no particle
    EXPECT_EQ(particles->GetCount(), 0);
    // Makes room for the key, since a full slot without swap refuses.
    lock->TakeItem();

    boost::shared_ptr<Item> key = f.AddItem("key");
    key->MoveTo(70.0f, 20.0f);
    held = key;
    ASSERT_TRUE(lock->AddItem(held));
    // Must end the test on failure, as the lines below read the particle at index 0.
    ASSERT_EQ(particles->GetCount(), 1);
    EXPECT_TRUE(particles->IsActive(0));  // spawned visible
    EXPECT_EQ(particles->GetSystem(0)->GetLocation().GetTranslation().x, 70.0f);
    EXPECT_EQ(particles->GetSystem(0)->GetLocation().GetTranslation().y, 20.0f);

    lock->TakeItem();
    lock->SetSpawnParticle(false);
    // The slot emptied this pointer when it took the key, so it is filled again for the second
    // try.
    held = key;
    ASSERT_TRUE(lock->AddItem(held));
    // Still 1: the particle from the first time remains, and the switch kept a second one from
    // being added.
    EXPECT_EQ(particles->GetCount(), 1);
}

// Putting an item in places it at the slot plus the offset: 100 + 5 = 105 and 50 - 10 = 40. Moving
// the slot afterwards sets the item to the slot's own position, without the offset.
TEST(ItemSlots, ACarryingSlotPlacesItsItemWithTheOffsetOnPutOnlyAndSpawnsNothingWithoutAParticle) {
    ItemFixture f;
    const boost::shared_ptr<PFX::pfxParticleManager> particles = GiveParticles(f);
    const boost::shared_ptr<ItemSlot> hook = f.AddSlot("hook");
    SlotLog log;
    log.Bind(*hook);
    hook->MoveTo(100.0f, 50.0f);
    hook->SetCarryItem(true);
    hook->SetOffset(5.0f, -10.0f);
    boost::shared_ptr<Item> hat = f.AddItem("hat");
    boost::shared_ptr<Item> held = hat;
    ASSERT_TRUE(hook->AddItem(held));
    EXPECT_EQ(particles->GetCount(), 0);  // done, but the slot names no particle
    EXPECT_EQ(hat->GetTransform()->GetTranslation().x, 105.0f);
    EXPECT_EQ(hat->GetTransform()->GetTranslation().y, 40.0f);
    // The item lands on 200 and 70, not on 205 and 60.
    hook->MoveTo(200.0f, 70.0f);
    EXPECT_EQ(hat->GetTransform()->GetTranslation().x, 200.0f);
    EXPECT_EQ(hat->GetTransform()->GetTranslation().y, 70.0f);
    EXPECT_EQ(hat->GetContainer().lock().get(), static_cast<ItemContainer*>(hook.get()));
    EXPECT_TRUE(hook->HasItem(hat->GetTableIndex()));
    // Removing only cuts the link between slot and item: the hat stays in the slot state, where
    // taking it would have put it on the cursor.
    EXPECT_TRUE(hook->RemoveItem(hat->GetTableIndex()));
    EXPECT_EQ(hat->GetState(), Item::kInSlot);
    EXPECT_TRUE(hat->GetContainer().expired());
}

}  // namespace
}  // namespace Kelm
