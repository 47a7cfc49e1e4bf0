// The elements this layer gives the scene reader: a "BezierPath" is a leaf until
// the layer registers it, then a clip holding the curve.
#include "engine/animation/AnimationObjectKinds.h"

#include <gtest/gtest.h>

#include "engine/animation/ParticleManager.h"
#include "engine/animation/Path.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace {

TEST(AnimationObjectKinds, ABezierPathElementBecomesAClipHoldingTheCurveOnceRegistered) {
    const testfiles::fs::path folder = testfiles::FreshFolder("animation_kinds");
    testfiles::ScopedCurrentFolder cwd(folder);
    testfiles::WriteBytes(folder / "s.xml",
                          "<scene><root>"
                          "<BezierPath name=\"Curve\" transx=\"10\" PointsCount=\"4\" fTime=\"2\""
                          " PX0=\"0\" PY0=\"0\" PX1=\"10\" PY1=\"0\" PX2=\"10\" PY2=\"10\" PX3=\"0\" PY3=\"10\"/>"
                          "<clip name=\"After\"/>"
                          "</root></scene>");

    const boost::shared_ptr<Scene> before = Scene::Create();
    ASSERT_TRUE(before->Load("s.xml"));
    EXPECT_FALSE(before->GetObject("_root.Curve"));
    EXPECT_TRUE(before->GetObject("_root.After"));

    RegisterAnimationObjectKinds();
    const boost::shared_ptr<Scene> after = Scene::Create();
    ASSERT_TRUE(after->Load("s.xml"));
    const boost::shared_ptr<Clip> curve = after->GetObject("_root.Curve");
    ASSERT_TRUE(curve);
    const boost::shared_ptr<cBezierPath> path = boost::dynamic_pointer_cast<cBezierPath>(curve->GetContent());
    ASSERT_TRUE(path);
    EXPECT_EQ(path->mPoints.size(), 4u);
    EXPECT_FLOAT_EQ(curve->GetTranslation().x, 10.0f);
    EXPECT_TRUE(after->GetObject("_root.After"));
}

// Without a particle manager, or without a system for its id, a "particle" leaves
// nothing behind and the rest of the file is read as usual.
TEST(AnimationObjectKinds, AParticleWithoutManagerOrSystemLeavesNothing) {
    RegisterAnimationObjectKinds();
    const testfiles::fs::path folder = testfiles::FreshFolder("animation_kinds_particle");
    testfiles::ScopedCurrentFolder cwd(folder);
    testfiles::WriteBytes(folder / "s.xml",
                          "<scene><root><particle name=\"Glow\" Path=\"PARTICLE_NONE\" bInfinite=\"true\"/>"
                          "<clip name=\"After\"/></root></scene>");
    for (const bool withManager : {false, true}) {
        SCOPED_TRACE(withManager);
        const boost::shared_ptr<Scene> scene = Scene::Create();
        if (withManager) scene->SetParticleManager(boost::shared_ptr<PFX::pfxParticleManager>(new PFX::pfxParticleManager));
        ASSERT_TRUE(scene->Load("s.xml"));
        EXPECT_FALSE(scene->GetObject("_root.Glow"));
        EXPECT_TRUE(scene->GetObject("_root.After"));
    }
}

}  // namespace
}  // namespace Kelm
