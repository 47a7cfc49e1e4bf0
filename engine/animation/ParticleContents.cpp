/*
 * Forwards a clip's drawing, colour, time and placement calls to the particle system it holds,
 * skipping them when there is none.
 */
#include "engine/animation/ParticleContents.h"

#include "engine/animation/ParticleSystem.h"

namespace Kelm {

// The copy keeps the move flag, and a controller without a system clones to another without one.
TClipContent* TParticleControler::Clone() {
    boost::shared_ptr<PFX::pfxParticleSystem> copy;
    if (mSystem) copy.reset(new PFX::pfxParticleSystem(*mSystem));
    return new TParticleControler(copy, mMoveParticles);
}

void TParticleControler::Render(Graphics* g, const KelmMatrix3& /*m*/) {
    if (mSystem) mSystem->Render(g);
}

void TParticleControler::SetColor(const Color& c) {
    if (mSystem) mSystem->SetTintColor255(c.mRed, c.mGreen, c.mBlue, c.mAlpha);
}

void TParticleControler::Update(float dt) {
    if (mSystem) mSystem->Update(dt);
}

void TParticleControler::SetWorldTransform(const KelmMatrix3& world) {
    // The flag is inverted here: SetLocation gets true when live particles should not follow the
    // emitter.
    if (mSystem) mSystem->SetLocation(world, !mMoveParticles);
}

void TParticleRenderable::Render(Graphics* g, const KelmMatrix3& /*m*/) {
    if (mSystem) mSystem->Render(g);
}

void TParticleUpdatable::SetWorldTransform(const KelmMatrix3& world) {
    if (mSystem) mSystem->SetLocation(world, !mMoveParticles);
}

}  // namespace Kelm
