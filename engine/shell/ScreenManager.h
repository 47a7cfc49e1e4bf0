#pragma once
// The screen stack of the application. Every change (push, pop, remove, move to
// top) is queued as a deferred call and happens at the start of the next update,
// before the widget tree updates, so a screen may ask for its own removal from its
// own handlers. The top screen is the active one: a top-level widget of the widget
// manager. Also tracks the loading of resource groups around the background
// loader and its loading screen.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <functional>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/shell/IApplication.h"
#include "engine/widgets/WidgetManager.h"

namespace Kelm {

class Widget;
class WidgetManager;
class cResInstance;
class ImagePrefetch;
class ResourceManager;

class ScreenManager : public IApplication, public WidgetViewHost {
public:
    using ScreenList = std::vector<boost::shared_ptr<Widget>>;

    ScreenManager();
    ~ScreenManager() override;

    // Takes every screen out of the widget tree, empties the stack, releases the
    // background groups.
    void Shutdown() override;
    // Releases the groups of hidden screens below the active one, bottom up, until
    // one held a loaded group; failing that, the active screen's transient groups.
    void ReleaseHiddenScreenResources() override;
    bool IsReleasingResources() override { return mReleasing; }

    // Without replace the covered screen stays in the tree, hidden and disabled.
    virtual void PushScreen(const boost::shared_ptr<Widget>& screen, bool replace);
    // The game's form: a screen over the others (the int is 0 in every call).
    void AddScreen(const boost::shared_ptr<Widget>& screen, int /*layer*/) { PushScreen(screen, false); }
    virtual void RemoveScreen(Widget* screen);
    virtual void PopScreen();
    virtual void PopToBottom();
    virtual void MoveScreenToTop(const boost::shared_ptr<Widget>& screen);
    virtual boost::shared_ptr<Widget> GetTopScreen();
    // Makes (or reuses) the loading screen; false when the application has none.
    virtual bool ShowLoadingScreen(int loadingTotal);
    // Called on the loader thread when a batch is done.
    virtual void SignalLoadingFinished();
    virtual void OnLoadingFinished();
    // Any thread: the loading screen is set dirty at the next update.
    virtual void RedrawLoadingScreen();
    virtual bool IsLoadingScreenShown() { return static_cast<bool>(mLoadingScreen); }
    virtual boost::shared_ptr<WidgetManager> GetWidgetManager() = 0;
    // Runs the deferred calls, quits when no screen is left, and handles finished
    // loading.
    virtual void Update(float step);
    virtual int GetScreenCount() { return static_cast<int>(mScreens.size()); }
    virtual void OnResourcesLoaded() = 0;
    virtual boost::shared_ptr<Widget> CreateLoadingScreen(bool firstLoad) = 0;
    // True: the screen manager pushes and removes the loading screen itself.
    virtual bool ManagesLoadingScreen() { return true; }
    // Groups loaded at once at start-up.
    virtual void GetStartupGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) = 0;
    // Groups queued for the background loader at start-up.
    virtual void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) = 0;
    // Lists the picture files the first screen loads by path, outside every
    // group (its pictures named by a resource id come through the groups). It
    // runs on the start-up prefetch's helper thread, with the manager that read
    // the manifests there (it only lists files), so it may read files but must
    // touch nothing of the running application. A file listed in vain costs a
    // decode nobody takes; one missed is decoded at its load, as always.
    using FirstScreenPictureLister = std::function<void(ResourceManager& lister, std::vector<std::string>& files)>;
    // Asked on the main thread when the start-up prefetch begins; none here.
    virtual FirstScreenPictureLister GetFirstScreenPictureLister() { return FirstScreenPictureLister(); }
    virtual ScreenList& GetScreens() { return mScreens; }
    // Installs a widget's own view before the widget tree draws it; the
    // application base does the work.
    void ApplyWidgetView(Widget* /*widget*/) override {}

    // Queues a call for the start of the next update (main thread).
    void QueueDeferredCall(const boost::function<void()>& call) { mDeferredCalls.push_back(call); }
    size_t GetPendingCallCount() const { return mDeferredCalls.size(); }
    // Starts decoding the start-up groups' pictures before the manifests load,
    // so that it runs beside the window's and the GL driver's start: a helper
    // thread reads the manifests and the start-up atlas sets into a manager of
    // its own, which only lists the files, and hands them to a prefetch batch.
    // LoadStartupGroups takes the pictures from it and ends it. The real load is
    // unchanged: a file the list missed is decoded as always, and a manifest that
    // fails here is reported by the real load.
    void BeginStartupPrefetch(const std::vector<std::string>& manifests, const std::string& atlasFolder,
                              const std::string& atlasTextureFolder);
    // Off for a renderer that keeps no pixels (it reads sizes from file headers):
    // no picture is decoded ahead, neither early nor in LoadStartupGroups, where
    // it would be work nobody takes and the step would wait for it.
    void SetPicturePrefetch(bool on) { mPicturePrefetch = on; }
    // The pictures the early batches (the start-up groups' and the first
    // screen's) decoded so far (-1 without them); waits until they have started.
    int GetStartupPrefetchDecodedCount();
    // The first screen's pictures decoded ahead (GetFirstScreenPictureLister)
    // outlive the start-up groups' step: they are held until they are taken or
    // a screen other than a loading screen has drawn its first frame, whichever
    // comes first, and then freed (DrawFrame ends them).
    bool HasFirstScreenPrefetch() const { return static_cast<bool>(mFirstScreenPrefetch); }
    void EndFirstScreenPrefetchWhenDone();
    void LoadStartupGroups();
    void ActivateTopScreen();
    bool IsLoadingCompleted() const { return mLoadingCompleted; }
    bool IsFirstLoad() const { return mFirstLoad; }
    const boost::shared_ptr<Widget>& GetLoadingScreen() const { return mLoadingScreen; }

private:
    class StartupPrefetch;

    void DoPushScreen(const boost::shared_ptr<Widget>& screen, bool replace);
    void DoRemoveScreen(Widget* screen);
    void DoPopScreen();
    void DoPopToBottom();

    ScreenList mScreens;
    std::deque<boost::function<void()>> mDeferredCalls;
    bool mReleasing = false;
    std::vector<boost::shared_ptr<cResInstance>> mBackgroundGroups;
    bool mFirstLoad = true;
    std::vector<boost::shared_ptr<cResInstance>> mStartupGroups;
    std::unique_ptr<StartupPrefetch> mStartupPrefetch;
    std::unique_ptr<ImagePrefetch> mFirstScreenPrefetch;
    bool mPicturePrefetch = true;
    boost::shared_ptr<Widget> mLoadingScreen;
    bool mLoadingCompleted = false;
    std::atomic<int32_t> mLoadingFinishedSignal{0};
    std::atomic<int32_t> mRedrawLoadingScreen{0};
};

}  // namespace Kelm
