/*
 * Holds a scene's walk graph and finds the cheapest routes through it with Dijkstra's search.
 * Links name their targets as text, so following one goes through the name map, and a link to an
 * unknown name is passed over. Nodes are added first and the weights scaled once after that; only
 * then do link weights include distance. Searches keep their state in local tables and leave the
 * graph unchanged.
 */
#include "engine/scene/NavigationGraph.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Kelm {

namespace {
// The cost of a node not yet reached. The search picks only costs below it, so a route must stay
// under this value.
constexpr float kUnreached = 1e20f;

struct SearchEntry {
    float distance = kUnreached;
    TGraphNode* previous = nullptr;
};
}  // namespace

bool NavigationGraph::AddNode(const boost::shared_ptr<TGraphNode>& node) {
    if (!node || node->name.empty() || nodesByName.count(node->name) != 0) return false;
    nodes.push_back(node);
    nodesByName[node->name] = node;
    return true;
}

// Each run multiplies the stored weight again: a factor of 2 on a link spanning 3 by 4 becomes 10,
// and a second run would make it 50.
void NavigationGraph::ScaleLinkWeights() {
    for (const boost::shared_ptr<TGraphNode>& node : nodes) {
        for (const boost::shared_ptr<TGraphNeighbour>& link : node->links) {
            const boost::shared_ptr<TGraphNode> target = FindNode(link->targetName);
            if (!target) continue;
            const float dx = target->x - node->x;
            const float dy = target->y - node->y;
            link->weight = std::max(link->weight, 0.0f) * std::sqrt(dx * dx + dy * dy);
        }
    }
}

boost::shared_ptr<TGraphNode> NavigationGraph::FindNode(const std::string& nodeName) const {
    const auto it = nodesByName.find(nodeName);
    return it == nodesByName.end() ? boost::shared_ptr<TGraphNode>() : it->second;
}

void NavigationGraph::FindNodesByName(TGraphNodeList& out, const std::string& text, int mask) const {
    for (const boost::shared_ptr<TGraphNode>& node : nodes)
        if (node->id == text && (node->groupMask & mask) != 0) out.push_back(node);
}

TGraphNodeList NavigationGraph::FindNodesByName(const std::string& text, int mask) const {
    TGraphNodeList out;
    FindNodesByName(out, text, mask);
    return out;
}

void NavigationGraph::FindPath(TGraphNodeList& out, const boost::shared_ptr<TGraphNode>& start,
                               const boost::shared_ptr<TGraphNode>& goal, int mask) const {
    if (!start || !goal || start == goal) return;
    // Group bits that start, goal and mask all share; groups 6 and 3 under mask -1 leave 2.
    const int usable = start->groupMask & goal->groupMask & mask;
    if (usable == 0) return;

    std::vector<TGraphNode*> open;
    std::unordered_map<const TGraphNode*, SearchEntry> table;
    for (const boost::shared_ptr<TGraphNode>& node : nodes) {
        if ((node->groupMask & usable) == 0) continue;
        open.push_back(node.get());
        table[node.get()];
    }
    table[start.get()].distance = 0.0f;

    bool reached = false;
    while (!open.empty()) {
        float best = kUnreached;
        size_t candidateAt = open.size();
        for (size_t i = 0; i < open.size(); ++i) {
            const float d = table[open[i]].distance;
            if (d < best) {
                best = d;
                candidateAt = i;
            }
        }
        // No remaining node has been reached, so there is no route to the goal.
        if (candidateAt == open.size()) break;
        TGraphNode* candidate = open[candidateAt];
        // The goal is the cheapest open node here, and since costs are not negative no later link
        // could improve it.
        if (candidate == goal.get()) {
            reached = true;
            break;
        }
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(candidateAt));
        for (const boost::shared_ptr<TGraphNeighbour>& link : candidate->links) {
            const boost::shared_ptr<TGraphNode> target = FindNode(link->targetName);
            // One and the same bit must be in the usable set, the link's mask and the target's
            // group.
            if (!target || (usable & link->linkMask & target->groupMask) == 0) continue;
            SearchEntry& entry = table[target.get()];
            const float cost = link->weight + best;
            if (cost < entry.distance) {
                entry.distance = cost;
                entry.previous = candidate;
            }
        }
    }
    if (!reached) return;

    // The walk back is bounded by the node count, so a broken predecessor chain
    // cannot loop.
    const size_t first = out.size();
    const TGraphNode* node = goal.get();
    for (size_t steps = 0; node != start.get(); ++steps) {
        if (node == nullptr || steps > nodes.size()) {
            out.resize(first);
            return;
        }
        out.push_back(FindNode(node->name));
        node = table[node].previous;
    }
    out.push_back(start);
    // Only the part appended here is turned round; what the caller already had in the list keeps
    // its order.
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

TGraphNodeList NavigationGraph::FindPath(const boost::shared_ptr<TGraphNode>& start,
                                         const boost::shared_ptr<TGraphNode>& goal, int mask) const {
    TGraphNodeList out;
    FindPath(out, start, goal, mask);
    return out;
}

}  // namespace Kelm
