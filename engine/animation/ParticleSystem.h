#pragma once
// The particle system, so far only what the resource manager needs of it: a
// template system per "Particle" record, named after the record, copied for every
// effect shown, and textured through the resource manager. Reading particle
// descriptions is not built yet, so LoadInfoFile always fails and the manager
// reports "Particle file not found" for the record, which stays defined.
#include <string>

#include <boost/shared_ptr.hpp>

namespace Kelm {

class Image;

namespace PFX {

class pfxParticleSystem {
public:
    pfxParticleSystem() = default;
    // A copy of all state of the source.
    pfxParticleSystem(const pfxParticleSystem& source) = default;
    pfxParticleSystem& operator=(const pfxParticleSystem& source) = default;
    ~pfxParticleSystem() = default;

    // Reads the description at the path (texture loading is left to the caller
    // when the flag is 0); false when it cannot be read.
    bool LoadInfoFile(const std::string& path, int loadTexture, int reserved);
    // The description's texture folder and name, as a data path.
    std::string GetTexturePath() const { return mFolder + mTextureName; }
    // Keeps the plain pointer; the resource manager keeps the image alive.
    void SetTexture(boost::shared_ptr<Image> image);
    bool TextureLoaded() const { return mTexture != nullptr; }
    Image* GetTexture() const { return mTexture; }
    // The resource manager's image at the texture path; false when there is none.
    bool LoadTexture();

    std::string mName;  // the particle resource's id

private:
    Image* mTexture = nullptr;  // not owned
    std::string mFolder;
    std::string mTextureName;
};

// Multiplies emission amounts and the live-particle limit of scaling systems.
inline float GetParticleScaleFactor() { return 1.0f; }

}  // namespace PFX

class ParticleLoader;

// How the resource manager reads and copies these systems
// (ResourceManager::SetParticleLoader).
boost::shared_ptr<ParticleLoader> CreateParticleLoader();
}  // namespace Kelm
