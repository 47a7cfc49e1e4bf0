#pragma once
// A scene file in memory: the "_root" tree of clips and the "_library" tree of
// templates, found by dotted paths ("_root.Menu.Theme"). A scene always has both
// clips; the clips it makes refer back to it for its group mask.
//
// The reader here is the least one: it reads the file's outer structure ("scene"
// with its "root", "library", "variables" and "properties" sections) and, inside
// the two trees, "clip" elements with their "name", "transx" and "transy"; every
// other object element is passed over with its content. That is what the music
// list needs; the full object reader replaces it behind the same calls.
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace PFX {
class pfxParticleManager;
}

namespace Kelm {

class Clip;
class Graphics;

class Scene {
public:
    // A new scene whose "_root" and "_library" clips are empty.
    static boost::shared_ptr<Scene> Create();
    // Reads the scene file (through the file layer) into the scene's trees. On a
    // format error the scene keeps fresh empty clips and the result is false.
    static bool Load(const boost::shared_ptr<Scene>& scene, const std::string& path);
    // The member GetObject of the scene; empty without a scene.
    static boost::shared_ptr<Clip> GetObject(const boost::shared_ptr<Scene>& scene, const std::string& path);

    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const boost::shared_ptr<Clip>& GetRoot() const { return mRoot; }
    const boost::shared_ptr<Clip>& GetLibrary() const { return mLibrary; }
    bool IsLoaded() const { return mLoaded; }
    // Both trees replaced by fresh empty clips; not loaded.
    void Clear();

    // Updates the root clip.
    void Update(float dt);
    // Draws the root clip at (0, 0).
    void Draw(Graphics* g);

    // A clip is updated and drawn only when its group shares a bit with this
    // mask (-1, all bits, by default).
    void SetActiveGroups(int mask) { mActiveGroups = mask; }
    int GetActiveGroups() const { return mActiveGroups; }

    // The clip at the dotted path: the first part "_root" or "_library", each
    // further part a child's exact name; empty when none.
    boost::shared_ptr<Clip> GetObject(const std::string& path) const;
    // The same, ignoring the last n parts.
    boost::shared_ptr<Clip> GetObjectTrimmed(const std::string& path, int n) const;
    // The first count parts of an already split path.
    boost::shared_ptr<Clip> GetObjectByParts(const char* const* parts, int count) const;

    // The manager the scene's "particle" elements need to be read; empty until set.
    void SetParticleManager(boost::shared_ptr<PFX::pfxParticleManager> manager) { mParticleManager = manager; }
    boost::shared_ptr<PFX::pfxParticleManager> GetParticleManager() const { return mParticleManager; }

private:
    Scene();
    bool Read(const std::string& path);
    boost::shared_ptr<Clip> NewClip(const std::string& name) const;

    boost::shared_ptr<Clip> mRoot;
    boost::shared_ptr<Clip> mLibrary;
    boost::weak_ptr<Scene> mSelf;
    int mActiveGroups = -1;
    bool mLoaded = false;
    boost::shared_ptr<PFX::pfxParticleManager> mParticleManager;
};

}  // namespace Kelm
