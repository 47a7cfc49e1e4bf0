#pragma once
// What the platform hands a renderer at initialisation: the window to draw into.
namespace Kelm {

class OsData {
public:
    virtual ~OsData() = default;
};

}  // namespace Kelm
