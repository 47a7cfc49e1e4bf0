#include "engine/scene/Fader.h"

#include <algorithm>

namespace Kelm {

void TFader::SetValue(float x) {
    if (x > mUpperLimit) x = mUpperLimit;
    if (x < mLowerLimit) x = mLowerLimit;
    mValue = x;
}

void TFader::SetUpperLimit(float limit) { mUpperLimit = std::min(1.0f, std::max(0.0f, limit)); }

void TFader::SetLowerLimit(float limit) { mLowerLimit = std::min(1.0f, std::max(0.0f, limit)); }

}  // namespace Kelm
