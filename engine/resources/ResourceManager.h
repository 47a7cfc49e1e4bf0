#pragma once
// The resource manager. Every image, sound, font, piece of music and particle
// effect the game uses is known by a resource id that a manifest defines; each
// manifest section is a resource group that loads and unloads as a unit.
//
// Sections: ResourceManagerException; ImageAnimInfo; ResourceManager (records,
// atlas descriptions, manifests, lookups, loading, atlas sets, groups).
// Code: ResourceManifest.cpp (the manifest reader), ResourceManager.cpp (lookups
// and loading), ResourceAtlas.cpp (atlas sets), ResourceRecords.cpp (records and
// animation timing), ResourceGroups.cpp (group handles and the background loader).
//
// Threads: manifests are read on the main thread; groups load on the main thread
// or on the background loader; lookups run on the main thread. Locks, in the only
// order they are ever nested: the loader lock (one group stepping at a time,
// ResourceGroups.cpp); the image-load lock (the image table, image records and
// atlases); inside image loading the archive lock and the renderer lock. The
// sound lock (sound table and ids), the font lock and the error lock are taken
// with none of these needed inside them.
#include <atomic>
#include <exception>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/graphics/ImageRecord.h"

#include "engine/core/Threads.h"
#include "engine/resources/ResourceGroups.h"

namespace PFX {
class pfxParticleSystem;
}

namespace Kelm {

class Font;
class Image;
class ImageTexture;
class XMLElement;
class XMLParser;


// Particle systems belong to the animation layer, which provides how they are read
// and copied (CreateParticleLoader, engine/animation/ParticleSystem.h); the
// application shell registers it with its resource manager. Without a loader a
// "Particle" record is reported as not found and stays defined.
class ParticleLoader {
public:
    virtual ~ParticleLoader() = default;
    // A template system named `id` read from the description at `path`; empty when
    // the description cannot be read.
    virtual boost::shared_ptr<PFX::pfxParticleSystem> Read(const std::string& id, const std::string& path) = 0;
    // The description's texture, as a data path, and handing it a loaded image.
    virtual std::string GetTexturePath(const PFX::pfxParticleSystem& system) = 0;
    virtual void SetTexture(PFX::pfxParticleSystem& system, const boost::shared_ptr<Image>& image) = 0;
    // A copy for one effect shown; its texture is looked up when it has none.
    virtual boost::shared_ptr<PFX::pfxParticleSystem> Copy(const PFX::pfxParticleSystem& system) = 0;
    // The template named `id` for a description already read for another
    // record (a manifest names one file for several effects): the same template
    // as reading the file again, without the read.
    virtual boost::shared_ptr<PFX::pfxParticleSystem> Rename(const PFX::pfxParticleSystem& read,
                                                             const std::string& id) = 0;
    // The sound names an effect read from the description at `path` looks up
    // (GetSoundId), read from the file alone: no template is made and no manager
    // asked. For decoding those sounds ahead; none when the file cannot be read.
    virtual std::vector<std::string> ReadSoundNames(const std::string& /*path*/) { return {}; }
};

// Thrown by the lookups by id for an id that no manifest defines.
class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(const std::string& message) : mMessage(message) {}
    const char* what() const noexcept override { return mMessage.c_str(); }
    const std::string& GetMessage() const { return mMessage; }

private:
    std::string mMessage;
};

class ResourceManager {
public:
    // ---- Records ----

    class BaseRes {
    public:
        enum Kind { kImage = 0, kSound = 1, kFont = 2, kMusic = 3, kParticle = 4, kKindCount = 5 };

        explicit BaseRes(int kind = kImage) : mKind(kind) {}
        virtual ~BaseRes() = default;
        BaseRes(const BaseRes&) = delete;
        BaseRes& operator=(const BaseRes&) = delete;
        // Drops what was loaded; the record stays defined.
        virtual void DeleteResource() {}

        int mKind;
        std::string mId;
        std::string mGroup;  // empty for records defined on demand
        std::string mPath;
    };

    // One atlas texture of an atlas set; its cells share the texture.
    struct AtlasDesc {
        boost::weak_ptr<ImageTexture> mTexture;  // lives only while images use it
        int mWidth = 1;
        int mHeight = 1;
        int mCellCount = 0;
        std::string mTexturePath;  // no extension: the texture loader tries them
        bool mLoaded = false;      // the texture was read from its file
    };

    // An image record's place in an atlas.
    struct AtlasInfo {
        int mX = 0;
        int mY = 0;
        int mWidth = 0;
        int mHeight = 0;
        bool mRotated = false;
        boost::shared_ptr<AtlasDesc> mAtlas;  // dropped after the record's first load
    };

    class ImageRes : public BaseRes, public ImageRecord {
    public:
        ImageRes() : BaseRes(kImage) {}
        // Drops the image and the atlas place.
        void DeleteResource() override;

        boost::shared_ptr<Image> mImage;
        // Set once the image is loaded: a lookup of a ready record takes no
        // image-load lock, so it never waits for the loader thread.
        std::atomic<bool> mReady{false};
        boost::shared_ptr<AtlasInfo> mAtlasInfo;
    };

    class SoundRes : public BaseRes {
    public:
        explicit SoundRes(ResourceManager* owner) : BaseRes(kSound), mOwner(owner) {}
        // Gives the sound id back to the sound manager.
        void DeleteResource() override;

        int mSoundId = -1;  // -1: not loaded
        ResourceManager* mOwner;
    };

    class FontRes : public BaseRes {
    public:
        FontRes() : BaseRes(kFont) {}
        void DeleteResource() override;

        boost::shared_ptr<Font> mFont;
        float mCorScaleX = 1.0f;
        float mCorScaleY = 1.0f;
        bool mUpper = false;
        bool mFiltering = false;
        bool mCorrectCharWidths = false;
    };

    // The particle system is loaded while the manifest is read and kept.
    class ParticleRes : public BaseRes {
    public:
        ParticleRes() : BaseRes(kParticle) {}

        boost::shared_ptr<PFX::pfxParticleSystem> mSystem;
    };

    // A group's records in load order (fonts first); not owning.
    typedef std::list<BaseRes*> GroupList;

    ResourceManager();
    // Waits for a background batch to end, then drops every record.
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // ---- Manifests ----

    // Reads one manifest. False, with the error text naming the file and line,
    // when the file is missing or broken, holds an unexpected element or defines
    // an id twice; resources defined before the error stay defined. A resource
    // that cannot be loaded (a particle description) is reported on stderr and
    // does not fail the manifest.
    bool LoadManifest(const std::string& path);
    // Set by a manifest-level error; cleared when a manifest or a group starts.
    bool HadError() const { return mHadError.load(); }
    std::string GetErrorText() const;

    // ---- Images. Ids are exact; an id that no manifest defines is a file path.

    // Bit 0 of the flag: the alpha file is the colour file itself.
    boost::shared_ptr<Image> GetImage(const std::string& id, int flag = 0);
    virtual Image* GetImagePtr(const std::string& id);
    // The caller holds the only reference: the record lets go of the image.
    boost::shared_ptr<Image> GetImageTransient(const std::string& id);
    // The table entry; else the first record whose path matches the id without
    // its extension (case and separators ignored), preferring one with an image.
    ImageRes* FindImageRes(const std::string& id);
    bool IsImageDefined(const std::string& id);
    // Defines (or finds) the record whose id and path are the path without its
    // extension; it belongs to no group.
    ImageRes* AddImageResForPath(const std::string& path);
    ImageRes* LoadImageForPath(const std::string& path, int flag);
    boost::shared_ptr<Image> LoadImageRes(ImageRes* record, int flag);

    // ---- Other kinds. The Get lookups throw ResourceManagerException for an
    // id that no manifest defines.

    // The current sound id (-1 when not loaded; no load is tried). An undefined
    // id is defined as a sound of that path and loaded.
    int GetSoundId(const std::string& id);
    virtual int GetSound(const std::string& id);
    virtual std::string GetMusic(const std::string& id);
    // None when the font is not loaded.
    virtual Font* GetFont(const std::string& id);
    // Reads and copies the particle systems of "Particle" records; before manifests load.
    void SetParticleLoader(const boost::shared_ptr<ParticleLoader>& loader) { mParticleLoader = loader; }
    const boost::shared_ptr<ParticleLoader>& GetParticleLoader() const { return mParticleLoader; }
    // A new copy of the record's particle system; empty when its description could
    // not be read. An unknown id throws.
    virtual boost::shared_ptr<PFX::pfxParticleSystem> GetParticle(const std::string& id);
    boost::shared_ptr<PFX::pfxParticleSystem> CreateParticleSystem(const std::string& id);
    // No error: none when undefined or not loaded.
    virtual Font* FindFont(const std::string& id);
    // "FONT_DEFAULT", else the first font record's font.
    Font* GetDefaultFont();

    // Record access (definitions only; none when undefined).
    SoundRes* FindSoundRes(const std::string& id);
    FontRes* FindFontRes(const std::string& id);
    BaseRes* FindMusicRes(const std::string& id);
    ParticleRes* FindParticleRes(const std::string& id);
    // The group's records in load order; none for a name no section uses.
    const GroupList* GetGroupList(const std::string& name) const;
    // The picture files that loading the group's images now would read, in load
    // order (for ImagePrefetch): each image's file and its alpha file, or, for an
    // atlas cell, its page's file while the page has no texture yet. Images that
    // are loaded name nothing.
    std::vector<std::string> GetGroupPictureFiles(const std::string& name);
    // A manager that only lists files: the sound names the manifests' particle
    // effects look up when a manifest loads them for real (each description's,
    // in manifest order, a name once), for SamplePrefetch; the descriptions are
    // read now, for their sound names only. Empty in any other manager.
    std::vector<std::string> ReadListedEffectSounds();

    // ---- Groups ----

    // Makes the group current for LoadNextResource; clears the error.
    virtual void StartLoadingGroup(const std::string& name);
    // Loads the next record of the current group that needs loading; false at
    // the end (or after an error). A record that fails to load does not stop it.
    virtual bool LoadNextResource();
    // Loads a whole group on the calling thread; false for a name no section uses.
    virtual bool LoadGroupNow(const std::string& name);
    // Image, sound and font records of the group (all of them for an empty name).
    virtual int CountGroupResources(const std::string& name);
    // Drops the loaded resources of the group's records; they stay defined.
    virtual void DeleteResources(const std::string& name);
    void UnloadGroup(const std::string& name) { DeleteResources(name); }
    bool IsGroupLoaded(const std::string& name) const;

    // The shared handle of the named group; every caller gets the same handle
    // while any of them holds it. The group state is made on first use.
    boost::shared_ptr<cResInstance> GetResourceGroup(const std::string& name);
    // A new handle on the named group, outside the shared-handle cache.
    boost::shared_ptr<cResInstance> MakeGroupHandle(const std::string& name);

    // ---- Atlas sets ----

    // A "/" is appended to a folder that is not empty.
    void SetAtlasFolder(const std::string& folder);
    void SetAtlasTextureFolder(const std::string& folder);
    // Places the set's pictures in their atlases; reads no picture.
    virtual bool LoadAtlasSet(const std::string& name);
    // A manager that only lists files (a helper thread's, ahead of the real
    // manifest load) makes no images for atlas cells, so it leaves the renderer
    // alone, which the main thread is starting meanwhile; it reads no particle
    // effect and reports no fault (the real load does both).
    void SetListsFilesOnly(bool only) { mListsFilesOnly = only; }

protected:
    // Manifest elements; each returns false when the section must stop.
    virtual bool ParseSoundResource(const XMLElement& element);
    virtual bool ParseMusicResource(const XMLElement& element);
    virtual bool ParseImageResource(const XMLElement& element);
    virtual bool ParseFontResource(const XMLElement& element);
    virtual bool ParseParticleResource(const XMLElement& element);
    virtual bool ParseSetDefaults(const XMLElement& element);
    virtual bool ParseSection();

    virtual void DeleteGroupRecords(int kind, const std::string& group);
    virtual bool LoadImage(ImageRes* record, int flag);
    virtual bool LoadFont(FontRes* record);
    virtual bool LoadSound(SoundRes* record);
    virtual bool LoadAtlasTexture(const boost::shared_ptr<ImageTexture>& texture, const std::string& path, int width,
                                  int height);

    // The platform's sound manager (GetSoundManager). Without one no sound
    // loads: there is no free id.
    virtual int SoundGetFreeId();
    virtual bool SoundLoad(int id, const std::string& path);
    virtual void SoundRelease(int id);

    // Records an error text (with the reader's name, line and file while a
    // manifest is read) and sets the error indicator; returns false.
    bool Fail(const std::string& text);
    // Records the text without setting the indicator; returns what was recorded.
    std::string RecordError(const std::string& text);
    // A resource that did not load: recorded, and one line on stderr naming it.
    void ReportLoadFailure(const std::string& text, const BaseRes& record);

private:
    typedef std::map<std::string, std::unique_ptr<BaseRes>> Table;
    friend class SoundRes;

    // Holds the image-load lock for a scope; while a thread waits for it, group
    // stepping lets it in before the next image.
    class ImageLoadTurn {
    public:
        explicit ImageLoadTurn(ResourceManager& manager);
        ~ImageLoadTurn();
        ImageLoadTurn(const ImageLoadTurn&) = delete;
        ImageLoadTurn& operator=(const ImageLoadTurn&) = delete;
    };

    BaseRes* FindRecord(int kind, const std::string& id) const;
    // Fills path, id and group from the element and files the record in its
    // table and the current group list; null (the record dropped) on an error.
    BaseRes* ParseCommonResource(const XMLElement& element, std::unique_ptr<BaseRes> record);
    bool ParseResources();
    SoundRes* LookupOrDefineSound(const std::string& id);
    bool CreateAndLoadImage(boost::shared_ptr<Image>& image, const std::string& path, int flag);
    void ReleaseSoundId(SoundRes& record);
    // Records the lookup's message for the id and throws it.
    [[noreturn]] void ThrowNotFound(const char* format, const std::string& id);

    // Atlas sets (ResourceAtlas.cpp).
    bool ParseMetaAtlas(XMLParser& parser, const std::string& setName);
    bool ParseAtlasSet(XMLParser& parser, const std::string& setName, int setNumber);
    bool ParseAtlas(XMLParser& parser, const XMLElement& element, const std::string& setName, int setNumber,
                    int atlasNumber);
    bool ParseAtlasImage(XMLParser& parser, const XMLElement& element, const boost::shared_ptr<AtlasDesc>& atlas);
    ImageRes* FindAtlasImageRes(const std::string& path, const std::string& id);
    // The image records by PathKey of their path, in table order: built when a
    // set starts loading (its entries are looked up in it, not by a scan of
    // every record), kept up to date with the records the set adds, dropped after.
    std::unordered_map<std::string, std::vector<ImageRes*>> mAtlasPathIndex;

    mutable std::mutex mLoadedGroupsLock;
    std::set<std::string> mLoadedGroups;
    Table mTables[BaseRes::kKindCount];
    // Held to insert image records and to drop or read the image of a ready one.
    mutable std::mutex mImageTableLock;
    // Threads waiting for the image-load lock; the group stepping lets them in
    // between two images.
    std::atomic<int> mImageLoadWaiters{0};

    // Manifest reading.
    std::unique_ptr<XMLParser> mParser;
    bool mParserOpen = false;
    std::string mCurrentGroup;
    std::string mDefaultPath;
    boost::shared_ptr<ParticleLoader> mParticleLoader;
    std::vector<std::string> mListedEffectFiles;  // a listing manager's descriptions, read later
    // The particle descriptions one manifest load has read, by path (empty:
    // unreadable), so that each file is read once.
    std::unordered_map<std::string, boost::shared_ptr<PFX::pfxParticleSystem>> mParticleReads;
    std::string mIdPrefix;
    bool mDuplicate = false;
    std::map<std::string, GroupList> mGroupLists;
    GroupList* mManifestList = nullptr;

    // Group stepping.
    const GroupList* mLoadingList = nullptr;
    GroupList::const_iterator mLoadingPos;

    ResourceGroupTable mGroupTable;
    std::map<std::string, boost::weak_ptr<cResInstance>> mGroupHandles;

    std::string mAtlasTextureFolder;
    std::string mAtlasFolder;
    bool mListsFilesOnly = false;

    mutable std::mutex mErrorLock;
    std::string mErrorText;
    std::atomic<bool> mHadError{false};
    CriticalSection mSoundLock;
    mutable std::mutex mFontLock;
};

}  // namespace Kelm
