/*
 * Runs timed commands once per frame. The manager passes dt to each active command in list order,
 * drops those that report themselves finished, and then applies the removals queued meanwhile. A
 * command spends dt on its delay first and on its duration after, and time left over from one
 * stage carries into the next. The two derived kinds decide how much of dt, if any, reaches the
 * base update, which does the counting and calls the callbacks.
 */
#include "engine/scene/Command.h"

#include <algorithm>

namespace Kelm {

TCommand::TCommand(const Callback& onUpdate, float duration, float delay, bool serializable)
    : mOnUpdate(onUpdate), mDuration(duration), mDelay(delay), mSerializable(serializable) {}

TCommand::TCommand(const ElapsedCallback& onElapsed, float duration, float delay, bool serializable)
    : mOnElapsed(onElapsed), mDuration(duration), mDelay(delay), mSerializable(serializable) {}

void TCommand::Update(float dt) {
    if (mDelay > 0.0f) {
        mDelay -= dt;
        if (mDelay > 0.0f) return;
        // The part of dt beyond the delay counts as running time: a delay of 0.1 and a dt of 0.25
        // leave 0.15. mDelay stays at zero or below, so later updates skip this block.
        dt = -mDelay;
    }
    mDuration -= dt;
    // The last call gets just the time that was left: with 0.1 to go and a dt of 0.15, mDuration
    // becomes -0.05 and 0.1 is passed. A duration of 0 passes 0.
    if (mOnElapsed) mOnElapsed(mDuration < 0.0f ? dt + mDuration : dt);
    if (mOnUpdate) mOnUpdate();
    if (mDuration <= 0.0f) {
        // Index, not iterator: a callback may add another end callback.
        for (size_t i = 0; i < mEndCallbacks.size(); ++i) {
            const Callback callback = mEndCallbacks[i];
            if (callback) callback();
        }
    }
}

bool TCommand::IsFinished() { return (mDuration <= 0.0f && mDelay <= 0.0f) || !mActive; }

void TCommandWithStops::SetPeriods(float run, float pause) {
    mRunPeriod = mRunLeft = run;
    mPausePeriod = mPauseLeft = pause;
}

void TCommandWithStops::Update(float dt) {
    if (mDelay > 0.0f) {
        TCommand::Update(dt);
        // The base update has already run for the time beyond the delay, so that time is charged
        // to the run period too.
        if (mDelay < 0.0f) mRunLeft += mDelay;
    } else if (mRunLeft > 0.0f) {
        mRunLeft -= dt;
        if (mRunLeft < 0.0f) {
            // The run period ended inside this step. With 0.25 left and a dt of 0.5, the pause is
            // shortened by 0.25 and the command runs for 0.25.
            mPauseLeft += mRunLeft;
            dt += mRunLeft;
        }
        TCommand::Update(dt);
    } else {
        mPauseLeft -= dt;
        if (mPauseLeft > 0.0f) return;
        const float overshoot = 0.0f - mPauseLeft;
        mRunLeft = mRunPeriod;
        mPauseLeft = mPausePeriod;
        TCommand::Update(overshoot);
    }
}

void TCommandUpdateCounter::Update(float dt) {
    if (mSkipCount > 0) {
        --mSkipCount;
        return;
    }
    TCommand::Update(dt);
    // Negative marks that a real update has happened. IsFinished waits for it, so a command with
    // no delay or duration is not dropped while its skips are still counting.
    mSkipCount = -1;
}

bool TCommandUpdateCounter::IsFinished() { return TCommand::IsFinished() && mSkipCount < 0; }

TCommandManager::CommandPtr TCommandManager::AddCommand(const TCommand::Callback& onUpdate, float duration,
                                                        float delay) {
    return AddCommand(CommandPtr(new TCommand(onUpdate, duration, delay)));
}

TCommandManager::CommandPtr TCommandManager::AddNamedCommand(const std::string& name,
                                                             const TCommand::Callback& onUpdate, float duration,
                                                             float delay) {
    const CommandPtr command = AddCommand(onUpdate, duration, delay);
    command->SetName(name);
    return command;
}

TCommandManager::CommandPtr TCommandManager::AddCommandDt(const TCommand::ElapsedCallback& onElapsed,
                                                          float duration, float delay) {
    return AddCommand(CommandPtr(new TCommand(onElapsed, duration, delay)));
}

TCommandManager::CommandPtr TCommandManager::AddCommand(const CommandPtr& command) {
    if (command) mCommands.push_back(command);
    return command;
}

// Queued because erasing here would shift the list under the index loop of a running Update.
void TCommandManager::RemoveCommand(const CommandPtr& command) { mRemovals.push_back(command); }

void TCommandManager::RemoveAllCommands() { mRemovals.insert(mRemovals.end(), mCommands.begin(), mCommands.end()); }

void TCommandManager::Update(float dt) {
    mUpdating = true;
    const size_t count = mCommands.size();
    // The second bound keeps the index valid if a callback shortens the list, as a nested Update
    // can.
    for (size_t i = 0; i < count && i < mCommands.size(); ++i) {
        // Held while it runs: its callbacks may drop every other reference.
        const CommandPtr command = mCommands[i];
        if (command->IsActive()) command->Update(dt);
    }
    // Only the commands this pass ran: one added meanwhile with no delay and no
    // duration counts as finished before it ever ran, and must run next pass.
    for (size_t i = std::min(count, mCommands.size()); i-- > 0;)
        if (mCommands[i]->IsFinished()) mCommands.erase(mCommands.begin() + static_cast<std::ptrdiff_t>(i));
    mUpdating = false;

    for (size_t i = mRemovals.size(); i-- > 0;) {
        // Takes out one entry per queued removal; a command that has already finished and gone is
        // simply not found.
        const std::vector<CommandPtr>::iterator it = std::find(mCommands.begin(), mCommands.end(), mRemovals[i]);
        if (it != mCommands.end()) mCommands.erase(it);
    }
    mRemovals.clear();
}

}  // namespace Kelm
