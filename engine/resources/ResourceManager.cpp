#include "engine/resources/ResourceManager.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/graphics/Image.h"
#include "engine/platform/Threads.h"
#include "engine/resources/PakInterface.h"
#include "engine/shell/ScreenManager.h"
#include "engine/shell/System.h"

namespace Kelm {

namespace {

// The loader's process-wide state. The pending list and the total are touched only
// while no batch runs (the busy flag hands them over); the loading names are read
// by the main thread while a batch runs, so they have a lock of their own.
struct LoaderState {
    std::vector<std::pair<std::string, cResGroup*>> pending;
    int loadingTotal = 0;
    std::atomic<int32_t> busy{0};
    CriticalSection loaderLock;
    std::mutex namesLock;
    std::vector<std::string> loadingNames;
};

LoaderState& Loader() {
    static LoaderState state;
    return state;
}

bool IsBusy() { return AtomicCompareExchange(Loader().busy, 1, 1) == 1; }

void WaitWhileBusy() {
    while (IsBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool IsBeingLoaded(const std::string& name) {
    LoaderState& loader = Loader();
    std::lock_guard<std::mutex> lock(loader.namesLock);
    for (const std::string& n : loader.loadingNames)
        if (n == name) return true;
    return false;
}

// Loads one group's records on the calling thread. The application's own group
// loader, which also counts progress and stops on a quit, takes this place once
// the application base drives loading.
void LoadGroupRecords(const std::string& name) {
    if (boost::shared_ptr<ResourceManager> rm = GetResourceManager()) rm->LoadGroupNow(name);
}

void LoadResourceGroups(intptr_t) {
    LoaderState& loader = Loader();
    ScopedLock batch(loader.loaderLock);
    {
        std::lock_guard<std::mutex> lock(loader.namesLock);
        loader.loadingNames.clear();
        for (const auto& entry : loader.pending) loader.loadingNames.push_back(entry.first);
    }
    for (const auto& entry : loader.pending) {
        if (entry.second->IsLoaded()) continue;
        LoadGroupRecords(entry.first);
        entry.second->MarkLoaded();
    }
    {
        std::lock_guard<std::mutex> lock(loader.namesLock);
        loader.loadingNames.clear();
    }
    loader.pending.clear();
    if (boost::shared_ptr<ScreenManager> app = GetScreenManager()) app->SignalLoadingFinished();
    loader.loadingTotal = 0;
    AtomicExchange(loader.busy, 0);
}

}  // namespace

cResGroup::~cResGroup() {
    mUsers = 0;
    Unload();
}

bool cResGroup::QueueLoad() {
    WaitWhileBusy();
    if (!mLoaded && !mQueued) {
        LoaderState& loader = Loader();
        if (boost::shared_ptr<ResourceManager> rm = GetResourceManager())
            loader.loadingTotal += rm->CountGroupResources(mName);
        loader.pending.emplace_back(mName, this);
        mQueued = true;
    }
    return true;
}

bool cResGroup::Unload() {
    if (IsBeingLoaded(mName)) return false;
    if (!mLoaded) return true;
    if (mUsers > 1 || mQueued) return false;
    if (boost::shared_ptr<ResourceManager> rm = GetResourceManager()) rm->DeleteResources(mName);
    mLoaded = false;
    return true;
}

cResInstance::cResInstance(const boost::shared_ptr<cResGroup>& group) : mGroup(group) {
    if (mGroup) ++mGroup->mUsers;
}

cResInstance::~cResInstance() {
    if (!mGroup) return;
    mGroup->Unload();
    --mGroup->mUsers;
}

void cResInstance::LoadNow() {
    if (!mGroup || mGroup->IsLoaded()) return;
    LoadGroupRecords(mGroup->GetName());
    mGroup->MarkLoaded();
}

void ResourceManager::ImageRes::DeleteResource() { mImage.reset(); }

ResourceManager::ResourceManager() = default;
ResourceManager::~ResourceManager() = default;

boost::shared_ptr<cResGroup> ResourceManager::FindOrAddGroup(const std::string& name) {
    for (const auto& group : mGroups)
        if (group->GetName() == name) return group;
    mGroups.push_back(boost::shared_ptr<cResGroup>(new cResGroup(name)));
    return mGroups.back();
}

boost::shared_ptr<cResInstance> ResourceManager::GetResourceGroup(const std::string& name) {
    auto found = mGroupHandles.find(name);
    if (found != mGroupHandles.end())
        if (boost::shared_ptr<cResInstance> handle = found->second.lock()) return handle;
    boost::shared_ptr<cResInstance> handle = MakeGroupHandle(name);
    mGroupHandles[name] = handle;
    return handle;
}

boost::shared_ptr<cResInstance> ResourceManager::MakeGroupHandle(const std::string& name) {
    return boost::shared_ptr<cResInstance>(new cResInstance(FindOrAddGroup(name)));
}

void ResourceManager::DeleteResources(const std::string& /*group*/) {}

bool ResourceManager::LoadGroupNow(const std::string& /*group*/) {
    // No manifest has been read, so no group has records.
    return false;
}

bool ResourceManager::LoadAtlasSet(const std::string& /*name*/) { return false; }

int ResourceManager::CountGroupResources(const std::string& /*group*/) { return 0; }

Font* ResourceManager::FindFont(const std::string& /*id*/) { return nullptr; }

Image* ResourceManager::GetImagePtr(const std::string& /*id*/) { return nullptr; }

bool ResourceManager::LoadManifest(const std::string& path) {
    mErrorText.clear();
    if (PakFileExists(path.c_str())) return true;
    mErrorText = "ResourceManager::Cannot open file in File '" + path + "'";
    return false;
}

void ResourceManager::StartLoadingGroup(const std::string& /*name*/) { mErrorText.clear(); }

bool ResourceManager::LoadNextResource() { return false; }

bool ResourceManager::HadError() { return !mErrorText.empty(); }

std::string ResourceManager::GetErrorText() { return mErrorText; }

void StartBackgroundLoading() {
    WaitWhileBusy();
    LoaderState& loader = Loader();
    if (loader.pending.empty()) return;
    AtomicExchange(loader.busy, 1);
    if (boost::shared_ptr<ScreenManager> app = GetScreenManager()) app->ShowLoadingScreen(loader.loadingTotal);
    if (!StartThreadChecked(&LoadResourceGroups, 0, 0)) {
        // The requests stay pending for the next start.
        std::fprintf(stderr, "ResourceManager: the loader thread could not be started\n");
        AtomicExchange(loader.busy, 0);
    }
}

bool IsBackgroundLoading() { return IsBusy(); }

}  // namespace Kelm
