#include "engine/animation/ParticleSystem.h"

#include "engine/resources/ResourceManager.h"
#include "engine/core/PathUtils.h"
#include "engine/shell/System.h"

namespace Kelm {
namespace PFX {

bool pfxParticleSystem::LoadInfoFile(const std::string& path, int /*loadTexture*/, int /*reserved*/) {
    // No description format is read yet: the folder is kept for the texture
    // path, and the load fails.
    mFolder = GetDirectory(path, true);
    return false;
}

void pfxParticleSystem::SetTexture(boost::shared_ptr<Image> image) { mTexture = image.get(); }

bool pfxParticleSystem::LoadTexture() {
    boost::shared_ptr<ResourceManager> resources = GetResourceManager();
    mTexture = resources ? resources->GetImagePtr(GetTexturePath()) : nullptr;
    return mTexture != nullptr;
}

}  // namespace PFX
}  // namespace Kelm
