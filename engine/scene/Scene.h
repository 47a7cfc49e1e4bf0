#pragma once
// A scene file in memory: the "_root" tree of clips, the "_library" tree of
// templates (found by dotted paths such as "_root.Menu.Theme") and the named
// variables through which game code reads its settings. A scene always has
// both clips; the clips it makes refer back to it for its group mask.
//
// Loading reads the file's sections ("scene" holding "root", "library",
// "variables", "properties"); the object elements inside the two trees are
// read by the object reader (SceneObjects.h). A broken file ends the load with
// false, one "Scene:" line on stderr and a fresh empty "_root".
//
// Sections: the exception; creation and loading; variables; trees and lookups;
// the reader's state (for the object reader).
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/scene/SceneVar.h"

namespace boost {
namespace serialization {
class access;
}  // namespace serialization
}  // namespace boost

namespace PFX {
class pfxParticleManager;
}

namespace Kelm {

class Clip;
class GamesBase;
class Graphics;
class NavigationGraph;
class XMLElement;
class XMLParser;

class Scene {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, Scene& object, const unsigned int version);
    friend class boost::serialization::access;
public:
    // ---- The exception ----
    // A format error of a scene file; the message is cut to 254 bytes.
    class xSceneException : public std::exception {
    public:
        explicit xSceneException(const char* format, ...) __attribute__((format(printf, 2, 3)));
        const char* what() const noexcept override { return mText; }

    private:
        char mText[255];
    };

    enum Section { kRootSection = 0, kLibrarySection = 1, kVariablesSection = 2, kNoSection = 3 };
    typedef std::map<std::string, boost::shared_ptr<sVar>> VariableMap;
    typedef std::vector<boost::shared_ptr<sVar>> VariableList;

    // ---- Creation and loading ----
    // A new scene whose "_root" and "_library" clips are empty.
    static boost::shared_ptr<Scene> Create();
    // The member Load of the scene; false without a scene.
    static bool Load(const boost::shared_ptr<Scene>& scene, const std::string& path);
    // The member GetObject of the scene; empty without a scene.
    static boost::shared_ptr<Clip> GetObject(const boost::shared_ptr<Scene>& scene, const std::string& path);

    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Reads the scene file into fresh trees; true when it was read completely.
    // Variables of an earlier load stay (the first definition of a name wins).
    bool Load(const std::string& path);
    bool IsLoaded() const { return mLoaded; }
    // Fresh empty trees, no variables, not loaded.
    void Clear();

    // Updates the root clip.
    void Update(float dt);
    // Draws the root clip at (0, 0).
    void Draw(Graphics* g);

    // ---- Variables ----
    const VariableMap& GetVariables() const { return mVariables; }
    // In the order they were added.
    const VariableList& GetVariableList() const { return mVariableList; }
    // Empty when there is none of that exact name.
    boost::shared_ptr<sVar> GetVariable(const std::string& name) const;
    // The scene file a variable was read from (a merged one's own file), for
    // messages about its values; empty for one that was added otherwise.
    std::string GetVariableFile(const std::string& name) const;
    // Adds under the name unless the name exists; false then.
    bool AddVariable(const std::string& name, const boost::shared_ptr<sVar>& variable);
    // Replaces an existing variable of that name (keeping its list place
    // taken by the new one appended) or adds it.
    void SetVariable(const std::string& name, const boost::shared_ptr<sVar>& variable);
    // out := defaults, then the sub-values of the struct variable of that name;
    // false (defaults kept) without such a struct.
    bool GetActiveItemParams(const char* name, ActiveItemParams& out, const ActiveItemParams& defaults) const;
    bool GetPickableItemParams(const char* name, PickableItemParams& out, const PickableItemParams& defaults) const;

    // ---- Trees and lookups ----
    const boost::shared_ptr<Clip>& GetRoot() const { return mRoot; }
    const boost::shared_ptr<Clip>& GetLibrary() const { return mLibrary; }
    // A clip is updated and drawn only when its group shares a bit with this
    // mask (-1, all bits, by default).
    void SetActiveGroups(int mask) { mActiveGroups = mask; }
    int GetActiveGroups() const { return mActiveGroups; }
    // The same mask as the walk mask: routes keep to nodes that share a bit with it.
    int GetWalkMask() const { return mActiveGroups; }
    // The clip at the dotted path: the first part "_root" or "_library", each
    // further part a child's exact name; empty when none.
    boost::shared_ptr<Clip> GetObject(const std::string& path) const;
    // The same, ignoring the last n parts.
    boost::shared_ptr<Clip> GetObjectTrimmed(const std::string& path, int n) const;
    // The first count parts of an already split path.
    boost::shared_ptr<Clip> GetObjectByParts(const char* const* parts, int count) const;
    // A copy of object as a new child of the clip at the path (none when a
    // child of its name exists there); empty when the path is not found.
    boost::shared_ptr<Clip> AddCloneAt(const std::string& path, const boost::shared_ptr<Clip>& object);

    // The manager the scene's "particle" elements need to be read; empty until set.
    const boost::shared_ptr<::PFX::pfxParticleManager>& GetParticleManager() const { return mParticleManager; }
    void SetParticleManager(const boost::shared_ptr<::PFX::pfxParticleManager>& m) { mParticleManager = m; }
    GamesBase* GetGameLogic() const { return mGameLogic; }
    void SetGameLogic(GamesBase* logic) { mGameLogic = logic; }
    // In the order their elements were read; loads append.
    std::vector<boost::shared_ptr<NavigationGraph>>& GetGraphs() { return mGraphs; }

    // ---- The reader's state ----
    const boost::shared_ptr<XMLParser>& GetReader() const { return mReader; }
    int GetSection() const { return mSection; }
    const boost::weak_ptr<Scene>& GetSelf() const { return mSelf; }
    // Makes clip the scene's root (the root element's clip, before its content).
    void SetRootClip(const boost::shared_ptr<Clip>& clip) { mRoot = clip; }
    // A new clip of this scene.
    boost::shared_ptr<Clip> NewClip(const std::string& name) const;
    // The same from a name's text (null: an empty name), built straight into the clip.
    boost::shared_ptr<Clip> NewClip(const char* name) const;
    // Reads object elements up to the end tag of the enclosing element into parent.
    void ReadObjects(const boost::shared_ptr<Clip>& parent);
    // Reads a "clip" element (the root too, which becomes this scene's root).
    boost::shared_ptr<Clip> ReadClipElement(const XMLElement& element, const boost::shared_ptr<Clip>& parent,
                                            bool isRoot);
    // Reads the "library" section of another file into the library clip;
    // false, with nothing raised, when it fails.
    bool ImportLibrary(const std::string& path);
    // The scene file at path loaded into a scene of its own sharing this one's
    // particle manager; empty when the file is missing, already being read
    // (a cycle), too deep in nested loads, or broken.
    boost::shared_ptr<Scene> LoadNested(const std::string& path) const;
    // The next item into element; false at the end of the input, a syntax
    // error raises.
    bool NextNode(XMLElement& element);
    // The next item must be an end tag ("Brak zamkniecia elementu").
    void ExpectEndTag();
    // Passes over everything up to the end tag of the element just started.
    void SkipContent();

    // The pushes that enclosing elements' clips make once their children are
    // read: the colour push of a clip element, and the matrix push of its
    // attach. While one of a kind is pending, the readers below leave pushes of
    // that kind to it (each clip is pushed once, not once per ancestor); a read
    // into another parent (an imported library) starts with none.
    struct PendingPushes {
        int color = 0;
        int matrix = 0;
    };
    PendingPushes& GetPendingPushes() { return mPendingPushes; }

    // The walk graphs of the scene file, in file order; a later load appends.
    const std::vector<boost::shared_ptr<NavigationGraph>>& GetGraphs() const { return mGraphs; }
    void AddGraph(const boost::shared_ptr<NavigationGraph>& graph) { mGraphs.push_back(graph); }

private:
    Scene();
    void ReadSections();
    void ReadVariables();
    void MergeVariables(const std::string& path);

    boost::shared_ptr<Clip> mRoot;
    boost::shared_ptr<Clip> mLibrary;
    std::vector<boost::shared_ptr<NavigationGraph>> mGraphs;
    boost::weak_ptr<Scene> mSelf;
    boost::shared_ptr<::PFX::pfxParticleManager> mParticleManager;
    VariableMap mVariables;
    VariableList mVariableList;
    std::map<std::string, std::string> mVariableFiles;  // not saved
    boost::shared_ptr<XMLParser> mReader;
    int mSection = kNoSection;
    GamesBase* mGameLogic = nullptr;
    int mActiveGroups = -1;
    bool mLoaded = false;
    int mObjectDepth = 0;
    PendingPushes mPendingPushes;  // not saved
    // The element each object depth reads into, kept while loading so that its
    // attribute storage is made once per depth, not once per object; not saved.
    std::vector<std::unique_ptr<XMLElement>> mElements;
};

}  // namespace Kelm
