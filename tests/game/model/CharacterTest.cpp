#include "game/model/Character.h"

#include <gtest/gtest.h>

#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/NavigationGraph.h"
#include "game/model/ConfigRecords.h"
#include "tests/support/FakeGame.h"
#include "tests/support/PixelImage.h"

namespace {

using Kelm::Clip;
using Kelm::NavigationGraph;
using Kelm::Scene;
using Kelm::TGraphNode;
using Kelm::testing_support::FakeGame;
typedef boost::shared_ptr<TGraphNode> NodePtr;

// A figure "Hero" with the named animations, in a scene whose first walk graph
// is A(0,0) - B(10,0) - C(10,-10), plus F(50,0) on a group of its own and the
// unlinked island I.
struct World {
    boost::shared_ptr<Scene> scene = Scene::Create();
    boost::shared_ptr<NavigationGraph> graph{new NavigationGraph("Walk")};
    boost::shared_ptr<FakeGame> game{new FakeGame(scene)};
    boost::shared_ptr<TCharacterConfig> config{new TCharacterConfig};
    boost::shared_ptr<Clip> clip;
    NodePtr a, b, c, f, island;

    explicit World(const std::vector<std::string>& animations = {"AnimIdle", "AnimWalk", "AnimWalkUp"}) {
        a = Node("A", 0, 0, {"B"});
        b = Node("B", 10, 0, {"A", "C", "F"});
        c = Node("C", 10, -10, {"B"});
        f = Node("F", 50, 0, {"B"}, 2);
        island = Node("I", 90, 90, {});
        graph->ScaleLinkWeights();
        scene->AddGraph(graph);
        scene->SetActiveGroups(1);  // F is off the walk mask
        clip = scene->GetRoot()->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Hero");
        for (const std::string& name : animations) clip->AddChild(boost::shared_ptr<Kelm::TClipContent>(), name);
        clip->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Shadow");  // not an animation
        config->speed = 4.0f;
    }
    NodePtr Node(const std::string& name, float x, float y, const std::vector<std::string>& links, int group = 1) {
        NodePtr node(new TGraphNode);
        node->name = node->id = name;
        node->x = x;
        node->y = y;
        node->groupMask = group;
        for (const std::string& target : links) {
            boost::shared_ptr<Kelm::TGraphNeighbour> link(new Kelm::TGraphNeighbour);
            link->targetName = target;
            link->weight = 1.0f;
            node->links.push_back(link);
        }
        graph->AddNode(node);
        return node;
    }
    template <class T = TCharacter>
    boost::shared_ptr<T> Make() {
        boost::shared_ptr<T> character(new T);
        character->Init(character, game, clip, config);
        return character;
    }
    boost::shared_ptr<Clip> Anim(const std::string& name) { return clip->FindChild(name); }
    std::string Shown() const {
        std::string shown;
        for (const auto& child : clip->GetChildren())
            if (child->GetName().compare(0, 4, "Anim") == 0 && child->IsVisible()) shown += child->GetName() + " ";
        return shown;
    }
};

class CountingCharacter : public TCharacter {
public:
    void OnActionChanged() override { ++changes; }
    int changes = 0;
};

TEST(Character, DirectionFromVectorFollowsTheSlope) {
    const struct {
        float x, y;
        int32_t direction;
    } rows[] = {{3, 0, 1}, {-3, 0, 2}, {10, -3, 5}, {10, 1, 1}, {0, 5, 9}, {0, 0, 1}, {-10, 4, 10}, {0, -1, 5}};
    TCharacter character;
    for (const auto& row : rows) {
        EXPECT_EQ(character.DirectionFromVector(Kelm::KelmVector2(row.x, row.y)), row.direction) << row.x << "," << row.y;
        EXPECT_EQ(character.DirectionOf(Kelm::KelmVector2(row.x, row.y)), row.direction);
    }
}

TEST(Character, InitCollectsAnimChildrenAndStartsStill) {
    World w;
    const boost::shared_ptr<TCharacter> hero = w.Make();
    EXPECT_EQ(hero->GetAnimations().size(), 3u);
    EXPECT_EQ(hero->GetAnimations().count("Shadow"), 0u);
    EXPECT_EQ(hero->GetAction(), 0);
    EXPECT_EQ(hero->GetDirection(), 1);
    EXPECT_EQ(hero->GetGame(), w.game);
    EXPECT_EQ(hero->GetSpeed(), 4.0f);
    hero->Init(hero, w.game, w.clip, boost::shared_ptr<TCharacterConfig>());
    EXPECT_EQ(hero->GetSpeed(), 1.0f);  // no record: the record's default
}

TEST(Character, FindAnimationTriesExactHorizontalVerticalThenPlain) {
    World w({"AnimWalk", "AnimWalkUp", "AnimWalkRight", "AnimWalkUpRight", "AnimIdle"});
    const boost::shared_ptr<TCharacter> hero = w.Make();
    const struct {
        int32_t action, direction;
        const char* found;
    } rows[] = {{2, 5, "AnimWalkUpRight"}, {2, 9, "AnimWalkRight"}, {2, 6, "AnimWalkUp"}, {2, 2, "AnimWalk"},
                {2, 8, "AnimWalk"},        {1, 6, "AnimIdle"},       {0, 1, ""},           {3, 1, ""},
                {19, 1, ""}};
    for (const auto& row : rows) {
        const boost::shared_ptr<Clip> found = hero->FindAnimation(row.action, row.direction);
        EXPECT_EQ(found ? found->GetName() : std::string(), row.found) << row.action << "/" << row.direction;
    }
}

TEST(Character, ActionsShowOneAnimationAndFallBack) {
    World w({"AnimWalk", "AnimWalkUp"});
    const boost::shared_ptr<CountingCharacter> hero = w.Make<CountingCharacter>();
    hero->SetActionAndDirection(2, 6, 0);
    EXPECT_EQ(w.Shown(), "AnimWalkUp ");
    EXPECT_EQ(hero->GetCurrentAnimation(), w.Anim("AnimWalkUp"));
    hero->SetDirection(2);
    EXPECT_EQ(w.Shown(), "AnimWalk ");
    EXPECT_EQ(hero->GetPreviousDirection(), 6);
    EXPECT_EQ(hero->changes, 2);

    // Deny with fallback Idle, neither present: nothing shown, no current animation.
    hero->SetAction(3, 1);
    EXPECT_EQ(w.Shown(), "");
    EXPECT_FALSE(hero->GetCurrentAnimation());
    EXPECT_EQ(hero->GetAction(), 3);
    EXPECT_EQ(hero->GetPreviousAction(), 2);

    // The same action again shows its animation again without a change.
    hero->SetAction(2, 0);
    const int changes = hero->changes;
    w.Anim("AnimWalk")->SetVisible(false);
    hero->SetAction(2, 0);
    EXPECT_EQ(w.Shown(), "AnimWalk ");
    EXPECT_EQ(hero->changes, changes);
    hero->HideAllAnimations();
    EXPECT_EQ(w.Shown(), "");
}

TEST(Character, WalksOneSegmentPerFrameAndEndsOnTheGoal) {
    World w;
    const boost::shared_ptr<TCharacter> hero = w.Make();
    hero->PlaceAtNode(w.a);
    int arrivals = 0;
    hero->WalkToNode(w.c, [&] { ++arrivals; });
    ASSERT_TRUE(hero->IsMoving());
    ASSERT_EQ(hero->GetPath().size(), 3u);

    hero->Update(1.0f);  // action 0: no step even with a path
    EXPECT_EQ(w.clip->GetAbsolutePosition().x, 0.0f);
    hero->SetAction(1, 0);

    hero->Update(1.0f);  // 4 of 10 toward B, facing right
    EXPECT_FLOAT_EQ(w.clip->GetAbsolutePosition().x, 4.0f);
    EXPECT_EQ(hero->GetAction(), 2);
    EXPECT_EQ(hero->GetNextNode(), w.b);
    hero->Update(5.0f);  // would pass B: ends exactly on it
    EXPECT_FLOAT_EQ(w.clip->GetAbsolutePosition().x, 10.0f);
    EXPECT_FLOAT_EQ(w.clip->GetAbsolutePosition().y, 0.0f);
    EXPECT_EQ(hero->GetPath().front(), w.b);
    hero->Update(1.0f);  // the next frame starts B, C, facing up
    EXPECT_FLOAT_EQ(w.clip->GetAbsolutePosition().y, -4.0f);
    EXPECT_EQ(hero->GetDirection(), 5);
    EXPECT_EQ(w.Shown(), "AnimWalkUp ");

    hero->Pause();  // paused: no time passes
    hero->Update(1.0f);
    EXPECT_FLOAT_EQ(w.clip->GetAbsolutePosition().y, -4.0f);
    EXPECT_EQ(hero->GetAction(), 1);
    hero->Resume();
    hero->Update(10.0f);
    hero->Update(0.1f);  // the path is spent: the walk ends
    EXPECT_FALSE(hero->IsMoving());
    EXPECT_EQ(hero->GetCurrentNode(), w.c);
    EXPECT_EQ(hero->GetAction(), 1);
    EXPECT_EQ(arrivals, 1);
    w.clip->SetAbsolutePosition(3, 3);  // standing: kept on its node
    hero->Update(0.1f);
    EXPECT_FLOAT_EQ(w.clip->GetAbsolutePosition().x, 10.0f);
    EXPECT_EQ(arrivals, 1);
}

TEST(Character, WalkOrdersThatStartNoWalk) {
    World w;
    const boost::shared_ptr<TCharacter> hero = w.Make();
    hero->PlaceAtNode(w.a);
    int arrivals = 0;
    hero->WalkToNode(w.a, [&] { ++arrivals; });  // already there
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(hero->IsMoving());
    hero->WalkToNode(w.island, [&] { ++arrivals; });  // no route
    hero->WalkToNode(w.f, [&] { ++arrivals; });  // off the screen's walk mask
    EXPECT_FALSE(hero->IsMoving());
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(hero->GetCurrentNode(), w.a);

    // A walk under way keeps its path, without its action, when the new goal has no route.
    hero->WalkToNode(w.c, [&] { arrivals += 10; });
    hero->WalkToNode(w.island, [&] { ++arrivals; });
    EXPECT_TRUE(hero->IsMoving());
    EXPECT_EQ(hero->GetCurrentNode(), w.b);  // the node being approached
    hero->SetAction(1, 0);
    for (int i = 0; i < 10; ++i) hero->Update(5.0f);
    EXPECT_EQ(hero->GetCurrentNode(), w.c);
    EXPECT_EQ(arrivals, 1);

    // A scene without a walk graph gives no route.
    w.scene->GetGraphs().clear();
    hero->WalkToNode(w.a, [&] { ++arrivals; });
    EXPECT_FALSE(hero->IsMoving());
    EXPECT_EQ(arrivals, 1);
}

TEST(Character, NodeFilterStopsTheWalkOnTheNodeReached) {
    World w;
    const boost::shared_ptr<TCharacter> hero = w.Make();
    hero->PlaceAtNode(w.a);
    hero->SetAction(1, 0);
    std::vector<std::string> asked;
    hero->SetWaypointCheck([&](const boost::shared_ptr<TCharacter>& who, const NodePtr& from, const NodePtr& to,
                               const NodePtr& next) {
        EXPECT_EQ(who, hero);
        asked.push_back(from->name + to->name + (next ? next->name : "-"));
        return to != w.b;
    });
    int arrivals = 0;
    hero->WalkToNode(w.c, [&] { ++arrivals; });
    hero->Update(1.0f);
    EXPECT_TRUE(asked.empty());  // only asked when a node is reached
    hero->Update(5.0f);
    EXPECT_EQ(asked, std::vector<std::string>{"ABC"});
    EXPECT_FALSE(hero->IsMoving());
    EXPECT_EQ(hero->GetCurrentNode(), w.b);
    EXPECT_FLOAT_EQ(w.clip->GetAbsolutePosition().x, 10.0f);
    EXPECT_EQ(hero->GetAction(), 1);
    EXPECT_EQ(w.Shown(), "AnimIdle ");
    EXPECT_EQ(arrivals, 1);
}

TEST(Character, PlacingRunsThePendingArrivalAndStopDropsIt) {
    World w;
    const boost::shared_ptr<TCharacter> hero = w.Make();
    int arrivals = 0;
    hero->PlaceAtNode(w.a);
    hero->WalkToNode(w.c, [&] { ++arrivals; });
    hero->PlaceAtXY(33, 44);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(hero->IsMoving());
    EXPECT_FALSE(hero->GetCurrentNode());
    EXPECT_EQ(w.clip->GetAbsolutePosition().x, 33.0f);
    hero->SetAction(1, 0);
    hero->Update(1.0f);  // no node: nothing moves the clip
    EXPECT_EQ(w.clip->GetAbsolutePosition().y, 44.0f);

    hero->PlaceAtNode(w.a);
    hero->WalkToNode(w.c, [&] { arrivals += 10; });
    hero->Stop();
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(hero->GetCurrentNode());

    hero->PlaceAtNode(w.a);
    hero->WalkToNode(w.c, [&] { arrivals += 10; });
    hero->PutAtNode(w.b);  // drops the walk's action, then places
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(hero->GetCurrentNode(), w.b);
    EXPECT_EQ(w.clip->GetAbsolutePosition().x, 10.0f);
}

TEST(Character, PlayActionOnceFinishesThroughAWeakReference) {
    World w;
    // No animated image: the completion comes at once.
    const boost::shared_ptr<TCharacter> hero = w.Make();
    hero->SetAction(1, 0);
    int done = 0;
    hero->PlayActionOnce(2, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(hero->GetAction(), 2);

    // An animated image: the completion waits for its end; a newer one-shot runs the pending one first.
    World w2({"AnimIdle"});
    boost::shared_ptr<Kelm::test::PixelImage> sheet(new Kelm::test::PixelImage(32, 8));
    sheet->record.mCols = 4;
    sheet->record.mRows = 1;
    sheet->SetCels(8.0f, 8.0f);
    boost::shared_ptr<Kelm::TImageExRenderable> content(new Kelm::TImageExRenderable(sheet));
    w2.clip->AddChild(boost::shared_ptr<Kelm::TClipContent>(content), "AnimJoy");
    boost::shared_ptr<TCharacter> figure = w2.Make();
    figure->SetAction(8, 0);  // "Joy"
    ASSERT_EQ(figure->GetCurrentAnimation(), w2.Anim("AnimJoy"));
    int first = 0, second = 0;
    figure->PlayActionOnce(1, [&] { ++first; });
    figure->PlayActionOnce(1, [&] { ++second; });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    ASSERT_TRUE(content->onAnimationEnd);
    content->onAnimationEnd();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(figure->GetAction(), 1);

    // Dropped mid-animation: the end calls nothing.
    figure->SetAction(8, 0);
    figure->PlayActionOnce(1, [&] { ++second; });
    figure.reset();
    if (content->onAnimationEnd) content->onAnimationEnd();
    EXPECT_EQ(second, 1);
}

TEST(Character, HitTestUsesTheAlphaOfTheClipsImage) {
    World w;
    // 5 x 4 texels, opaque only in the column x = 0.
    boost::shared_ptr<Kelm::test::PixelImage> image(new Kelm::test::PixelImage(5, 4, 0x00FFFFFFu));
    for (int y = 0; y < 4; ++y) image->At(0, y) = 0xFFFFFFFFu;
    const boost::shared_ptr<Clip> body =
        w.clip->AddChild(boost::shared_ptr<Kelm::TClipContent>(new Kelm::TImageExRenderable(image)), "Body");
    const boost::shared_ptr<TCharacter> hero = w.Make();
    EXPECT_FALSE(hero->CreateHitMapFromClip(w.Anim("AnimIdle")));  // no image: no area
    EXPECT_EQ(hero->GetHitWidth(), 0.0f);
    w.clip->SetAbsolutePosition(100, 200);
    ASSERT_TRUE(hero->CreateHitMapFromClip(body));
    EXPECT_EQ(hero->GetHitWidth(), 5.0f);
    EXPECT_EQ(hero->GetHitHeight(), 4.0f);
    // The picture is drawn centred on the body clip (rows 198 to 201), so the
    // area's offset is its bottom centre (0, 2): lx = px + 2, ly = py + 2.
    EXPECT_EQ(hero->GetHitAreas()[0]->offsetY, 2.0f);
    EXPECT_TRUE(hero->HitTest(98, 198));    // px -2: lx 0, opaque; top row
    EXPECT_TRUE(hero->HitTest(98, 201));    // bottom row
    EXPECT_FALSE(hero->HitTest(98, 197));   // ly -1, above the picture
    EXPECT_FALSE(hero->HitTest(98, 202));   // ly 4, below it
    EXPECT_FALSE(hero->HitTest(99, 198));   // lx 1, transparent
    EXPECT_FALSE(hero->HitTest(103, 198));  // px 3: lx 5, outside
    hero->ReleaseImageHitMaps();  // rectangles: the transparent texel hits now
    EXPECT_FALSE(hero->GetHitAreas()[0]->mask);
    EXPECT_TRUE(hero->HitTest(99, 198));
    EXPECT_FALSE(hero->HitTest(103, 198));

    // The figure handed over whole, its picture in a child raised by half its
    // height (as a picture standing on the figure's feet is): the area is the
    // picture's, rows 196 to 199 above the feet. Placed from the figure's own
    // position, it lay half a picture too low, so the granny knocking at a door
    // was missed above her feet and the click went to the room behind her.
    body->SetAbsolutePosition(100, 198);
    ASSERT_TRUE(hero->CreateHitMapFromClip(w.clip));
    EXPECT_TRUE(hero->HitTest(98, 196));
    EXPECT_TRUE(hero->HitTest(98, 199));
    EXPECT_FALSE(hero->HitTest(98, 195));
    EXPECT_FALSE(hero->HitTest(98, 200));
}

TEST(Character, DebugLinesAndLoggedOrders) {
    std::vector<std::string> lines;
    SetCharacterLogSink([&](const std::string& line) { lines.push_back(line); });
    World w;
    const boost::shared_ptr<TCharacter> hero = w.Make();
    TCharacter unnamed;
    unnamed.LogEvent("Hello %d", 7);
    EXPECT_EQ(lines.back(), "<unnamed>( 0): Hello 7");

    hero->PlaceAt(w.a, [&] { lines.push_back("placed"); });
    EXPECT_EQ(lines[1], "Hero( 0): Placing at A");
    EXPECT_EQ(lines[2], "placed");
    EXPECT_EQ(hero->GetCurrentNode(), w.a);
    hero->MoveTo(w.c, [&] { lines.push_back("arrived"); });
    EXPECT_EQ(lines[3], "Hero( 0): Moving to C");
    EXPECT_TRUE(hero->IsWalking());

    // No target: the arrival runs at once; nothing is placed.
    int arrivals = 0;
    hero->MoveTo(boost::shared_ptr<TCharacter>(), w.b, [&] { ++arrivals; });
    hero->PlaceAt(boost::shared_ptr<TCharacter>(), w.b, [&] { ++arrivals; });
    EXPECT_EQ(arrivals, 2);
    EXPECT_TRUE(hero->IsWalking());

    const std::string longText(3000, 'x');
    unnamed.LogEvent("%s", longText.c_str());
    EXPECT_EQ(lines.back().size(), std::string("<unnamed>( 0): ").size() + 2047);
    SetCharacterLogSink(boost::function<void(const std::string&)>());
}

TEST(Character, PlayerCharacterInitialises) {
    World w;
    const boost::shared_ptr<TPlayerCharacter> player = w.Make<TPlayerCharacter>();
    EXPECT_EQ(player->GetClip(), w.clip);
    EXPECT_EQ(player->GetWeight(), 0);
    const boost::shared_ptr<TRequestSource> source = player;  // a request source
    EXPECT_TRUE(source);
}

}  // namespace
