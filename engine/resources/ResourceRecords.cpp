#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"

namespace Kelm {

// ---- Records ----

void ResourceManager::ImageRes::DeleteResource() {
    mReady = false;
    mImage.reset();
    mAtlasInfo.reset();
}

void ResourceManager::SoundRes::DeleteResource() {
    if (mOwner != nullptr) mOwner->ReleaseSoundId(*this);
}

void ResourceManager::FontRes::DeleteResource() { mFont.reset(); }

}  // namespace Kelm
