/*
 * Advances three clip effects by a time step: a sine pulse of the scale, a spin, and a sine sway
 * with rocking. Update starts from the identity, ages the stored amplitudes or speed, and folds
 * the result into the transform that GetTransform hands out. A disabled modifier returns first, so
 * its last transform and state stand still.
 */
#include "engine/scene/TransModifiers.h"

#include <algorithm>
#include <cmath>

namespace Kelm {

namespace {

float Clamp(float x, float low, float high) { return std::min(high, std::max(low, x)); }

// One damped step of an amplitude; the factor is per hundredth of a second.
void Damp(float& amplitude, float d, float dt) {
    // Zero damping skips the cut-off below too, so an undamped scale amplitude of 0.1 keeps
    // pulsing.
    if (d == 0.0f) return;
    // With d = 0.1 and dt = 0.02 the factor is 0.8: 10 becomes 8.
    amplitude *= 1.0f - d * dt / 0.01f;
    // Shrinking by a factor only approaches 0; the cut-off gives the exact 0 that TWaver's
    // callback test needs.
    if (std::fabs(amplitude) < 0.5f) amplitude = 0.0f;
}

}  // namespace

// ---- TScaler ----

void TScaler::SetDampingX(float d) { xDamping = Clamp(d, 0.0f, 1.0f); }

void TScaler::SetDampingY(float d) { yDamping = Clamp(d, 0.0f, 1.0f); }

void TScaler::Update(float dt) {
    if (!enabled) return;
    transform.LoadIdentity();
    float sx = 1.0f, sy = 1.0f;
    Damp(scaleX, xDamping, dt);
    Damp(scaleY, yDamping, dt);
    time += dt;
    if (scaleX != 0.0f && scaleSpeedX != 0.0f) sx = 1.0f + scaleX * std::sin(time * scaleSpeedX);
    if (scaleY != 0.0f && scaleSpeedY != 0.0f) sy = 1.0f + scaleY * std::sin(time * scaleSpeedY);
    if (sx != 1.0f || sy != 1.0f) transform.Scale(sx, sy);
}

void TScaler::Reset() {
    time = 0.0f;
    scaleX = 0.0f;
    scaleY = 0.0f;
}

// ---- TRotator ----

void TRotator::SetDamping(float d) { damping = Clamp(d, -1000.0f, 1.0f); }

void TRotator::Update(float dt) {
    if (!enabled) return;
    transform.LoadIdentity();
    // A zero step still has to turn the fresh identity by the stored angle below.
    if (dt > 0.0f) {
        if (damping != 0.0f && speed != 0.0f) {
            // Damping counts per second here: 0.5 with dt = 0.02 takes a speed of 100 to 99.
            speed *= 1.0f - dt * damping;
            if (std::fabs(speed) < std::max(std::fabs(minSpeed), 0.1f)) {
                speed = minSpeed;
                damping = 0.0f;
            }
            if (std::fabs(maxSpeed) < std::fabs(speed)) {
                speed = maxSpeed;
                damping = 0.0f;
            }
        }
        angle += dt * speed;
    }
    if (angle != 0.0f) {
        KelmMatrix3 r;
        r.SetRotationDegrees(angle);
        transform.Multiply(transform, r);
    }
}

// ---- TWaver ----

void TWaver::SetDampingX(float d) { xDamping = Clamp(d, 0.0f, 1.0f); }

void TWaver::SetDampingY(float d) { yDamping = Clamp(d, 0.0f, 1.0f); }

void TWaver::SetRotationDamping(float d) { rotDamping = Clamp(d, 0.0f, 1.0f); }

void TWaver::Update(float dt) {
    if (!enabled) return;
    transform.LoadIdentity();
    float tx = 0.0f, ty = 0.0f;
    if (waveScaleX != 0.0f) Damp(waveScaleX, xDamping, dt);
    if (waveScaleY != 0.0f) Damp(waveScaleY, yDamping, dt);
    if (rotateScale != 0.0f) Damp(rotateScale, rotDamping, dt);
    time += dt;
    if (waveSpeedX != 0.0f && waveScaleX != 0.0f) tx = std::sin(waveSpeedX * time) * waveScaleX;
    if (waveSpeedY != 0.0f && waveScaleY != 0.0f) ty = std::sin(waveSpeedY * time) * waveScaleY;
    if (rotateSpeed != 0.0f && rotateScale != 0.0f) {
        KelmMatrix3 r;
        r.SetRotationDegrees(rotateScale * std::sin(rotateSpeed * time));
        transform.Multiply(transform, r);
    }
    // Multiplied in after the rotation, so the rocking does not turn the sway's direction.
    if (tx != 0.0f || ty != 0.0f) {
        KelmMatrix3 t;
        t.SetTranslationMatrix(tx, ty);
        transform.Multiply(transform, t);
    }
    if (onDamped && waveScaleX == 0.0f && waveScaleY == 0.0f && rotateScale == 0.0f) {
        boost::function<void()> callback;
        // Emptied before the call, so a callback that sets a new onDamped does not lose it.
        callback.swap(onDamped);
        callback();
    }
}

}  // namespace Kelm
