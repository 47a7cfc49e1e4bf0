// Particle clip contents: following the clip with or without the live particles,
// tint, advancing, and what cloning gives.
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/KelmMatrix3.h"

namespace Kelm {
namespace {

// Gives a system already emitting at the origin. Minimum and maximum particle life are both 10,
// far longer than the tests run, so no particle dies and the alive count only grows.
boost::shared_ptr<PFX::pfxParticleSystem> Emitting() {
    boost::shared_ptr<PFX::pfxParticleSystem> s(new PFX::pfxParticleSystem);
    PFX::TPfxParticleSystemInfo& d = s->GetInfo();
    d.nEmission = 60;
    d.fLifetime = -1;
    d.fParticleLifeMin = d.fParticleLifeMax = 10;
    d.m_colorsActive = 2;
    s->StartAt(0, 0, 0);
    return s;
}

KelmMatrix3 At(float x, float y) {
    KelmMatrix3 m;
    m.SetTranslationMatrix(x, y);
    return m;
}

TEST(ParticleContents, ControllerMovesEmitterAndParticlesAsAsked) {
    for (bool move : {false, true}) {
        TParticleControler c(Emitting(), move);
        // Particles must exist before the move, otherwise there would be nothing to tell the two
        // modes apart.
        c.Update(0.2f);
        ASSERT_GT(c.GetSystem()->GetAliveCount(), 2);
        c.SetWorldTransform(At(100, 50));
        EXPECT_EQ(c.GetSystem()->GetLocation().GetTranslation().x, 100.0f);
        // Particle 0 was born at the origin. It jumps to 100 when particles move along and stays
        // at 0 when only the emitter moves.
        const float oldX = c.GetSystem()->GetParticle(0).location.GetTranslation().x;
        EXPECT_EQ(oldX, move ? 100.0f : 0.0f) << move;
        c.Update(0.1f);  // new particles take the new place either way
        // New particles are added at the end, so with none dying the last index is the newest one,
        // born after the move.
        const int last = c.GetSystem()->GetAliveCount() - 1;
        EXPECT_EQ(c.GetSystem()->GetParticle(last).location.GetTranslation().x, 100.0f);
    }
}

TEST(ParticleContents, ControllerTintsAndClonesDeep) {
    TParticleControler c(Emitting(), true);
    // The channels are bytes in the order red, green, blue, alpha, and the system sees them as
    // fractions: 51 / 255 is 0.2.
    c.SetColor(Color(255, 0, 255, 51));
    EXPECT_FLOAT_EQ(c.GetSystem()->GetEffectiveColor().g, 0.0f);
    EXPECT_FLOAT_EQ(c.GetSystem()->GetEffectiveColor().a, 0.2f);
    c.Update(0.2f);
    // Clone returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<TClipContent> clone(c.Clone());
    TParticleControler* copy = dynamic_cast<TParticleControler*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->GetSystem());
    EXPECT_NE(copy->GetSystem(), c.GetSystem());
    EXPECT_TRUE(copy->GetMoveParticles());
    // Taken before the copy advances: if both shared one system, the copy's half second would
    // raise this count too.
    const int before = c.GetSystem()->GetAliveCount();
    copy->Update(0.5f);
    EXPECT_EQ(c.GetSystem()->GetAliveCount(), before);  // independent
    // Without a system the clone holds none; the split halves do not clone.
    TParticleControler none(boost::shared_ptr<PFX::pfxParticleSystem>(), false);
    std::unique_ptr<TClipContent> noneClone(none.Clone());
    EXPECT_FALSE(static_cast<TParticleControler*>(noneClone.get())->GetSystem());
    // With no system, both calls must simply do nothing, even when Render gets a null first
    // argument.
    none.Update(1);
    none.Render(nullptr, KelmMatrix3());
    TParticleRenderable renderable;
    TParticleUpdatable updatable;
    EXPECT_EQ(renderable.Clone(), nullptr);
    EXPECT_EQ(updatable.Clone(), nullptr);
    // The updatable half holds its system in a public pointer, set here directly, and passes the
    // clip's position on to the emitter.
    updatable.mSystem = Emitting();
    updatable.SetWorldTransform(At(5, 6));
    EXPECT_EQ(updatable.mSystem->GetLocation().GetTranslation().y, 6.0f);
}

}  // namespace
}  // namespace Kelm
