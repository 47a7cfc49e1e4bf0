#pragma once
// A scene's walk graph: named nodes at scene positions, each with a group mask,
// joined by one-way weighted links. Built once while the scene file is read,
// read-only afterwards. Routes are the cheapest chains of nodes under a group
// mask; nodes are also found by their shared label (the "id").
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace Kelm {

struct TGraphNeighbour {
    std::string targetName;
    // The factor read from the file; once the graph is complete, the cost of the
    // link (factor times the distance between the two nodes).
    float weight = 0.0f;
    int linkMask = -1;
};

struct TGraphNode {
    std::string name;  // unique within the graph
    std::string id;    // a label several nodes may share
    float x = 0.0f;
    float y = 0.0f;
    int groupMask = -1;
    std::vector<boost::shared_ptr<TGraphNeighbour>> links;
};

typedef std::vector<boost::shared_ptr<TGraphNode>> TGraphNodeList;

class NavigationGraph {
public:
    NavigationGraph() = default;
    explicit NavigationGraph(const std::string& name) : name(name) {}

    // False, and nothing changes, for a null node, an empty name or a name the
    // graph already has.
    bool AddNode(const boost::shared_ptr<TGraphNode>& node);
    // Turns every link's factor into its cost; run once after the last node.
    // A negative factor counts as 0: the search needs costs of 0 or more.
    void ScaleLinkWeights();
    boost::shared_ptr<TGraphNode> FindNode(const std::string& nodeName) const;

    // Appends, in node order, the nodes whose id is text and whose group shares
    // a bit with mask.
    void FindNodesByName(TGraphNodeList& out, const std::string& text, int mask) const;
    TGraphNodeList FindNodesByName(const std::string& text, int mask) const;
    // Appends the cheapest route start .. goal (both included); nothing when
    // there is none or when start is goal.
    void FindPath(TGraphNodeList& out, const boost::shared_ptr<TGraphNode>& start,
                  const boost::shared_ptr<TGraphNode>& goal, int mask) const;
    TGraphNodeList FindPath(const boost::shared_ptr<TGraphNode>& start, const boost::shared_ptr<TGraphNode>& goal,
                            int mask) const;

    const std::string& GetName() const { return name; }
    const TGraphNodeList& GetNodes() const { return nodes; }

    std::string name;
    TGraphNodeList nodes;
    std::map<std::string, boost::shared_ptr<TGraphNode>> nodesByName;
};

}  // namespace Kelm
