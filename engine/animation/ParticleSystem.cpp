#include "engine/animation/ParticleSystem.h"

#include "engine/resources/ResourceManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/Services.h"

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
namespace {

class SystemLoader : public ParticleLoader {
public:
    boost::shared_ptr<PFX::pfxParticleSystem> Read(const std::string& id, const std::string& path) override {
        boost::shared_ptr<PFX::pfxParticleSystem> system(new PFX::pfxParticleSystem);
        system->mName = id;
        if (!system->LoadInfoFile(path, 0, 0)) return boost::shared_ptr<PFX::pfxParticleSystem>();
        return system;
    }
    std::string GetTexturePath(const PFX::pfxParticleSystem& system) override { return system.GetTexturePath(); }
    void SetTexture(PFX::pfxParticleSystem& system, const boost::shared_ptr<Image>& image) override {
        system.SetTexture(image);
    }
    boost::shared_ptr<PFX::pfxParticleSystem> Copy(const PFX::pfxParticleSystem& system) override {
        boost::shared_ptr<PFX::pfxParticleSystem> copy(new PFX::pfxParticleSystem(system));
        if (!copy->TextureLoaded()) copy->LoadTexture();
        return copy;
    }
};

}  // namespace

boost::shared_ptr<ParticleLoader> CreateParticleLoader() { return boost::shared_ptr<ParticleLoader>(new SystemLoader); }

}  // namespace Kelm
