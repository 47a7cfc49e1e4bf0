#pragma once
// The stand-in screens' particle effects: a particle manager per screen, fed by
// the buttons (an effect at the pointer for each click), updated with the screen
// and drawn over its controls.
#include <string>

#include <boost/shared_ptr.hpp>

namespace Kelm {
class Graphics;
class Widget;
}  // namespace Kelm

namespace PFX {
class pfxParticleManager;
}

class StandInEffects {
public:
    StandInEffects();

    // The particle resource at the pointer's last place, relative to the screen.
    void FireAtPointer(const Kelm::Widget& screen, const std::string& particleId);
    void Update(float step);
    void Draw(Kelm::Graphics* g);
    bool IsRunning() const;

    const boost::shared_ptr<PFX::pfxParticleManager>& GetManager() const { return mManager; }

private:
    boost::shared_ptr<PFX::pfxParticleManager> mManager;
};
