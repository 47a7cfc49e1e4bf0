// The patience row: levels and the puffs of lost icons, the half icon, hanging
// the row elsewhere and back, and rows that lack parts.
#include "game/model/Patience.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "tests/support/FakeGame.h"

namespace {

using Kelm::Clip;
using Kelm::Scene;
typedef boost::shared_ptr<Clip> ClipPtr;

class PuffScreen : public Kelm::testing_support::FakeScreen {
public:
    using FakeScreen::FakeScreen;
    // Stores the name instead of playing anything, so the tests can compare which puffs were asked
    // for and in what order.
    void RestartParticle(const std::string& name) override { puffs.push_back(name); }
    std::vector<std::string> puffs;
};

ClipPtr AddClip(const ClipPtr& parent, const std::string& name) {
    return parent->AddChild(boost::shared_ptr<Kelm::TClipContent>(), name);
}

// A guest at (100, 100) whose "Health" row at (30, 40) has five slots S0..S4.
struct Row {
    Row() {
        game->screen = screen;
        guest = AddClip(scene->GetRoot(), "Guest");
        guest->SetPosition(100, 100);
        health = AddClip(guest, "Health");
        health->SetPosition(30, 40);
        // Every slot starts with all three parts; tests that need a defective row remove some of
        // them before creating the patience object.
        for (int i = 0; i < 5; ++i) {
            const ClipPtr slot = AddClip(health, "S" + std::to_string(i));
            for (const char* part : {"Icon", "HalfIcon", "Particle"}) AddClip(slot, part);
        }
    }
    // Finds the slot by position and not by name; a removed part gives null.
    ClipPtr Part(int slot, const char* part) const { return health->GetChild(slot)->FindChild(part); }
    std::string Lit() const {
        std::string out;
        for (int i = 0; i < health->GetChildCount(); ++i) {
            const ClipPtr icon = Part(i, "Icon"), half = Part(i, "HalfIcon");
            // The half icon is tested first, so a slot showing both icons would read "h". A dot
            // stands for hidden as well as for missing icons.
            out += half && half->IsVisible() ? 'h' : icon && icon->IsVisible() ? 'o' : '.';
        }
        return out;
    }
    std::string Puff(int slot) const { return health->GetChild(slot)->GetFullName() + ".Particle"; }

    boost::shared_ptr<Scene> scene = Scene::Create();
    boost::shared_ptr<PuffScreen> screen{new PuffScreen(scene)};
    boost::shared_ptr<Kelm::testing_support::FakeGame> game{new Kelm::testing_support::FakeGame(scene)};
    ClipPtr guest, health;
};

TEST(Patience, LevelsLightTheFirstIconsAndLostOnesPuffInOrder) {
    Row row;
    const boost::shared_ptr<TPatience> p = TPatience::Create(row.game, row.health);
    EXPECT_EQ(p->GetSlotCount(), 5);
    // A new row starts full, at a level equal to its number of slots.
    EXPECT_EQ(p->GetLevel(), 5);
    EXPECT_EQ(row.Lit(), "ooooo");

    p->SetLevel(3);
    EXPECT_EQ(row.Lit(), "ooo..");
    // Going from 5 to 3 loses slots 3 and 4, and their puffs start in ascending order.
    EXPECT_EQ(row.screen->puffs, (std::vector<std::string>{row.Puff(3), row.Puff(4)}));
    EXPECT_EQ(row.Puff(3), "_root.Guest.Health.S3.Particle");

    row.screen->puffs.clear();
    p->SetLevel(5);  // raising plays nothing
    EXPECT_EQ(row.Lit(), "ooooo");
    // Levels outside 0 to 5 are ignored and not clamped: clamping -1 would put out the whole row
    // and play five puffs.
    for (const int ignored : {6, -1}) {
        p->SetLevel(ignored);
        EXPECT_EQ(p->GetLevel(), 5);
        EXPECT_EQ(row.Lit(), "ooooo");
    }
    EXPECT_TRUE(row.screen->puffs.empty());
    p->SetLevel(0);
    EXPECT_EQ(row.Lit(), ".....");
    EXPECT_EQ(row.screen->puffs.size(), 5u);
}

TEST(Patience, TheHalfIconWarnsOnTheLastLitSlotUntilTheNextLevel) {
    const struct {
        int level;
        // The calls are made in turn after the level is set. The half icon belongs to slot level -
        // 1, so level 3 changes slot 2, and level 0 has no slot to change.
        std::vector<bool> calls;
        const char* lit;
    } rows[] = {
        {3, {true}, "ooh.."},
        {3, {true, true}, "ooh.."},
        {3, {true, false}, "ooh.."},  // false does not take a shown half icon back
        {3, {false}, "ooo.."},
        {1, {true}, "h...."},
        {0, {true}, "....."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.level);
        Row row;
        const boost::shared_ptr<TPatience> p = TPatience::Create(row.game, row.health);
        p->SetLevel(r.level);
        for (const bool half : r.calls) p->ShowHalfIcon(half);
        EXPECT_EQ(row.Lit(), r.lit);
        row.screen->puffs.clear();
        // Setting the same level again is not a no-op: it restores the full icon in place of the
        // half one. No slot is lost, so nothing puffs.
        p->SetLevel(r.level);  // the full icon comes back, nothing puffs
        EXPECT_EQ(row.Lit(), std::string(r.level, 'o') + std::string(5 - r.level, '.'));
        EXPECT_TRUE(row.screen->puffs.empty());
    }
}

TEST(Patience, HangingElsewhereAndBackKeepsTheWorldPosition) {
    Row row;
    const ClipPtr room = AddClip(row.scene->GetRoot(), "Room");
    room->SetPosition(500, 20);
    const ClipPtr other = AddClip(row.scene->GetRoot(), "Other");
    other->SetPosition(-50, 300);
    const boost::shared_ptr<TPatience> p = TPatience::Create(row.game, row.health);

    // The world position is the guest's (100, 100) plus the row's (30, 40). Under a parent at
    // (500, 20) the local position has to become (-370, 120) to keep it.
    p->AttachTo(room);
    EXPECT_EQ(row.health->GetParent(), room);
    EXPECT_FLOAT_EQ(row.health->GetWorldPosition().x, 130.0f);
    EXPECT_FLOAT_EQ(row.health->GetWorldPosition().y, 140.0f);
    // A second move before Detach must not overwrite the remembered parent, or the row would
    // return to the room.
    p->AttachTo(other);  // still remembers the guest
    EXPECT_EQ(row.health->GetParent(), other);
    // The position is given in world units. Back under the guest at x = 100, the local x is 7 -
    // 100 = -93.
    p->SetPosition(Kelm::KelmVector2(7, 9));
    p->Detach();
    EXPECT_EQ(row.health->GetParent(), row.guest);
    EXPECT_FLOAT_EQ(row.health->GetWorldPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(row.health->GetWorldPosition().y, 9.0f);
    EXPECT_FLOAT_EQ(row.health->GetLocalPosition().x, -93.0f);
}

TEST(Patience, RowsWithoutAContainerOrIconsDoNothingHarmful) {
    Row row;
    const boost::shared_ptr<TPatience> none = TPatience::Create(row.game, ClipPtr());
    EXPECT_EQ(none->GetSlotCount(), 0);
    EXPECT_EQ(none->GetLevel(), 0);
    none->SetLevel(0);
    // With no slots 0 is the single valid level, so 1 is ignored.
    none->SetLevel(1);
    none->ShowHalfIcon(true);
    none->AttachTo(row.guest);
    none->Detach();
    none->SetPosition(Kelm::KelmVector2(1, 2));
    EXPECT_EQ(none->GetLevel(), 0);

    // Slot S1 lost its icon, S2 its half icon: they are skipped, the others work.
    row.health->GetChild(1)->RemoveChild(std::string("Icon"));
    row.health->GetChild(2)->RemoveChild(std::string("HalfIcon"));
    const boost::shared_ptr<TPatience> p = TPatience::Create(row.game, row.health);
    // The level counts slots, whether or not their icons exist.
    EXPECT_EQ(p->GetLevel(), 5);
    p->SetLevel(3);
    p->ShowHalfIcon(true);
    // Slot 1 has no icon to light. The half icon is due on slot 2, which lacks one, so that slot
    // keeps its full icon.
    EXPECT_EQ(row.Lit(), "o.o..");
    p->SetLevel(0);
    EXPECT_EQ(row.Lit(), ".....");
    // Going from 3 to 0 gives up slots 0, 1 and 2, but slot 1 has no icon to lose and therefore
    // plays no puff.
    EXPECT_EQ(row.screen->puffs, (std::vector<std::string>{row.Puff(3), row.Puff(4), row.Puff(0), row.Puff(2)}));
    p->SetLevel(2);
    p->ShowHalfIcon(true);  // the icon-less slot 1 still shows its half icon
    EXPECT_EQ(row.Lit(), "oh...");
}

}  // namespace
