#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "tests/support/ResourceTestSupport.h"
#include "tests/support/ShellFakes.h"

namespace Kelm {
namespace {

using test::ResourceTest;

// The screen manager of a test application; it notes each loading total it is
// told and on which thread finished loading reaches it.
class LoadingApp : public test::FakeApp {
public:
    bool ShowLoadingScreen(int total) override {
        totals.push_back(total);
        return ScreenManager::ShowLoadingScreen(total);
    }
    void OnResourcesLoaded() override {
        loadedOn = std::this_thread::get_id();
        FakeApp::OnResourcesLoaded();
    }

    std::vector<int> totals;
    std::thread::id loadedOn;
};

class GroupTest : public ResourceTest {
protected:
    GroupTest() : app(new LoadingApp) {
        app->managesLoadingScreen = false;
        SetScreenManager(app);
    }
    ~GroupTest() override {
        test::WaitForLoader();
        SetScreenManager(boost::shared_ptr<ScreenManager>());
    }

    // A section of that many images named <group>_<n>, at paths <group>/<n>.
    static std::string Section(const std::string& group, int images) {
        std::string s = "<Resources id=\"" + group + "\">\n";
        for (int i = 0; i < images; ++i)
            s += test::Fmt("<Image path=\"%s/%d\" id=\"%s_%d\"/>\n", group.c_str(), i, group.c_str(), i);
        return s + "</Resources>\n";
    }
    bool AllLoaded(const std::string& group, int images) {
        for (int i = 0; i < images; ++i) {
            const ResourceManager::ImageRes* r = resources->FindImageRes(test::Fmt("%s_%d", group.c_str(), i));
            if (r == nullptr || !r->mImage || !r->mImage->IsLoaded()) return false;
        }
        return true;
    }

    boost::shared_ptr<LoadingApp> app;
};

TEST_F(GroupTest, QueueingCountsEachGroupOnceAndLoadedGroupsAddNothing) {
    WriteManifest("m.xml", Section("G", 3) + Section("H", 2));
    ASSERT_TRUE(Load("m.xml"));
    boost::shared_ptr<cResInstance> g = resources->GetResourceGroup("G");
    boost::shared_ptr<cResInstance> h = resources->GetResourceGroup("H");
    EXPECT_EQ(resources->GetResourceGroup("G"), g);
    EXPECT_EQ(g->GetGroup()->GetUsers(), 1);

    // Nothing queued: no batch, no loading screen.
    StartBackgroundLoading();
    EXPECT_FALSE(IsBackgroundLoading());
    EXPECT_TRUE(app->totals.empty());

    g->RequestLoad();
    g->RequestLoad();
    h->RequestLoad();
    EXPECT_TRUE(g->GetGroup()->IsQueued());
    StartBackgroundLoading();
    ASSERT_TRUE(test::WaitForLoader());
    EXPECT_EQ(app->totals, std::vector<int>{5});
    EXPECT_TRUE(g->IsLoaded());
    EXPECT_TRUE(h->IsLoaded());
    EXPECT_FALSE(g->GetGroup()->IsQueued());
    EXPECT_TRUE(AllLoaded("G", 3));
    EXPECT_EQ(loads.Entries().size(), 5u);

    g->RequestLoad();
    StartBackgroundLoading();
    EXPECT_FALSE(IsBackgroundLoading());
    EXPECT_EQ(app->totals.size(), 1u);

    // The last handle unloads; a handle made outside the cache shares the group.
    boost::shared_ptr<cResInstance> other = resources->MakeGroupHandle("G");
    EXPECT_NE(other, g);
    g.reset();
    EXPECT_TRUE(AllLoaded("G", 3));
    other.reset();
    EXPECT_FALSE(resources->FindImageRes("G_0")->mImage);
    EXPECT_TRUE(AllLoaded("H", 2));
}

TEST_F(GroupTest, ReleasingTheLastHandleDuringTheBatchLeavesTheGroupLoaded) {
    WriteManifest("m.xml", Section("G", 2));
    ASSERT_TRUE(Load("m.xml"));
    std::atomic<bool> entered{false}, hold{true};
    SetGroupLoader([&](const std::string& name) {
        entered = true;
        while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return resources->LoadGroupNow(name);
    });
    boost::shared_ptr<cResInstance> g = resources->GetResourceGroup("G");
    boost::shared_ptr<cResInstance> empty = resources->GetResourceGroup("NoSuchSection");
    g->RequestLoad();
    empty->RequestLoad();
    StartBackgroundLoading();
    while (!entered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    boost::shared_ptr<cResGroup> group = g->GetGroup();
    g.reset();
    EXPECT_EQ(group->GetUsers(), 0);
    hold = false;
    ASSERT_TRUE(test::WaitForLoader());
    EXPECT_TRUE(group->IsLoaded());
    EXPECT_TRUE(AllLoaded("G", 2));
    // A group without a section loads nothing and ends loaded.
    EXPECT_TRUE(empty->IsLoaded());
}

// The threads of this process, as the kernel lists them.
size_t ThreadCount() {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

// Something the loader thread still does after its batch reports done: the
// teardown of its thread-local objects.
struct SlowThreadEnd {
    ~SlowThreadEnd() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }
    void Touch() {}
};

TEST_F(GroupTest, TheWaitReturnsOnlyOnceTheLoaderThreadHasEnded) {
    WriteManifest("m.xml", Section("G", 1));
    ASSERT_TRUE(Load("m.xml"));
    const size_t before = ThreadCount();
    SetGroupLoader([&](const std::string& name) {
        thread_local SlowThreadEnd slow;
        slow.Touch();
        return resources->LoadGroupNow(name);
    });
    boost::shared_ptr<cResInstance> g = resources->GetResourceGroup("G");
    g->RequestLoad();
    StartBackgroundLoading();
    WaitForBackgroundLoading();
    // A thread still running here would run on into the process's exit.
    EXPECT_EQ(ThreadCount(), before);
    EXPECT_TRUE(g->IsLoaded());
    SetGroupLoader(GroupLoader());
}

TEST_F(GroupTest, LoadingAtOnceWaitsForARunningBatch) {
    WriteManifest("m.xml", Section("G", 1) + Section("K", 1));
    ASSERT_TRUE(Load("m.xml"));
    std::mutex logLock;
    std::vector<std::string> order;
    std::atomic<bool> hold{true};
    SetGroupLoader([&](const std::string& name) {
        {
            std::lock_guard<std::mutex> lock(logLock);
            order.push_back("begin " + name);
        }
        while (hold && name == "G") std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool ok = resources->LoadGroupNow(name);
        std::lock_guard<std::mutex> lock(logLock);
        order.push_back("end " + name);
        return ok;
    });
    boost::shared_ptr<cResInstance> g = resources->GetResourceGroup("G");
    boost::shared_ptr<cResInstance> k = resources->GetResourceGroup("K");
    g->RequestLoad();
    StartBackgroundLoading();
    std::thread now([&] { k->LoadNow(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    hold = false;
    now.join();
    ASSERT_TRUE(test::WaitForLoader());
    EXPECT_EQ(order, (std::vector<std::string>{"begin G", "end G", "begin K", "end K"}));
    EXPECT_TRUE(k->IsLoaded());
}

// A screen's groups load on the loader thread while the main thread updates:
// progress counts up to the announced total, and the finished batch is handled
// by the main thread's update.
TEST_F(GroupTest, BackgroundBatchEndToEnd) {
    Write("fonts/Main.txt", test::FontDefinitionText(L"AB_"));
    WriteManifest("m.xml", "<Resources id=\"Screen\"><Font path=\"fonts/Main.txt\" id=\"FONT_SCREEN\"/></Resources>\n" +
                               Section("Screen", 20) + Section("Backdrop", 4));
    ASSERT_TRUE(Load("m.xml"));
    loads.loadMicros = 300;

    // What the application's group loader does: step the group, count progress.
    std::atomic<int> loaded{0};
    SetGroupLoader([&](const std::string& name) {
        resources->StartLoadingGroup(name);
        while (resources->LoadNextResource()) {
            ++loaded;
            app->RedrawLoadingScreen();
        }
        return !resources->HadError();
    });

    std::vector<boost::shared_ptr<cResInstance>> held;
    for (const char* name : {"Screen", "Backdrop"}) {
        held.push_back(resources->GetResourceGroup(name));
        held.back()->RequestLoad();
    }
    StartBackgroundLoading();
    ASSERT_EQ(app->totals, std::vector<int>{25});

    int last = 0;
    bool monotonic = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (app->resourcesLoaded == 0 && std::chrono::steady_clock::now() < deadline) {
        app->Update(0.016f);
        const int now = loaded;
        monotonic = monotonic && now >= last && now <= 25;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(app->resourcesLoaded, 1);
    EXPECT_EQ(app->loadedOn, std::this_thread::get_id());
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(loaded, 25);
    EXPECT_FALSE(IsBackgroundLoading());
    EXPECT_TRUE(held[0]->IsLoaded());
    EXPECT_TRUE(held[1]->IsLoaded());
    EXPECT_TRUE(AllLoaded("Screen", 20));
    EXPECT_TRUE(AllLoaded("Backdrop", 4));
    EXPECT_NE(resources->FindFont("FONT_SCREEN"), nullptr);
}

// The loader makes sound ids for a group while the main thread makes ids for
// sounds it plays by path: every sound gets an id of its own.
TEST_F(GroupTest, SoundIdsMadeOnBothThreadsNeverCollide) {
    std::string section = "<Resources id=\"Sounds\">\n";
    for (int i = 0; i < 200; ++i) section += test::Fmt("<Sound path=\"sfx/%d.ogg\" id=\"SFX_%d\"/>\n", i, i);
    WriteManifest("m.xml", section + "</Resources>\n");
    ASSERT_TRUE(Load("m.xml"));
    resources->soundLoadMicros = 50;
    boost::shared_ptr<cResInstance> sounds = resources->GetResourceGroup("Sounds");
    sounds->RequestLoad();
    StartBackgroundLoading();
    std::vector<int> played;
    for (int i = 0; i < 50; ++i) played.push_back(resources->GetSoundId(test::Fmt("voice/%d.ogg", i)));
    ASSERT_TRUE(test::WaitForLoader());

    std::set<int> ids(played.begin(), played.end());
    for (int i = 0; i < 200; ++i) ids.insert(resources->GetSound(test::Fmt("SFX_%d", i)));
    EXPECT_EQ(ids.size(), 250u);
    EXPECT_EQ(ids.count(-1), 0u);
}

// While the loader is inside the load of an image, the main thread still gets
// the images that are loaded: their lookup takes no image-load lock.
TEST_F(GroupTest, LoadedImagesAreFoundWhileTheLoaderLoadsAnother) {
    WriteManifest("m.xml", Section("Shown", 2) + Section("Next", 2));
    ASSERT_TRUE(Load("m.xml"));
    ASSERT_TRUE(resources->LoadGroupNow("Shown"));
    Image* shown = resources->GetImagePtr("Shown_1");

    loads.blockedFile = "Next/0";
    loads.blockHeld = true;
    boost::shared_ptr<cResInstance> next = resources->GetResourceGroup("Next");
    next->RequestLoad();
    StartBackgroundLoading();
    while (!loads.blockReached) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::atomic<bool> found{false};
    std::thread lookup([&] { found = resources->GetImagePtr("Shown_1") == shown && resources->GetImagePtr("Shown_0"); });
    for (int i = 0; i < 20000 && !found; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(found);
    loads.blockHeld = false;
    lookup.join();
    ASSERT_TRUE(test::WaitForLoader());
    EXPECT_TRUE(AllLoaded("Next", 2));
}

// Frames draw images that are not loaded yet (loading them on the main thread)
// while a background batch loads many images; image loads take the renderer
// lock inside the image-load lock on both threads. With one lock order
// everywhere this ends; a process that is still running after the time bound
// has deadlocked and is ended with a failure.
TEST_F(GroupTest, LockOrderStressBackgroundBatchWhileFramesLoadImages) {
    const int kImages = 300;
    WriteManifest("m.xml", Section("Big", kImages));
    ASSERT_TRUE(Load("m.xml"));
    loads.loadMicros = 100;

    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(doneLock);
        if (!doneSignal.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
            std::fprintf(stderr, "lock-order stress test: no end after 60 s, the threads are deadlocked\n");
            std::_Exit(1);
        }
    });

    boost::shared_ptr<cResInstance> big = resources->GetResourceGroup("Big");
    big->RequestLoad();
    StartBackgroundLoading();
    int frame = 0;
    while (IsBackgroundLoading()) {
        renderer->BeginFrame();
        Graphics g;
        // The loader walks up from 0; the frames ask for images from the top down.
        for (int i = 0; i < 3; ++i) {
            const int n = kImages - 1 - (frame * 3 + i) % kImages;
            g.DrawImage(resources->GetImagePtr(test::Fmt("Big_%d", n)), 0.0f, 0.0f);
        }
        renderer->EndFrame();
        ++frame;
    }
    {
        std::lock_guard<std::mutex> lock(doneLock);
        done = true;
    }
    doneSignal.notify_one();
    watchdog.join();

    EXPECT_TRUE(big->IsLoaded());
    EXPECT_TRUE(AllLoaded("Big", kImages));
    EXPECT_GT(frame, 0);
    // Each image was read once, by whichever thread came first.
    for (int i = 0; i < kImages; ++i) {
        const std::string path = test::Fmt("Big/%d", i);
        EXPECT_EQ(loads.Count("load " + path + " " + path + "_"), 1u) << path;
    }
}

}  // namespace
}  // namespace Kelm
