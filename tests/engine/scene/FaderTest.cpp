// Faders: limits, the sine and ramping kinds, finishing, the rate controller,
// and the fader image drawn through a recording context.
#include "engine/scene/Fader.h"

#include <gtest/gtest.h>

#include "tests/engine/scene/SceneTestSupport.h"

namespace Kelm {
namespace {

using test::RecordingGraphics;
using test::SceneTest;

TEST(Fader, ValueStaysWithinTheLimits) {
    // In the third row the limits are crossed: 0.5 is above the upper limit and below the lower
    // one, and the lower one wins.
    struct Row {
        float lower, upper, in, out;
    } rows[] = {{0.2f, 0.8f, 1.5f, 0.8f}, {0.2f, 0.8f, -1.0f, 0.2f}, {0.8f, 0.2f, 0.5f, 0.8f}, {0.0f, 1.0f, 0.3f, 0.3f}};
    for (const Row& row : rows) {
        TFader f;
        f.SetLowerLimit(row.lower);
        f.SetUpperLimit(row.upper);
        f.SetValue(row.in);
        EXPECT_EQ(f.GetValue(), row.out);
    }
    TFader f;
    // The limits themselves are bounded: an upper limit of 3 is stored as 1, and below a rise time
    // of 0 becomes 0.001.
    f.SetUpperLimit(3.0f);
    EXPECT_EQ(f.GetUpperLimit(), 1.0f);
    TFaderInf inf;
    inf.SetRiseTime(0.0f);
    EXPECT_EQ(inf.GetRiseTime(), 0.001f);
}

TEST(Fader, SineFaderFollowsItsWave) {
    // The updates add up to a phase. At pi / 2 the wave is at its peak and the value is 1; another
    // pi brings it to its trough and the value to 0. A third pi would reach the peak again, so
    // staying at 0 shows that the stopped fader ignores the update.
    TFaderSin f;
    f.Update(kPi / 2);
    EXPECT_NEAR(f.GetValue(), 1.0f, 1e-5);
    f.Update(kPi);
    EXPECT_NEAR(f.GetValue(), 0.0f, 1e-5);
    f.SetRunning(false);
    f.Update(kPi);
    EXPECT_NEAR(f.GetValue(), 0.0f, 1e-5);
}

TEST(Fader, RampingFaderHalfCycles) {
    // The rise takes 1 s by default, and the value then stays at the top for holdHigh. With
    // looping off and no repeats the fader halts after this one half cycle, once the elapsed time
    // is greater than 1 + 0.5.
    TFaderInf f;
    f.SetFallTime(2.0f);
    f.holdHigh = 0.5f;
    f.SetLoopForever(false);
    int calls = 0;
    f.onComplete = [&] { ++calls; };
    f.Update(1.0f);
    EXPECT_EQ(f.GetValue(), 1.0f);
    f.Update(0.5f);
    EXPECT_FALSE(f.IsHalted());  // equal is not greater
    f.Update(0.001f);
    EXPECT_TRUE(f.IsHalted());
    EXPECT_EQ(calls, 1);
    // A halted fader ignores further updates, so onComplete is not called again.
    f.Update(1.0f);
    EXPECT_EQ(calls, 1);

    TFaderInf twice;
    twice.SetFallTime(2.0f);
    twice.holdHigh = 0.5f;
    twice.SetLoopForever(false);
    // One repeat adds one more half cycle, here the fall. Rise, hold and fall take 1 + 0.5 + 2 =
    // 3.5 s, well inside the 5 s of updates, and the fader halts at the bottom.
    twice.SetRepeatCount(1);
    for (int i = 0; i < 50; ++i) twice.Update(0.1f);
    EXPECT_TRUE(twice.IsHalted());
    EXPECT_FALSE(twice.IsRising());
    EXPECT_EQ(twice.GetValue(), 0.0f);

    // A looping fader still counts its repeats down to 0 but does not halt when they run out.
    TFaderInf looping;
    looping.SetRepeatCount(3);
    for (int i = 0; i < 100; ++i) looping.Update(0.1f);
    EXPECT_FALSE(looping.IsHalted());
    EXPECT_EQ(looping.GetRepeatCount(), 0);
}

TEST(Fader, SetTimeAndFinishing) {
    TFaderInf f;
    f.SetFallTime(2.0f);
    f.holdHigh = 0.5f;
    f.holdLow = 0.5f;
    // A whole cycle lasts 1 + 0.5 + 2 + 0.5 = 4 s, so a time of 4 comes round to the start.
    f.SetTime(4.0f);
    EXPECT_EQ(f.GetElapsed(), 0.0f);
    EXPECT_EQ(f.GetValue(), 0.0f);
    // SetTime counts from the start of the current half cycle. While falling, 2 s is the end of
    // the fall, and holdLow keeps the fader there instead of turning it to rise.
    f.SetRising(false);
    f.SetTime(2.0f);
    EXPECT_FALSE(f.IsRising());
    EXPECT_EQ(f.GetValue(), 0.0f);
    f.SetRising(true);
    f.SetTime(1.75f);  // past rise + hold: now falling 0.25 s in
    EXPECT_FALSE(f.IsRising());
    EXPECT_NEAR(f.GetElapsed(), 0.25f, 1e-6);

    TFaderInf turning;
    // The turn keeps the value, not the time: 0.25 s into the rise the value is 0.25, and a 2 s
    // fall passes 0.25 after 0.75 x 2 = 1.5 s. The remaining 0.5 s then takes it to 0.
    turning.SetFallTime(2.0f);
    turning.SetTime(0.25f);
    turning.FinishNow(false);
    EXPECT_FALSE(turning.IsRising());
    EXPECT_NEAR(turning.GetElapsed(), 1.5f, 1e-6);
    turning.Update(0.0f);
    EXPECT_NEAR(turning.GetValue(), 0.25f, 1e-6);
    turning.Update(0.5f);
    EXPECT_NEAR(turning.GetValue(), 0.0f, 1e-6);

    TFaderInf flat;  // equal limits: the turn starts from the beginning
    flat.SetLowerLimit(0.5f);
    flat.SetUpperLimit(0.5f);
    flat.Update(0.3f);
    flat.FinishNow(false);
    // Equal limits leave no span from which to work out a position, and the elapsed time comes out
    // as the full fall time.
    EXPECT_EQ(flat.GetElapsed(), flat.GetFallTime());

    // Looping is switched off and one repeat is left, so the rise under way is followed by one
    // more half cycle. A fader that is not started is left as it was.
    TFaderInf atEnd;
    atEnd.FinishAtEnd(false);
    EXPECT_EQ(atEnd.GetRepeatCount(), 1);
    EXPECT_FALSE(atEnd.IsLoopForever());
    TFaderInf stopped;
    stopped.SetStarted(false);
    stopped.FinishAtEnd(false);
    EXPECT_TRUE(stopped.IsLoopForever());

    // A rate of 0.5 over 1 s brings the new fader to 0.5.
    boost::shared_ptr<TFader> target(new TFader);
    cFaderControler2 controller(0.5f, target);
    controller.mUpdate(1.0f);
    EXPECT_EQ(target->GetValue(), 0.5f);
    target.reset();
    controller.mUpdate(1.0f);  // gone: nothing
}

TEST_F(SceneTest, FaderImageAlphaFollowsTheValue) {
    LoadImages();
    // A value near 0 draws nothing. Otherwise the value scales the base alpha and the fraction is
    // dropped: 0.5 x 255 = 127.5 gives 127, and 0.995 x 200 gives 199. With the white base, 0.995
    // already draws at the full 255.
    struct Row {
        float value;
        Color base;
        bool drawn;
        int alpha;
    } rows[] = {
        {0.01f, Color(255, 255, 255, 255), false, 0},
        {0.5f, Color(255, 255, 255, 255), true, 127},
        {0.995f, Color(255, 255, 255, 255), true, 255},
        {0.995f, Color(255, 0, 0, 200), true, 199},
        {1.0f, Color(255, 0, 0, 200), true, 200},
    };
    for (const Row& row : rows) {
        TFader f("IMAGE_ONE");
        f.SetBaseColor(row.base);
        f.SetValue(row.value);
        RecordingGraphics g;
        f.Render(&g, KelmMatrix3());
        ASSERT_EQ(g.draws.size(), row.drawn ? 1u : 0u) << row.value;
        if (!row.drawn) continue;
        EXPECT_EQ(g.draws[0].color.mAlpha, row.alpha) << row.value;
        EXPECT_EQ(g.draws[0].srcW, 64.0f);
    }
    // Not being started hides the image in both Render and Draw, even at full value.
    TFaderInf hidden("IMAGE_ONE");
    hidden.SetValue(1.0f);
    hidden.SetStarted(false);
    RecordingGraphics g;
    hidden.Render(&g, KelmMatrix3());
    hidden.Draw(&g, 1, 2, 0.0, 1.0f);
    EXPECT_TRUE(g.draws.empty());
}

}  // namespace
}  // namespace Kelm
