#include "engine/sound/SilentSound.h"

#include <algorithm>

#include "engine/sound/SoundInstance.h"

namespace Kelm {

bool SilentSoundManager::Initialize() { return true; }

void SilentSoundManager::SetVolume(float volume) { mVolume = std::clamp(volume, 0.0f, 1.0f); }

boost::shared_ptr<SoundInstance> SilentSoundManager::GetSoundInstance(unsigned) {
    // No sound is ever loaded, so there is nothing to play.
    return boost::shared_ptr<SoundInstance>();
}

void SilentMusicInterface::SetVolume(float volume) { mVolume = std::clamp(volume, 0.0f, 1.0f); }

}  // namespace Kelm
