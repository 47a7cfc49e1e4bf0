#include "engine/resources/ResourceGroups.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/Threads.h"
#include "engine/resources/ResourceManager.h"

namespace Kelm {

namespace {

std::atomic<LoadingScreenShow> gShowLoadingScreen{nullptr};
std::atomic<LoadingScreenDone> gLoadingScreenDone{nullptr};

// The loader's process-wide state. The pending list and the total are touched
// only while no batch runs (the busy flag hands them over); the loading names are
// read by the main thread while a batch runs, so they have a lock of their own.
struct LoaderState {
    int loadingTotal = 0;
    std::atomic<int32_t> busy{0};
    std::atomic<std::thread::id> loaderThread{std::thread::id()};
    CriticalSection loaderLock;
    std::mutex namesLock;
    std::vector<std::string> loadingNames;
    std::mutex groupLoaderLock;
    GroupLoader groupLoader;
    // The batch's thread, joined by the next wait: a thread left running into the
    // exit of the process is still being torn down while the exit code (and the
    // leak checker's thread walk) runs.
    std::mutex threadLock;
    std::unique_ptr<ThreadHandle> thread;
    std::vector<std::pair<std::string, boost::shared_ptr<cResGroup>>> pending;
};

LoaderState& Loader() {
    // Never destroyed: nothing waits for a thread at the process's exit, when
    // the objects it works on may be gone already. The shutdown waits for the
    // last batch (WaitForBackgroundLoading).
    static LoaderState* const state = new LoaderState;
    return *state;
}

bool IsBusy() { return AtomicCompareExchange(Loader().busy, 1, 1) == 1; }

bool IsBeingLoaded(const std::string& name) {
    LoaderState& loader = Loader();
    std::lock_guard<std::mutex> lock(loader.namesLock);
    for (const std::string& n : loader.loadingNames)
        if (n == name) return true;
    return false;
}

// Loads one group's records on the calling thread, through the application's
// loader when one is installed.
void LoadGroupOnThisThread(cResGroup& group) {
    GroupLoader loader;
    {
        std::lock_guard<std::mutex> lock(Loader().groupLoaderLock);
        loader = Loader().groupLoader;
    }
    if (loader)
        loader(group.GetName());
    else if (ResourceManager* manager = group.GetManager())
        manager->LoadGroupNow(group.GetName());
}

void LoadResourceGroups(intptr_t) {
    LoaderState& loader = Loader();
    loader.loaderThread = std::this_thread::get_id();
    ScopedLock batch(loader.loaderLock);
    {
        std::lock_guard<std::mutex> lock(loader.namesLock);
        loader.loadingNames.clear();
        for (const auto& entry : loader.pending) loader.loadingNames.push_back(entry.first);
    }
    for (const auto& entry : loader.pending) {
        if (entry.second->IsLoaded()) continue;
        LoadGroupOnThisThread(*entry.second);
        entry.second->MarkLoaded();
    }
    {
        std::lock_guard<std::mutex> lock(loader.namesLock);
        loader.loadingNames.clear();
    }
    loader.pending.clear();
    if (const LoadingScreenDone done = gLoadingScreenDone.load()) done();
    loader.loadingTotal = 0;
    loader.loaderThread = std::thread::id();
    AtomicExchange(loader.busy, 0);
}

}  // namespace

// ---- cResGroup ----

cResGroup::~cResGroup() {
    mUsers = 0;
    Unload();
}

bool cResGroup::QueueLoad() {
    WaitForBackgroundLoading();
    if (!mLoaded && !mQueued) {
        LoaderState& loader = Loader();
        if (mManager != nullptr) loader.loadingTotal += mManager->CountGroupResources(mName);
        loader.pending.emplace_back(mName, shared_from_this());
        mQueued = true;
    }
    return true;
}

bool cResGroup::Unload() {
    if (IsBeingLoaded(mName)) return false;
    if (!mLoaded) return true;
    if (mUsers > 1 || mQueued) return false;
    if (mManager != nullptr) mManager->DeleteResources(mName);
    mLoaded = false;
    return true;
}

// ---- cResInstance ----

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
    // After a running batch: the manager steps one group at a time.
    ScopedLock stepping(Loader().loaderLock);
    LoadGroupOnThisThread(*mGroup);
    mGroup->MarkLoaded();
}

// ---- ResourceGroupTable ----

ResourceGroupTable::~ResourceGroupTable() { DetachAll(); }

boost::shared_ptr<cResGroup> ResourceGroupTable::Find(const std::string& name) const {
    for (const auto& group : mGroups)
        if (group->GetName() == name) return group;
    return boost::shared_ptr<cResGroup>();
}

boost::shared_ptr<cResGroup> ResourceGroupTable::AddGroup(const std::string& name, ResourceManager* manager) {
    mGroups.push_back(boost::shared_ptr<cResGroup>(new cResGroup(name, manager)));
    return mGroups.back();
}

boost::shared_ptr<cResInstance> ResourceGroupTable::GetHandle(const std::string& name, ResourceManager* manager) {
    boost::shared_ptr<cResGroup> group = Find(name);
    if (!group) group = AddGroup(name, manager);
    return boost::shared_ptr<cResInstance>(new cResInstance(group));
}

void ResourceGroupTable::DetachAll() {
    for (const auto& group : mGroups) group->Detach();
}

// ---- The loader ----

void SetLoadingScreenHooks(LoadingScreenShow show, LoadingScreenDone done) {
    gShowLoadingScreen.store(show);
    gLoadingScreenDone.store(done);
}

void SetGroupLoader(const GroupLoader& loader) {
    std::lock_guard<std::mutex> lock(Loader().groupLoaderLock);
    Loader().groupLoader = loader;
}

void StartBackgroundLoading() {
    WaitForBackgroundLoading();
    LoaderState& loader = Loader();
    if (loader.pending.empty()) return;
    AtomicExchange(loader.busy, 1);
    if (const LoadingScreenShow show = gShowLoadingScreen.load()) show(loader.loadingTotal);
    std::unique_ptr<ThreadHandle> thread = StartThread(&LoadResourceGroups, 0, 0);
    if (thread) {
        std::lock_guard<std::mutex> lock(loader.threadLock);
        loader.thread = std::move(thread);
    } else {
        // The requests stay pending for the next start.
        std::fprintf(stderr, "ResourceManager: the loader thread could not be started\n");
        AtomicExchange(loader.busy, 0);
    }
}

bool IsBackgroundLoading() { return IsBusy(); }

void WaitForBackgroundLoading() {
    // The loader itself would wait for its own end.
    if (Loader().loaderThread.load() == std::this_thread::get_id()) return;
    while (IsBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::unique_ptr<ThreadHandle> ended;
    {
        std::lock_guard<std::mutex> lock(Loader().threadLock);
        ended = std::move(Loader().thread);
    }
    if (ended) ended->Join();
}

}  // namespace Kelm
