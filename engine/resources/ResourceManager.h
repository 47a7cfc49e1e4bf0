#pragma once
// Resource records and resource groups. A group is one shared state (cResGroup);
// screens and widgets hold handles on it (cResInstance), and the group's resources
// are released when its last handle goes. Requested groups are loaded in one
// batch on a loader thread (StartBackgroundLoading) while the main thread draws.
//
// No manifest is read here: groups have no records, and the record types are the
// ones images refer to.
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace Kelm {

class Font;
class Image;
class cResInstance;

class cResGroup {
public:
    explicit cResGroup(const std::string& name) : mName(name) {}
    ~cResGroup();
    cResGroup(const cResGroup&) = delete;
    cResGroup& operator=(const cResGroup&) = delete;

    // Waits for a running batch to end, then adds the group to the pending batch
    // unless it is loaded or already pending.
    bool QueueLoad();
    // Drops the group's resources when nothing holds it any more; false while a
    // batch is loading it, it is queued, or another handle uses it.
    bool Unload();

    const std::string& GetName() const { return mName; }
    bool IsLoaded() const { return mLoaded.load(); }
    bool IsQueued() const { return mQueued.load(); }
    int GetUsers() const { return mUsers; }
    // The group's records were loaded (by a batch or at once).
    void MarkLoaded() {
        mLoaded = true;
        mQueued = false;
    }

private:
    friend class cResInstance;

    std::string mName;
    // Written by the loader thread, read by the main thread.
    std::atomic<bool> mLoaded{false};
    std::atomic<bool> mQueued{false};
    int mUsers = 0;
};

class cResInstance {
public:
    explicit cResInstance(const boost::shared_ptr<cResGroup>& group);
    ~cResInstance();
    cResInstance(const cResInstance&) = delete;
    cResInstance& operator=(const cResInstance&) = delete;

    bool IsLoaded() const { return mGroup && mGroup->IsLoaded(); }
    // Loads the group at once on the calling thread.
    void LoadNow();
    bool RequestLoad() { return mGroup ? mGroup->QueueLoad() : false; }
    const boost::shared_ptr<cResGroup>& GetGroup() const { return mGroup; }

private:
    boost::shared_ptr<cResGroup> mGroup;
};

class ResourceManager {
public:
    // A record of a manifest.
    class BaseRes {
    public:
        enum Kind { kImage = 0, kSound = 1, kFont = 2, kMusic = 3, kParticle = 4 };
        virtual ~BaseRes() = default;
        // Drops what was loaded; the record stays defined.
        virtual void DeleteResource() {}

        int mKind = kImage;
        std::string mId;
        std::string mGroup;
        std::string mPath;
    };

    class ImageRes : public BaseRes {
    public:
        void DeleteResource() override;

        boost::shared_ptr<Image> mImage;
        int mRows = 1;
        int mCols = 1;
        float mCelWidth = 1.0f;
        float mCelHeight = 1.0f;
        // The size the image reports; -1 means its own size (or its scaled size).
        float mWidth = -1.0f;
        float mHeight = -1.0f;
        bool mIPhoneSpecific = false;
        float mIPhoneScale = 0.46875f;
        bool mPcOnly = false;
        int mHotSpotX = 0;
        int mHotSpotY = 0;
    };

    ResourceManager();
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The shared handle of the named group; every caller gets the same handle
    // while any of them holds it. The group state is made on first use.
    boost::shared_ptr<cResInstance> GetResourceGroup(const std::string& name);
    // A new handle on the named group, outside the shared-handle cache.
    boost::shared_ptr<cResInstance> MakeGroupHandle(const std::string& name);

    // Drops the loaded resources of every record of the group.
    virtual void DeleteResources(const std::string& group);
    // Loads every record of the group on the calling thread.
    virtual bool LoadGroupNow(const std::string& group);
    virtual bool LoadAtlasSet(const std::string& name);
    // Number of image, sound and font records of the group.
    virtual int CountGroupResources(const std::string& group);
    // The font of a font record; none when it is not defined or not loaded.
    virtual Font* FindFont(const std::string& id);
    // The image of an id, loaded when needed; the manager keeps it. None for an
    // empty id or when it cannot be had (no image records are read here).
    virtual Image* GetImagePtr(const std::string& id);

    // Manifests and loading a group one resource at a time. Minimal here: no
    // manifest records are read and a group has nothing to load.
    // False, with the error text, when the manifest cannot be read.
    virtual bool LoadManifest(const std::string& path);
    virtual void StartLoadingGroup(const std::string& name);
    // Loads the group's next resource; false when none is left.
    virtual bool LoadNextResource();
    virtual bool HadError();
    virtual std::string GetErrorText();

private:
    boost::shared_ptr<cResGroup> FindOrAddGroup(const std::string& name);

    std::vector<boost::shared_ptr<cResGroup>> mGroups;
    std::map<std::string, boost::weak_ptr<cResInstance>> mGroupHandles;
    std::string mErrorText;
};

// Loads every pending group in one batch on a new loader thread; nothing when no
// group is pending. Waits first for a batch that is still running.
void StartBackgroundLoading();
// True from the start of a batch to its end.
bool IsBackgroundLoading();

}  // namespace Kelm
