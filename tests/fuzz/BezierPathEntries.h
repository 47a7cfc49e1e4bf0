#pragma once
// The "BezierPath" element reader over one file: every such element of the
// file becomes a curve that is then walked through, as the corpus replay test
// and the libFuzzer target both do. Every point must be a finite number or
// the clip it moves would be corrupted.
#include <cmath>
#include <string>

#include "engine/animation/BezierPathElement.h"
#include "engine/io/XMLParser.h"

namespace Kelm {
namespace fuzz {

// The number of curves read; -1 when the file cannot be opened, -2 when a
// point of a curve whose control points are of modest size is not finite
// (huge ones may overflow on their own).
inline int ReadBezierPaths(const std::string& path) {
    XMLParser parser;
    if (!parser.OpenFile(path, 1, true)) return -1;
    XMLElement element;
    int curves = 0;
    while (parser.NextElement(element)) {
        if (element.mType != XMLElement::kStartTag || !element.NameIs("BezierPath")) continue;
        const boost::shared_ptr<cBezierPath> curve = ReadBezierPath(element);
        ++curves;
        bool modest = true;
        for (const KelmVector3& p : curve->mPoints) modest = modest && std::fabs(p.x) < 1e30f && std::fabs(p.y) < 1e30f;
        const float d = curve->GetDuration();
        for (float t : {0.0f, 0.5f * d, d, 2.0f * d, -1.0f}) {
            const KelmVector2 q = curve->PointAt(t);
            if (modest && !(std::isfinite(q.x) && std::isfinite(q.y))) return -2;
        }
    }
    return curves;
}

}  // namespace fuzz
}  // namespace Kelm
