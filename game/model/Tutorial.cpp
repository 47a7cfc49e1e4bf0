#include "game/model/Tutorial.h"

#include "game/model/GameplayLog.h"

TTutorial::~TTutorial() = default;

void TTutorial::NextStep(const boost::function<void()>& done) {
    if (mStepIndex < mStepCount) ++mStepIndex;
    if (mStepIndex >= mStepCount && done) done();
}

void TTutorial::Skip() {
    mStepIndex = mStepCount;
    GameplayLog("\tTUTORIAL SKIPPED!");
}

bool TTutorial::IsActive() { return mStepIndex >= 0 && mStepIndex < mStepCount; }

bool TTutorial::IsFinished() { return mStepIndex >= mStepCount; }
