#pragma once
// The zoom manager decides which part of the logical screen is shown and where it
// lands in the window. This is the part of its interface that screens and widgets
// use: installing a screen's layout and mapping points for zoomed widgets.
#include "engine/graphics/Geometry.h"
#include "engine/graphics/Rect.h"

namespace Kelm {

// What a screen wants shown: the view at zoom factor 1 (zoomed) and at zoom factor 0
// (whole), in logical coordinates.
struct ZoomLayout {
    TRect<double> mZoomed;
    TRect<double> mWhole;

    bool operator==(const ZoomLayout& o) const { return mZoomed == o.mZoomed && mWhole == o.mWhole; }
    bool operator!=(const ZoomLayout& o) const { return !(*this == o); }
};

class IZoomManager {
public:
    virtual ~IZoomManager() = default;

    // The default layout: the whole logical screen.
    virtual ZoomLayout GetLogicalRect() = 0;
    virtual void SetLayout(const ZoomLayout& layout) = 0;
    virtual void Recompute() = 0;
    // A logical point in coordinates of the logical screen shown in the window.
    virtual KelmVector2 LogicalToScreen(float x, float y) = 0;
};

}  // namespace Kelm
