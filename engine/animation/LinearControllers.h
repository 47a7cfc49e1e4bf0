#pragma once
// Linear controllers: a timed command hands one of them its time step, and it
// applies its rate times that step to its target, so a command of a given
// duration gives a motion, turn, growth or fade of a fixed total amount.
// Outside the engine namespace, as the saved command records name them.
#include <boost/shared_ptr.hpp>

#include "engine/core/Geometry.h"
#include "engine/scene/Command.h"

namespace Kelm {
class TFader;
class TTransform;
}  // namespace Kelm

class cFaderControler {
public:
    cFaderControler() = default;
    cFaderControler(float rate, const boost::shared_ptr<Kelm::TFader>& target) : mRate(rate), mTarget(target) {}
    virtual ~cFaderControler() = default;
    // The fader's value grows by rate x dt, held within its limits.
    void mUpdate(float dt);

    float mRate = 0.0f;
    boost::shared_ptr<Kelm::TFader> mTarget;
};

class cMoveControler {
public:
    cMoveControler() = default;
    cMoveControler(const Kelm::KelmVector2& velocity, const boost::shared_ptr<Kelm::TTransform>& target)
        : mVelocity(velocity), mTarget(target) {}
    virtual ~cMoveControler() = default;
    void mUpdate(float dt);

    Kelm::KelmVector2 mVelocity;
    boost::shared_ptr<Kelm::TTransform> mTarget;
};

class cRotationControler {
public:
    cRotationControler() = default;
    cRotationControler(float degreesPerSecond, const boost::shared_ptr<Kelm::TTransform>& target)
        : mRate(degreesPerSecond), mTarget(target) {}
    virtual ~cRotationControler() = default;
    void mUpdate(float dt);

    float mRate = 0.0f;
    boost::shared_ptr<Kelm::TTransform> mTarget;
};

class cScaleControler {
public:
    cScaleControler() = default;
    cScaleControler(const Kelm::KelmVector2& rate, const boost::shared_ptr<Kelm::TTransform>& target)
        : mRate(rate), mTarget(target) {}
    virtual ~cScaleControler() = default;
    void mUpdate(float dt);

    Kelm::KelmVector2 mRate;
    boost::shared_ptr<Kelm::TTransform> mTarget;
};

namespace Kelm {

// The game logic's factories, over its command list. An empty target gets a
// transform of its own. The command holds the only reference to the controller.
boost::shared_ptr<TCommand> CreateMoveControler(TCommandManager& commands, boost::shared_ptr<TTransform> target,
                                                float velocityX, float velocityY, float duration, float delay,
                                                bool serializable);
boost::shared_ptr<TCommand> CreateRotationControler(TCommandManager& commands, boost::shared_ptr<TTransform> target,
                                                    float degreesPerSecond, float duration, float delay,
                                                    bool serializable);

}  // namespace Kelm
