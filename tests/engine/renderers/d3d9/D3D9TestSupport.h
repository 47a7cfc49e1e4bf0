#pragma once
// A Direct3D 9 renderer on a real device (Wine's, under Xvfb in CI) drawing into
// a window of its own, installed as the program's renderer for the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/graphics/OsData.h"
#include "engine/platform/win/RenderWindow.h"
#include "engine/platform/win/RendererFactory.h"
#include "engine/renderers/d3d9/D3D9Renderer.h"
#include "tests/support/RecordingRenderer.h"

namespace Kelm {
namespace test {

class TestD3D9Renderer : public D3D9Renderer {
public:
    using D3D9Renderer::AttachDevice;
    using D3D9Renderer::MutableCaps;
};

class D3D9DeviceTest : public ::testing::Test {
protected:
    static constexpr int kWindowSize = 256;

    void SetUp() override {
        if (LoadRendererLibrary("d3d9.dll") == nullptr) GTEST_SKIP() << "no d3d9.dll";
        window = CreateRenderWindow(kWindowSize, kWindowSize);
        ASSERT_NE(window, nullptr);
        renderer.reset(new TestD3D9Renderer());
        OsWinData data(window);
        ASSERT_TRUE(renderer->Init(&data, kWindowSize, kWindowSize)) << "no Direct3D 9 device";
        renderer->SetViewport(0, 0, kWindowSize, kWindowSize);
        scoped.system.mRenderer = renderer;
        folder = std::filesystem::path(KELM_TEST_WORK_DIR) / "d3d9";
        std::filesystem::create_directories(folder);
    }

    // Power-of-two textures only, or any size again.
    void MutableCapsNonPow2(bool on) {
        DWORD& caps = renderer->MutableCaps().TextureCaps;
        caps = on ? caps & ~static_cast<DWORD>(D3DPTEXTURECAPS_POW2) : caps | D3DPTEXTURECAPS_POW2;
    }

    void TearDown() override {
        scoped.system.mRenderer.reset();
        if (renderer) renderer->Shutdown();
        renderer.reset();
        DestroyRenderWindow(window);
        FreeRendererLibrary();
    }

    HWND__* window = nullptr;
    boost::shared_ptr<TestD3D9Renderer> renderer;
    ScopedSystem scoped;
    std::filesystem::path folder;
};

}  // namespace test
}  // namespace Kelm
