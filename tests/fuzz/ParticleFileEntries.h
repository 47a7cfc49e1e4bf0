#pragma once
// The particle description readers as one entry point over a file: the corpus
// replay test and the libFuzzer target call the same code. Reads as the particle
// system does, XML first and then the binary archive, through the file layer.
#include <string>

#include "engine/animation/ParticleInfo.h"
#include "tests/fuzz/DataFileEntries.h"

namespace Kelm {
namespace fuzz {

inline Outcome ReadParticleFile(const std::string& path) {
    PFX::TPfxParticleSystemInfo info;
    if (PFX::LoadParticleInfoXml(info, path)) return Outcome{true, ""};
    PFX::TPfxParticleSystemInfo fresh;
    if (PFX::LoadParticleInfoBinary(fresh, path)) return Outcome{true, ""};
    return Outcome{false, "particle description refused: " + path};
}

}  // namespace fuzz
}  // namespace Kelm
