#include "engine/sound/SoundLevels.h"

#include <algorithm>
#include <cmath>

namespace Kelm {

int VolumeToDecibels(float volume) {
    const float a = volume * 9.0f + 1.0f;
    // A negative or broken product (a base volume may be anything) is silence,
    // not a logarithm of nothing.
    if (!(a > 0.0f)) return kSilenceHundredthsDb;
    const float b = std::log10(a);
    const float r = (b - 1.0f) * 2333.0f;
    if (!(r >= -2000.0f)) return kSilenceHundredthsDb;
    // Above full level only with a master volume over 1; the device stops at 0.
    if (r > 0.0f) return static_cast<int>(std::min(r, 10000.0f));
    return static_cast<int>(r);
}

float DecibelsToGain(int hundredths) {
    if (hundredths <= kSilenceHundredthsDb) return 0.0f;
    if (hundredths >= 0) return 1.0f;
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

void PanToPosition(int pan, float& x, float& z) {
    const int clamped = std::clamp(pan, kPanLeft, kPanRight);
    // 0 straight ahead, 1 when the other side is gone altogether.
    const double away = 1.0 - std::pow(10.0, -std::abs(clamped) / 2000.0);
    const double angle = (clamped < 0 ? -away : away) * 1.5707963267948966;
    x = static_cast<float>(std::sin(angle));
    z = static_cast<float>(-std::cos(angle));
}

unsigned PitchFrequency(float semitones, unsigned baseFrequency) {
    const float factor = static_cast<float>(std::pow(1.0594631433486938, static_cast<double>(semitones)));
    const float f = factor * static_cast<float>(baseFrequency);
    if (!(f >= static_cast<float>(kMinFrequency))) return kMinFrequency;
    if (f > static_cast<float>(kMaxFrequency)) return kMaxFrequency;
    return static_cast<unsigned>(f);
}

}  // namespace Kelm
