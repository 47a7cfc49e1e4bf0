#pragma once
// Fakes for the resource-manager and bitmap-font tests: images and textures that
// write what they are asked to load into a shared log instead of decoding, a
// renderer that makes them (with a real lock, and a draw scale and clip it
// keeps), a resource manager with a sound table, and a fixture that runs each
// test in a fresh folder of its own data files.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageTexture.h"
#include "engine/resources/ResourceManager.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace test {

// What the fakes did; written from the main thread and the loader thread.
class LoadLog {
public:
    void Add(const std::string& entry) {
        std::lock_guard<std::mutex> lock(mLock);
        mEntries.push_back(entry);
    }
    std::vector<std::string> Entries() {
        std::lock_guard<std::mutex> lock(mLock);
        return mEntries;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mLock);
        mEntries.clear();
    }
    size_t Count(const std::string& entry) {
        std::lock_guard<std::mutex> lock(mLock);
        return static_cast<size_t>(std::count(mEntries.begin(), mEntries.end(), entry));
    }

    // Files whose load fails (the image keeps a placeholder).
    std::set<std::string> missingFiles;
    // Atlas texture files that exist.
    std::set<std::string> textureFiles;
    // Picture sizes by path; 32 x 32 otherwise.
    std::map<std::string, std::pair<int, int>> sizes;
    // Time each image load takes, so that loads overlap frames.
    std::atomic<int> loadMicros{0};
    // The load of this file stops (inside the image-load lock) while held.
    std::string blockedFile;
    std::atomic<bool> blockHeld{false};
    std::atomic<bool> blockReached{false};

private:
    std::mutex mLock;
    std::vector<std::string> mEntries;
};

class FakeTexture : public ImageTexture {
public:
    explicit FakeTexture(LoadLog& log) : mLog(log) {}
    bool HasDeviceTexture() override { return false; }
    bool Upload() override { return true; }
    bool CreateBlank(int width, int height) override {
        mWidth = width;
        mHeight = height;
        mLog.Add(Fmt("blank %dx%d", width, height));
        return true;
    }
    bool LoadDds(const std::string&, int, int) override { return false; }
    bool LoadFromFile(const std::string& file, int width, int height) override {
        mLog.Add("texture " + file);
        if (mLog.textureFiles.count(file) == 0) return false;
        mWidth = width;
        mHeight = height;
        return true;
    }

private:
    LoadLog& mLog;
};

// Loading writes "load <colour file> <alpha file>"; it holds the renderer lock
// while it "stores the pixels", as the back ends do.
class FakeImage : public Image {
public:
    explicit FakeImage(LoadLog& log) : mLog(log) {}
    bool Apply(int) override { return true; }
    bool IsLoaded() override { return mLoaded; }
    bool LoadFiles(const std::string& colorFile, const std::string& alphaFile) override {
        const bool found = mLog.missingFiles.count(colorFile) == 0;
        if (colorFile == mLog.blockedFile) {
            mLog.blockReached = true;
            while (mLog.blockHeld) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (mLog.loadMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(mLog.loadMicros.load()));
        RendererLock lock;
        mLog.Add("load " + colorFile + " " + alphaFile);
        if (!mAtlasCell) {
            const auto size = mLog.sizes.find(colorFile);
            mWidth = size != mLog.sizes.end() ? size->second.first : 32;
            mHeight = size != mLog.sizes.end() ? size->second.second : 32;
        }
        if (mTexture) mTexture->AddWrittenCell();
        mLoaded = true;
        FinishLoad(colorFile, alphaFile);
        return found;
    }
    bool CreateRenderTarget(int, int, int) override { return true; }
    bool SetPixels(int, int, const uint32_t*) override { return true; }
    bool SetTexture(boost::shared_ptr<ImageTexture> texture) override {
        mTexture = texture;
        mLoaded = texture && texture->GetWrittenCells() >= texture->GetExpectedCells();
        return true;
    }
    boost::shared_ptr<ImageTexture> GetLoadedTexture() override { return mTexture; }

private:
    LoadLog& mLog;
    boost::shared_ptr<ImageTexture> mTexture;
};

// The recording renderer with fake images and textures, a real (recursive)
// renderer lock, and the draw scale and clip rectangle it is given.
class FakeRenderer : public RecordingRenderer {
public:
    explicit FakeRenderer(LoadLog& log) : mLog(log) {}

    boost::shared_ptr<Image> CreateImage() override {
        ++imagesMade;
        return boost::shared_ptr<Image>(new FakeImage(mLog));
    }
    boost::shared_ptr<ImageTexture> CreateTexture() override {
        ++texturesMade;
        return boost::shared_ptr<ImageTexture>(new FakeTexture(mLog));
    }
    void Lock() override { mLock.lock(); }
    void Unlock() override { mLock.unlock(); }
    void SetDrawScale(float sx, float sy) override {
        drawScale = KelmVector2(sx, sy);
        log.push_back(Fmt("SetDrawScale %g %g", sx, sy));
    }
    KelmVector2 GetDrawScale() override { return drawScale; }
    void SetClipRect(float x, float y, float w, float h) override {
        clip = TRect<float>(x, y, w, h);
        RecordingRenderer::SetClipRect(x, y, w, h);
    }
    TRect<float> GetClipRect() override { return clip; }
    bool IsFullscreen() override { return fullscreen; }
    // The frame itself holds no lock; its end takes the lock briefly, as the
    // OpenGL back end does to take over the uploads queued by the loader.
    bool EndFrame() override {
        Lock();
        ++frames;
        Unlock();
        return true;
    }

    std::atomic<int> imagesMade{0};
    std::atomic<int> texturesMade{0};
    int frames = 0;
    KelmVector2 drawScale{1.0f, 1.0f};
    TRect<float> clip{0.0f, 0.0f, 1024.0f, 768.0f};
    bool fullscreen = false;

private:
    LoadLog& mLog;
    std::recursive_mutex mLock;
};

// A resource manager with a sound table of 256 ids; a sound whose path is in
// failingSounds does not load.
class TestResourceManager : public ResourceManager {
public:
    std::set<std::string> failingSounds;
    std::vector<std::string> soundCalls;
    bool soundIds[256] = {};
    int soundLoadMicros = 0;

    // Exposed for the tests.
    using ResourceManager::LoadImage;

protected:
    int SoundGetFreeId() override {
        for (int i = 0; i < 256; ++i)
            if (!soundIds[i]) return i;
        return -1;
    }
    bool SoundLoad(int id, const std::string& path) override {
        soundCalls.push_back(Fmt("load %d %s", id, path.c_str()));
        // Decoding takes a while; the id is taken only at its end.
        if (soundLoadMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(soundLoadMicros));
        if (failingSounds.count(path) != 0) return false;
        soundIds[id] = true;
        return true;
    }
    void SoundRelease(int id) override {
        soundCalls.push_back(Fmt("release %d", id));
        soundIds[id] = false;
    }
};

// Each test in a fresh current folder, with the fake renderer and a test resource
// manager installed in a platform object of its own.
class ResourceTest : public ::testing::Test {
protected:
    ResourceTest()
        : folder(testfiles::FreshFolder("data")),
          cwd(folder),
          renderer(new FakeRenderer(loads)),
          resources(new TestResourceManager) {
        scoped.system.mRenderer = renderer;
        scoped.system.mResourceManager = resources;
    }
    ~ResourceTest() override {
        WaitForBackgroundLoading();
        SetGroupLoader(GroupLoader());
        scoped.system.mResourceManager.reset();
        resources.reset();
    }

    void Write(const std::string& name, const std::string& content) { testfiles::WriteBytes(folder / name, content); }

    // A manifest file of that name holding the sections.
    void WriteManifest(const std::string& name, const std::string& sections) {
        Write(name, "<?xml version=\"1.0\"?>\n<ResourceManifest>\n" + sections + "</ResourceManifest>\n");
    }

    bool Load(const std::string& name) {
        const bool ok = resources->LoadManifest(name);
        EXPECT_EQ(ok, !resources->HadError()) << resources->GetErrorText();
        return ok;
    }

    LoadLog loads;
    testfiles::fs::path folder;
    testfiles::ScopedCurrentFolder cwd;
    ScopedSystem scoped;
    boost::shared_ptr<FakeRenderer> renderer;
    boost::shared_ptr<TestResourceManager> resources;
};

// A font definition with the characters given, each glyph 8 wide and 10 high in a
// row of the font image, advance 9, and a layer image named "Main".
inline std::string FontDefinitionText(const std::wstring& chars) {
    std::string list, widths, rects, offsets;
    for (size_t i = 0; i < chars.size(); ++i) {
        const std::string sep = i == 0 ? "" : ", ";
        const char c = static_cast<char>(chars[i]);
        list += sep + (c == '\'' ? "\"'\"" : std::string("'") + c + "'");
        widths += sep + "9";
        rects += sep + Fmt("(%d, 0, 8, 10)", static_cast<int>(i) * 8);
        offsets += sep + "(0, 2)";
    }
    return "Define CharList\n(" + list + ");\n\nDefine WidthList\n(" + widths + ");\n\nDefine RectList\n(" + rects +
           ");\n\nDefine OffsetList\n(" + offsets +
           ");\n\nCreateLayer               Main;\nLayerSetImage Main 'Main';\nLayerSetAscent Main 9;\n"
           "LayerSetAscentPadding Main 1;\nLineSpacingOffset Main 3;\nLayerSetPointSize Main 12;\n";
}

// Waits up to 20 s for a background batch to end.
inline bool WaitForLoader() {
    for (int i = 0; i < 20000 && IsBackgroundLoading(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !IsBackgroundLoading();
}

}  // namespace test
}  // namespace Kelm
