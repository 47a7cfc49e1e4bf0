// The screen stack: deferred changes, activation, loading states and the
// resource groups screens hold.
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/graphics/ImageLib.h"
#include "tests/support/ShellFakes.h"
#include "tools/imagegen/ImageWriters.h"

namespace Kelm {
namespace {

using namespace test;

// The loader runs on its own thread; a batch of fake groups ends at once.
bool WaitForLoader() {
    for (int i = 0; i < 20000 && IsBackgroundLoading(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !IsBackgroundLoading();
}

struct Screens {
    Screens() {
        for (const char* n : {"A", "B", "C", "L"}) {
            boost::shared_ptr<LogWidget> w(new LogWidget(&log, n));
            byName[n] = w;
            names[w.get()] = n;
        }
        env.app->log = &log;
    }
    ~Screens() { WaitForLoader(); }

    boost::shared_ptr<Widget> operator[](const std::string& n) { return byName.at(n); }
    LogWidget& W(const std::string& n) { return *byName.at(n); }
    std::string Stack() {
        std::string s;
        for (const auto& w : env.app->GetScreens()) s += names.at(w.get());
        return s;
    }
    std::string Tree() {
        std::string s;
        for (Widget* w : env.wm().GetWidgets()) s += names.count(w) ? names.at(w) : "?";
        return s;
    }
    // Runs a script of operations; "update" runs the application's update.
    void Run(const std::string& script) {
        std::istringstream in(script);
        std::string op, arg;
        while (in >> op) {
            if (op == "update") {
                env.app->Update(0.0f);
                continue;
            }
            if (op == "pop") {
                env.app->PopScreen();
                continue;
            }
            if (op == "bottom") {
                env.app->PopToBottom();
                continue;
            }
            in >> arg;
            if (op == "push") env.app->PushScreen(byName.at(arg), false);
            if (op == "replace") env.app->PushScreen(byName.at(arg), true);
            if (op == "remove") env.app->RemoveScreen(byName.at(arg).get());
            if (op == "top") env.app->MoveScreenToTop(byName.at(arg));
        }
    }
    // The screen events of the log: covered and activated.
    Log ScreenEvents() const {
        Log out;
        for (const std::string& e : log)
            if (e.find(".covered") != std::string::npos || e.find(".activated") != std::string::npos ||
                e.compare(0, 4, "app.") == 0)
                out.push_back(e);
        return out;
    }

    Log log;  // outlives the screens, which write to it until they go
    ShellEnvironment env;
    std::map<std::string, boost::shared_ptr<LogWidget>> byName;
    std::map<Widget*, std::string> names;
};

TEST(ScreenStack, ChangesHappenAtTheNextUpdateInOrder) {
    struct Case {
        const char* script;
        const char* stack;
        const char* tree;
        Log events;
    } cases[] = {
        {"push A", "", "", {}},
        {"push A update", "A", "A", {"A.activated"}},
        // Queued together: A is covered before it was ever activated.
        {"push A push B update", "AB", "B", {"A.covered", "B.activated"}},
        {"push A update push B update", "AB", "AB", {"A.activated", "A.covered", "B.activated"}},
        {"push A update replace B update", "AB", "B", {"A.activated", "A.covered", "B.activated"}},
        {"push A update push B update pop update", "A", "A",
         {"A.activated", "A.covered", "B.activated", "A.activated"}},
        {"push A update replace B update pop update", "A", "A",
         {"A.activated", "A.covered", "B.activated", "A.activated"}},
        {"push A update push B update remove A update", "B", "B",
         {"A.activated", "A.covered", "B.activated", "B.activated"}},
        {"push A update push B update top A update", "BA", "A",
         {"A.activated", "A.covered", "B.activated", "B.covered", "A.activated"}},
        // C leaves the stack, but the test still holds it, so it stays in the tree.
        {"push A push B push C update bottom update", "A", "CA", {"A.covered", "B.covered", "C.activated",
                                                                  "A.activated"}},
        {"push A update pop update", "", "", {"A.activated", "app.quit"}},
        {"update", "", "", {"app.quit"}},
    };
    for (const Case& c : cases) {
        Screens s;
        s.Run(c.script);
        EXPECT_EQ(s.Stack(), c.stack) << c.script;
        EXPECT_EQ(s.Tree(), c.tree) << c.script;
        EXPECT_EQ(s.ScreenEvents(), c.events) << c.script;
    }
}

TEST(ScreenStack, CoveredScreensStayHiddenAndComeBackWithTheFocus) {
    Screens s;
    s.Run("push A update push B update");
    EXPECT_FALSE(s.W("A").IsVisible());
    EXPECT_TRUE(s.W("A").IsDisabled());
    EXPECT_EQ(s.env.wm().GetFocusWidget(), s["B"].get());
    s.Run("pop update");
    EXPECT_TRUE(s.W("A").IsVisible());
    EXPECT_FALSE(s.W("A").IsDisabled());
    EXPECT_EQ(s.env.wm().GetFocusWidget(), s["A"].get());
    // Pushed screens fill the logical screen and know themselves.
    EXPECT_EQ(s.W("A").GetRect(), TRect<int>(0, 0, 1024, 768));
    EXPECT_EQ(s.W("A").GetSelf(), s["A"]);
    EXPECT_EQ(s.env.app->GetTopScreen(), s["A"]);
    EXPECT_EQ(s.env.app->GetScreenCount(), 1);
    // Every activation installs the screen's layout.
    EXPECT_EQ(s.env.zoom->installed.size(), 3u);
    EXPECT_EQ(s.env.zoom->recomputes, 3);
}

TEST(ScreenStack, DroppedToTheBottomScreensLeaveTheTreeWithTheirLastOwner) {
    Screens s;
    s.Run("push A update push B update bottom update");
    EXPECT_EQ(s.Stack(), "A");
    // B is no longer on the stack but the test still holds it: it stays in the tree.
    EXPECT_TRUE(s.env.wm().HasWidget(s["B"].get()));
    s.names.erase(s["B"].get());
    s.byName.erase("B");
    EXPECT_EQ(s.Tree(), "A");
}

TEST(ScreenStack, AScreenMayPopItselfFromItsOwnHandler) {
    Screens s;
    s.Run("push A update push B update");
    bool ranToEnd = false;
    s.W("B").onUpdate = [&] {
        s.env.app->PopScreen();
        ranToEnd = s.env.app->GetTopScreen() == s["B"];
    };
    s.env.wm().UpdateFrameF(0.1f);
    EXPECT_TRUE(ranToEnd);
    EXPECT_EQ(s.Stack(), "AB");
    s.W("B").onUpdate = nullptr;
    s.Run("update");
    EXPECT_EQ(s.Stack(), "A");
}

TEST(ScreenStack, EmptyDeferredCallsAreSkipped) {
    Screens s;
    s.env.app->QueueDeferredCall(boost::function<void()>());
    s.Run("push A");
    int ran = 0;
    s.env.app->QueueDeferredCall([&] {
        ++ran;
        // A call queued by a running call runs in the same update.
        s.env.app->QueueDeferredCall([&] { ++ran; });
    });
    EXPECT_NO_THROW(s.Run("update"));
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(s.Stack(), "A");
    EXPECT_EQ(s.env.app->GetPendingCallCount(), 0u);
}

TEST(ScreenStack, ShutdownTakesEveryScreenOutOfTheTree) {
    Screens s;
    s.Run("push A update push B update");
    s.env.app->Shutdown();
    EXPECT_EQ(s.Stack(), "");
    EXPECT_EQ(s.Tree(), "");
}

TEST(ScreenLoading, AScreenWhoseGroupsAreMissingWaitsBehindTheLoadingScreen) {
    Screens s;
    s.env.app->loadingScreen = s["L"];
    s.W("B").resourceGroups = {"G"};
    s.W("B").atlasSets = {"AtlasB"};
    s.env.resources->hold = true;
    s.Run("push A update push B update");
    // B asked for G: the loading screen went on top, B waits unactivated.
    EXPECT_EQ(s.Stack(), "ABL");
    EXPECT_EQ(s.Tree(), "AL");
    EXPECT_EQ(s.env.app->loadingScreenFirstLoad, std::vector<bool>{true});
    s.Run("update");  // still loading: nothing changes
    EXPECT_EQ(s.Stack(), "ABL");
    s.env.resources->hold = false;
    ASSERT_TRUE(WaitForLoader());
    EXPECT_EQ(s.env.resources->calls, (Log{"atlas AtlasB", "load G"}));
    s.Run("update");
    EXPECT_EQ(s.Stack(), "AB");
    EXPECT_EQ(s.Tree(), "AB");
    EXPECT_FALSE(s.env.app->IsLoadingScreenShown());
    EXPECT_FALSE(s.env.app->IsFirstLoad());
    EXPECT_EQ(s.ScreenEvents(), (Log{"A.activated", "A.covered", "L.activated", "app.loaded", "B.activated"}));

    // Later batches of an application that manages the loading screen are not reported.
    s.log.clear();
    s.W("C").resourceGroups = {"H"};
    s.env.resources->hold = true;
    s.Run("push C update");
    s.env.resources->hold = false;
    ASSERT_TRUE(WaitForLoader());
    s.Run("update");
    EXPECT_EQ(s.Stack(), "ABC");
    EXPECT_EQ(s.ScreenEvents(), (Log{"B.covered", "L.activated", "C.activated"}));
    EXPECT_EQ(s.env.app->loadingScreenFirstLoad, (std::vector<bool>{true, false}));
}

TEST(ScreenLoading, AnApplicationWithItsOwnLoadingScreenHearsOfEveryBatch) {
    Screens s;
    s.env.app->managesLoadingScreen = false;
    s.env.app->loadingScreen = s["L"];
    s.W("A").resourceGroups = {"G"};
    s.W("B").resourceGroups = {"H"};
    s.Run("push A update");
    // Nothing was queued: A is active while its groups load.
    EXPECT_EQ(s.Stack(), "A");
    ASSERT_TRUE(WaitForLoader());
    s.Run("update push B update");
    ASSERT_TRUE(WaitForLoader());
    s.Run("update");
    EXPECT_EQ(s.ScreenEvents(), (Log{"A.activated", "app.loaded", "A.covered", "B.activated", "app.loaded"}));
    EXPECT_EQ(s.Stack(), "AB");
}

TEST(ScreenLoading, DeferredCallsRunBeforeFinishedLoadingIsHandled) {
    Screens s;
    s.Run("push A");
    s.env.app->SignalLoadingFinished();
    s.Run("update");
    EXPECT_EQ(s.ScreenEvents(), (Log{"A.activated", "app.loaded"}));
    EXPECT_TRUE(s.env.app->IsLoadingCompleted());  // no loading screen to drop
}

TEST(ScreenLoading, RedrawRequestsFromAnyThreadReachTheLoadingScreenAtTheUpdate) {
    Screens s;
    s.env.app->loadingScreen = s["L"];
    ASSERT_TRUE(s.env.app->ShowLoadingScreen(0));
    EXPECT_TRUE(s.env.app->ShowLoadingScreen(0));  // reused
    s.Run("update");
    s.env.wm().SetAllDirty();
    s.env.wm().DrawScreen();
    ASSERT_FALSE(s.W("L").IsDirty());
    std::thread loader([&] { s.env.app->RedrawLoadingScreen(); });
    loader.join();
    EXPECT_FALSE(s.W("L").IsDirty());
    s.Run("update");
    EXPECT_TRUE(s.W("L").IsDirty());
}

TEST(ScreenGroups, ReleasingHiddenScreensStopsAtTheFirstLoadedGroup) {
    struct Case {
        const char* what;
        bool aHoldsLoadedGroup;
        bool aVisible;
        size_t aHeldAfter, cHeldAfter;
    } cases[] = {
        {"a hidden screen holding a loaded group", true, false, 0, 1},
        {"no loaded group below: the active screen's transient groups", false, false, 0, 0},
        {"visible screens are passed over", true, true, 1, 0},
    };
    for (const Case& c : cases) {
        Screens s;
        // Groups loaded beforehand, so no screen waits for the loader.
        boost::shared_ptr<cResInstance> g1 = s.env.resources->GetResourceGroup("G1");
        boost::shared_ptr<cResInstance> t = s.env.resources->GetResourceGroup("T");
        g1->LoadNow();
        t->LoadNow();
        if (c.aHoldsLoadedGroup) s.W("A").resourceGroups = {"G1"};
        s.W("C").transientGroups = {"T"};
        s.Run("push A update push B update push C update");
        if (c.aVisible) s.W("A").SetVisible(true);
        ASSERT_EQ(s.W("C").GetHeldGroupCount(), 1u);
        s.env.app->ReleaseHiddenScreenResources();
        EXPECT_EQ(s.W("A").GetHeldGroupCount(), c.aHeldAfter) << c.what;
        EXPECT_EQ(s.W("C").GetHeldGroupCount(), c.cHeldAfter) << c.what;
        EXPECT_FALSE(s.env.app->IsReleasingResources());
    }
}

TEST(ScreenGroups, TransientGroupsAreAskedForOnlyOnTheFirstLoad) {
    Screens s;
    // Loaded beforehand, and held, so they stay loaded.
    boost::shared_ptr<cResInstance> t = s.env.resources->GetResourceGroup("T");
    boost::shared_ptr<cResInstance> g = s.env.resources->GetResourceGroup("G");
    t->LoadNow();
    g->LoadNow();
    LogWidget& a = s.W("A");
    a.transientGroups = {"T"};
    a.resourceGroups = {"G"};
    a.LoadResourceGroups();
    EXPECT_EQ(a.GetHeldGroupCount(), 2u);
    a.ReleaseTransientGroups();
    EXPECT_EQ(a.GetHeldGroupCount(), 1u);
    a.LoadResourceGroups();
    EXPECT_EQ(a.GetHeldGroupCount(), 1u);
    EXPECT_FALSE(IsBackgroundLoading());  // everything was loaded: no batch
    EXPECT_TRUE(a.ReleaseResourceGroups());
    EXPECT_FALSE(a.ReleaseResourceGroups());
}

TEST(ScreenGroups, MovingTheTopScreenToTopReleasesAndRequestsItsGroupsAgain) {
    Screens s;
    boost::shared_ptr<cResInstance> g = s.env.resources->GetResourceGroup("G");
    g->LoadNow();
    s.W("A").resourceGroups = {"G"};
    s.Run("push A update");
    g.reset();  // A holds the shared handle now
    s.Run("top A update");
    ASSERT_TRUE(WaitForLoader());
    EXPECT_EQ(s.env.resources->calls, (Log{"load G", "delete G", "load G"}));
    EXPECT_EQ(s.Stack(), "A");
    EXPECT_EQ(s.Tree(), "A");
}

TEST(ScreenGroups, StartupGroupsLoadAtOnceAndBackgroundGroupsQueue) {
    Screens s;
    s.env.app->startupGroups = {"S1", "S2"};
    s.env.app->startupAtlases = {"AtlasA"};
    s.env.app->backgroundGroups = {"B1"};
    s.env.app->backgroundAtlases = {"AtlasB"};
    s.env.app->loadingScreen = s["L"];
    s.env.app->LoadStartupGroups();
    EXPECT_EQ(s.env.resources->calls, (Log{"atlas AtlasA", "load S1", "load S2", "atlas AtlasB"}));
    StartBackgroundLoading();
    ASSERT_TRUE(WaitForLoader());
    s.Run("update");
    // The first batch is done: the startup groups are let go of, the background ones kept.
    EXPECT_EQ(s.env.resources->calls,
              (Log{"atlas AtlasA", "load S1", "load S2", "atlas AtlasB", "load B1", "delete S1", "delete S2"}));
    s.env.app->Shutdown();
    EXPECT_EQ(s.env.resources->calls.back(), "delete B1");
}

TEST(ResourceGroups, HandlesAreSharedAndTheLastOneUnloads) {
    Screens s;
    ResourceManager& rm = *s.env.resources;
    boost::shared_ptr<cResInstance> a = rm.GetResourceGroup("G");
    EXPECT_EQ(rm.GetResourceGroup("G"), a);
    EXPECT_EQ(a->GetGroup()->GetUsers(), 1);
    boost::shared_ptr<cResInstance> other = rm.MakeGroupHandle("G");
    EXPECT_NE(other, a);
    EXPECT_EQ(other->GetGroup(), a->GetGroup());
    a->LoadNow();
    a->LoadNow();  // loaded once
    a.reset();
    EXPECT_EQ(s.env.resources->calls, Log{"load G"});  // another handle still holds it
    other.reset();
    EXPECT_EQ(s.env.resources->calls, (Log{"load G", "delete G"}));

    // Queued twice before a batch, loaded once; nothing queued, no batch.
    boost::shared_ptr<cResInstance> h = rm.GetResourceGroup("H");
    h->RequestLoad();
    h->RequestLoad();
    EXPECT_TRUE(h->GetGroup()->IsQueued());
    StartBackgroundLoading();
    ASSERT_TRUE(WaitForLoader());
    EXPECT_TRUE(h->IsLoaded());
    EXPECT_FALSE(h->GetGroup()->IsQueued());
    h->RequestLoad();
    StartBackgroundLoading();
    EXPECT_FALSE(IsBackgroundLoading());
    EXPECT_EQ(s.env.resources->calls, (Log{"load G", "delete G", "load H"}));
    // One loading screen was asked for, for the one batch.
    EXPECT_EQ(s.env.app->loadingScreenFirstLoad.size(), 1u);
}

// The start-up pictures are decoded from the manifests' list before the
// manifests load for real: a loose picture (with its alpha file, missing here)
// and an atlas page. The loads the start-up step makes take those pixels (shown
// by removing the files once decoded: the loads still succeed); the batch ends
// with the step, so a later load reads the disk again.
TEST(ScreenGroups, StartupPicturesAreDecodedAheadFromTheManifestList) {
    namespace fs = std::filesystem;
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::absolute(fs::path(KELM_TEST_WORK_DIR) / (std::string("Shell.") + info->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "images");
    fs::create_directories(dir / "atlases" / "textures");
    const auto write = [](const fs::path& path, const std::string& text) {
        ASSERT_TRUE(KelmTools::WriteFileBytes(path.string(), KelmTools::Bytes(text.begin(), text.end()))) << path;
    };
    KelmTools::Picture picture(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) picture.At(x, y) = 0xFF102030u + static_cast<uint32_t>(y * 3 + x);
    const KelmTools::Bytes png = KelmTools::EncodePng(picture, KelmTools::PngKind::kRgba8, false);
    ASSERT_TRUE(KelmTools::WriteFileBytes((dir / "images" / "loose.png").string(), png));
    ASSERT_TRUE(KelmTools::WriteFileBytes((dir / "atlases" / "textures" / "AtlasA1.png").string(), png));
    const std::string loose = (dir / "images" / "loose").string();
    const std::string packed = (dir / "images" / "packed").string();
    const std::string page = (dir / "atlases" / "textures" / "AtlasA1").string();
    write(dir / "m.xml", "<?xml version=\"1.0\"?>\n<ResourceManifest>\n<Resources id=\"S1\">\n<Image path=\"" +
                             loose + "\" id=\"IMAGE_LOOSE\"/>\n<Image path=\"" + packed +
                             "\" id=\"IMAGE_PACKED\"/>\n</Resources>\n<Resources id=\"B1\">\n<Image path=\"" +
                             (dir / "images" / "late").string() + "\" id=\"IMAGE_LATE\"/>\n</Resources>\n"
                             "</ResourceManifest>\n");
    write(dir / "atlases" / "AtlasA.xml", "<AtlasSet><Atlas width=\"4\" height=\"4\"><Image path=\"" + packed +
                                              "\" X=\"0\" Y=\"0\" W=\"3\" H=\"2\"/></Atlas></AtlasSet>\n");

    Screens s;
    s.env.app->startupGroups = {"S1"};
    s.env.app->startupAtlases = {"AtlasA"};
    s.env.app->backgroundGroups = {"B1"};
    s.env.app->BeginStartupPrefetch({(dir / "m.xml").string()}, (dir / "atlases").string(),
                                    (dir / "atlases" / "textures").string());
    // The loose picture, its alpha file and the page; not the background group's.
    for (int i = 0; i < 5000 && s.env.app->GetStartupPrefetchDecodedCount() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(s.env.app->GetStartupPrefetchDecodedCount(), 3);
    fs::remove(dir / "images" / "loose.png");
    fs::remove(dir / "atlases" / "textures" / "AtlasA1.png");

    // The start-up step, as the application makes it: the loads take the pixels.
    PixelBuffer pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(LoadImageFile(loose, pixels, w, h, false));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(pixels[4], 0xFF102034u);
    EXPECT_TRUE(LoadImageFile(page, pixels, w, h, false));
    s.env.app->LoadStartupGroups();
    EXPECT_EQ(s.env.app->GetStartupPrefetchDecodedCount(), -1);
    EXPECT_FALSE(s.env.app->HasFirstScreenPrefetch());  // the application listed none
    EXPECT_FALSE(LoadImageFile(loose, pixels, w, h, false));
    WaitForLoader();
}

// The first screen's pictures named by path (the intro's slides) are listed on
// the prefetch's thread, beside the manifests read there, and decoded into a
// batch of their own, which outlives the start-up step: the first screen's
// loads take them (shown by removing the file once decoded). It is freed once
// every picture was taken, or, when one never is, once a screen is up.
TEST(ScreenGroups, FirstScreenPicturesAreDecodedAheadAndHeldUntilTheScreenIsUp) {
    namespace fs = std::filesystem;
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::absolute(fs::path(KELM_TEST_WORK_DIR) / (std::string("Shell.") + info->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "images");
    KelmTools::Picture picture(2, 2);
    for (int i = 0; i < 4; ++i) picture.At(i % 2, i / 2) = 0xFF405060u + static_cast<uint32_t>(i);
    const KelmTools::Bytes png = KelmTools::EncodePng(picture, KelmTools::PngKind::kRgba8, false);
    ASSERT_TRUE(KelmTools::WriteFileBytes((dir / "images" / "grouped.png").string(), png));
    const std::string grouped = (dir / "images" / "grouped").string();
    const std::string slide = (dir / "images" / "slide").string();
    const std::string manifest = "<?xml version=\"1.0\"?>\n<ResourceManifest>\n<Resources id=\"S1\">\n<Image path=\"" +
                                 grouped + "\" id=\"IMAGE_GROUPED\"/>\n</Resources>\n</ResourceManifest>\n";
    ASSERT_TRUE(KelmTools::WriteFileBytes((dir / "m.xml").string(), KelmTools::Bytes(manifest.begin(), manifest.end())));

    for (const bool taken : {true, false}) {
        ASSERT_TRUE(KelmTools::WriteFileBytes(slide + ".png", png));
        Screens s;
        s.env.app->startupGroups = {"S1"};
        const std::thread::id mainThread = std::this_thread::get_id();
        bool listedElsewhere = false, sawManifest = false;
        s.env.app->firstScreenLister = [&](ResourceManager& lister, std::vector<std::string>& files) {
            listedElsewhere = std::this_thread::get_id() != mainThread;
            sawManifest = lister.IsImageDefined("IMAGE_GROUPED");
            files = {slide, slide + "_"};
        };
        s.env.app->BeginStartupPrefetch({(dir / "m.xml").string()}, "", "");
        // The grouped picture and its alpha file, the slide and its alpha file.
        for (int i = 0; i < 5000 && s.env.app->GetStartupPrefetchDecodedCount() < 4; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(s.env.app->GetStartupPrefetchDecodedCount(), 4);
        EXPECT_TRUE(listedElsewhere);
        EXPECT_TRUE(sawManifest);
        s.env.app->LoadStartupGroups();
        ASSERT_TRUE(s.env.app->HasFirstScreenPrefetch());
        fs::remove(slide + ".png");

        PixelBuffer pixels;
        int w = 0, h = 0;
        if (taken) {
            // The first screen's loads, a frame later.
            s.env.app->EndFirstScreenPrefetchWhenDone();
            EXPECT_TRUE(LoadImageWithAlpha(slide, slide + "_", pixels, w, h, false));
            EXPECT_EQ(w, 2);
            EXPECT_EQ(pixels[3], 0xFF405063u);
            s.env.app->EndFirstScreenPrefetchWhenDone();
            EXPECT_FALSE(s.env.app->HasFirstScreenPrefetch());
        } else {
            s.env.app->EndFirstScreenPrefetchWhenDone();
            EXPECT_TRUE(s.env.app->HasFirstScreenPrefetch());
            s.Run("push A update");
            s.env.app->EndFirstScreenPrefetchWhenDone();
            EXPECT_FALSE(s.env.app->HasFirstScreenPrefetch());
        }
        // Ended: the files are read as they are now.
        EXPECT_FALSE(LoadImageFile(slide, pixels, w, h, false));
    }
}

// No batch when the list cannot be made (a manifest missing: the real load
// reports it) or there is nothing to read ahead; the start-up step is as before.
TEST(ScreenGroups, NoStartupPrefetchWithoutAList) {
    Screens s;
    s.env.app->startupGroups = {"S1"};
    s.env.app->BeginStartupPrefetch({"no-such-manifest.xml"}, "", "");
    EXPECT_EQ(s.env.app->GetStartupPrefetchDecodedCount(), 0);
    s.env.app->LoadStartupGroups();
    EXPECT_EQ(s.env.app->GetStartupPrefetchDecodedCount(), -1);
    EXPECT_EQ(s.env.resources->calls, Log{"load S1"});

    Screens none;
    none.env.app->BeginStartupPrefetch({}, "", "");
    EXPECT_EQ(none.env.app->GetStartupPrefetchDecodedCount(), -1);

    // Nor for a renderer that keeps no pixels; its start-up step loads as before.
    Screens sizesOnly;
    sizesOnly.env.app->startupGroups = {"S1"};
    sizesOnly.env.app->SetPicturePrefetch(false);
    sizesOnly.env.app->BeginStartupPrefetch({"no-such-manifest.xml"}, "", "");
    EXPECT_EQ(sizesOnly.env.app->GetStartupPrefetchDecodedCount(), -1);
    sizesOnly.env.app->LoadStartupGroups();
    EXPECT_EQ(sizesOnly.env.resources->calls, Log{"load S1"});
    WaitForLoader();
}

}  // namespace
}  // namespace Kelm
