#pragma once
// The particle description readers as one entry point over a file: the corpus
// replay test and the libFuzzer target call the same code. Reads as the particle
// system does, XML first and then the binary archive.
#include <string>

#include "engine/animation/ParticleInfo.h"

namespace Kelm {
namespace fuzz {

inline bool ReadParticleDescription(const std::string& bytes) {
    PFX::TPfxParticleSystemInfo info;
    if (PFX::ReadParticleInfoXml(info, bytes)) return true;
    PFX::TPfxParticleSystemInfo fresh;
    return PFX::ReadParticleInfoBinary(fresh, bytes);
}

}  // namespace fuzz
}  // namespace Kelm
