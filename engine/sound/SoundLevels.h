#pragma once
// The level, pan and pitch rules of sound effects, as plain numbers. Volumes are
// attenuations in hundredths of a decibel (0 full, -10000 silence), pans run from
// -10000 (only the left side heard) to 10000 (only the right side).
namespace Kelm {

const int kSilenceHundredthsDb = -10000;
const int kPanLeft = -10000;
const int kPanRight = 10000;
const unsigned kMinFrequency = 100;
const unsigned kMaxFrequency = 100000;

// A volume 0..1 as an attenuation: the truncated (log10(v * 9 + 1) - 1) * 2333,
// so 1 gives 0, 0.5 gives -605, 0.1 gives -1682; anything below -2000 (a volume
// under about 0.0431, 0 included) is silence.
int VolumeToDecibels(float volume);

// An attenuation as a linear gain, 10^(hundredths / 2000); silence gives 0 and
// nothing is louder than 1.
float DecibelsToGain(int hundredths);

// Where a mono source stands, on the unit circle in front of the listener, for a
// pan: the side away from the pan loses its level; x runs from -1 (left) to 1
// (right), z is negative (in front).
void PanToPosition(int pan, float& x, float& z);

// The frequency after a pitch change in semitones: base * 2^(semitones / 12),
// truncated, kept within 100..100000 samples per second.
unsigned PitchFrequency(float semitones, unsigned baseFrequency);

}  // namespace Kelm
