// Traps over the small intruder hotel: what a refused trap leaves, the life
// from "Start" to "Stop" with still and animated pictures, hover and claim.
#include "game/hotel/HotelTrap.h"

#include <gtest/gtest.h>

#include "engine/scene/ImageRenderable.h"
#include "tests/game/hotel/IntruderWorld.h"
#include "tests/support/PixelImage.h"

namespace {

using namespace intruder_test;

// Gives the animation clip of the library template a picture of w x h (cels
// of a four-cel sheet when animated); the world keeps the image, which
// pictures hold weakly.
boost::shared_ptr<Kelm::TImageExRenderable> Picture(World& w, const ClipPtr& clip, int width, int h, bool animated,
                                                   uint32_t fill = 0xFFFFFFFFu) {
    const int cel = width;
    boost::shared_ptr<Kelm::test::PixelImage> image(new Kelm::test::PixelImage(animated ? cel * 4 : cel, h, fill));
    if (animated) {
        image->record.mCols = 4;
        image->record.mRows = 1;
        image->SetCels(static_cast<float>(cel), static_cast<float>(h));
    }
    w.keep.push_back(image);
    boost::shared_ptr<Kelm::TImageExRenderable> content(new Kelm::TImageExRenderable(image));
    clip->AddChild(boost::shared_ptr<Kelm::TClipContent>(content), "Picture");
    return content;
}

// The trap's own copy of a picture (the copies are what play).
boost::shared_ptr<Kelm::TImageExRenderable> CopyOf(const THotelTrap& trap, const std::string& animation) {
    const ClipPtr clip = trap.GetClip()->FindChild(animation + ".Picture");
    return clip ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent())
                : boost::shared_ptr<Kelm::TImageExRenderable>();
}

std::string Shown(const THotelTrap& trap) {
    std::string shown;
    for (const char* name : {"Start", "Run", "Pick", "Stop"}) {
        const ClipPtr clip = trap.GetClip()->FindChild(name);
        if (clip && clip->IsVisible()) shown += std::string(shown.empty() ? "" : " ") + name;
    }
    return shown;
}

TEST(HotelTrap, RefusedTrapsLeaveNothingInTheLayer) {
    World w(Figure("Igor"), kDefaultVariables,
            std::string(kTrapTemplate) + "<clip name='NoRun'><clip name='Start'/><clip name='Stop'/></clip>"
                                         "<clip name='NoStart'><clip name='Run'/><clip name='Stop'/></clip>"
                                         "<clip name='NoStop'><clip name='Start'/><clip name='Run'/></clip>");
    ASSERT_TRUE(w.hotel);
    const struct {
        const char* node;
        const char* templ;
    } rows[] = {{"Floor01Trap", "_library.NoRun"},    {"Floor01Trap", "_library.NoStart"},
                {"Floor01Trap", "_library.NoStop"},   {"Floor01Trap", "_library.Missing"},
                {"Floor00Hall", "_library.TrapA"},    {"Floor01Room01", ""}};
    for (const auto& row : rows) {
        // Floor00 has no trap layer; the last row has no template at all.
        EXPECT_FALSE(THotelTrap::Create(w.Game(), w.Node(row.node), w.Object(row.templ))) << row.node << row.templ;
    }
    EXPECT_FALSE(THotelTrap::Create(w.Game(), NodePtr(), w.Object("_library.TrapA")));
    EXPECT_EQ(w.Object("_root.Floor01Trap")->GetChildCount(), 0u);

    // A node whose name is no floor.
    NodePtr odd(new Kelm::TGraphNode);
    odd->name = "Hall01Trap";
    EXPECT_FALSE(THotelTrap::Create(w.Game(), odd, w.Object("_library.TrapA")));

    // A good one sits at its node under its floor's layer, hidden until laid, and
    // leaves the layer when dropped.
    boost::shared_ptr<THotelTrap> trap = THotelTrap::Create(w.Game(), w.Node("Floor02Trap"), w.Object("_library.TrapA"));
    ASSERT_TRUE(trap);
    EXPECT_EQ(trap->GetClip()->GetParent(), w.Object("_root.Floor02Trap"));
    EXPECT_FLOAT_EQ(trap->GetClip()->GetWorldPosition().x, 200.0f);
    EXPECT_EQ(trap->GetPlaceName(), "Floor02Trap");
    EXPECT_FALSE(trap->IsActive());
    EXPECT_EQ(Shown(*trap), "");
    trap.reset();
    EXPECT_EQ(w.Object("_root.Floor02Trap")->GetChildCount(), 0u);
}

TEST(HotelTrap, StillPicturesRunFromStartToFinished) {
    World w(Figure("Igor"));
    const boost::shared_ptr<THotelTrap> trap =
        THotelTrap::Create(w.Game(), w.Node("Floor01Trap"), w.Object("_library.TrapA"));
    ASSERT_TRUE(trap);
    std::vector<std::string> log;
    trap->Deploy([&] { log.push_back("deployed"); });
    // A still "Start" ends at once.
    EXPECT_EQ(Shown(*trap), "Run");
    EXPECT_TRUE(trap->IsPickable());
    trap->Deploy([&] { log.push_back("again"); });  // active: only the callback
    EXPECT_EQ(log, (std::vector<std::string>{"deployed", "again"}));
    EXPECT_EQ(Shown(*trap), "Run");

    trap->Stop([&] { log.push_back("stopping"); }, [&] { log.push_back("stopped"); });
    EXPECT_TRUE(trap->IsStopRequested());
    EXPECT_EQ(Shown(*trap), "Run");  // the stop waits for the end of the cycle
    w.RunCommands(1);
    EXPECT_TRUE(trap->IsFinished());
    EXPECT_TRUE(trap->IsStopping());
    EXPECT_FALSE(trap->GetClip()->IsVisible());
    EXPECT_EQ(log, (std::vector<std::string>{"deployed", "again", "stopping", "stopped"}));
    // Many frames of a still "Run" keep one look waiting at a time, and a
    // finished trap does nothing more.
    w.RunCommands(5);
    EXPECT_EQ(log.size(), 4u);

    // Not active: both callbacks at once.
    const boost::shared_ptr<THotelTrap> idle =
        THotelTrap::Create(w.Game(), w.Node("Floor02Trap"), w.Object("_library.TrapA"));
    int calls = 0;
    idle->Stop([&] { ++calls; }, [&] { calls += 10; });
    EXPECT_EQ(calls, 11);
}

TEST(HotelTrap, StopDuringStartFollowsItsEndAndRunLoopsUntilThen) {
    World w(Figure("Igor"));
    const ClipPtr templ = w.Object("_library.TrapA");
    for (const char* name : {"Start", "Run", "Stop"}) Picture(w, templ->FindChild(name), 8, 8, true);
    const boost::shared_ptr<THotelTrap> trap = THotelTrap::Create(w.Game(), w.Node("Floor01Trap"), templ);
    ASSERT_TRUE(trap);
    trap->Deploy(THotelTrap::TCallback());
    EXPECT_EQ(Shown(*trap), "Start");
    EXPECT_FALSE(trap->IsPickable());
    int stopping = 0;
    trap->Stop([&] { ++stopping; }, THotelTrap::TCallback());
    CopyOf(*trap, "Start")->onAnimationEnd();
    EXPECT_EQ(Shown(*trap), "Stop");
    EXPECT_EQ(stopping, 1);
    EXPECT_FALSE(trap->IsFinished());
    CopyOf(*trap, "Stop")->onAnimationEnd();
    EXPECT_TRUE(trap->IsFinished());

    // Without a stop an animated "Run" plays again at the end of each cycle.
    const boost::shared_ptr<THotelTrap> second = THotelTrap::Create(w.Game(), w.Node("Floor02Trap"), templ);
    second->Deploy(THotelTrap::TCallback());
    CopyOf(*second, "Start")->onAnimationEnd();
    for (int cycle = 0; cycle < 3; ++cycle) {
        EXPECT_EQ(Shown(*second), "Run");
        ASSERT_TRUE(CopyOf(*second, "Run")->onAnimationEnd);
        CopyOf(*second, "Run")->onAnimationEnd();
    }
    second->Stop(THotelTrap::TCallback(), THotelTrap::TCallback());
    EXPECT_EQ(Shown(*second), "Run");
    CopyOf(*second, "Run")->onAnimationEnd();
    EXPECT_EQ(Shown(*second), "Stop");
}

TEST(HotelTrap, HoverShowsPickUnlessClaimedAndAStopThenComesAtOnce) {
    World w(Figure("Igor"));
    const ClipPtr templ = w.Object("_library.TrapA");
    // A 10 x 6 "Run" picture, transparent but for one texel: the alpha does not count.
    Picture(w, templ->FindChild("Run"), 10, 6, false, 0x00FFFFFFu);
    Picture(w, templ->FindChild("Pick"), 10, 6, false);
    const boost::shared_ptr<THotelTrap> trap = THotelTrap::Create(w.Game(), w.Node("Floor01Trap"), templ);
    ASSERT_TRUE(trap);
    ASSERT_TRUE(trap->GetHitMap());
    // The node (200, 470) is the bottom centre: x 195 .. 204, y 464 .. 469.
    const struct {
        int x, y;
        bool hit;
    } points[] = {{195, 464, true}, {204, 469, true}, {194, 466, false}, {205, 466, false}, {200, 470, false},
                  {200, 463, false}};
    for (const auto& p : points) EXPECT_EQ(trap->HitTest(p.x, p.y), p.hit) << p.x << "," << p.y;

    trap->Deploy(THotelTrap::TCallback());
    EXPECT_EQ(Shown(*trap), "Run");
    w.input->SetMousePosition(200.7f, 466.2f);
    trap->Update();
    EXPECT_TRUE(trap->IsHovered());
    EXPECT_EQ(Shown(*trap), "Pick");
    trap->SetClaimed(true);
    trap->Update();
    EXPECT_EQ(Shown(*trap), "Run");
    trap->SetClaimed(false);
    trap->Update();
    EXPECT_EQ(Shown(*trap), "Pick");

    // Hovered with a stop requested: "Stop" at the next update, without the
    // end of the "Run" cycle.
    trap->Stop(THotelTrap::TCallback(), THotelTrap::TCallback());
    EXPECT_EQ(Shown(*trap), "Pick");
    trap->Update();
    EXPECT_TRUE(trap->IsFinished());  // a still "Stop" ends at once

    // A template without "Pick" never changes its look on hover.
    World plain(Figure("Igor"), kDefaultVariables,
                "<clip name='TrapB'><clip name='Start'/><clip name='Stop'/><clip name='Run'/></clip>");
    Picture(plain, plain.Object("_library.TrapB.Run"), 10, 6, false);
    const boost::shared_ptr<THotelTrap> bare =
        THotelTrap::Create(plain.Game(), plain.Node("Floor01Trap"), plain.Object("_library.TrapB"));
    ASSERT_TRUE(bare);
    bare->Deploy(THotelTrap::TCallback());
    plain.input->SetMousePosition(200, 466);
    bare->Update();
    EXPECT_TRUE(bare->IsHovered());
    EXPECT_EQ(Shown(*bare), "Run");
}

}  // namespace
