#pragma once
// The scene elements whose contents this layer provides: "BezierPath" and
// "particle". The application registers them with the scene's object
// reader once at start-up; until then the reader takes them as leaves.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace PFX {
class pfxParticleManager;
}

namespace Kelm {

class Scene;

void RegisterAnimationObjectKinds();

// The game's particle manager for a scene that has none of its own: the layer
// that owns the games sets it (the current game's manager, else the one of the
// scene's game logic). A "particle" element is read only when one exists.
typedef boost::function<boost::shared_ptr<PFX::pfxParticleManager>(const Scene&)> GameParticleManagerLookup;
void SetGameParticleManagerLookup(const GameParticleManagerLookup& lookup);

}  // namespace Kelm
