// The shared scene table drawn on OpenGL (Mesa's llvmpipe through SDL's offscreen
// driver); the pictures land in <build>/scenes/gl/.
#include <gtest/gtest.h>

#include "tests/engine/renderers/gl/GlTestSupport.h"
#include "tests/support/SceneTable.h"

namespace Kelm {
namespace {

class GlScenes : public test::GlTest, public test::SceneHost, public ::testing::WithParamInterface<std::string> {
public:
    Renderer& GetSceneRenderer() override { return *renderer; }
    std::string BackEndName() override { return "gl"; }
    bool Draws() override { return true; }
    void SetNonPow2Supported(bool on) override { renderer->SetNonPow2Supported(on); }
    test::SceneColor ToColor(uint32_t word) override {
        const test::Rgba c = test::ToRgba(word);  // bytes red, green, blue, alpha
        return test::SceneColor{c.r, c.g, c.b, c.a};
    }
    std::string WorkFolder() override { return folder.string(); }
};

TEST_P(GlScenes, DrawsTheScene) { test::RunScene(test::FindScene(GetParam()), *this); }

INSTANTIATE_TEST_SUITE_P(Scenes, GlScenes, ::testing::ValuesIn(test::SceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace Kelm
