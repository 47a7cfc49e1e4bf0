#include "engine/graphics/ImageHitMap.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageHitMap, PointsAreScaledFromImageToMask) {
    const uint8_t bytes[] = {0, 0, 200, 0,  //
                             0, 0, 0, 0};
    Kelm::cImageHitMap map;
    EXPECT_EQ(map.GetThreshold(), 48);
    EXPECT_FALSE(map.HitTest(0, 0));  // nothing built
    // A 2 x 2 mask from every second byte of two rows of four, for a 20 x 20 picture.
    map.Build(bytes, 20.0f, 20.0f, 2, 2, 2, 4);
    EXPECT_EQ(map.GetMaskByte(1, 0), 200);
    EXPECT_TRUE(map.HitTest(15.0f, 5.0f));
    EXPECT_FALSE(map.HitTest(5.0f, 5.0f));
    EXPECT_FALSE(map.HitTest(15.0f, 15.0f));
    EXPECT_FALSE(map.HitTest(25.0f, 5.0f));
    EXPECT_FALSE(map.HitTest(-1.0f, 5.0f));
}

}  // namespace
