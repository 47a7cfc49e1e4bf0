/*
 * Checks path finding over a graph whose nodes are known by name and whose one-way links hold a
 * target name, a weight and a mask. Small helpers build the nodes and links and turn a found path
 * into a string of names to compare. The order of setup matters: nodes are added first, then the
 * weights are scaled by the distance between the nodes, and then paths are sought. Ties in cost
 * are settled by the order in which the nodes were added, so that order is part of what is tested.
 */
#include "engine/scene/NavigationGraph.h"

#include <gtest/gtest.h>

namespace Kelm {
namespace {

typedef boost::shared_ptr<TGraphNode> NodePtr;

// The default group of -1 has all bits set, so such a node matches every mask except 0.
NodePtr Node(const std::string& name, float x, float y, int group = -1, const std::string& id = "") {
    NodePtr n(new TGraphNode);
    n->name = name;
    n->id = id;
    n->x = x;
    n->y = y;
    n->groupMask = group;
    return n;
}

// The link goes one way and holds only the target's name, so it can be made before its target is
// in the graph, or name a node that is never added.
void Link(const NodePtr& from, const std::string& to, float weight, int mask = -1) {
    boost::shared_ptr<TGraphNeighbour> l(new TGraphNeighbour);
    l->targetName = to;
    l->weight = weight;
    l->linkMask = mask;
    from->links.push_back(l);
}

std::string Names(const TGraphNodeList& path) {
    std::string out;
    for (const NodePtr& n : path) out += (out.empty() ? "" : " ") + n->name;
    return out;
}

// A square S(0,0) A(0,10) B(10,0) G(10,10) with equal routes through A and B,
// a node C of group 2 only on a shortcut, and a dangling link.
struct Square {
    NavigationGraph graph{"walk"};
    // A and B keep the default group and stay open under mask 0b01, which shuts out C. S and B
    // share the id "Door" for the lookup by id.
    NodePtr s = Node("S", 0, 0, 0b11, "Door"), a = Node("A", 0, 10), b = Node("B", 10, 0, -1, "Door"),
            c = Node("C", 5, 5, 0b10), g = Node("G", 10, 10, 0b11);
    Square() {
        // B is linked before A, while A is added to the graph before B. A result of "S A G"
        // therefore comes from the node order and not from the link order.
        Link(s, "B", 1);
        Link(s, "A", 1);
        Link(s, "C", 0.1f);
        Link(s, "Nowhere", 1);
        Link(a, "G", 1);
        Link(b, "G", 1);
        Link(c, "G", 0.1f);
        for (const NodePtr& n : {s, a, b, c, g}) graph.AddNode(n);
        // Scaling needs both ends of a link in the graph, so it comes last. Each side of the
        // square then costs 10, a full route 20, and the way through C only about 1.4.
        graph.ScaleLinkWeights();
    }
};

TEST(NavigationGraphTest, AddNodeRefusesEmptyAndDuplicateNames) {
    NavigationGraph graph;
    const NodePtr first = Node("X", 1, 2);
    EXPECT_TRUE(graph.AddNode(first));
    EXPECT_FALSE(graph.AddNode(Node("X", 5, 5)));
    EXPECT_FALSE(graph.AddNode(Node("", 0, 0)));
    EXPECT_FALSE(graph.AddNode(NodePtr()));
    ASSERT_EQ(1u, graph.GetNodes().size());
    EXPECT_EQ(first, graph.FindNode("X"));
    EXPECT_FALSE(graph.FindNode("x"));
}

TEST(NavigationGraphTest, WeightsScaleByDistanceNegativeOnesCountAsZero) {
    NavigationGraph graph;
    // P and Q are 5 apart (3, 4, 5), so a weight of 1 becomes 5. The link to a missing node has no
    // distance and keeps its 7.
    const NodePtr p = Node("P", 0, 0), q = Node("Q", 3, 4);
    Link(p, "Q", 1);
    Link(p, "Q", 0);
    Link(p, "Q", -2);
    Link(p, "Missing", 7);
    graph.AddNode(p);
    graph.AddNode(q);
    graph.ScaleLinkWeights();
    EXPECT_FLOAT_EQ(5.0f, p->links[0]->weight);
    EXPECT_FLOAT_EQ(0.0f, p->links[1]->weight);
    EXPECT_FLOAT_EQ(0.0f, p->links[2]->weight);
    EXPECT_FLOAT_EQ(7.0f, p->links[3]->weight);
}

TEST(NavigationGraphTest, FindPathCases) {
    Square sq;
    struct Row {
        const char* what;
        NodePtr start, goal;
        int mask;
        std::string path;
    };
    // A path from a node to itself is empty, just like a failed search, so an empty list alone
    // does not tell the two apart.
    const std::vector<Row> rows = {
        {"shortcut through C under group 2", sq.s, sq.g, -1, "S C G"},
        {"C is outside group 1; of equal routes the first node in file order wins", sq.s, sq.g, 0b01, "S A G"},
        {"start is goal", sq.s, sq.s, -1, ""},
        {"no shared bit", sq.s, sq.g, 0b100, ""},
        {"one way only", sq.g, sq.s, -1, ""},
        {"missing goal", sq.s, NodePtr(), -1, ""},
    };
    for (const Row& row : rows) EXPECT_EQ(row.path, Names(sq.graph.FindPath(row.start, row.goal, row.mask))) << row.what;

    // The out-parameter form keeps what the list held.
    TGraphNodeList out{sq.c};
    sq.graph.FindPath(out, sq.s, sq.g, 0b01);
    EXPECT_EQ("C S A G", Names(out));
}

TEST(NavigationGraphTest, EqualCostsTakeTheFirstNodeInFileOrder) {
    // B is listed before A here, so B is expanded first and G keeps B.
    NavigationGraph graph;
    // S links to A first, but B is added first, the reverse of the square above.
    const NodePtr s = Node("S", 0, 0), b = Node("B", 10, 0), a = Node("A", 0, 10), g = Node("G", 10, 10);
    Link(s, "A", 1);
    Link(s, "B", 1);
    Link(a, "G", 1);
    Link(b, "G", 1);
    for (const NodePtr& n : {s, b, a, g}) graph.AddNode(n);
    graph.ScaleLinkWeights();
    EXPECT_EQ("S B G", Names(graph.FindPath(s, g, -1)));
}

TEST(NavigationGraphTest, UnreachableAtHugeCost) {
    NavigationGraph graph;
    const NodePtr s = Node("S", 0, 0), g = Node("G", 1, 0);
    // The nodes are 1 apart, so scaling leaves the weight at 2e20. A cost that large counts as
    // unreachable although the link exists.
    Link(s, "G", 2e20f);
    graph.AddNode(s);
    graph.AddNode(g);
    graph.ScaleLinkWeights();
    EXPECT_TRUE(graph.FindPath(s, g, -1).empty());
}

TEST(NavigationGraphTest, FindNodesByNameMatchesTheIdUnderTheMask) {
    Square sq;
    EXPECT_EQ("S B", Names(sq.graph.FindNodesByName("Door", -1)));
    EXPECT_EQ("S B", Names(sq.graph.FindNodesByName("Door", 0b10)));
    EXPECT_EQ("", Names(sq.graph.FindNodesByName("Door", 0)));
    // "S" is a node's name and not an id, so nothing matches.
    EXPECT_EQ("", Names(sq.graph.FindNodesByName("S", -1)));
    TGraphNodeList out{sq.g};
    // Bit 0b100 is missing from the group 0b11 of S but present in the -1 of B. The match is added
    // behind the G already in the list.
    sq.graph.FindNodesByName(out, "Door", 0b100);
    EXPECT_EQ("G B", Names(out));
}

}  // namespace
}  // namespace Kelm
