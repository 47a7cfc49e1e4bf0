#pragma once
// Resource groups and the background loader. A group is one shared state
// (cResGroup) that knows whether it is loaded or queued and how many handles use
// it; screens and widgets hold handles (cResInstance), and the group's resources
// are released when its last handle goes, unless a loading batch still holds it.
// Requested groups load in one batch on a loader thread (StartBackgroundLoading)
// while the main thread keeps drawing.
//
// Hand-over between the threads: the busy flag (interlocked, 1 from the start of
// a batch to its end) keeps the main thread away from the pending list while a
// batch runs; the loader lock is held for a whole batch and around every group
// loaded at once, so one group steps at a time; the screen manager's finished
// signal tells the main thread that the batch is done.
#include <atomic>
#include <string>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace Kelm {

class ResourceManager;
class cResInstance;

class cResGroup : public boost::enable_shared_from_this<cResGroup> {
public:
    cResGroup(const std::string& name, ResourceManager* manager) : mName(name), mManager(manager) {}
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
    ResourceManager* GetManager() const { return mManager; }
    // The manager is going away; the group keeps its flags only.
    void Detach() { mManager = nullptr; }

private:
    friend class cResInstance;

    std::string mName;
    ResourceManager* mManager;  // not owned; the manager detaches its groups
    // Written by the loader thread, read by the main thread.
    std::atomic<bool> mLoaded{false};
    std::atomic<bool> mQueued{false};
    int mUsers = 0;  // main thread only
};

class cResInstance {
public:
    explicit cResInstance(const boost::shared_ptr<cResGroup>& group);
    // Unloads the group when this was its last user.
    ~cResInstance();
    cResInstance(const cResInstance&) = delete;
    cResInstance& operator=(const cResInstance&) = delete;

    bool IsLoaded() const { return mGroup && mGroup->IsLoaded(); }
    // Loads the group at once on the calling thread (after a running batch).
    void LoadNow();
    bool RequestLoad() { return mGroup ? mGroup->QueueLoad() : false; }
    const boost::shared_ptr<cResGroup>& GetGroup() const { return mGroup; }

private:
    boost::shared_ptr<cResGroup> mGroup;
};

// The group states of one resource manager, made on first use and kept as long
// as the manager.
class ResourceGroupTable {
public:
    ResourceGroupTable() = default;
    ~ResourceGroupTable();
    ResourceGroupTable(const ResourceGroupTable&) = delete;
    ResourceGroupTable& operator=(const ResourceGroupTable&) = delete;

    boost::shared_ptr<cResGroup> Find(const std::string& name) const;
    boost::shared_ptr<cResGroup> AddGroup(const std::string& name, ResourceManager* manager);
    // A new handle on the named group, made when missing.
    boost::shared_ptr<cResInstance> GetHandle(const std::string& name, ResourceManager* manager);
    // Detaches every group from its manager.
    void DetachAll();

private:
    std::vector<boost::shared_ptr<cResGroup>> mGroups;
};

// Loads one named group on the calling thread; false when loading failed. The
// application installs its own loader (which counts progress for the loading
// screen and stops on a quit); without one a group is loaded through its
// manager's LoadGroupNow.
typedef boost::function<bool(const std::string& group)> GroupLoader;
void SetGroupLoader(const GroupLoader& loader);

// The application's loading screen, handed down by the application shell when its
// screen manager is made: shown as a background batch starts (with the batch's
// group count) and told, on the loader thread, when the batch is done.
typedef void (*LoadingScreenShow)(int loadingTotal);
typedef void (*LoadingScreenDone)();
void SetLoadingScreenHooks(LoadingScreenShow show, LoadingScreenDone done);

// Loads every pending group in one batch on a new loader thread; nothing when no
// group is pending. Waits first for a batch that is still running.
void StartBackgroundLoading();
// True from the start of a batch to its end.
bool IsBackgroundLoading();
// Blocks while a batch runs (1 ms sleeps); returns at once on the loader thread.
void WaitForBackgroundLoading();

}  // namespace Kelm
