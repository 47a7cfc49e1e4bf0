#include "engine/sound/SilentSound.h"

#include <algorithm>

#include "engine/sound/SoundInstance.h"

namespace Kelm {

int SilentSoundManager::FindSoundId(const std::string& name) {
    // As without a device: the load "succeeds" into the highest id, holding nothing.
    return LoadSound(kMaxSoundIds - 1, name) ? static_cast<int>(kMaxSoundIds - 1) : -1;
}

void SilentSoundManager::SetVolume(float volume) { mVolume = std::clamp(volume, 0.0f, 1.0f); }

boost::shared_ptr<SoundInstance> SilentSoundManager::GetSoundInstance(unsigned) {
    // No sound is ever loaded, so there is nothing to play.
    return boost::shared_ptr<SoundInstance>();
}

}  // namespace Kelm
