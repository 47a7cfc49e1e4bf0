#pragma once
// The value part of a fader: one value kept between a lower and an upper limit
// inside [0, 1]. Clips linked to a fader take their alpha from it; the image it
// draws and the ramping kinds build on this.
#include "engine/scene/ClipContent.h"

namespace Kelm {

class TFader : public TUpdatable {
public:
    TFader() = default;

    TClipContent* Clone() override { return new TFader(*this); }

    // Limited to the upper limit, then raised to the lower one.
    void SetValue(float x);
    void AddValue(float d) { SetValue(mValue + d); }
    float GetValue() const { return mValue; }
    // Clamped to [0, 1]; the value is not limited again.
    void SetUpperLimit(float limit);
    void SetLowerLimit(float limit);
    float GetUpperLimit() const { return mUpperLimit; }
    float GetLowerLimit() const { return mLowerLimit; }

private:
    float mValue = 0.0f;
    float mUpperLimit = 1.0f;
    float mLowerLimit = 0.0f;
};

}  // namespace Kelm
