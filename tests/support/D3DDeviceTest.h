#pragma once
// A Direct3D renderer on a real device (Wine's, under Xvfb in CI) drawing into a
// window of its own, installed as the program's renderer for the test, and the
// scene table's host for it. Include it after the renderer's header: TestRenderer
// is the back-end's renderer with its test hooks and its library's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/graphics/OsData.h"
#include "engine/platform/win/RenderWindow.h"
#include "engine/renderers/d3d/RendererLibrary.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/SceneTable.h"

namespace Kelm {
namespace test {

template <class TestRenderer>
class D3DDeviceTest : public ::testing::Test {
protected:
    static constexpr int kWindowSize = 256;

    void SetUp() override {
        if (LoadRendererLibrary(TestRenderer::kLibrary) == nullptr) GTEST_SKIP() << "no " << TestRenderer::kLibrary;
        window = CreateRenderWindow(kWindowSize, kWindowSize);
        ASSERT_NE(window, nullptr);
        renderer.reset(new TestRenderer());
        OsWinData data(window);
        ASSERT_TRUE(renderer->Init(&data, kWindowSize, kWindowSize)) << "no device from " << TestRenderer::kLibrary;
        renderer->SetViewport(0, 0, kWindowSize, kWindowSize);
        scoped.system.mRenderer = renderer;
        folder = std::filesystem::path(KELM_TEST_WORK_DIR) / TestRenderer::kName;
        std::filesystem::create_directories(folder);
    }

    void TearDown() override {
        scoped.system.mRenderer.reset();
        if (renderer) renderer->Shutdown();
        renderer.reset();
        DestroyRenderWindow(window);
        FreeRendererLibrary();
    }

    // Power-of-two textures only, or any size again.
    void MutableCapsNonPow2(bool on) {
        auto& caps = renderer->MutableCaps().TextureCaps;
        caps = on ? caps & ~static_cast<decltype(caps + 0)>(D3DPTEXTURECAPS_POW2) : caps | D3DPTEXTURECAPS_POW2;
    }

    HWND__* window = nullptr;
    boost::shared_ptr<TestRenderer> renderer;
    ScopedSystem scoped;
    std::filesystem::path folder;
};

// The scene table on the renderer: words read back are 0xAARRGGBB.
template <class TestRenderer>
class D3DScenes : public D3DDeviceTest<TestRenderer>,
                  public SceneHost,
                  public ::testing::WithParamInterface<std::string> {
public:
    Renderer& GetSceneRenderer() override { return *this->renderer; }
    std::string BackEndName() override { return TestRenderer::kName; }
    bool Draws() override { return true; }
    void SetNonPow2Supported(bool on) override { this->MutableCapsNonPow2(on); }
    SceneColor ToColor(uint32_t word) override {
        return SceneColor{static_cast<int>((word >> 16) & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                          static_cast<int>(word & 0xFF), static_cast<int>(word >> 24)};
    }
    std::string WorkFolder() override { return this->folder.string(); }
};

}  // namespace test
}  // namespace Kelm
