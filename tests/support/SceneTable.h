#pragma once
// One table of drawing scenes for every renderer back-end. A scene is drawn only
// through Renderer and Image into a power-of-two render target, read back with
// Image::GetPixels and compared by colour (each back-end reads its own word
// order), then saved as <build>/scenes/<back-end>/<scene>.bmp so the pictures of
// the back-ends can be compared side by side. A back-end that draws nothing (the
// null renderer) runs every scene and checks only that each call is accepted.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "tools/imagegen/ImageWriters.h"

namespace Kelm {

class Image;
class Renderer;

namespace test {

struct SceneColor {
    int r, g, b, a;
};

// What a back-end's test fixture lends the table.
class SceneHost {
public:
    virtual ~SceneHost() = default;
    virtual Renderer& GetSceneRenderer() = 0;
    // "gl", "d3d9", "d3d8" or "null": the folder of the saved pictures.
    virtual std::string BackEndName() = 0;
    // False for a back-end that draws nothing: no colours are compared.
    virtual bool Draws() = 0;
    // Scenes that need power-of-two textures turn the support off for their run.
    virtual void SetNonPow2Supported(bool on) = 0;
    // A pixel as read back, in the back-end's word order.
    virtual SceneColor ToColor(uint32_t word) = 0;
    // A folder for the picture files the scenes load.
    virtual std::string WorkFolder() = 0;
};

// Given to a scene's steps: the renderer, and images made through it.
class SceneContext {
public:
    explicit SceneContext(SceneHost& host) : mHost(host) {}
    Renderer& R();
    bool Draws() { return mHost.Draws(); }
    // A loaded image of the picture, through a PNG file and Image::LoadFiles.
    boost::shared_ptr<Image> Load(const std::string& name, const KelmTools::Picture& picture);
    // A file of the work folder with the bytes; its full path.
    std::string Write(const std::string& name, const KelmTools::Bytes& bytes);
    // An image of the renderer that loaded (or failed to load) the files.
    boost::shared_ptr<Image> LoadFiles(const std::string& colorFile, const std::string& alphaFile, bool loads);
    // A render target of the renderer, or a failed test.
    boost::shared_ptr<Image> Target(int width, int height);
    // One frame drawn into the target.
    void DrawInto(Image& target, uint32_t clear, const std::function<void()>& draw);

private:
    SceneHost& mHost;
    std::vector<boost::shared_ptr<Image>> mKeep;
};

struct SceneProbe {
    int x, y;
    SceneColor want;
    int tolerance;
};

struct Scene {
    const char* name;
    int width, height;  // the render target the probes are read from
    uint32_t clear;
    bool withoutNonPow2;
    // Run before the scene's frame (may draw other targets), then inside it.
    std::function<void(SceneContext&)> prepare;
    std::function<void(SceneContext&)> draw;
    std::vector<SceneProbe> probes;
};

const std::vector<Scene>& SceneTable();
std::vector<std::string> SceneNames();
const Scene& FindScene(const std::string& name);

// Draws the scene, compares its probes (EXPECT) and saves its picture.
void RunScene(const Scene& scene, SceneHost& host);

}  // namespace test
}  // namespace Kelm
