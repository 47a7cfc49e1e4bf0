#pragma once
// A scene file in memory: the "_root" tree of clips and the "_library" tree of
// templates, found by dotted paths ("_root.Menu.Theme").
//
// The reader here is the least one: it reads the file's outer structure ("scene"
// with its "root", "library", "variables" and "properties" sections) and, inside
// the two trees, "clip" elements with their "name", "transx" and "transy"; every
// other object element is passed over with its content. That is what the music
// list needs; the full object reader replaces it behind the same calls.
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace Kelm {

class Clip;

class Scene {
public:
    // A new scene whose "_root" and "_library" clips are empty.
    static boost::shared_ptr<Scene> Create();
    // Reads the scene file (through the file layer) into the scene's trees. On a
    // format error the scene keeps fresh empty clips and the result is false.
    static bool Load(const boost::shared_ptr<Scene>& scene, const std::string& path);
    // The clip at the dotted path ("_root" is the root clip); empty when none.
    static boost::shared_ptr<Clip> GetObject(const boost::shared_ptr<Scene>& scene, const std::string& path);

    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const boost::shared_ptr<Clip>& GetRoot() const { return mRoot; }
    const boost::shared_ptr<Clip>& GetLibrary() const { return mLibrary; }
    bool IsLoaded() const { return mLoaded; }

private:
    Scene();
    bool Read(const std::string& path);

    boost::shared_ptr<Clip> mRoot;
    boost::shared_ptr<Clip> mLibrary;
    boost::weak_ptr<Scene> mSelf;
    bool mLoaded = false;
};

}  // namespace Kelm
