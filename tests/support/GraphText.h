#pragma once
// Walk-graph nodes written as scene-file text for level fixtures.
#include <string>

namespace Kelm {
namespace test {

// "<node name=... [id=...] transx transy>" with one "<neighbour>" per comma-separated
// name of links, each of weight 1; an empty id writes none.
inline std::string WalkNodeText(const std::string& name, const std::string& id, int x, int y,
                                const std::string& links) {
    std::string text = "<node name='" + name + "'" + (id.empty() ? std::string() : " id='" + id + "'") +
                       " transx='" + std::to_string(x) + "' transy='" + std::to_string(y) + "'>";
    std::string rest = links;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        text += "<neighbour name='" + rest.substr(0, comma) + "' weight='1'/>";
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    return text + "</node>";
}

}  // namespace test
}  // namespace Kelm
