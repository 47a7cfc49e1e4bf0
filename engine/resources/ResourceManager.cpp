// Lookups by id and the loading of records: images (plain or atlas cells),
// sounds, fonts, music paths and particle copies; group stepping.
#include "engine/resources/ResourceManager.h"

#include <cstdio>
#include <iostream>
#include <thread>

#include "engine/graphics/GraphicsGlobals.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageTexture.h"
#include "engine/graphics/SimpleFont.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/XMLParser.h"
#include "engine/core/PathUtils.h"
#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"
#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundManager.h"

namespace Kelm {

namespace {

// The list of a group that no section names.
const ResourceManager::GroupList kNoRecords;

// The alpha file of a colour file: "_" before the extension (the last "." after
// the last separator), or appended.
std::string AlphaFileName(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    // A dot in a folder name doesn't count as an extension: "dir.v2/a" becomes "dir.v2/a_", while
    // "dir/a.png" becomes "dir/a_.png".
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return path + "_";
    return path.substr(0, dot) + "_" + path.substr(dot);
}

// Music resource ids become file names through the music records of the resource
// manifests. An id no manifest defines is reported and names no music.
bool MusicFileOf(const std::string& resourceId, std::string& file) {
    const boost::shared_ptr<ResourceManager> resources = GetResourceManager();
    if (!resources) return false;
    // GetMusic throws on an unknown id. The exception ends here, so the music player sees only
    // false, and the caller's file string stays as it was.
    try {
        file = resources->GetMusic(resourceId);
        return true;
    } catch (const ResourceManagerException& e) {
        std::cerr << "MusicInterface: " << e.GetMessage() << "\n";
        return false;
    }
}

// Looks in the manager installed at the time of the call, not the one whose constructor set the
// hook. With no manager installed the result is empty.
boost::shared_ptr<Image> FontImageOf(const std::string& path) {
    const boost::shared_ptr<ResourceManager> resources = GetResourceManager();
    return resources ? resources->GetImage(path) : boost::shared_ptr<Image>();
}

}  // namespace

// The counter is up only while the thread waits to enter, so LoadNextResource can see that someone
// wants the lock and hold back its next image. Turns nest on one thread (GetImage holds one while
// FindImageRes takes another), so the lock must stay re-entrant.
ResourceManager::ImageLoadTurn::ImageLoadTurn(ResourceManager& manager) {
    ++manager.mImageLoadWaiters;
    ImageLoadLock().Enter();
    --manager.mImageLoadWaiters;
}

ResourceManager::ImageLoadTurn::~ImageLoadTurn() { ImageLoadLock().Leave(); }

ResourceManager::ResourceManager() : mLoadingPos(kNoRecords.end()) {
    // The music player and the fonts find their files through the installed
    // manager; installing again for every manager made is harmless.
    SetMusicFileLookup(&MusicFileOf);
    SetFontImageLookup(&FontImageOf);
}

ResourceManager::~ResourceManager() {
    // A batch may still be stepping one of this manager's groups.
    WaitForBackgroundLoading();
    mGroupHandles.clear();
    // Handles held elsewhere can keep a group alive longer than this manager. Once detached, such
    // a group's Unload skips DeleteResources instead of calling into a destroyed object.
    mGroupTable.DetachAll();
    for (Table& table : mTables) {
        for (auto& entry : table) entry.second->DeleteResource();
        table.clear();
    }
}

// Takes no lock itself. Image lookups come here under the image-load lock or the image table lock,
// sound lookups under mSoundLock. The table keeps ownership of the record it returns.
ResourceManager::BaseRes* ResourceManager::FindRecord(int kind, const std::string& id) const {
    const Table& table = mTables[kind];
    const auto found = table.find(id);
    return found == table.end() ? nullptr : found->second.get();
}

// The format needs exactly one %s, which the id fills. Callers depend on this never returning:
// GetSound and GetMusic use their record pointer right after the call.
void ResourceManager::ThrowNotFound(const char* format, const std::string& id) {
    throw ResourceManagerException(RecordError(FormatStringAnyLength(format, id.c_str())));
}

// ---- Images ----

ResourceManager::ImageRes* ResourceManager::FindImageRes(const std::string& id) {
    ImageLoadTurn lock(*this);
    if (BaseRes* record = FindRecord(BaseRes::kImage, id)) return static_cast<ImageRes*>(record);
    // No record has this exact id, so it is tried as a path without its extension: "ui/a.png" is
    // compared as "ui/a". This walks the whole image table.
    const std::string bare = RemoveExtension(id);
    ImageRes* first = nullptr;
    for (const auto& entry : mTables[BaseRes::kImage]) {
        ImageRes* record = static_cast<ImageRes*>(entry.second.get());
        if (!PathsEqual(bare, record->mPath)) continue;
        // Several records may share one path. One that already has an image object wins, so the
        // picture isn't created twice; otherwise the first match in table order is used.
        if (record->mImage) return record;
        if (first == nullptr) first = record;
    }
    return first;
}

// Tests the exact id only, without the path search of FindImageRes. Records made by
// AddImageResForPath count too, since they sit in the same table under their path.
bool ResourceManager::IsImageDefined(const std::string& id) {
    ImageLoadTurn lock(*this);
    return FindRecord(BaseRes::kImage, id) != nullptr;
}

// The path without its extension serves as both id and path, so "ui/button.png" gives the record
// "ui/button". A record that already has that id is returned unchanged, and a path that is empty
// without its extension gives null.
ResourceManager::ImageRes* ResourceManager::AddImageResForPath(const std::string& path) {
    const std::string bare = RemoveExtension(path);
    if (bare.empty()) return nullptr;
    ImageLoadTurn lock(*this);
    if (BaseRes* record = FindRecord(BaseRes::kImage, bare)) return static_cast<ImageRes*>(record);
    std::unique_ptr<ImageRes> record(new ImageRes);
    record->mId = bare;
    record->mPath = bare;
    record->mAnim.Compute(1, 0, 0, 0);
    ImageRes* defined = record.get();
    // The image-load lock alone isn't enough for the insertion, because the quick lookup in
    // GetImage reads the table under mImageTableLock only.
    std::lock_guard<std::mutex> table(mImageTableLock);
    mTables[BaseRes::kImage][bare] = std::move(record);
    return defined;
}

ResourceManager::ImageRes* ResourceManager::LoadImageForPath(const std::string& path, int flag) {
    ImageRes* record = AddImageResForPath(path);
    if (record == nullptr || !LoadImageRes(record, flag)) return nullptr;
    return record;
}

boost::shared_ptr<Image> ResourceManager::LoadImageRes(ImageRes* record, int flag) {
    if (record == nullptr) return boost::shared_ptr<Image>();
    ImageLoadTurn lock(*this);
    // The ids of one atlas entry share an image object. Once one id has loaded it, the next
    // arrives here, drops its own atlas place and becomes ready without reading anything.
    if (record->mImage && record->mImage->IsLoaded()) {
        record->mAtlasInfo.reset();
        record->mReady = true;
        return record->mImage;
    }
    if (!LoadImage(record, flag)) return boost::shared_ptr<Image>();
    return record->mImage;
}

boost::shared_ptr<Image> ResourceManager::GetImage(const std::string& id, int flag) {
    if (id.empty()) return boost::shared_ptr<Image>();
    {
        // A ready record is answered under this short lock, so the caller doesn't wait while
        // another thread holds the image-load lock through a file read. The block must end before
        // the turn below: elsewhere the image-load lock is taken first and the table lock second,
        // and the reverse order could deadlock.
        std::lock_guard<std::mutex> table(mImageTableLock);
        const ImageRes* record = static_cast<const ImageRes*>(FindRecord(BaseRes::kImage, id));
        if (record != nullptr && record->mReady) return record->mImage;
    }
    // Not loaded yet: wait for the image-load lock, which group stepping hands
    // over between two images.
    ImageLoadTurn lock(*this);
    if (ImageRes* record = FindImageRes(id)) {
        // Another thread may have loaded the record during the wait, so its state is tested again
        // under the lock.
        if (!record->mImage || !record->mImage->IsLoaded())
            LoadImageRes(record, flag);
        else
            record->mReady = true;
        return record->mImage;
    }
    // Neither an id nor a known path, so the id itself is loaded as a file path. For "ui/a.png"
    // the new record is called "ui/a"; a later call with "ui/a.png" misses the quick lookup but
    // finds it through the path search.
    ImageRes* record = LoadImageForPath(id, flag);
    return record ? record->mImage : boost::shared_ptr<Image>();
}

// The pointer carries no ownership. It is valid only while the record or some other shared pointer
// keeps the image.
Image* ResourceManager::GetImagePtr(const std::string& id) {
    if (id.empty()) return nullptr;
    return GetImage(id, 0).get();
}

// A record with this exact id keeps its image as usual. For anything else the record gives up its
// resource at once, and the returned pointer keeps the picture alive for the caller.
boost::shared_ptr<Image> ResourceManager::GetImageTransient(const std::string& id) {
    if (id.empty()) return boost::shared_ptr<Image>();
    ImageLoadTurn lock(*this);
    if (BaseRes* defined = FindRecord(BaseRes::kImage, id)) {
        ImageRes* record = static_cast<ImageRes*>(defined);
        if (!record->mImage) LoadImageRes(record, 0);
        return record->mImage;
    }
    ImageRes* record = FindImageRes(id);
    if (record == nullptr) record = AddImageResForPath(id);
    if (record == nullptr) return boost::shared_ptr<Image>();
    // The image must be held here before DeleteResource runs, or the picture could go before it is
    // returned. The table lock that follows keeps GetImage from reading the record halfway through
    // the release.
    boost::shared_ptr<Image> image = LoadImageRes(record, 0);
    std::lock_guard<std::mutex> table(mImageTableLock);
    record->DeleteResource();
    return image;
}

// An empty image is created first and stays set even when its files can't be read, so false
// doesn't mean that the image is empty.
bool ResourceManager::CreateAndLoadImage(boost::shared_ptr<Image>& image, const std::string& path, int flag) {
    if (!image) {
        if (boost::shared_ptr<Renderer> renderer = GetRenderer()) image = renderer->CreateImage();
        if (!image) return false;
    }
    // Bit 0 of the flag passes the colour file as its own alpha file. For "ui/a", flag 0 reads
    // "ui/a" with "ui/a_", and flag 1 reads "ui/a" for both.
    return image->LoadFiles(path, (flag & 1) != 0 ? path : AlphaFileName(path));
}

// True means that the record has an image object, not that its pixels were read. An image without
// an object, or one with no atlas place, reads its own files; one with a place first gets the
// texture of its atlas.
bool ResourceManager::LoadImage(ImageRes* record, int flag) {
    ImageLoadTurn lock(*this);
    bool filesRead = true;
    if (!record->mImage) {
        filesRead = CreateAndLoadImage(record->mImage, record->mPath, flag);
    } else if (!record->mImage->IsLoaded()) {
        AtlasInfo* place = record->mAtlasInfo.get();
        bool textureComplete = false;
        if (place != nullptr && place->mAtlas) {
            AtlasDesc& atlas = *place->mAtlas;
            // The first picture loaded from an atlas makes the texture, and later ones share it
            // for as long as it lives. mLoaded remembers whether the whole page was read, so a
            // later picture knows if it still has to bring its own pixels.
            if (boost::shared_ptr<ImageTexture> texture = atlas.mTexture.lock()) {
                record->mImage->SetTexture(texture);
                textureComplete = atlas.mLoaded;
            } else {
                boost::shared_ptr<Renderer> renderer = GetRenderer();
                if (renderer) texture = renderer->CreateTexture();
                if (texture) {
                    // ParseAtlasImage counts entries, not ids: three entries, one of them with two
                    // ids, give 3 expected cells.
                    texture->SetExpectedCells(atlas.mCellCount);
                    textureComplete = LoadAtlasTexture(texture, atlas.mTexturePath, atlas.mWidth, atlas.mHeight);
                    // A whole page read counts every cell written. The texture's Load has
                    // set that before the renderer could see its pixels; writing it again
                    // here raced with the drawing thread's upload, so only a count still
                    // short is set.
                    if (!textureComplete)
                        texture->Resize(atlas.mWidth, atlas.mHeight);  // filled cell by cell
                    else if (texture->GetWrittenCells() < atlas.mCellCount)
                        texture->SetWrittenCells(atlas.mCellCount);
                    record->mImage->SetTexture(texture);
                    // The atlas refers to the texture only weakly and doesn't keep it in memory.
                    // When it has gone, the lock above fails and the next picture makes it again.
                    atlas.mTexture = texture;
                    atlas.mLoaded = textureComplete;
                }
            }
            // This may free the AtlasDesc, so the atlas reference above must not be used after it.
            // The coordinates in the place are still needed below.
            place->mAtlas.reset();
        }
        if (place != nullptr) {
            record->mImage->SetAtlasPlace(place->mX, place->mY, place->mRotated, place->mWidth, place->mHeight);
            // With a complete page the pixels are already there and the image only has to be
            // finished. Otherwise the picture's own files are read, with its atlas place already
            // set.
            if (textureComplete)
                record->mImage->FinishLoad(record->mPath, std::string());
            else
                filesRead = CreateAndLoadImage(record->mImage, record->mPath, flag);
        } else {
            filesRead = CreateAndLoadImage(record->mImage, record->mPath, flag);
        }
    }
    // Empty here means that there was no renderer or that it made no image. A failed read is only
    // reported, and the record is still completed below.
    if (!record->mImage) return false;
    if (!filesRead)
        std::fprintf(stderr, "ResourceManager: image '%s' could not be read from '%s'\n", record->mId.c_str(),
                     record->mPath.c_str());
    record->mAtlasInfo.reset();
    Image& image = *record->mImage;
    image.SetResourceRecord(record);
    // The division is in float, so a 100 wide image with 8 columns has cells 12.5 wide. A column
    // or row count of zero or less is taken as 1 to avoid dividing by zero.
    record->mCelWidth = image.GetWidth() / static_cast<float>(record->mCols > 0 ? record->mCols : 1);
    record->mCelHeight = image.GetHeight() / static_cast<float>(record->mRows > 0 ? record->mRows : 1);
    // A picture that couldn't be read stays not ready, so the next GetImage takes the slow way and
    // tries the files again.
    if (image.IsLoaded()) record->mReady = true;
    return true;
}

bool ResourceManager::LoadAtlasTexture(const boost::shared_ptr<ImageTexture>& texture, const std::string& path,
                                       int width, int height) {
    return texture->Load(path, width, height);
}

// ---- Sounds ----

ResourceManager::SoundRes* ResourceManager::FindSoundRes(const std::string& id) {
    ScopedLock lock(mSoundLock);
    return static_cast<SoundRes*>(FindRecord(BaseRes::kSound, id));
}

// An id that no manifest defined is taken as the sound's file path and gets a record. FindSoundRes
// and LoadSound take mSoundLock again on this thread, so that lock must be re-entrant.
ResourceManager::SoundRes* ResourceManager::LookupOrDefineSound(const std::string& id) {
    ScopedLock lock(mSoundLock);
    SoundRes* record = FindSoundRes(id);
    if (record == nullptr) {
        std::unique_ptr<SoundRes> defined(new SoundRes(this));
        defined->mId = id;
        defined->mPath = id;
        record = defined.get();
        mTables[BaseRes::kSound][id] = std::move(defined);
    }
    // -1 means that no sound is held. A failed load leaves it at -1, so the next call here tries
    // again.
    if (record->mSoundId == -1) LoadSound(record);
    return record;
}

int ResourceManager::GetSoundId(const std::string& id) {
    if (id.empty()) return -1;
    ScopedLock lock(mSoundLock);
    // A defined record answers with its present id, which is -1 until its group has loaded it.
    // Only an undefined id goes on to be defined and loaded at once.
    if (SoundRes* record = FindSoundRes(id)) return record->mSoundId;
    SoundRes* record = LookupOrDefineSound(id);
    return record ? record->mSoundId : -1;
}

// Never loads: an unknown id throws, and a defined sound that isn't loaded yet gives -1.
int ResourceManager::GetSound(const std::string& id) {
    ScopedLock lock(mSoundLock);
    SoundRes* record = FindSoundRes(id);
    if (record == nullptr) ThrowNotFound("Sound resource not found: %s", id);
    return record->mSoundId;
}

int ResourceManager::SoundGetFreeId() {
    const boost::shared_ptr<SoundManager> sounds = GetSoundManager();
    return sounds ? sounds->GetFreeSoundId() : -1;
}

bool ResourceManager::SoundLoad(int id, const std::string& path) {
    const boost::shared_ptr<SoundManager> sounds = GetSoundManager();
    // The test for a negative id must come before the cast, which would turn -1 into a huge
    // unsigned id.
    return sounds && id >= 0 && sounds->LoadSound(static_cast<unsigned>(id), path);
}

void ResourceManager::SoundRelease(int id) {
    const boost::shared_ptr<SoundManager> sounds = GetSoundManager();
    if (sounds && id >= 0) sounds->ReleaseSound(static_cast<unsigned>(id));
}

bool ResourceManager::LoadSound(SoundRes* record) {
    // The free id and its use are one step: both threads make sound ids.
    ScopedLock lock(mSoundLock);
    const int id = SoundGetFreeId();
    if (id < 0) return false;
    // A sound that can't be read is reported but still ends in true, with mSoundId left unset.
    // False means only that there was no free id.
    if (SoundLoad(id, record->mPath))
        record->mSoundId = id;
    else
        ReportLoadFailure(FormatStringAnyLength("Failed to load sound: %s", record->mPath.c_str()), *record);
    return true;
}

void ResourceManager::ReleaseSoundId(SoundRes& record) {
    ScopedLock lock(mSoundLock);
    if (record.mSoundId < 0) return;
    SoundRelease(record.mSoundId);
    // Back to -1, so a second release does nothing and stepping the group again reloads the sound.
    record.mSoundId = -1;
}

// ---- Music, fonts, particles ----

ResourceManager::BaseRes* ResourceManager::FindMusicRes(const std::string& id) {
    return FindRecord(BaseRes::kMusic, id);
}

std::string ResourceManager::GetMusic(const std::string& id) {
    BaseRes* record = FindMusicRes(id);
    if (record == nullptr) ThrowNotFound("Music resource not found: %s", id);
    return record->mPath;
}

ResourceManager::FontRes* ResourceManager::FindFontRes(const std::string& id) {
    return static_cast<FontRes*>(FindRecord(BaseRes::kFont, id));
}

// Null stands for both an unknown id and a font not loaded yet. The record keeps ownership of the
// font.
Font* ResourceManager::FindFont(const std::string& id) {
    FontRes* record = FindFontRes(id);
    if (record == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(mFontLock);
    return record->mFont.get();
}

// Throws only for an unknown id. A font that is defined but not loaded still gives null, so
// callers must test the result.
Font* ResourceManager::GetFont(const std::string& id) {
    if (FindFontRes(id) == nullptr) ThrowNotFound("Font resource not found: %s", id);
    return FindFont(id);
}

Font* ResourceManager::GetDefaultFont() {
    if (Font* font = FindFont("FONT_DEFAULT")) return font;
    const Table& fonts = mTables[BaseRes::kFont];
    if (fonts.empty()) return nullptr;
    // Falls back to the first font in the table, which may itself not be loaded and then gives
    // null.
    return FindFont(fonts.begin()->first);
}

bool ResourceManager::LoadFont(FontRes* record) {
    boost::shared_ptr<SimpleFont> font(new SimpleFont);
    font->SetScale(record->mCorScaleX, record->mCorScaleY);
    font->SetUpper(record->mUpper);
    font->SetFiltering(record->mFiltering);
    font->SetCorrectCharWidths(record->mCorrectCharWidths);
    font->SetResourceId(record->mId);
    if (!font->Load(record->mId, record->mPath)) {
        ReportLoadFailure(FormatStringAnyLength("Failed to load font: %s", record->mPath.c_str()), *record);
        return false;
    }
    font->SetPath(record->mPath);
    // The font is read and set up before the lock is taken, so FindFont on another thread waits
    // only for the pointer change and never sees a half-made font. A failed load leaves the
    // record's earlier font in place.
    std::lock_guard<std::mutex> lock(mFontLock);
    record->mFont = font;
    return true;
}

ResourceManager::ParticleRes* ResourceManager::FindParticleRes(const std::string& id) {
    return static_cast<ParticleRes*>(FindRecord(BaseRes::kParticle, id));
}

boost::shared_ptr<PFX::pfxParticleSystem> ResourceManager::CreateParticleSystem(const std::string& id) {
    ParticleRes* record = FindParticleRes(id);
    if (record == nullptr || !record->mSystem || !mParticleLoader) return boost::shared_ptr<PFX::pfxParticleSystem>();
    // The caller gets a copy made by the loader, so the system in the record stays as the pattern
    // for later calls.
    return mParticleLoader->Copy(*record->mSystem);
}

boost::shared_ptr<PFX::pfxParticleSystem> ResourceManager::GetParticle(const std::string& id) {
    // A record whose description could not be read gives no system, but it is
    // defined: only an unknown id is an error.
    if (FindParticleRes(id) == nullptr) ThrowNotFound("Particle resource not found: %s", id);
    return CreateParticleSystem(id);
}

// ---- Groups ----

const ResourceManager::GroupList* ResourceManager::GetGroupList(const std::string& name) const {
    const auto found = mGroupLists.find(name);
    return found == mGroupLists.end() ? nullptr : &found->second;
}

std::vector<std::string> ResourceManager::GetGroupPictureFiles(const std::string& name) {
    std::vector<std::string> files;
    const GroupList* list = GetGroupList(name);
    if (list == nullptr) return files;
    // The records' images and atlas places change only under the image-load lock.
    ImageLoadTurn lock(*this);
    for (const BaseRes* base : *list) {
        if (base->mKind != BaseRes::kImage) continue;
        const ImageRes& record = *static_cast<const ImageRes*>(base);
        if (record.mImage && record.mImage->IsLoaded()) continue;
        const AtlasInfo* place = record.mAtlasInfo.get();
        if (place != nullptr && place->mAtlas) {
            // Each unloaded picture adds its atlas again while the texture isn't live: five
            // pictures of one atlas list the same path five times.
            if (!place->mAtlas->mTexture.lock()) files.push_back(place->mAtlas->mTexturePath);
            continue;
        }
        files.push_back(record.mPath);
        files.push_back(AlphaFileName(record.mPath));
    }
    return files;
}

void ResourceManager::StartLoadingGroup(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(mErrorLock);
        mErrorText.clear();
    }
    mHadError = false;
    const GroupList* list = GetGroupList(name);
    // An unlisted group steps through the shared empty list, so LoadNextResource ends at once.
    // List and position must change together, since the position is compared with the end of this
    // list. There is one pair per manager, so only one group can be stepped at a time.
    mLoadingList = list != nullptr ? list : &kNoRecords;
    mLoadingPos = mLoadingList->begin();
}

// Handles at most one record per call that needs work, and returns true when it tried one, even if
// the load failed. False means the end of the list or an earlier error. Don't call it with the
// image-load lock held: it spins until the waiting threads are through, and they would never get
// in.
bool ResourceManager::LoadNextResource() {
    if (mHadError || mLoadingList == nullptr) return false;
    while (mLoadingPos != mLoadingList->end()) {
        BaseRes* record = *mLoadingPos++;
        switch (record->mKind) {
            case BaseRes::kImage:
                // A thread waiting for an image of its own goes first.
                while (mImageLoadWaiters > 0) std::this_thread::yield();
                LoadImageRes(static_cast<ImageRes*>(record), 0);
                return true;
            case BaseRes::kSound: {
                ScopedLock lock(mSoundLock);
                SoundRes* sound = static_cast<SoundRes*>(record);
                // This break leaves the switch, not the loop, so a sound already loaded is passed
                // over and the same call goes on to the next record. The lock covers both test and
                // load, so another thread can't load the sound in between.
                if (sound->mSoundId != -1) break;
                LoadSound(sound);
                return true;
            }
            case BaseRes::kFont:
                if (FindFont(record->mId) != nullptr) break;
                LoadFont(static_cast<FontRes*>(record));
                return true;
            // Other kinds, such as music, have nothing to load in this step and are passed over.
            default:
                break;
        }
    }
    return false;
}

bool ResourceManager::LoadGroupNow(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(mErrorLock);
        mErrorText.clear();
    }
    mHadError = false;
    // A name that no section lists is a failure here, although StartLoadingGroup would accept it
    // as an empty group.
    if (GetGroupList(name) == nullptr) return false;
    StartLoadingGroup(name);
    while (LoadNextResource()) {
    }
    if (mHadError) return false;
    // Reached only when stepping ended without an error. This set is kept apart from the loaded
    // flag of cResGroup, which MarkLoaded sets.
    std::lock_guard<std::mutex> lock(mLoadedGroupsLock);
    mLoadedGroups.insert(name);
    return true;
}

bool ResourceManager::IsGroupLoaded(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mLoadedGroupsLock);
    return mLoadedGroups.count(name) != 0;
}

// Counts the three kinds that LoadNextResource loads, as QueueLoad adds this number to the loading
// screen's total. An empty name counts every group. The image-load lock is taken before the sound
// lock; other code that needs both must keep that order to avoid a deadlock.
int ResourceManager::CountGroupResources(const std::string& name) {
    ImageLoadTurn images(*this);
    ScopedLock sounds(mSoundLock);
    int count = 0;
    for (int kind : {BaseRes::kImage, BaseRes::kSound, BaseRes::kFont})
        for (const auto& entry : mTables[kind])
            if (name.empty() || entry.second->mGroup == name) ++count;
    return count;
}

// Releases what the records hold but leaves the records in their tables, so the group can be
// loaded again later.
void ResourceManager::DeleteResources(const std::string& name) {
    for (int kind = 0; kind < BaseRes::kKindCount; ++kind) DeleteGroupRecords(kind, name);
    std::lock_guard<std::mutex> lock(mLoadedGroupsLock);
    // The empty name dropped every group's records: none is loaded any more.
    if (name.empty()) mLoadedGroups.clear();
    else mLoadedGroups.erase(name);
}

void ResourceManager::DeleteGroupRecords(int kind, const std::string& group) {
    auto drop = [&]() {
        for (const auto& entry : mTables[kind])
            if (group.empty() || entry.second->mGroup == group) entry.second->DeleteResource();
    };
    if (kind == BaseRes::kImage) {
        // Both locks are needed: the first keeps loads out, the second the quick lookup in
        // GetImage, which never takes the first.
        ImageLoadTurn lock(*this);
        std::lock_guard<std::mutex> table(mImageTableLock);
        drop();
    } else if (kind == BaseRes::kSound) {
        ScopedLock lock(mSoundLock);
        drop();
    } else if (kind == BaseRes::kFont) {
        std::lock_guard<std::mutex> lock(mFontLock);
        drop();
    } else {
        drop();
    }
}

// The map holds weak references, so callers share one handle while any of them keeps it, and the
// group counts them as a single user. When the last one lets go, the handle's destructor unloads
// the group, and the next request makes a new handle.
boost::shared_ptr<cResInstance> ResourceManager::GetResourceGroup(const std::string& name) {
    const auto found = mGroupHandles.find(name);
    if (found != mGroupHandles.end())
        if (boost::shared_ptr<cResInstance> handle = found->second.lock()) return handle;
    boost::shared_ptr<cResInstance> handle = MakeGroupHandle(name);
    mGroupHandles[name] = handle;
    return handle;
}

// Makes a new handle on every call, which raises the group's user count by one. GetResourceGroup
// is the way to a shared one.
boost::shared_ptr<cResInstance> ResourceManager::MakeGroupHandle(const std::string& name) {
    return mGroupTable.GetHandle(name, this);
}

// ---- Atlas folders ----

void ResourceManager::SetAtlasFolder(const std::string& folder) {
    // LoadAtlasSet puts the set name straight after this, so "atlases" is stored as "atlases/". An
    // empty folder stays empty, as a lone "/" would point to the root. Pass the folder without a
    // slash at its end, or it gets two.
    mAtlasFolder = folder.empty() ? folder : folder + "/";
}

void ResourceManager::SetAtlasTextureFolder(const std::string& folder) {
    mAtlasTextureFolder = folder.empty() ? folder : folder + "/";
}

}  // namespace Kelm
