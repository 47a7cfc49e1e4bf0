#include "engine/shell/ScreenManager.h"

#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <boost/bind/bind.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Threads.h"
#include "engine/graphics/ImagePrefetch.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/ScreenInfo.h"
#include "engine/resources/ResourceGroups.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SamplePrefetch.h"
#include "engine/widgets/IZoomManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"

namespace Kelm {

namespace {

std::mutex gApplicationLock;
boost::weak_ptr<ScreenManager> gApplication;

// The byte order the renderer's pictures load in, for pictures decoded ahead:
// the helpers rewrite them, not the thread that loads them.
bool RendererLoadsRgba() {
    const boost::shared_ptr<Renderer> renderer = GetRenderer();
    return renderer && renderer->LoadsRgbaPixels();
}

}  // namespace

// The helper thread of BeginStartupPrefetch and the batch it starts.
class ScreenManager::StartupPrefetch {
public:
    StartupPrefetch(std::vector<std::string> manifests, std::vector<std::string> groups,
                    std::vector<std::string> atlasSets, const std::string& atlasFolder,
                    const std::string& atlasTextureFolder, FirstScreenPictureLister firstScreen)
        : mLister(new ResourceManager), mFirstScreenLister(std::move(firstScreen)) {
        // Made here, on the caller's thread: making a manager installs the
        // engine's file lookups.
        mLister->SetListsFilesOnly(true);
        // The effects' descriptions are read for the sounds they name only.
        if (const boost::shared_ptr<ResourceManager> resources = GetResourceManager())
            mLister->SetParticleLoader(resources->GetParticleLoader());
        mLister->SetAtlasFolder(atlasFolder);
        mLister->SetAtlasTextureFolder(atlasTextureFolder);
        mThread = std::thread(&StartupPrefetch::List, this, std::move(manifests), std::move(groups),
                              std::move(atlasSets));
    }
    ~StartupPrefetch() {
        Wait();
        mFirstScreen.reset();
        mSounds.reset();
        mBatch.reset();
        mLister.reset();
    }
    // Until the batch is installed (or the list given up).
    void Wait() {
        if (mThread.joinable()) mThread.join();
    }
    int GetDecodedCount() {
        Wait();
        return (mBatch ? mBatch->GetDecodedCount() : 0) + (mFirstScreen ? mFirstScreen->GetDecodedCount() : 0);
    }
    // The first screen's batch, for the screen manager to keep past this one.
    std::unique_ptr<ImagePrefetch> TakeFirstScreenBatch() {
        Wait();
        return std::move(mFirstScreen);
    }

private:
    void List(const std::vector<std::string>& manifests, const std::vector<std::string>& groups,
              const std::vector<std::string>& atlasSets) {
        for (const std::string& path : manifests)
            if (!mLister->LoadManifest(path)) return;
        for (const std::string& atlas : atlasSets) mLister->LoadAtlasSet(atlas);
        std::vector<std::string> pictures;
        for (const std::string& name : groups) {
            const std::vector<std::string> files = mLister->GetGroupPictureFiles(name);
            pictures.insert(pictures.end(), files.begin(), files.end());
        }
        mBatch.reset(new ImagePrefetch(pictures, ImagePrefetch::DefaultHelpers(), mToRgba));
        // Then the sounds the manifests' effects load at the manifest step (the
        // pictures are the longer work, and are listed first), on a helper of
        // their own.
        const std::vector<std::string> sounds = mLister->ReadListedEffectSounds();
        if (!sounds.empty()) mSounds.reset(new SamplePrefetch(sounds, 1));
        if (!mFirstScreenLister) return;
        // A batch of its own, since it is taken after the start-up groups' step;
        // one helper, so that it does not hold up the groups' pictures.
        std::vector<std::string> firstScreen;
        mFirstScreenLister(*mLister, firstScreen);
        if (!firstScreen.empty()) mFirstScreen.reset(new ImagePrefetch(firstScreen, 1, mToRgba));
    }

    std::unique_ptr<ResourceManager> mLister;
    const FirstScreenPictureLister mFirstScreenLister;
    const bool mToRgba = RendererLoadsRgba();
    std::unique_ptr<ImagePrefetch> mBatch;
    std::unique_ptr<ImagePrefetch> mFirstScreen;
    std::unique_ptr<SamplePrefetch> mSounds;
    std::thread mThread;
};

boost::shared_ptr<ScreenManager> GetScreenManager() {
    {
        std::lock_guard<std::mutex> lock(gApplicationLock);
        if (boost::shared_ptr<ScreenManager> installed = gApplication.lock()) return installed;
    }
    // Otherwise the platform object's application.
    return GetApp();
}

namespace {

// What the lower layers ask of the screen manager, handed down to them.
bool DescribeScreen(ScreenInfo& info) {
    const boost::shared_ptr<ScreenManager> app = GetScreenManager();
    if (!app) return false;
    info.width = app->GetWidth();
    info.height = app->GetHeight();
    info.usesBackRenderTarget = app->UsesBackRenderTarget();
    return true;
}

void ShowLoadingScreenOf(int loadingTotal) {
    if (const boost::shared_ptr<ScreenManager> app = GetScreenManager()) app->ShowLoadingScreen(loadingTotal);
}

void SignalLoadingFinishedOf() {
    if (const boost::shared_ptr<ScreenManager> app = GetScreenManager()) app->SignalLoadingFinished();
}

}  // namespace

void SetScreenManager(const boost::shared_ptr<ScreenManager>& application) {
    std::lock_guard<std::mutex> lock(gApplicationLock);
    gApplication = application;
}

ScreenManager::ScreenManager() {
    // The hooks find the current screen manager when called, so installing them
    // again for every one made is harmless.
    SetScreenInfoSource(&DescribeScreen);
    SetLoadingScreenHooks(&ShowLoadingScreenOf, &SignalLoadingFinishedOf);
}

ScreenManager::~ScreenManager() {
    mFirstScreenPrefetch.reset();
    mLoadingScreen.reset();
    mStartupGroups.clear();
    mBackgroundGroups.clear();
    mDeferredCalls.clear();
}

// ---- Queued operations ----

void ScreenManager::PushScreen(const boost::shared_ptr<Widget>& screen, bool replace) {
    if (!screen) return;
    QueueDeferredCall(boost::bind(&ScreenManager::DoPushScreen, this, screen, replace));
}

void ScreenManager::RemoveScreen(Widget* screen) {
    QueueDeferredCall(boost::bind(&ScreenManager::DoRemoveScreen, this, screen));
}

void ScreenManager::PopScreen() { QueueDeferredCall(boost::bind(&ScreenManager::DoPopScreen, this)); }

void ScreenManager::PopToBottom() { QueueDeferredCall(boost::bind(&ScreenManager::DoPopToBottom, this)); }

void ScreenManager::MoveScreenToTop(const boost::shared_ptr<Widget>& screen) {
    if (!screen) return;
    RemoveScreen(screen.get());
    PushScreen(screen, true);
}

boost::shared_ptr<Widget> ScreenManager::GetTopScreen() {
    return mScreens.empty() ? boost::shared_ptr<Widget>() : mScreens.back();
}

// ---- The changes themselves ----

void ScreenManager::DoPushScreen(const boost::shared_ptr<Widget>& screen, bool replace) {
    boost::shared_ptr<WidgetManager> manager = GetWidgetManager();
    if (!mScreens.empty()) {
        boost::shared_ptr<Widget> top = mScreens.back();
        if (screen != mLoadingScreen) top->OnScreenCovered(screen);
        if (replace) {
            if (manager) manager->RemoveWidget(top.get());
        } else {
            top->SetVisible(false);
            top->SetDisabled(true);
        }
    }
    screen->SetSelf(screen);
    mScreens.push_back(screen);
    screen->Resize(0.0f, 0.0f, GetWidth(), GetHeight());
    ActivateTopScreen();
}

void ScreenManager::DoRemoveScreen(Widget* screen) {
    // The pointer is only compared until it is found on the stack, where a shared
    // reference keeps it alive.
    if (boost::shared_ptr<WidgetManager> manager = GetWidgetManager()) manager->RemoveWidget(screen);
    for (size_t i = mScreens.size(); i-- > 0;) {
        if (mScreens[i].get() != screen) continue;
        boost::shared_ptr<Widget> held = mScreens[i];
        held->ReleaseResourceGroups();
        mScreens.erase(mScreens.begin() + static_cast<std::ptrdiff_t>(i));
    }
    ActivateTopScreen();
}

void ScreenManager::DoPopScreen() {
    if (mScreens.empty()) return;
    boost::shared_ptr<Widget> top = mScreens.back();
    if (boost::shared_ptr<WidgetManager> manager = GetWidgetManager()) manager->RemoveWidget(top.get());
    top->ReleaseResourceGroups();
    top->ReleaseTransientGroups();
    mScreens.pop_back();
    ActivateTopScreen();
}

void ScreenManager::DoPopToBottom() {
    // The dropped screens leave the widget tree when their last owner lets go.
    while (mScreens.size() > 1) {
        mScreens.back()->ReleaseResourceGroups();
        mScreens.pop_back();
    }
    ActivateTopScreen();
}

void ScreenManager::ActivateTopScreen() {
    // A pending call activates the top screen itself when it ends.
    if (mScreens.empty() || !mDeferredCalls.empty()) return;
    boost::shared_ptr<Widget> top = mScreens.back();
    if (boost::shared_ptr<IZoomManager> zoom = GetZoomManager()) {
        zoom->SetLayout(top->GetViewSettings());
        zoom->Recompute();
    }
    if (top != mLoadingScreen) {
        top->LoadResourceGroups();
        // Loading started and queued the loading screen: activation waits for it.
        if (!mDeferredCalls.empty()) return;
    }
    top->SetDisabled(false);
    top->SetVisible(true);
    if (boost::shared_ptr<WidgetManager> manager = GetWidgetManager()) {
        manager->AddWidget(top.get());
        manager->SetFocus(top.get());
    }
    top->OnScreenActivated();
}

// ---- The update ----

void ScreenManager::Update(float /*step*/) {
    while (!mDeferredCalls.empty()) {
        boost::function<void()> call = mDeferredCalls.front();
        mDeferredCalls.pop_front();
        // An empty call is skipped rather than thrown out of the update.
        if (call) call();
    }
    if (mScreens.empty()) Quit();
    if (AtomicCompareExchange(mLoadingFinishedSignal, 1, 1) == 1) OnLoadingFinished();
    if (AtomicExchange(mRedrawLoadingScreen, 0) == 1 && mLoadingScreen) mLoadingScreen->SetDirty();
    if (mLoadingCompleted && mLoadingScreen) {
        boost::shared_ptr<Widget> loading = mLoadingScreen;
        if (ManagesLoadingScreen()) DoRemoveScreen(loading.get());
        mLoadingScreen.reset();
        mLoadingCompleted = false;
        if (mFirstLoad) {
            mStartupGroups.clear();
            mFirstLoad = false;
        }
    }
}

// ---- Loading ----

bool ScreenManager::ShowLoadingScreen(int /*loadingTotal*/) {
    if (mLoadingScreen) return true;
    mLoadingScreen = CreateLoadingScreen(mFirstLoad);
    if (!mLoadingScreen) return false;
    if (ManagesLoadingScreen()) PushScreen(mLoadingScreen, false);
    return true;
}

void ScreenManager::SignalLoadingFinished() { AtomicExchange(mLoadingFinishedSignal, 1); }

void ScreenManager::OnLoadingFinished() {
    AtomicExchange(mLoadingFinishedSignal, 0);
    if (!mFirstLoad && ManagesLoadingScreen()) {
        mLoadingCompleted = true;
        return;
    }
    OnResourcesLoaded();
    mLoadingCompleted = true;
}

void ScreenManager::RedrawLoadingScreen() {
    // The loader thread calls this: the widget tree is touched on the main thread only.
    AtomicExchange(mRedrawLoadingScreen, 1);
}

void ScreenManager::ReleaseHiddenScreenResources() {
    if (mScreens.empty()) return;
    mReleasing = true;
    size_t active = mScreens.size() - 1;
    if (mLoadingScreen && mScreens.back() == mLoadingScreen && active > 0) --active;
    for (size_t i = 0; i < active; ++i) {
        boost::shared_ptr<Widget> candidate = mScreens[i];
        if (candidate->IsVisible()) continue;
        if (candidate->ReleaseResourceGroups()) {
            mReleasing = false;
            return;
        }
    }
    mScreens[active]->ReleaseTransientGroups();
    mReleasing = false;
}

void ScreenManager::Shutdown() {
    // Taken out of the list first: whatever runs while the screens go (their
    // destructors save, tear levels down, may even end the process) finds no
    // list to walk or clear a second time, so each screen goes once.
    ScreenList screens;
    screens.swap(mScreens);
    if (boost::shared_ptr<WidgetManager> manager = GetWidgetManager())
        for (const boost::shared_ptr<Widget>& screen : screens) manager->RemoveWidget(screen.get());
    screens.clear();
    mBackgroundGroups.clear();
    mFirstScreenPrefetch.reset();
}

void ScreenManager::BeginStartupPrefetch(const std::vector<std::string>& manifests, const std::string& atlasFolder,
                                         const std::string& atlasTextureFolder) {
    if (mStartupPrefetch || manifests.empty() || !mPicturePrefetch) return;
    std::vector<std::string> groups, atlasSets;
    GetStartupGroups(groups, atlasSets);
    if (groups.empty()) return;
    mStartupPrefetch.reset(new StartupPrefetch(manifests, groups, atlasSets, atlasFolder, atlasTextureFolder,
                                               GetFirstScreenPictureLister()));
}

void ScreenManager::EndFirstScreenPrefetchWhenDone() {
    if (!mFirstScreenPrefetch) return;
    const boost::shared_ptr<Widget> top = GetTopScreen();
    if (mFirstScreenPrefetch->IsAllTaken() || (top && top != GetLoadingScreen())) mFirstScreenPrefetch.reset();
}

int ScreenManager::GetStartupPrefetchDecodedCount() {
    return mStartupPrefetch ? mStartupPrefetch->GetDecodedCount() : -1;
}

void ScreenManager::LoadStartupGroups() {
    // The early batch, when there is one, answers for the pictures below (it is
    // installed before this step's own batch, which leaves them to it), and
    // ends with this step; the first screen's pictures stay.
    if (mStartupPrefetch) mFirstScreenPrefetch = mStartupPrefetch->TakeFirstScreenBatch();
    const std::unique_ptr<StartupPrefetch> early(std::move(mStartupPrefetch));
    boost::shared_ptr<ResourceManager> rm = GetResourceManager();
    if (!rm) return;
    std::vector<std::string> groups, atlasSets;
    GetStartupGroups(groups, atlasSets);
    for (const std::string& atlas : atlasSets) rm->LoadAtlasSet(atlas);
    {
        // Nothing shows before these are loaded: their pictures are decoded on
        // helper threads too, ahead of the loads that take them.
        std::vector<std::string> pictures;
        for (const std::string& name : groups) {
            const std::vector<std::string> files = rm->GetGroupPictureFiles(name);
            pictures.insert(pictures.end(), files.begin(), files.end());
        }
        if (!mPicturePrefetch) pictures.clear();
        const ImagePrefetch prefetch(pictures, ImagePrefetch::DefaultHelpers(), RendererLoadsRgba());
        for (const std::string& name : groups) {
            boost::shared_ptr<cResInstance> handle = rm->GetResourceGroup(name);
            if (!handle) continue;
            if (!handle->IsLoaded()) handle->LoadNow();
            mStartupGroups.push_back(handle);
        }
    }

    groups.clear();
    atlasSets.clear();
    GetResourceGroups(groups, atlasSets);
    for (const std::string& name : groups) {
        boost::shared_ptr<cResInstance> handle = rm->GetResourceGroup(name);
        // A name that finds no group ends the step.
        if (!handle) return;
        mBackgroundGroups.push_back(handle);
        handle->RequestLoad();
    }
    for (const std::string& atlas : atlasSets) rm->LoadAtlasSet(atlas);
}

}  // namespace Kelm
