#include "engine/animation/BezierPathElement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/io/XMLParser.h"
#include "engine/scene/Clip.h"
#include "engine/core/StringUtils.h"

namespace Kelm {

namespace {

// A value beyond the float range (or "nan") is not convertible: it would put
// infinite or undefined points into the curve.
bool FloatAttribute(const XMLElement& element, const std::string& name, float& value) {
    std::string text;
    float read = 0.0f;
    if (!element.GetAttributeString(name.c_str(), text) || !StringToFloat(text, read, 0.0f) || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

// The index of an attribute named "PX" and a decimal number as "%d" writes it.
bool PointIndex(const char* name, int& index) {
    if ((name[0] != 'P' && name[0] != 'p') || (name[1] != 'X' && name[1] != 'x')) return false;
    const char* digits = name + 2;
    const size_t length = std::strlen(digits);
    if (length == 0 || length > 10 || (digits[0] == '0' && length > 1)) return false;
    long long value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        value = value * 10 + (digits[i] - '0');
    }
    if (value > INT32_MAX) return false;
    index = static_cast<int>(value);
    return true;
}

}  // namespace

boost::shared_ptr<cBezierPath> ReadBezierPath(const XMLElement& element) {
    const boost::shared_ptr<cBezierPath> path(new cBezierPath);
    std::string text;
    int count = 20;
    if (element.GetAttributeString("PointsCount", text)) StringToInt(text, count, 20);
    // The indices come from the "PX" attributes present rather than from
    // counting up to "PointsCount", which a file may set to billions.
    std::vector<int> indices;
    for (const auto& attribute : element.GetAttributes()) {
        int index;
        if (PointIndex(attribute.first, index) && index < count) indices.push_back(index);
    }
    std::sort(indices.begin(), indices.end());
    for (int i : indices) {
        const std::string index = std::to_string(i);
        float p[2];
        if (FloatAttribute(element, "PX" + index, p[0]) && FloatAttribute(element, "PY" + index, p[1]))
            path->AddPoint(p);
    }
    float duration = 1.0f;
    if (FloatAttribute(element, "fTime", duration)) path->mDuration = duration;
    int color = -1;
    if (element.GetAttributeString("color", text)) StringToInt(text, color, -1);
    path->mColor = color;
    return path;
}

boost::shared_ptr<cBezierPath> ReadBezierPathElement(const XMLElement& element, Clip& clip) {
    const boost::shared_ptr<cBezierPath> path = ReadBezierPath(element);
    clip.SetContent(path);
    return path;
}

}  // namespace Kelm
