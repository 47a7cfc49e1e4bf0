#pragma once
// Rectangles with a top-left corner on a screen whose y axis points down.
#include <algorithm>

#include "engine/core/KelmMatrix3.h"

namespace Kelm {

template <typename T>
struct TRect {
    T x{};
    T y{};
    T width{};
    T height{};

    TRect() = default;
    TRect(T ax, T ay, T w, T h) : x(ax), y(ay), width(w), height(h) {}

    bool operator==(const TRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const TRect& o) const { return !(*this == o); }

    // Strict on every side: rectangles that only touch do not intersect.
    bool Intersects(const TRect& b) const {
        return x < b.x + b.width && y < b.y + b.height && x + width > b.x && y + height > b.y;
    }

    TRect Intersection(const TRect& b) const {
        TRect r;
        r.x = std::max(x, b.x);
        r.y = std::max(y, b.y);
        r.width = std::min(x + width, b.x + b.width) - r.x;
        r.height = std::min(y + height, b.y + b.height) - r.y;
        if (r.width < 0 || r.height < 0) return TRect();
        return r;
    }

    // Axis-aligned bounds of the four corners mapped by the transform; never rounded.
    TRect TransformedBounds(const KelmMatrix3& transform) const {
        KelmVector2 p[4];
        transform.TransformPoint(p[0], KelmVector2(x, y));
        transform.TransformPoint(p[1], KelmVector2(x + width, y));
        transform.TransformPoint(p[2], KelmVector2(x, y + height));
        transform.TransformPoint(p[3], KelmVector2(x + width, y + height));
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (int i = 1; i < 4; ++i) {
            minX = std::min(minX, p[i].x);
            maxX = std::max(maxX, p[i].x);
            minY = std::min(minY, p[i].y);
            maxY = std::max(maxY, p[i].y);
        }
        return TRect(minX, minY, maxX - minX, maxY - minY);
    }
};

using FRect = TRect<float>;

}  // namespace Kelm
