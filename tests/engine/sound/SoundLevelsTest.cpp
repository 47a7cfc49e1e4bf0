#include "engine/sound/SoundLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Kelm {
namespace {

TEST(SoundLevels, VolumeToDecibels) {
    struct Row {
        float volume;
        int hundredths;
    } rows[] = {
        {1.0f, 0},           {0.5f, -605},    {0.1f, -1682},   {0.05f, -1956},
        {0.044f, -1994},     {0.043f, -10000}, {0.0f, -10000}, {-0.5f, -10000},
        {std::numeric_limits<float>::quiet_NaN(), -10000},
        // A master volume above 1 gives a positive level (the gain stops at 1).
        {1.5f, 376},
    };
    for (const Row& r : rows) EXPECT_EQ(VolumeToDecibels(r.volume), r.hundredths) << r.volume;
}

TEST(SoundLevels, DecibelsToGainIsTenToTheHundredthsOverTwoThousand) {
    EXPECT_FLOAT_EQ(DecibelsToGain(0), 1.0f);
    EXPECT_FLOAT_EQ(DecibelsToGain(-2000), 0.1f);
    EXPECT_NEAR(DecibelsToGain(-605), 0.4983f, 1e-4);
    EXPECT_FLOAT_EQ(DecibelsToGain(-10000), 0.0f);
    EXPECT_FLOAT_EQ(DecibelsToGain(-20000), 0.0f);
    EXPECT_FLOAT_EQ(DecibelsToGain(376), 1.0f);
}

TEST(SoundLevels, PanPlacesTheSourceFromLeftToRight) {
    float x = 9.0f, z = 9.0f;
    PanToPosition(0, x, z);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(z, -1.0f);
    PanToPosition(kPanRight, x, z);
    EXPECT_NEAR(x, 1.0f, 1e-4);
    PanToPosition(kPanLeft * 3, x, z);  // beyond the range: as far as it goes
    EXPECT_NEAR(x, -1.0f, 1e-4);
    // Strictly rising where the level still changes audibly; at the ends the
    // far side is already gone.
    float last = -2.0f;
    for (int pan = -10000; pan <= 10000; pan += 500) {
        PanToPosition(pan, x, z);
        if (std::abs(pan) <= 6000) {
            EXPECT_GT(x, last) << pan;
        } else {
            EXPECT_GE(x, last) << pan;
        }
        EXPECT_NEAR(x * x + z * z, 1.0f, 1e-5) << pan;
        last = x;
    }
}

TEST(SoundLevels, PitchFrequencyWithinLimits) {
    struct Row {
        float semitones;
        unsigned base;
        unsigned frequency;
    } rows[] = {  // truncated, as 2^(-12/12) comes out just below 0.5
        {0.0f, 22050, 22050}, {-100.0f, 22050, 100}, {100.0f, 22050, 100000}, {-12.0f, 44100, 22049}};
    for (const Row& r : rows) EXPECT_EQ(PitchFrequency(r.semitones, r.base), r.frequency) << r.semitones;
    // Twelve semitones double the frequency, to within rounding.
    EXPECT_NEAR(static_cast<double>(PitchFrequency(12.0f, 22050)), 44100.0, 1.0);
}

}  // namespace
}  // namespace Kelm
