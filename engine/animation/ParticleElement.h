#pragma once
// The scene file's "particle" element: a particle system from the resource
// manager, started at the clip's position and owned by a particle controller.
// The scene object reader reads the common attributes, makes the clip and calls
// MakeParticleContent; the reader reads the element only when a particle manager
// exists, and drops the clip when the result is empty.
#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/core/Color.h"

namespace Kelm {

class TParticleControler;
class XMLElement;

// What the object reader has already read from the element's common attributes.
struct ParticleElementCommon {
    std::string path;  // "Path": the particle resource id
    float x = 0.0f;    // "transx"
    float y = 0.0f;    // "transy"
    float scaleX = 1.0f;
    bool paused = false;                    // "Paused"
    Color color = Color(255, 255, 255, 255);  // "color"
};

// Reads "bInfinite" (false), "bMoveParticles" (true), "optional" (false) and "delay"
// (0) from the element and makes the controller. Empty when the resource manager
// gives no system; its exception for an unknown id is caught here.
boost::shared_ptr<TParticleControler> MakeParticleContent(const XMLElement& element,
                                                          const ParticleElementCommon& common);

}  // namespace Kelm
