// Linear controllers under timed commands: totals that follow the command's
// duration whatever the frame steps, and faders held within their limits.
#include <gtest/gtest.h>

#include "engine/animation/LinearControllers.h"
#include "engine/scene/Fader.h"
#include "engine/scene/Transform.h"

using namespace Kelm;

TEST(LinearControlers, MoveFollowsTheCommandsStepsWithTheLastOneCut) {
    const boost::shared_ptr<TTransform> target(new TTransform);
    TCommandManager commands;
    const boost::shared_ptr<TCommand> command =
        CreateMoveControler(commands, target, 0.0f, -400.0f, 0.25f, 0.0f, false);
    EXPECT_FALSE(command->IsSerializable());
    const float expected[] = {-40.0f, -80.0f, -100.0f, -100.0f};
    for (float y : expected) {
        commands.Update(0.1f);
        EXPECT_NEAR(target->GetTranslation().y, y, 1e-4f);
        EXPECT_EQ(target->GetTranslation().x, 0.0f);
    }
    // A finished command leaves the manager by itself, even though the test still holds a pointer
    // to it.
    EXPECT_EQ(commands.GetCommandCount(), 0);
}

// The rate is in degrees and the stored rotation in radians: 90 a second for 2 s is 180 degrees,
// or pi. The 0.5 argument adds nothing to that total.
TEST(LinearControlers, RotationTotalIsRateTimesDurationWhateverTheSteps) {
    for (float step : {0.016f, 0.1f, 0.3f, 0.7f, 5.0f}) {
        SCOPED_TRACE(step);
        const boost::shared_ptr<TTransform> target(new TTransform);
        TCommandManager commands;
        const boost::shared_ptr<TCommand> command = CreateRotationControler(commands, target, 90.0f, 2.0f, 0.5f, true);
        EXPECT_TRUE(command->IsSerializable());
        // The cap of 1000 ends the loop if the command never finishes. Even the smallest step,
        // 0.016, covers 16 s by then, far more than the command needs, while the 5.0 step
        // overshoots it in one update.
        for (int i = 0; i < 1000 && commands.GetCommandCount() > 0; ++i) commands.Update(step);
        EXPECT_NEAR(target->GetRotation(), kPi, 1e-3f);
    }
}

// A null target must still give a command that runs out normally, so callers get a valid pointer
// and the manager empties after 0.3 s.
TEST(LinearControlers, FactoryWithoutTargetMovesATransformOfItsOwn) {
    TCommandManager commands;
    const boost::shared_ptr<TCommand> move =
        CreateMoveControler(commands, boost::shared_ptr<TTransform>(), 10.0f, 10.0f, 0.2f, 0.0f, true);
    const boost::shared_ptr<TCommand> turn =
        CreateRotationControler(commands, boost::shared_ptr<TTransform>(), 10.0f, 0.2f, 0.0f, true);
    ASSERT_TRUE(move && turn);
    for (int i = 0; i < 3; ++i) commands.Update(0.1f);
    EXPECT_EQ(commands.GetCommandCount(), 0);
}

TEST(LinearControlers, FaderAndScaleRatesAreHeldAtTheFadersLimits) {
    const boost::shared_ptr<TFader> fader(new TFader);
    fader->SetValue(0.5f);
    cFaderControler up(2.0f, fader);
    // 0.5 plus 2.0 times 0.016 is 0.532. The full second that follows would overshoot to about
    // 2.5, so the value must land exactly on 1, and the downward run likewise ends exactly on 0.
    up.mUpdate(0.016f);
    EXPECT_NEAR(fader->GetValue(), 0.532f, 1e-6f);
    up.mUpdate(1.0f);
    EXPECT_EQ(fader->GetValue(), 1.0f);
    cFaderControler down(-2.0f, fader);
    down.mUpdate(0.1f);
    EXPECT_NEAR(fader->GetValue(), 0.8f, 1e-6f);
    down.mUpdate(1.0f);
    EXPECT_EQ(fader->GetValue(), 0.0f);

    const boost::shared_ptr<TTransform> target(new TTransform);
    cScaleControler grow(KelmVector2(1.0f, -0.5f), target);
    // From a scale of 1, half a second adds 0.5 to x and takes 0.25 from y. The x result of 1.5
    // shows that scale is not held to the fader's upper limit.
    grow.mUpdate(0.5f);
    EXPECT_EQ(target->GetScale(), KelmVector2(1.5f, 0.75f));

    // Controllers read back from a save start without a target.
    cFaderControler().mUpdate(1.0f);
    cMoveControler().mUpdate(1.0f);
    cRotationControler().mUpdate(1.0f);
    cScaleControler().mUpdate(1.0f);
}
