// Visitors and depth bands: the sideways directions, which band a point lies in
// front of, where clips are sorted, and how many visitors come into view.
#include "tests/game/boardinghouse/BoardingHouseTestSupport.h"

#include <fstream>
#include <iterator>

#include "engine/core/GameRand.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/boardinghouse/BoardingHouseVisitor.h"
#include "game/model/ConfigRecords.h"

namespace {

using namespace bhtest;
using Kelm::KelmVector2;

// Puts the shared generator back to its own sequence when the test ends.
struct RandScript {
    explicit RandScript(const std::vector<int>& values) { Kelm::SetGameRandScript(values); }
    ~RandScript() { Kelm::SetGameRandScript(std::vector<int>()); }
};

TEST(BoardingHouseVisitor, LooksSidewaysOnly) {
    const boost::shared_ptr<TBoardingHouseVisitor> visitor =
        TBoardingHouseVisitor::Create(boost::shared_ptr<IGame>(), TCharacter::TClipPtr(),
                                      boost::shared_ptr<TBoardingHouseVisitorConfig>());
    ASSERT_TRUE(visitor);
    struct Row {
        float x, y;
        int direction;
    };
    const Row rows[] = {
        {0, 1, 10},  {0.001f, 1, 9}, {-1, 0.1f, 10}, {-1, -0.1f, 2}, {0, 0, 1},  {1, 0, 1},
        {1, -1, 5},  {0, -1, 6},     {0.001f, -1, 5}, {-1, -1, 6},   {1, 1, 9}, {-1, 1, 10},
    };
    for (const Row& row : rows)
        EXPECT_EQ(visitor->GetDirection(KelmVector2(row.x, row.y)), row.direction) << row.x << ", " << row.y;
}

TEST(BoardingHouseBands, APointLiesInFrontBelowTheLineWithinItsSpan) {
    const KelmVector2 a(0, 100), b(200, 100);
    struct Row {
        float x, y;
        bool front;
    };
    for (const Row& row : {Row{100, 150, true}, Row{100, 50, false}, Row{300, 150, false}, Row{100, 100, false},
                           Row{0, 150, true}, Row{200, 150, true}}) {
        const Kelm::Clip::Ptr band = Kelm::Clip::Create("Band");
        const Kelm::Clip::Ptr pa = Kelm::Clip::Create("PointA"), pb = Kelm::Clip::Create("PointB");
        band->AddChild(pa);
        band->AddChild(pb);
        pa->SetPosition(a.x, a.y);
        pb->SetPosition(b.x, b.y);
        const TBoardingHouseImpl::GroupPtr group(new TBoardingHouseImpl::Group());
        group->mClip = band;
        group->mPointA = pa;
        group->mPointB = pb;
        EXPECT_EQ(TBoardingHouseImpl::IsInFrontOfBand(KelmVector2(row.x, row.y), group), row.front)
            << row.x << ", " << row.y;
    }
    EXPECT_FALSE(TBoardingHouseImpl::ProjectsOntoSegment(a, a, a));  // no line at all
}

class GardenTest : public BoardingHouseTest {
protected:
    // Band A (line at y 400) holds band B (line at y 300) and the sofa; a loose
    // clip outside any band; a walk graph with two offscreen nodes and walk
    // points; visitor records of the figure "Walker".
    void OpenGarden(int visitors, const std::string& graph) {
        MakeProfile(0);
        std::string records;
        for (int i = 0; i < visitors; ++i) records += "<struct name=\"VisitorV" + std::to_string(i) + "Cfg\" Template=\"Walker\" Speed=\"1000\"/>";
        WriteGarden(ItemPanel(1) +
                        "<clip name=\"BandA\"><clip name=\"PointA\" transx=\"0\" transy=\"400\"/>"
                        "<clip name=\"PointB\" transx=\"1000\" transy=\"400\"/><clip name=\"Sofa\"/>"
                        "<clip name=\"BandB\"><clip name=\"PointA\" transx=\"0\" transy=\"300\"/>"
                        "<clip name=\"PointB\" transx=\"1000\" transy=\"300\"/><clip name=\"Table\"/></clip></clip>"
                        "<clip name=\"NoBand\"><clip name=\"PointA\"/><clip name=\"Inner\"><clip name=\"PointA\"/>"
                        "<clip name=\"PointB\" transx=\"5\"/></clip></clip>" +
                        graph,
                    records);
        Write("properties/level/BoardingHouse.xml",
              ReadBack("properties/level/BoardingHouse.xml")
                  .replace(0, 7, "<scene><library><clip name=\"Walker\"><clip name=\"AnimIdle\"/>"
                                 "<clip name=\"AnimWalkRight\"/></clip></library>"));
        Open();
    }
    std::string ReadBack(const std::string& name) {
        std::ifstream in((folder / name).string());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> RootNames() const {
        std::vector<std::string> names;
        for (const auto& child : screen->GetScene()->GetRoot()->GetChildren()) names.push_back(child->GetName());
        return names;
    }
    std::vector<std::string> ChildNames(const std::string& path) const {
        std::vector<std::string> names;
        for (const auto& child : Object(path)->GetChildren()) names.push_back(child->GetName());
        return names;
    }
    int InView() const {
        int count = 0;
        for (const auto& visitor : house->GetVisitors())
            if (!visitor->IsOffscreen()) ++count;
        return count;
    }
};

const char* const kGraph =
    "<graph name=\"walk\">"
    "<node name=\"OffLeft\" id=\"Offscreen\" transx=\"-50\" transy=\"500\"><neighbour name=\"Lawn\" weight=\"1\"/></node>"
    "<node name=\"OffRight\" id=\"Offscreen\" transx=\"1100\" transy=\"500\"><neighbour name=\"Lawn\" weight=\"1\"/></node>"
    "<node name=\"Lawn\" transx=\"500\" transy=\"500\"><neighbour name=\"OffLeft\" weight=\"1\"/>"
    "<neighbour name=\"OffRight\" weight=\"1\"/><neighbour name=\"Porch\" weight=\"1\"/></node>"
    "<node name=\"Porch\" transx=\"500\" transy=\"350\" group=\"10\"><neighbour name=\"Lawn\" weight=\"1\"/></node>"
    "</graph>";

TEST_F(GardenTest, BandsNestAndClipsGoBeforeTheBandTheyStandInFrontOf) {
    OpenGarden(0, "");
    ASSERT_EQ(house->GetBands().size(), 1u);  // NoBand lacks PointB, so Inner is never searched
    ASSERT_EQ(house->GetBands()[0]->mChildren.size(), 1u);
    const Kelm::Clip::Ptr walker = screen->GetScene()->GetRoot()->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "W");
    struct Row {
        float y;
        const char* parent;
        std::vector<std::string> order;
    };
    const Row rows[] = {
        {450, "", {"ItemPanel", "W", "BandA", "NoBand"}},  // in front of A
        {350, "BandA", {"PointA", "PointB", "Sofa", "W", "BandB"}},  // behind A, in front of B
        {250, "", {"ItemPanel", "BandA", "W", "NoBand"}},  // behind all: after the last band
    };
    for (const Row& row : rows) {
        walker->SetPosition(500, row.y);
        house->UpdateDepthOrder(walker);
        EXPECT_EQ(std::string(row.parent).empty() ? RootNames() : ChildNames(row.parent), row.order) << row.y;
    }
}

TEST_F(GardenTest, WithoutBandsAClipGoesToTheEndOfTheRoot) {
    MakeProfile(0);
    WriteGarden(ItemPanel(1) + "<clip name=\"A\"/><clip name=\"B\"/>", "");
    Open();
    EXPECT_TRUE(house->GetBands().empty());
    house->UpdateDepthOrder(Object("A"));
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"ItemPanel", "B", "A"}));
}

TEST_F(GardenTest, AtMostFiveVisitorsAreInView) {
    // 20000: waits of 12.2 s, the first offscreen node, no walk offscreen.
    const RandScript script({20000});
    OpenGarden(6, kGraph);
    ASSERT_EQ(house->GetVisitors().size(), 6u);
    for (const auto& visitor : house->GetVisitors()) {
        EXPECT_TRUE(visitor->IsOffscreen());
        EXPECT_EQ(visitor->GetAction(), 1);
        EXPECT_TRUE(visitor->GetClip()->GetParent());
    }
    house->Update(12.0f);
    EXPECT_EQ(InView(), 0);
    house->Update(0.5f);
    EXPECT_EQ(InView(), 5);
    const boost::shared_ptr<TBoardingHouseVisitor> last = house->GetVisitors().back();
    EXPECT_TRUE(last->IsOffscreen());
    EXPECT_FLOAT_EQ(last->GetWaitTime(), 5.0f);
    // Only the lawn is a walk point until group 10 is bought.
    ASSERT_TRUE(house->GetVisitors()[0]->GetTargetNode());
    EXPECT_EQ(house->GetVisitors()[0]->GetTargetNode()->name, "Lawn");

    // One of the five heads offscreen and gets there: the sixth comes in at its next test.
    const boost::shared_ptr<TBoardingHouseVisitor> first = house->GetVisitors()[0];
    for (int i = 0; i < 50; ++i) house->Update(0.1f);  // all arrive and rest
    first->SetWaitTime(0.0f);
    Kelm::SetGameRandScript({1000, 0, 0});  // 1000 / 32766 < 0.25: leave, to the first offscreen node
    first->Update(0.0f);
    Kelm::SetGameRandScript({20000});
    EXPECT_TRUE(first->IsWalking());
    EXPECT_FALSE(first->GetTargetNode());
    for (int i = 0; i < 20 && first->IsWalking(); ++i) first->Update(0.1f);
    EXPECT_TRUE(first->IsOffscreen());
    last->SetWaitTime(0.0f);
    last->Update(0.0f);
    EXPECT_FALSE(last->IsOffscreen());
}

TEST_F(GardenTest, WithoutAWalkGraphVisitorsStayOffscreen) {
    const RandScript script({20000});
    OpenGarden(2, "");
    ASSERT_EQ(house->GetVisitors().size(), 2u);
    for (int i = 0; i < 30; ++i) house->Update(1.0f);
    EXPECT_EQ(InView(), 0);
}

// Walk points are the nodes without an id: "Offscreen" nodes are where visitors
// come and go, and a node with any other id ("Bench") is no walk point either.
// The rule first described took the nodes without a name, but the graph keeps
// no node without a name, so no visitor would ever stroll (a kept departure).
TEST_F(GardenTest, WalkPointsAreTheNodesWithoutAnId) {
    const RandScript script({20000});
    OpenGarden(1, "<graph name=\"walk\">"
                  "<node name=\"Off\" id=\"Offscreen\" transx=\"-50\" transy=\"500\">"
                  "<neighbour name=\"Bench\" weight=\"1\"/><neighbour name=\"Lawn\" weight=\"1\"/></node>"
                  "<node name=\"Bench\" id=\"Bench\" transx=\"300\" transy=\"500\">"
                  "<neighbour name=\"Off\" weight=\"1\"/><neighbour name=\"Lawn\" weight=\"1\"/></node>"
                  "<node name=\"Lawn\" transx=\"500\" transy=\"500\"><neighbour name=\"Off\" weight=\"1\"/>"
                  "<neighbour name=\"Bench\" weight=\"1\"/></node></graph>");
    ASSERT_EQ(house->GetVisitors().size(), 1u);
    const boost::shared_ptr<TBoardingHouseVisitor> visitor = house->GetVisitors()[0];
    ASSERT_TRUE(visitor->IsOffscreen());
    visitor->SetWaitTime(0.0f);
    Kelm::SetGameRandScript({0, 20000, 0});  // the offscreen start, stay, the first candidate
    visitor->Update(0.0f);
    ASSERT_TRUE(visitor->GetTargetNode());
    EXPECT_EQ(visitor->GetTargetNode()->name, "Lawn");
    EXPECT_TRUE(visitor->IsWalking());
}

// A visitor standing at a walk point never picks that point again: with the
// first candidate drawn each time, it goes on from the lawn to the porch and
// back, never staying where it stands.
TEST_F(GardenTest, AVisitorsNextWalkPointIsNotTheOneItStandsOn) {
    const RandScript script({20000});
    OpenGarden(1, "<graph name=\"walk\">"
                  "<node name=\"Off\" id=\"Offscreen\" transx=\"-50\" transy=\"500\">"
                  "<neighbour name=\"Lawn\" weight=\"1\"/></node>"
                  "<node name=\"Lawn\" transx=\"300\" transy=\"500\"><neighbour name=\"Off\" weight=\"1\"/>"
                  "<neighbour name=\"Porch\" weight=\"1\"/></node>"
                  "<node name=\"Porch\" transx=\"500\" transy=\"500\"><neighbour name=\"Lawn\" weight=\"1\"/></node>"
                  "</graph>");
    ASSERT_EQ(house->GetVisitors().size(), 1u);
    const boost::shared_ptr<TBoardingHouseVisitor> visitor = house->GetVisitors()[0];
    visitor->SetWaitTime(0.0f);
    Kelm::SetGameRandScript({0, 20000, 0});  // the offscreen start, stay, the first candidate
    visitor->Update(0.0f);
    ASSERT_TRUE(visitor->GetTargetNode());
    EXPECT_EQ(visitor->GetTargetNode()->name, "Lawn");
    for (const char* next : {"Porch", "Lawn", "Porch"}) {
        for (int i = 0; i < 20 && visitor->IsWalking(); ++i) visitor->Update(0.1f);
        ASSERT_FALSE(visitor->IsWalking());
        visitor->SetWaitTime(0.0f);
        Kelm::SetGameRandScript({20000, 0});  // stay, the first candidate
        visitor->Update(0.0f);
        ASSERT_TRUE(visitor->GetTargetNode());
        EXPECT_EQ(visitor->GetTargetNode()->name, next);
        EXPECT_TRUE(visitor->IsWalking());
    }
}

// A visitor starts its figure's animations from their first frames and chains
// a group of alternative animations at random: the draws after the
// character's own set-up decide which animation follows the first.
TEST_F(GardenTest, AVisitorStartsItsAnimationsAndChainsTheAlternatives) {
    loads.sizes["sheet"] = {256, 64};
    Write("sheets.xml",
          "<ResourceManifest><Resources id=\"Figures\">"
          "<Image path=\"sheet\" id=\"IMAGE_SHEET\" cols=\"4\" rows=\"2\" anim=\"loop\" framedelay=\"100\"/>"
          "</Resources></ResourceManifest>");
    ASSERT_TRUE(resources->LoadManifest("sheets.xml")) << resources->GetErrorText();
    MakeProfile(0);
    WriteGarden(ItemPanel(1), "",
                "<clip name=\"Figure\"><clip name=\"AnimIdle\">"
                "<ImageEx name=\"Base\" Path=\"IMAGE_SHEET\" iStartFrame=\"1\" Paused=\"true\"/>"
                "<ImageEx name=\"Yawn\" Path=\"IMAGE_SHEET\" Paused=\"true\"/>"
                "<ImageEx name=\"Stretch\" Path=\"IMAGE_SHEET\" Paused=\"true\"/></clip></clip>");
    Open();
    const Kelm::Clip::Ptr figure = screen->GetScene()->GetObject("_library.Figure");
    ASSERT_TRUE(figure);
    const Kelm::Clip::Ptr copy = screen->GetScene()->GetRoot()->AddCopy(figure);
    ASSERT_TRUE(copy);
    const boost::shared_ptr<TBoardingHouseVisitorConfig> record(new TBoardingHouseVisitorConfig);
    // The character's set-up cycles the group first (three draws, above 0.12:
    // the first animation again); the visitor's start draws again (three draws
    // at most 0.12: an alternative follows), then its colour and its wait.
    const RandScript script({20000, 20000, 20000, 3931, 3931, 3931, 5, 0});
    const boost::shared_ptr<TBoardingHouseVisitor> visitor = TBoardingHouseVisitor::Create(house, copy, record);
    ASSERT_TRUE(visitor);
    EXPECT_EQ(visitor->GetColorId(), 1);
    EXPECT_FLOAT_EQ(visitor->GetWaitTime(), 0.0f);
    const Kelm::Clip::Ptr idle = copy->FindChild("AnimIdle");
    ASSERT_TRUE(idle);
    for (const char* name : {"Base", "Yawn", "Stretch"}) {
        const Kelm::Clip::Ptr clip = idle->FindChild(name);
        ASSERT_TRUE(clip && boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent()))
            << "no animated image " << name;
    }
    const auto image = [&](const char* name) -> Kelm::TImageExRenderable& {
        return dynamic_cast<Kelm::TImageExRenderable&>(*idle->FindChild(name)->GetContent());
    };
    EXPECT_TRUE(idle->FindChild("Base")->IsVisible());
    EXPECT_FALSE(idle->FindChild("Yawn")->IsVisible());
    EXPECT_FALSE(idle->FindChild("Stretch")->IsVisible());
    for (const char* name : {"Base", "Yawn", "Stretch"}) EXPECT_FALSE(image(name).IsPaused()) << name;
    EXPECT_EQ(image("Base").GetCurrentFrame(), 1);  // its first frame

    // The first animation ends: an alternative other than the first plays.
    Kelm::SetGameRandScript({1});
    ASSERT_TRUE(image("Base").onAnimationEnd);
    image("Base").onAnimationEnd();
    EXPECT_FALSE(idle->FindChild("Base")->IsVisible());
    EXPECT_TRUE(idle->FindChild("Stretch")->IsVisible());
}

}  // namespace
