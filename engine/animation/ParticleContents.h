#pragma once
// Clip contents that put a particle system into a scene: the emitter follows the
// clip, takes its colour as a tint and advances with it. The controller does all
// three; the renderable and the updatable split drawing from following and are
// made only by the archive loader.
#include <boost/shared_ptr.hpp>

#include "engine/scene/ClipContent.h"

namespace PFX {
class pfxParticleSystem;
}

namespace Kelm {

class TParticleControler : public TUpdatable {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, TParticleControler& object, const unsigned int version);
public:
    TParticleControler(const boost::shared_ptr<PFX::pfxParticleSystem>& system, bool moveParticles)
        : mSystem(system), mMoveParticles(moveParticles) {}

    // A controller with its own copy of the system.
    TClipContent* Clone() override;
    void Render(Graphics* g, const KelmMatrix3& m) override;
    void SetColor(const Color& c) override;
    void Update(float dt) override;
    // With move particles set the live particles move with the emitter.
    void SetWorldTransform(const KelmMatrix3& world) override;

    const boost::shared_ptr<PFX::pfxParticleSystem>& GetSystem() const { return mSystem; }
    void SetMoveParticles(bool move) { mMoveParticles = move; }
    bool GetMoveParticles() const { return mMoveParticles; }

private:
    boost::shared_ptr<PFX::pfxParticleSystem> mSystem;
    bool mMoveParticles;
};

class TParticleRenderable : public TRenderable {
public:
    TClipContent* Clone() override { return nullptr; }
    void Render(Graphics* g, const KelmMatrix3& m) override;

    boost::shared_ptr<PFX::pfxParticleSystem> mSystem;
};

class TParticleUpdatable : public TUpdatable {
public:
    TClipContent* Clone() override { return nullptr; }
    void SetWorldTransform(const KelmMatrix3& world) override;

    boost::shared_ptr<PFX::pfxParticleSystem> mSystem;
    bool mMoveParticles = false;
};

// A class name the save archives know; nothing of its own.
class TRenderableParticleSystem {};

}  // namespace Kelm
