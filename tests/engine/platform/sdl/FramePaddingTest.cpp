#include "engine/platform/sdl/FramePadding.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kelm {
namespace {

const int kWindow = FramePadding::kJudgedFrames;

TEST(FramePadding, WithoutSynchronisationAFrameLastsTheLeastFrameTime) {
    struct Case {
        double seconds, wait;
    } const cases[] = {{0.0, 0.016}, {0.005, 0.011}, {0.016, 0.0}, {0.030, 0.0}};
    FramePadding padding;
    for (const Case& c : cases)
        for (int frame = 0; frame < 2 * kWindow; ++frame)
            EXPECT_NEAR(padding.After(c.seconds, false, 60.0), c.wait, 1e-9) << c.seconds << " s, frame " << frame;
}

// A present that waits for the display makes each frame last about the
// refresh period, some a little less (the time is taken between presents):
// nothing is ever added, whatever the rate.
TEST(FramePadding, PresentsThatWaitAreNeverPadded) {
    struct Case {
        double refreshHz;
        std::vector<double> frames;  // repeated in turn
    } const cases[] = {
        {60.0, {0.0160, 0.0173}},
        {144.0, {0.0069}},
        {75.0, {0.0120, 0.0146}},
        {0.0, {0.0167}},                   // a display that tells no rate: 60 Hz
        {60.0, {0.0167, 0.0167, 0.0334}},  // a frame that missed its refresh
        {60.0, {0.0140}},                  // 84 % of the period, a busy frame each
    };
    for (const Case& c : cases) {
        FramePadding padding;
        for (int frame = 0; frame < 10 * kWindow; ++frame)
            ASSERT_EQ(padding.After(c.frames[static_cast<size_t>(frame) % c.frames.size()], true, c.refreshHz), 0.0)
                << c.refreshHz << " Hz, frame " << frame;
        EXPECT_TRUE(padding.PresentsWait()) << c.refreshHz << " Hz";
    }
}

// A driver that grants the swap interval and returns at once: after one judged
// window its frames are padded to the refresh period, and when its presents
// start to wait (the window on another display), the padding ends after the
// next window.
TEST(FramePadding, PresentsThatReturnAtOnceArePaddedToTheRefreshPeriod) {
    for (const double hz : {60.0, 144.0}) {
        const double period = 1.0 / hz;
        FramePadding padding;
        for (int frame = 0; frame + 1 < kWindow; ++frame) ASSERT_EQ(padding.After(0.002, true, hz), 0.0) << frame;
        EXPECT_NEAR(padding.After(0.002, true, hz), period - 0.002, 1e-9) << hz << " Hz";
        EXPECT_FALSE(padding.PresentsWait());
        // Whatever each frame took, it is padded to the period; a load's long
        // frame among them is left out of the judgement.
        EXPECT_NEAR(padding.After(0.0005, true, hz), period - 0.0005, 1e-9);
        EXPECT_EQ(padding.After(0.5, true, hz), 0.0);
        for (int frame = 0; frame < 3 * kWindow; ++frame) ASSERT_GT(padding.After(0.002, true, hz), 0.0) << frame;
        // The presents now wait: two windows of frames a period long, and a
        // short frame after them is no longer padded.
        for (int frame = 0; frame < 2 * kWindow; ++frame) padding.After(period, true, hz);
        EXPECT_TRUE(padding.PresentsWait()) << hz << " Hz";
        EXPECT_EQ(padding.After(0.002, true, hz), 0.0) << hz << " Hz";
        // Turning synchronisation off pads to the least frame time at once.
        EXPECT_NEAR(padding.After(0.002, false, hz), FramePadding::kLeastFrameSeconds - 0.002, 1e-9);
    }
}

// The line between the two: frames at 70 % of the period are padded, at 85 %
// they are not.
TEST(FramePadding, FramesWellUnderThePeriodAreTheOnesPadded) {
    struct Case {
        double share;
        bool padded;
    } const cases[] = {{0.10, true}, {0.70, true}, {0.85, false}, {1.00, false}};
    for (const Case& c : cases) {
        FramePadding padding;
        double lastWait = 0;
        for (int frame = 0; frame < 2 * kWindow; ++frame) lastWait = padding.After(c.share / 60.0, true, 60.0);
        EXPECT_EQ(lastWait > 0, c.padded) << c.share;
        EXPECT_EQ(padding.PresentsWait(), !c.padded) << c.share;
    }
}

}  // namespace
}  // namespace Kelm
