#pragma once
// A hidden-objects list of an adventure scene: what the game logic's weak
// registry holds and finds by name. Only the name is here so far; the list's
// items, its timer and its end report come with the take-and-use layer.
#include <string>

namespace Kelm {

class HiddenObjectsList {
public:
    explicit HiddenObjectsList(const std::string& name) : mName(name) {}
    virtual ~HiddenObjectsList() = default;
    HiddenObjectsList(const HiddenObjectsList&) = delete;
    HiddenObjectsList& operator=(const HiddenObjectsList&) = delete;

    const std::string& GetName() const { return mName; }

protected:
    std::string mName;
};

}  // namespace Kelm
