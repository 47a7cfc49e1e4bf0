// Transform modifiers: damping, the rebuilt outputs, disabled and reset states.
#include "engine/scene/TransModifiers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kelm {
namespace {

// An amplitude loses a fixed share per update here, a factor of 0.6 for damping 0.2 and a step of
// 0.02, and drops to exactly zero once it falls below 0.5. From 0.7776 the next value would be
// 0.46656, so the sixth entry is 0.
TEST(TransModifiers, DampingShrinksAmplitudesUntilTheyDie) {
    TWaver waver;
    waver.waveScaleX = 10.0f;
    waver.waveSpeedX = 1.0f;
    waver.SetDampingX(0.2f);
    int calls = 0;
    // The callback fires once, when the amplitude dies, and the waver then clears it, which is why
    // onDamped tests false after the loop.
    waver.onDamped = [&] { ++calls; };
    const float expected[] = {6.0f, 3.6f, 2.16f, 1.296f, 0.7776f, 0.0f};
    for (float e : expected) {
        waver.Update(0.02f);
        EXPECT_NEAR(waver.waveScaleX, e, 1e-5);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(waver.onDamped);
    EXPECT_EQ(waver.GetTransform().GetTranslation(), KelmVector2(0.0f, 0.0f));

    TScaler scaler;
    scaler.scaleX = 0.3f;
    scaler.scaleSpeedX = 1.0f;
    scaler.SetDampingX(0.5f);
    scaler.Update(0.001f);
    EXPECT_EQ(scaler.scaleX, 0.0f);  // below 0.5 at the first damped update
    TScaler undamped;
    undamped.scaleX = 0.3f;
    undamped.scaleSpeedX = kPi;
    // Half a second at kPi puts the sine at its peak of 1, so the x scale is 1 + 0.3.
    undamped.Update(0.5f);
    EXPECT_NEAR(undamped.GetTransform().mScaleX, 1.3f, 1e-5);

    struct Row {
        float in, scaler, rotator;
    } clamps[] = {{-1.0f, 0.0f, -1.0f}, {2.0f, 1.0f, 1.0f}, {-5000.0f, 0.0f, -1000.0f}, {0.25f, 0.25f, 0.25f}};
    // The two types clamp differently: the scaler keeps damping within 0 to 1, while the rotator
    // lets it go down to -1000, because a negative value there means speeding up.
    for (const Row& row : clamps) {
        TScaler s;
        s.SetDampingY(row.in);
        TRotator r;
        r.SetDamping(row.in);
        EXPECT_EQ(s.yDamping, row.scaler);
        EXPECT_EQ(r.damping, row.rotator);
    }
}

TEST(TransModifiers, RotatorSlowsToItsMinimumSpeed) {
    TRotator r;
    r.speed = 90.0f;
    r.SetDamping(0.5f);
    r.minSpeed = 10.0f;
    // Reaching minSpeed sets damping back to 0, which ends the loop. The bound of 200 keeps a
    // rotator that fails to settle from hanging the test.
    for (int i = 0; i < 200 && r.damping != 0.0f; ++i) r.Update(0.1f);
    EXPECT_EQ(r.speed, 10.0f);
    EXPECT_EQ(r.damping, 0.0f);
    const float before = r.angle;
    r.Update(1.0f);
    EXPECT_NEAR(r.angle, before + 10.0f, 1e-3);
    r.Update(0.0f);  // no time: same angle, rebuilt transform
    // The angle is in degrees and may have passed a full turn, so it is folded by 360 before the
    // conversion to radians.
    EXPECT_NEAR(r.GetTransform().GetRotation(), std::fmod(r.angle, 360.0f) * kPi / 180.0f, 1e-4);

    TRotator faster;
    faster.speed = 10.0f;
    faster.SetDamping(-1.0f);
    faster.maxSpeed = 15.0f;
    // Negative damping raises the speed with each update until maxSpeed stops it at exactly 15.
    for (int i = 0; i < 10; ++i) faster.Update(0.1f);
    EXPECT_EQ(faster.speed, 15.0f);
}

TEST(TransModifiers, OutputsAndStates) {
    TWaver rocking;
    rocking.rotateScale = 10.0f;
    rocking.rotateSpeed = kPi;
    rocking.Update(0.5f);
    EXPECT_EQ(rocking.GetTransform().GetTranslation(), KelmVector2(0.0f, 0.0f));
    EXPECT_NEAR(rocking.GetTransform().GetRotation(), 10.0f * kPi / 180.0f, 1e-4);

    TWaver sideways;
    sideways.waveScaleX = 4.0f;
    sideways.waveSpeedX = kPi;
    sideways.Update(0.5f);
    EXPECT_NEAR(sideways.GetTransform().GetTranslation().x, 4.0f, 1e-5);
    EXPECT_EQ(sideways.GetTransform().GetRotation(), 0.0f);
    // Resetting a waver rewinds its clock but leaves the amplitude, so it can wave again. The
    // scaler further down behaves differently: after Reset it stays at identity.
    sideways.Reset();
    EXPECT_EQ(sideways.time, 0.0f);
    EXPECT_EQ(sideways.waveScaleX, 4.0f);

    // A disabled modifier keeps what it had.
    sideways.enabled = false;
    const KelmMatrix3 kept = sideways.GetTransform();
    // If the flag were ignored, a quarter second from time 0 would move x to 4 * sin(kPi / 4),
    // about 2.83.
    sideways.Update(0.25f);
    EXPECT_TRUE(sideways.GetTransform().IsSameTransform(kept));
    TScaler off;
    off.enabled = false;
    off.scaleX = 1.0f;
    off.scaleSpeedX = 1.0f;
    off.Update(1.0f);
    EXPECT_TRUE(off.GetTransform().IsSameTransform(KelmMatrix3()));

    TScaler pulse;
    pulse.scaleX = 1.0f;
    pulse.scaleSpeedX = 1.0f;
    pulse.Reset();
    pulse.Update(1.0f);
    EXPECT_TRUE(pulse.GetTransform().IsSameTransform(KelmMatrix3()));  // stopped for good

    // Clone returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<TTransModifer> copy(rocking.Clone());
    EXPECT_EQ(static_cast<TWaver*>(copy.get())->rotateScale, 10.0f);
}

}  // namespace
}  // namespace Kelm
