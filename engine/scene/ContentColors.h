#pragma once
// The three colours of a drawn content: the base colour its owner sets, the
// tint its holding clip pushes down, and the drawn colour, always their
// channel-wise product.
#include "engine/core/Color.h"

namespace Kelm {

struct ContentColors {
    Color base{255, 255, 255, 255};
    Color tint{255, 255, 255, 255};
    Color drawn{255, 255, 255, 255};

    void SetBase(const Color& c) {
        base = c;
        drawn = MultiplyColors(base, tint);
    }
    void SetTint(const Color& c) {
        tint = c;
        drawn = MultiplyColors(base, tint);
    }
};

}  // namespace Kelm
