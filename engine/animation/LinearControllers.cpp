/*
 * Turns elapsed time into steps of fading, movement, rotation and scaling, and starts the movement
 * and rotation kinds as timed commands. A factory makes the controller, binds its mUpdate into a
 * TCommand and adds that to the command list, and the command then supplies dt. The controllers
 * count no time themselves, so duration and delay live in the command alone.
 */
#include "engine/animation/LinearControllers.h"

#include <boost/bind/bind.hpp>

#include "engine/scene/Fader.h"
#include "engine/scene/Transform.h"

using Kelm::KelmVector2;

void cFaderControler::mUpdate(float dt) {
    if (mTarget) mTarget->AddValue(mRate * dt);
}

// At a velocity x of 100, steps of 0.1 and 0.3 pass on 10 and 30, so the total follows the summed
// time, not the number of steps. Without a target the step is dropped.
void cMoveControler::mUpdate(float dt) {
    if (mTarget) mTarget->TranslateVec(KelmVector2(mVelocity.x * dt, mVelocity.y * dt));
}

void cRotationControler::mUpdate(float dt) {
    if (mTarget) mTarget->RotateDegrees(mRate * dt);
}

void cScaleControler::mUpdate(float dt) {
    if (mTarget) mTarget->AddScaleVec(KelmVector2(mRate.x * dt, mRate.y * dt));
}

namespace Kelm {

namespace {

// The update bound to the controller by shared pointer, so the command owns it
// and the registry recognises the callback when it is saved.
template <class Controler>
boost::shared_ptr<TCommand> AddControlerCommand(TCommandManager& commands, const boost::shared_ptr<Controler>& c,
                                                float duration, float delay, bool serializable) {
    using boost::placeholders::_1;
    // A raw pointer here would dangle once the factory returns and its local shared pointer goes.
    const TCommand::ElapsedCallback update = boost::bind(&Controler::mUpdate, c, _1);
    return commands.AddCommand(boost::shared_ptr<TCommand>(new TCommand(update, duration, delay, serializable)));
}

// Keeps mTarget filled in for controllers made by the factories, so their updates always have a
// transform to work on.
boost::shared_ptr<TTransform> OrOwnTransform(const boost::shared_ptr<TTransform>& target) {
    return target ? target : boost::shared_ptr<TTransform>(new TTransform);
}

}  // namespace

boost::shared_ptr<TCommand> CreateMoveControler(TCommandManager& commands, boost::shared_ptr<TTransform> target,
                                                float velocityX, float velocityY, float duration, float delay,
                                                bool serializable) {
    const boost::shared_ptr<cMoveControler> c(
        new cMoveControler(KelmVector2(velocityX, velocityY), OrOwnTransform(target)));
    return AddControlerCommand(commands, c, duration, delay, serializable);
}

boost::shared_ptr<TCommand> CreateRotationControler(TCommandManager& commands, boost::shared_ptr<TTransform> target,
                                                    float degreesPerSecond, float duration, float delay,
                                                    bool serializable) {
    const boost::shared_ptr<cRotationControler> c(new cRotationControler(degreesPerSecond, OrOwnTransform(target)));
    return AddControlerCommand(commands, c, duration, delay, serializable);
}

}  // namespace Kelm
