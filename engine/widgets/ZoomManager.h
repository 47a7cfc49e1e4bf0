#pragma once
#include "engine/widgets/IZoomManager.h"

namespace Kelm {

// The zoom manager this system installs: a 1024 x 768 logical screen whose
// layout is the whole screen, with view matrices.
class ZoomManager : public IZoomManager {
public:
    void Reset() override;
    void GetLogicalSize(int& width, int& height) const override;
    ZoomLayout GetLogicalRect() override;
};

}  // namespace Kelm
