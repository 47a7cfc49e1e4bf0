#pragma once
// Scene tests run in a fresh folder of their own files, with the fake renderer,
// a resource manager whose images come from a manifest (fake pictures of chosen
// sizes) and whose fonts are fixed-metric fakes, and a drawing context that
// records every image and rectangle it is asked to draw.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/scene/Scene.h"
#include "tests/support/FakeFont.h"
#include "tests/support/ResourceTestSupport.h"

namespace Kelm {
namespace test {

class SceneResourceManager : public TestResourceManager {
public:
    Font* FindFont(const std::string& id) override {
        const auto found = fonts.find(id);
        return found != fonts.end() ? found->second : nullptr;
    }
    std::map<std::string, Font*> fonts;
};

// Keeps what each draw was given, in order.
class RecordingGraphics : public Graphics {
public:
    struct Draw {
        std::string what;  // "image" or "rect"
        Image* image;
        Matrix3x3 matrix;
        float srcX, srcY, srcW, srcH;  // image source, or the rectangle's size in srcW, srcH
        Color color;
        bool snapped;
        int wrap;
        bool additive;
    };

    void DrawImageMatrix(Image* image, const Matrix3x3& matrix, const DrawParams& p) override {
        draws.push_back(Draw{"image", image, matrix, p.mSrcX, p.mSrcY, p.mSrcWidth, p.mSrcHeight, GetColor(),
                             GetPixelSnapping(), GetWrapMode(), IsAdditive()});
    }
    void FillRectMatrix(const Matrix3x3& matrix, float w, float h, uint32_t) override {
        draws.push_back(Draw{"rect", nullptr, matrix, 0, 0, w, h, GetColor(), GetPixelSnapping(), GetWrapMode(),
                             IsAdditive()});
    }
    bool IsLive() const override { return false; }
    bool IsAdditive() const {
        int s, d;
        GetBlendFactors(s, d);
        return d != 5;  // anything but the normal inverse source alpha
    }

    std::vector<Draw> draws;
};

class SceneTest : public ::testing::Test {
protected:
    SceneTest()
        : folder(testfiles::FreshFolder("scene")),
          cwd(folder),
          renderer(new FakeRenderer(loads)),
          resources(new SceneResourceManager) {
        scoped.system.mRenderer = renderer;
        scoped.system.mResourceManager = resources;
        resources->fonts["FONT_DEFAULT"] = &font;
        resources->fonts["FONT_SMALL"] = &font;
    }
    ~SceneTest() override {
        scoped.system.mResourceManager.reset();
        resources.reset();
    }

    void Write(const std::string& name, const std::string& content) { testfiles::WriteBytes(folder / name, content); }

    // Images: IMAGE_ONE 64 x 32 single cel, IMAGE_SHEET 256 x 64 in 4 x 2 cels
    // looping at 100 ms a cel, IMAGE_BORDER 40 x 10, IMAGE_CORNER 8 x 8.
    void LoadImages() {
        loads.sizes["one"] = {64, 32};
        loads.sizes["sheet"] = {256, 64};
        loads.sizes["border"] = {40, 10};
        loads.sizes["corner"] = {8, 8};
        Write("manifest.xml",
              "<ResourceManifest><Resources id=\"G\">"
              "<Image path=\"one\" id=\"IMAGE_ONE\"/>"
              "<Image path=\"sheet\" id=\"IMAGE_SHEET\" cols=\"4\" rows=\"2\" anim=\"loop\" framedelay=\"100\"/>"
              "<Image path=\"border\" id=\"IMAGE_BORDER\"/>"
              "<Image path=\"corner\" id=\"IMAGE_CORNER\"/>"
              "</Resources></ResourceManifest>");
        ASSERT_TRUE(resources->LoadManifest("manifest.xml")) << resources->GetErrorText();
    }

    // A scene file holding the root's content after, optionally, more sections.
    boost::shared_ptr<Scene> LoadRoot(const std::string& content, const std::string& more = std::string()) {
        Write("s.xml", "<scene>" + more + "<root>" + content + "</root></scene>");
        const boost::shared_ptr<Scene> scene = Scene::Create();
        EXPECT_TRUE(scene->Load("s.xml"));
        return scene;
    }

    LoadLog loads;
    testfiles::fs::path folder;
    testfiles::ScopedCurrentFolder cwd;
    ScopedSystem scoped;
    boost::shared_ptr<FakeRenderer> renderer;
    boost::shared_ptr<SceneResourceManager> resources;
    FakeFont font;
};

}  // namespace test
}  // namespace Kelm
