#pragma once
// The base of the game screens: a menu screen without a layout of its own, with
// a particle manager for the game's one-shot effects, Escape opening the in-game
// menu, and the operations through which level logic plays sounds and effects by
// name. Leaving a game screen saves the current profile.
#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/core/Geometry.h"
#include "game/framework/MenuGame.h"

namespace Kelm {
class Clip;
class Scene;
class TParticleControler;
}  // namespace Kelm
namespace PFX {
class pfxParticleManager;
}

// The particle controller held by the scene object at that dotted path (full
// paths begin with "_root" or "_library"); empty otherwise.
boost::shared_ptr<Kelm::TParticleControler> FindParticleControler(const boost::shared_ptr<Kelm::Scene>& scene,
                                                                   const std::string& name);
// The clip's content when it is a particle controller.
boost::shared_ptr<Kelm::TParticleControler> GetParticleControler(const boost::shared_ptr<Kelm::Clip>& clip);

class TGameBase : public TMenuGame {
public:
    ~TGameBase() override;

    void Update(float dt) override;
    void DrawOverlay(Kelm::Graphics* g) override;
    // The menu screen's set-up without a layout; the elapsed time starts at 0.
    bool Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
              const std::string& layout) override;
    void LoadLayout() override;
    void OnKey(int key) override;

    virtual void PlaySound(const std::string& id);
    virtual void RestartSceneParticle(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& name);
    virtual void RestartParticle(const std::string& name);
    virtual void SpawnSceneParticle(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& name, float x,
                                    float y);
    virtual void SpawnSceneParticleAt(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& name,
                                      const Kelm::KelmVector2& point);
    virtual void SpawnParticle(const std::string& name, float x, float y);
    virtual void SpawnParticleAt(const std::string& name, const Kelm::KelmVector2& point);

    // The same operations under the level logic's names.
    void PlayParticle(const std::string& name) { RestartParticle(name); }
    void PlayParticleAt(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& name, float x, float y) {
        SpawnSceneParticle(scene, name, x, y);
    }
    void PlayParticleInScene(const std::string& name, float x, float y) { SpawnParticle(name, x, y); }

    // Seconds since Init, advanced by every update.
    float GetElapsedTime() const { return mElapsedTime; }
    const boost::shared_ptr<PFX::pfxParticleManager>& GetParticleManager() const { return mParticleManager; }

protected:
    boost::shared_ptr<PFX::pfxParticleManager> mParticleManager;
    float mElapsedTime = 0.0f;
};
