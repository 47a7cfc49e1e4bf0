#pragma once
// Transform modifiers a clip folds into its drawing transform: a scaler pulses
// the size, a rotator spins with a speed that can die down, a waver shakes and
// rocks. Each rebuilds its output from nothing on every update, so nothing
// drifts. Rotations are in degrees here.
#include <boost/function.hpp>

#include "engine/scene/Clip.h"

namespace Kelm {

class TScaler : public TTransModifer {
public:
    KelmMatrix3 GetTransform() override { return transform; }
    void Update(float dt) override;
    // The pulse stops until new amplitudes are given.
    void Reset() override;
    TTransModifer* Clone() override { return new TScaler(*this); }

    // Clamped into [0, 1].
    void SetDampingX(float d);
    void SetDampingY(float d);

    float xDamping = 0.0f;
    float scaleSpeedX = 0.0f;
    float scaleX = 0.0f;
    float yDamping = 0.0f;
    float scaleSpeedY = 0.0f;
    float scaleY = 0.0f;
    float time = 0.0f;
    bool enabled = true;
    KelmMatrix3 transform;
};

class TRotator : public TTransModifer {
public:
    KelmMatrix3 GetTransform() override { return transform; }
    void Update(float dt) override;
    void Reset() override { angle = 0.0f; }
    TTransModifer* Clone() override { return new TRotator(*this); }

    // Clamped into [-1000, 1]; a negative damping speeds the rotation up.
    void SetDamping(float d);

    float damping = 0.0f;
    float speed = 0.0f;  // degrees per second
    float minSpeed = 0.0f;
    float maxSpeed = 3.4028235e38f;
    float angle = 0.0f;  // degrees
    bool enabled = true;
    KelmMatrix3 transform;
};

class TWaver : public TTransModifer {
public:
    KelmMatrix3 GetTransform() override { return transform; }
    void Update(float dt) override;
    // The wave restarts from phase 0; the amplitudes stay.
    void Reset() override { time = 0.0f; }
    TTransModifer* Clone() override { return new TWaver(*this); }

    // Clamped into [0, 1].
    void SetDampingX(float d);
    void SetDampingY(float d);
    void SetRotationDamping(float d);

    float waveScaleX = 0.0f;
    float waveSpeedX = 0.0f;
    float waveScaleY = 0.0f;
    float waveSpeedY = 0.0f;
    float rotateScale = 0.0f;  // degrees
    float rotateSpeed = 0.0f;
    float yDamping = 0.0f;
    float xDamping = 0.0f;
    float rotDamping = 0.0f;
    float time = 0.0f;
    bool enabled = true;
    KelmMatrix3 transform;
    // Called once when every amplitude is 0, then cleared.
    boost::function<void()> onDamped;
};

}  // namespace Kelm
