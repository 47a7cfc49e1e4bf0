// A load's clips, contents and child lists live in one arena that goes when
// the last of them is let go: clips held past their scene (strongly, weakly,
// moved into another tree, removed during a walk, read from an imported
// library) and loaded time animations stay whole, and copies of child lists
// never hold an arena. The sanitizer build runs these too; a freed arena
// touched is its failure.
#include "engine/scene/ClipArena.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/RectRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/TimeAnimation.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace Kelm {
namespace {

using test::RecordingGraphics;

class ClipArenaTest : public test::SceneTest {
protected:
    // Two panels of a rectangle, a value and a nested clip each.
    boost::shared_ptr<Scene> LoadPanels() {
        std::string panels;
        for (const char* name : {"P0", "P1"})
            panels += std::string("<clip name=\"") + name + "\" transx=\"10\">"
                      "<FilledRect name=\"Back\" width=\"20\" height=\"8\" align=\"left\"/>"
                      "<int name=\"Count\" value=\"7\"/>"
                      "<clip name=\"Inner\" transy=\"5\"><string name=\"Title\" value=\"T\"/></clip>"
                      "</clip>";
        return LoadRoot(panels);
    }

    // What a panel held when it was loaded, read through the kept clip.
    static void ExpectWholePanel(const Clip::Ptr& panel) {
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->GetChildCount(), 3);
        for (const char* path : {"Back", "Count", "Inner", "Inner.Title"})
            ASSERT_TRUE(panel->FindChild(path)) << "no " << path;
        const auto rect = boost::dynamic_pointer_cast<TRectRenderable>(panel->FindChild("Back")->GetContent());
        ASSERT_TRUE(rect);
        EXPECT_EQ(rect->GetWidth(), 20.0f);
        const auto count = boost::dynamic_pointer_cast<TClipVar>(panel->FindChild("Count")->GetContent());
        ASSERT_TRUE(count);
        EXPECT_EQ(count->intValue, 7);
        const auto title = boost::dynamic_pointer_cast<TClipVar>(panel->FindChild("Inner.Title")->GetContent());
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text, "T");
        EXPECT_EQ(panel->FindChild("Inner")->GetParent(), panel);
    }

    // A frame of the tree the clip is in, and a change of its child list
    // (a list that grows past its loaded size).
    static void UseAndChange(const Clip::Ptr& top, const Clip::Ptr& panel) {
        top->Update(0.1f);
        RecordingGraphics g;
        top->DrawAt(&g);
        const int before = panel->GetChildCount();
        for (int i = 0; i < 9; ++i) ASSERT_TRUE(panel->AddChild(boost::shared_ptr<TClipContent>(), "Added" + std::to_string(i)));
        EXPECT_EQ(panel->GetChildCount(), before + 9);
        EXPECT_TRUE(panel->RemoveChild(std::string("Back")));
        top->Update(0.1f);
        top->DrawAt(&g);
    }
};

TEST_F(ClipArenaTest, LoadedClipsOutliveTheirScene) {
    enum Keep { kStrong, kWeak, kMovedToAHeapTree, kMovedToAnotherLoadedScene, kClonedThenSceneGone };
    const struct {
        const char* what;
        Keep keep;
    } rows[] = {
        {"a panel held after its scene went", kStrong},
        {"only a weak pointer to a panel", kWeak},
        {"a panel detached and attached to a tree made in code", kMovedToAHeapTree},
        {"a panel moved into another loaded scene, which goes last", kMovedToAnotherLoadedScene},
        {"a copy of a panel", kClonedThenSceneGone},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        boost::shared_ptr<Scene> scene = LoadPanels();
        Clip::Ptr loaded = scene->GetObject("_root.P1");
        ASSERT_TRUE(loaded);
        Clip::Ptr kept;
        boost::weak_ptr<Clip> weak = loaded;
        Clip::Ptr top = Clip::Create("_top");
        boost::shared_ptr<Scene> other;
        switch (r.keep) {
            case kStrong: kept = loaded; break;
            case kWeak: break;
            case kMovedToAHeapTree:
                ASSERT_TRUE(top->AttachChild(loaded));
                kept = loaded;
                break;
            case kMovedToAnotherLoadedScene:
                other = LoadRoot("<clip name=\"Holder\"/>");
                top = other->GetObject("_root.Holder");
                ASSERT_TRUE(top->AttachChild(loaded));
                kept = loaded;
                break;
            case kClonedThenSceneGone: kept = loaded->CloneClip(); top->AttachChild(kept); break;
        }
        EXPECT_EQ(scene->GetObject("_root.P1") != nullptr, r.keep == kStrong || r.keep == kWeak || r.keep == kClonedThenSceneGone);
        loaded.reset();
        scene.reset();
        if (r.keep == kWeak) {
            // The scene held the panel's last strong owner.
            EXPECT_FALSE(weak.lock());
            continue;
        }
        ExpectWholePanel(kept);
        EXPECT_EQ(kept->GetTranslation().x, 10.0f);
        UseAndChange(kept->GetParent() ? top : kept, kept);
        // The last owners go in either order.
        if (r.keep == kMovedToAnotherLoadedScene) {
            kept.reset();
            top.reset();
            EXPECT_TRUE(weak.lock());  // the other scene holds it
            other.reset();
        }
        kept.reset();
        top.reset();
        EXPECT_FALSE(weak.lock());
    }
}

TEST_F(ClipArenaTest, AClipRemovedDuringAWalkLivesUntilTheWalkEnds) {
    // The last owners of a loaded panel (its place in the tree) and of the
    // root (the scene) go while a clip below the panel updates: the walk keeps
    // both, and with them the arena, until it is over.
    struct Hook : TUpdatable {
        std::function<void()> onUpdate;
        TClipContent* Clone() override { return nullptr; }
        void Update(float) override {
            std::function<void()> run;
            run.swap(onUpdate);
            if (run) run();
        }
    };
    boost::shared_ptr<Scene> scene = LoadPanels();
    Clip* const root = scene->GetRoot().get();
    const boost::weak_ptr<Clip> weakRoot = scene->GetRoot();
    const boost::weak_ptr<Clip> weakPanel = scene->GetObject("_root.P0");
    const boost::shared_ptr<Hook> hook(new Hook);
    std::string pathDuringUpdate;
    hook->onUpdate = [&]() {
        root->RemoveChild(std::string("P0"));
        scene.reset();
        const Clip::Ptr panel = weakPanel.lock();
        const Clip::Ptr hooked = panel ? panel->FindChild("Inner.Hook") : Clip::Ptr();
        pathDuringUpdate = !panel ? "gone" : hooked ? hooked->GetFullPath() : "no Inner.Hook";
    };
    ASSERT_TRUE(scene->GetObject("_root.P0.Inner")) << "no P0.Inner";
    ASSERT_TRUE(scene->GetObject("_root.P0.Inner")->AddChild(hook, "Hook"));
    root->Update(0.1f);
    EXPECT_EQ(pathDuringUpdate, "P0.Inner.Hook");
    EXPECT_FALSE(weakPanel.lock());
    EXPECT_FALSE(weakRoot.lock());
    EXPECT_FALSE(Clip::InWalk());
}

TEST_F(ClipArenaTest, AnImportedLibrarysClipsShareTheLoadAndOutliveIt) {
    Write("lib.xml",
          "<library><clip name=\"Card\"><FilledRect name=\"Back\" width=\"3\" height=\"4\"/>"
          "<int name=\"Count\" value=\"2\"/></clip></library>");
    boost::shared_ptr<Scene> scene =
        LoadRoot("<import name=\"Copy\" id=\"Card\" transx=\"6\"/>", "<library><include name=\"lib.xml\"/></library>");
    const Clip::Ptr card = scene->GetObject("_library.Card");
    const Clip::Ptr copy = scene->GetObject("_root.Copy");
    ASSERT_TRUE(card);
    ASSERT_TRUE(copy);
    const Clip::Ptr laterCopy = card->CloneClip();
    scene.reset();
    for (const Clip::Ptr& c : {card, copy, laterCopy}) {
        ASSERT_EQ(c->GetChildCount(), 2);
        ASSERT_TRUE(c->FindChild("Back") && c->FindChild("Count")) << "no Back or Count";
        const auto rect = boost::dynamic_pointer_cast<TRectRenderable>(c->FindChild("Back")->GetContent());
        ASSERT_TRUE(rect);
        EXPECT_EQ(rect->GetHeight(), 4.0f);
        const auto count = boost::dynamic_pointer_cast<TClipVar>(c->FindChild("Count")->GetContent());
        ASSERT_TRUE(count) << "Count holds no number";
        EXPECT_EQ(count->intValue, 2);
    }
    EXPECT_EQ(copy->GetTranslation().x, 6.0f);
    // A copy is its own: the template going leaves it whole.
    const Clip::Ptr top = Clip::Create("_top");
    ASSERT_TRUE(top->AttachChild(laterCopy));
    UseAndChange(top, laterCopy);
}

// A loaded animation lives in its load's arena beside its clips; held after
// the scene has gone (alone, with its owner, or moved to a clip made in code,
// when nothing else of the load is left to hold the arena) it keeps its keys
// and steps.
TEST_F(ClipArenaTest, ALoadedAnimationHeldPastItsSceneKeepsItsKeysAndSteps) {
    const std::string animated =
        "<Animation name=\"A\"><Timelines><Timeline Id=\"Btn\">"
        "<KeyFrame><Time value=\"0\"/><Position x=\"0\" y=\"0\"/></KeyFrame>"
        "<KeyFrame><Time value=\"10\"/><Position x=\"20\" y=\"0\"/></KeyFrame></Timeline>"
        "<NamedFrames><NamedFrame Name=\"start\" Time=\"0\" Command=\"play\"/></NamedFrames></Timelines>"
        "<clip name=\"PIVOT_Btn\"><FilledRect name=\"Btn\" width=\"4\" height=\"4\"/></clip></Animation>";
    enum Keep { kAlone, kWithItsOwner, kMovedToAClipMadeInCode };
    for (const Keep keep : {kAlone, kWithItsOwner, kMovedToAClipMadeInCode}) {
        SCOPED_TRACE(keep == kAlone          ? "alone"
                     : keep == kWithItsOwner ? "with its owner"
                                             : "moved to a clip made in code");
        boost::shared_ptr<Scene> scene = LoadRoot(animated);
        Clip::Ptr owner = scene->GetObject("_root.A");
        boost::shared_ptr<TTimeAnimation> anim = GetObjectTimeline(scene, "_root.A");
        ASSERT_TRUE(anim);
        if (keep == kMovedToAClipMadeInCode) {
            owner = Clip::Create("Made");
            owner->AddChild(boost::shared_ptr<TClipContent>(), "PIVOT_Btn")
                ->AddChild(boost::shared_ptr<TClipContent>(), "Btn");
            anim->SetOwner(owner);
            owner->SetContent(anim);
        }
        const boost::weak_ptr<Clip> weakOwner = owner;
        if (keep == kAlone) owner.reset();
        scene.reset();
        EXPECT_EQ(weakOwner.lock() != nullptr, keep != kAlone);
        ASSERT_EQ(anim->GetTimelines().size(), 1u);
        ASSERT_EQ(anim->GetTimelines()[0].keys.size(), 2u);
        EXPECT_EQ(anim->GetTimelines()[0].keys[1].time, 10);
        EXPECT_EQ(anim->GetNamedFrameCount("start"), 1);
        // Without an owner the frame places nothing, but it is still set.
        anim->SetCurrentFrame(5);
        EXPECT_EQ(anim->GetCurrentFrame(), 5);
        if (keep != kAlone) {
            ASSERT_TRUE(owner->FindChild("PIVOT_Btn")) << "no PIVOT_Btn";
            const float x = owner->FindChild("PIVOT_Btn")->GetTranslation().x;
            EXPECT_GT(x, 0.0f);
            EXPECT_LT(x, 20.0f);
        }
        const boost::shared_ptr<TClipContent> copy(anim->Clone());
        // The last holders go in both orders.
        if (keep == kWithItsOwner) {
            owner.reset();
            anim.reset();
        } else {
            anim.reset();
            owner.reset();
        }
        EXPECT_FALSE(weakOwner.lock());
        ASSERT_EQ(boost::dynamic_pointer_cast<TTimeAnimation>(copy)->GetTimelines()[0].keys.size(), 2u);
    }
}

TEST(ClipArena, HoldsUntilTheLastAllocationAndCopiesOfListsUseTheHeap) {
    ClipArena* arena = nullptr;
    boost::shared_ptr<std::string> outlives;
    std::vector<int, ArenaAllocator<int>> list(ArenaAllocator<int>(nullptr));
    {
        const ClipArena::LoadScope scope;
        arena = ClipArena::Current();
        ASSERT_EQ(arena, scope.Get());
        outlives = MakeInLoadArena<std::string>(200, 'x');
        // Aligned for any type.
        ArenaAllocator<long double> wide(arena);
        for (int i = 0; i < 3; ++i) {
            long double* p = wide.allocate(1);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
            wide.deallocate(p, 1);
        }
        std::vector<int, ArenaAllocator<int>> inArena{ArenaAllocator<int>(arena)};
        for (int i = 0; i < 100; ++i) inArena.push_back(i);
        // A copy (say, of a child list taken every frame) must not grow or hold the arena.
        const std::vector<int, ArenaAllocator<int>> copy = inArena;
        EXPECT_EQ(copy.get_allocator().GetArena(), nullptr);
        EXPECT_EQ(copy, inArena);
        // A move takes the arena along.
        list = std::move(inArena);
        EXPECT_EQ(list.get_allocator().GetArena(), arena);
        {
            const ClipArena::LoadScope nested;
            EXPECT_NE(ClipArena::Current(), arena);
        }
        EXPECT_EQ(ClipArena::Current(), arena);
    }
    EXPECT_EQ(ClipArena::Current(), nullptr);
    // The string's block and the list's storage hold it now; the list can
    // still grow in it while it lives.
    EXPECT_EQ(arena->GetHolds(), 2u);
    for (int i = 100; i < 1000; ++i) list.push_back(i);
    EXPECT_EQ(list[999], 999);
    EXPECT_EQ(*outlives, std::string(200, 'x'));
    outlives.reset();
    EXPECT_EQ(arena->GetHolds(), 1u);
    list = std::vector<int, ArenaAllocator<int>>();  // the last: the arena goes
    // Outside a load shared objects are ordinary heap objects.
    EXPECT_EQ(ClipArena::Current(), nullptr);
    EXPECT_EQ(*MakeInLoadArena<int>(3), 3);
}

// A load counts the pieces it hands out on its own thread and adds them up at
// its end; pieces let go meanwhile, on any thread, must neither free the arena
// under the load nor be lost from the count.
TEST(ClipArena, PiecesLetGoDuringTheLoadOnAnotherThreadKeepTheCountRight) {
    ClipArena* arena = nullptr;
    std::vector<boost::shared_ptr<int>> kept;
    {
        const ClipArena::LoadScope scope;
        arena = scope.Get();
        for (int i = 0; i < 6; ++i) kept.push_back(MakeInLoadArena<int>(i));
        EXPECT_EQ(arena->GetHolds(), 7u);  // six pieces and the load's own hold
        // Every piece let go on another thread while the load runs.
        std::thread([moved = std::move(kept)]() mutable { moved.clear(); }).join();
        EXPECT_EQ(arena->GetHolds(), 1u);
        kept.push_back(MakeInLoadArena<int>(7));
        kept.push_back(MakeInLoadArena<int>(8));
        EXPECT_EQ(arena->GetHolds(), 3u);
    }
    // The load's hold is gone; the two pieces still hold the arena.
    EXPECT_EQ(arena->GetHolds(), 2u);
    EXPECT_EQ(*kept[0] + *kept[1], 15);
    // Pieces handed out after the load are counted as they go.
    kept.push_back(boost::shared_ptr<int>(new int(1), std::default_delete<int>(), ArenaAllocator<int>(arena)));
    EXPECT_EQ(arena->GetHolds(), 3u);
    std::thread([&kept] { kept.clear(); }).join();  // the last: the arena goes
}

}  // namespace
}  // namespace Kelm
