// The "BezierPath" element's attributes: which points are taken, in which
// order, and the defaults.
#include <gtest/gtest.h>

#include "engine/animation/BezierPathElement.h"
#include "engine/io/XMLParser.h"
#include "engine/scene/Clip.h"

using namespace Kelm;

namespace {

std::vector<KelmVector3> PointsOf(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    XMLElement element;
    for (const auto& a : attributes) element.SetAttribute(a.first, a.second);
    return ReadBezierPath(element)->mPoints;
}

}  // namespace

TEST(BezierPathElement, TakesCompletePairsBelowTheCountInIndexOrder) {
    // Out of order in the file, index 1 lacks its y, index 2 is past the count.
    const std::vector<KelmVector3> points =
        PointsOf({{"PointsCount", "5"}, {"PX3", "30"}, {"PY3", "-3"}, {"PX0", "0.5"}, {"PY0", "1"}, {"PX1", "10"},
                  {"PX5", "50"}, {"PY5", "5"}, {"px4", "40"}, {"PY4", "4"}, {"PX02", "2"}, {"PY02", "2"}});
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 0.5f);
    EXPECT_EQ(points[0].y, 1.0f);
    EXPECT_EQ(points[1].x, 30.0f);
    EXPECT_EQ(points[1].y, -3.0f);
    EXPECT_EQ(points[2].x, 40.0f);  // attribute names ignore letter case

    // Default count 20: index 19 is taken, 20 is not; a huge count costs nothing.
    EXPECT_EQ(PointsOf({{"PX19", "1"}, {"PY19", "1"}, {"PX20", "2"}, {"PY20", "2"}}).size(), 1u);
    EXPECT_EQ(PointsOf({{"PointsCount", "2000000000"}, {"PX1999999999", "1"}, {"PY1999999999", "2"}}).size(), 1u);
    // Values beyond the float range and "nan" are not convertible.
    EXPECT_TRUE(PointsOf({{"PX0", "1e99"}, {"PY0", "1"}, {"PX1", "1"}, {"PY1", "nan"}}).empty());
}

TEST(BezierPathElement, SetsDurationColourAndTheClipsContent) {
    XMLElement element;
    const char* names[] = {"PX0", "PY0", "PX1", "PY1", "PX2", "PY2", "PX3", "PY3"};
    const char* values[] = {"0", "0", "10", "20", "30", "20", "40", "0"};
    for (int i = 0; i < 8; ++i) element.SetAttribute(names[i], values[i]);
    element.SetAttribute("fTime", "2.5");
    element.SetAttribute("color", "0x80FF0000");
    const Clip::Ptr clip = Clip::Create("curve");
    const boost::shared_ptr<cBezierPath> path = ReadBezierPathElement(element, *clip);
    EXPECT_EQ(path->GetSegmentCount(), 1);
    EXPECT_EQ(path->GetDuration(), 2.5f);
    EXPECT_EQ(path->mColor, static_cast<int>(0x80FF0000u));
    EXPECT_EQ(clip->GetContent(), path);

    XMLElement bare;
    const boost::shared_ptr<cBezierPath> defaults = ReadBezierPath(bare);
    EXPECT_EQ(defaults->GetDuration(), 1.0f);
    EXPECT_EQ(defaults->mColor, -1);
    EXPECT_EQ(defaults->GetSegmentCount(), 0);
}
