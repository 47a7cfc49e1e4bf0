#pragma once
// Renderers for the OpenGL tests: one without any context (for the device-neutral
// parts), and a fixture with a real context on a hidden SDL window (Mesa's
// llvmpipe under SDL_VIDEODRIVER=offscreen, which ctest sets). Without a usable
// display or driver the GL tests are skipped, never failed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/sdl/GlSdlRenderer.h"
#include "engine/platform/sdl/SdlOsData.h"
#include "engine/renderers/gl/GlImage.h"
#include "engine/renderers/gl/GlRenderer.h"
#include "engine/renderers/gl/GlTexture.h"
#include "engine/shell/System.h"
#include "tools/imagegen/ImageWriters.h"

namespace Kelm {
namespace test {

namespace fs = std::filesystem;

// The OpenGL renderer with no context at all: state and geometry work, nothing
// reaches a device.
class NoContextGlRenderer : public GlRenderer {
public:
    bool Init(OsData*, int, int) override { return false; }
    bool Shutdown() override { return true; }
    bool HasCurrentContext() override { return false; }
    bool SetSwapInterval(int) override { return false; }
    int GetSwapInterval() override { return 0; }
    const BatchVertex* Quad() const { return mQuadBuffer; }

protected:
    void Present() override {}
};

// The SDL renderer with its entry-point table open to the tests.
class TestGlRenderer : public GlSdlRenderer {
public:
    GlFunctions& Table() { return mGl; }
    using GlRenderer::SetCompressedTexturesSupported;
    using GlRenderer::SetNonPow2Supported;
    int swapIntervalCalls = 0;
    bool SetSwapInterval(int interval) override {
        ++swapIntervalCalls;
        return GlSdlRenderer::SetSwapInterval(interval);
    }
};

struct Rgba {
    int r, g, b, a;
};

// A pixel read from a texture or the frame buffer: bytes red, green, blue, alpha.
inline Rgba ToRgba(uint32_t word) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&word);
    return Rgba{b[0], b[1], b[2], b[3]};
}

inline ::testing::AssertionResult Near(const Rgba& got, const Rgba& want, int tolerance = 2) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << "), want (" << want.r << ", " << want.g << ", " << want.b << ", "
                                         << want.a << ")";
}

class GlTest : public ::testing::Test {
protected:
    static constexpr int kWindowWidth = 320;
    static constexpr int kWindowHeight = 240;

    void SetUp() override {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no SDL video (" << SDL_GetError() << "); run with SDL_VIDEODRIVER=offscreen";
        sdlStarted = true;
        window = SDL_CreateWindow("gl test", 0, 0, kWindowWidth, kWindowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr) GTEST_SKIP() << "no OpenGL window: " << SDL_GetError();
        renderer.reset(new TestGlRenderer());
        SdlOsData data(window);
        if (!renderer->Init(&data, kWindowWidth, kWindowHeight)) {
            renderer.reset();
            GTEST_SKIP() << "no OpenGL 2.1 context with the needed extensions on this machine";
        }
        renderer->SetViewport(0, 0, kWindowWidth, kWindowHeight);
        previousSystem = System::Instance();
        system.mRenderer = renderer;
        System::SetInstance(&system);
        folder = fs::absolute(fs::path(KELM_TEST_WORK_DIR) / TestName());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    void TearDown() override {
        if (renderer) {
            System::SetInstance(previousSystem);
            system.mRenderer.reset();
            renderer->Shutdown();
            renderer.reset();
        }
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_Quit();
    }

    static std::string TestName() {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info->test_suite_name()) + "." + info->name();
    }

    std::string WriteFile(const std::string& name, const KelmTools::Bytes& bytes) {
        const fs::path path = folder / name;
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(KelmTools::WriteFileBytes(path.string(), bytes));
        return path.string();
    }

    // A loaded image from a PNG of the picture.
    boost::shared_ptr<GlImage> LoadPicture(const std::string& name, const KelmTools::Picture& picture) {
        const std::string path =
            WriteFile(name + ".png", KelmTools::EncodePng(picture, KelmTools::PngKind::kRgba8, false));
        boost::shared_ptr<GlImage> image = boost::static_pointer_cast<GlImage>(renderer->CreateImage());
        EXPECT_TRUE(image->LoadFiles(path, ""));
        return image;
    }

    boost::shared_ptr<GlImage> MakeTarget(int w, int h) {
        boost::shared_ptr<GlImage> image = boost::static_pointer_cast<GlImage>(renderer->CreateImage());
        EXPECT_TRUE(image->CreateRenderTarget(w, h, 0));
        return image;
    }

    // Every pixel of an image, rows from the top.
    std::vector<uint32_t> Pixels(Image& image) {
        std::vector<uint32_t> out(static_cast<size_t>(image.GetPixelWidth() * image.GetPixelHeight()));
        EXPECT_TRUE(image.GetPixels(out.data(), out.size() * 4));
        return out;
    }

    Rgba At(const std::vector<uint32_t>& pixels, int width, int x, int y) {
        return ToRgba(pixels[static_cast<size_t>(y) * width + x]);
    }

    // A pixel of the window's back buffer, y from the top; call inside the frame.
    Rgba WindowPixel(int x, int y) {
        uint32_t word = 0;
        renderer->Gl().ReadPixels(x, kWindowHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &word);
        return ToRgba(word);
    }

    bool sdlStarted = false;
    SDL_Window* window = nullptr;
    boost::shared_ptr<TestGlRenderer> renderer;
    System system;
    System* previousSystem = nullptr;
    fs::path folder;
};

}  // namespace test
}  // namespace Kelm
