#pragma once
// The "BezierPath" scene element's own part: the curve from its attributes. The
// scene's object reader makes the clip, applies the common attributes and
// attaches it; this makes the path and gives it to the clip as its content.
#include <boost/shared_ptr.hpp>

#include "engine/animation/Path.h"

namespace Kelm {

class Clip;
class XMLElement;

// "PointsCount" (20), "fTime" (1), "color" (0xFFFFFFFF) and the pairs
// "PX<i>", "PY<i>" for i below the count, added in index order; a pair is taken
// only when both are present and convertible.
boost::shared_ptr<cBezierPath> ReadBezierPath(const XMLElement& element);
// The path read from the element becomes the clip's content.
boost::shared_ptr<cBezierPath> ReadBezierPathElement(const XMLElement& element, Clip& clip);

}  // namespace Kelm
