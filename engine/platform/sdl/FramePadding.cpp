#include "engine/platform/sdl/FramePadding.h"

#include <algorithm>

namespace Kelm {

double FramePadding::After(double seconds, bool vsync, double refreshHz) {
    if (!vsync) return std::max(0.0, kLeastFrameSeconds - seconds);
    const double period = 1.0 / (refreshHz > 0 ? refreshHz : kDefaultRefreshHz);
    // A frame much longer than the period (a load, a pause, a window being
    // moved) says nothing about presenting: left out of the judgement.
    if (seconds < 4 * period) {
        mJudgedSeconds += seconds;
        if (++mJudged == kJudgedFrames) {
            mPresentsWait = mJudgedSeconds >= kWaitingShare * period * kJudgedFrames;
            mJudgedSeconds = 0;
            mJudged = 0;
        }
    }
    return mPresentsWait ? 0.0 : std::max(0.0, period - seconds);
}

}  // namespace Kelm
