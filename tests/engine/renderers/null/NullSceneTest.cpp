// The shared scene table on the null renderer: every step is accepted and the
// frames report success; nothing is drawn, so no colour is compared.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/renderers/null/NullRenderer.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/SceneTable.h"

namespace Kelm {
namespace {

class NullScenes : public ::testing::Test, public test::SceneHost, public ::testing::WithParamInterface<std::string> {
public:
    void SetUp() override { scoped.system.mRenderer = renderer; }
    void TearDown() override { scoped.system.mRenderer.reset(); }

    Renderer& GetSceneRenderer() override { return *renderer; }
    std::string BackEndName() override { return "null"; }
    bool Draws() override { return false; }
    void SetNonPow2Supported(bool) override {}
    test::SceneColor ToColor(uint32_t) override { return test::SceneColor{0, 0, 0, 0}; }
    std::string WorkFolder() override {
        return (std::filesystem::path(KELM_TEST_WORK_DIR) / "scenes").string();
    }

    boost::shared_ptr<NullRenderer> renderer{new NullRenderer};
    test::ScopedSystem scoped;
};

TEST_P(NullScenes, AcceptsTheScene) { test::RunScene(test::FindScene(GetParam()), *this); }

INSTANTIATE_TEST_SUITE_P(Scenes, NullScenes, ::testing::ValuesIn(test::SceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace Kelm
