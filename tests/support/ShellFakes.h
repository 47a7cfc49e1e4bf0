/*
 * Builds a widget tree under a screen manager and turns what happens there into strings, lists and
 * counters that a test can compare. ShellEnvironment creates the parts, installs them in the
 * scoped system and registers the app, whose WidgetManager is the one tests reach through wm().
 * LogWidget and FakeApp can write to one log, so the order of events across widgets and app shows,
 * while resource requests and zoom layouts gather in lists of their own. Canned answers are public
 * fields, to be set before the step that reads them.
 */
#pragma once
// Fakes for the widget-tree and screen-manager tests: a widget that writes every
// event it receives into a shared log, an application built on the screen manager,
// a zoom manager, and a resource manager that records what it is asked.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/graphics/Graphics.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/widgets/IZoomManager.h"
#include "engine/widgets/InputManager.h"
#include "engine/shell/ScreenManager.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "tests/support/RecordingRenderer.h"

namespace Kelm {
namespace test {

using Log = std::vector<std::string>;

// Most handlers only log and skip the base class. Those that do call it fix the order of the
// entries: a press, key press or update logs at its own point relative to whatever the base call
// sets off.
class LogWidget : public Widget {
public:
    LogWidget(Log* log, const std::string& name, float x = 0, float y = 0, int w = 0, int h = 0)
        : mLog(log), mName(name) {
        Resize(x, y, w, h);
    }

    // An entry is the widget's name, a dot and the event: a widget "a" moved over at 3,4 logs
    // "a.move 3,4". With a null log nothing is written, but the hooks and base calls still run.
    void Put(const std::string& event) {
        if (mLog != nullptr) mLog->push_back(mName + "." + event);
    }

    void MouseEnter() override { Put("enter"); }
    void MouseLeave() override { Put("leave"); }
    void MouseMove(int x, int y) override { Put(Fmt("move %d,%d", x, y)); }
    void MouseDrag(int x, int y) override { Put(Fmt("drag %d,%d", x, y)); }
    // Logged before the base call, so entries caused by the base handling follow the "down" line.
    void OnMouseDown(int x, int y, int button, int clicks) override {
        Put(Fmt("down %d,%d b%d c%d", x, y, button, clicks));
        Widget::OnMouseDown(x, y, button, clicks);
    }
    void OnMouseUp(int x, int y, int button, int clicks) override { Put(Fmt("up %d,%d b%d c%d", x, y, button, clicks)); }
    void MouseWheel(float amount) override { Put(Fmt("wheel %g", amount)); }
    // The base class goes first here, unlike in KeyDown, so entries it causes come before "focus".
    void GotFocus() override {
        Widget::GotFocus();
        Put("focus");
    }
    void LostFocus() override {
        Widget::LostFocus();
        Put("lostfocus");
    }
    void KeyDown(int key) override {
        Put(Fmt("keydown %d", key));
        Widget::KeyDown(key);
    }
    void KeyUp(int key) override { Put(Fmt("keyup %d", key)); }
    // The character is logged as its number, so L'A' gives "char 65" and the log stays in narrow
    // strings.
    void KeyChar(wchar_t c) override { Put(Fmt("char %d", static_cast<int>(c))); }
    void RightButtonPressed() override { Put("rightpressed"); }
    void OrderChanged() override { Put("order"); }
    void OnScreenCovered(const boost::shared_ptr<Widget>&) override { Put("covered"); }
    void OnScreenActivated() override { Put("activated"); }
    void UpdateStep() override {
        Widget::UpdateStep();
        Put("step");
    }
    void Update(float) override {
        Put("update");
        if (onUpdate) onUpdate();
    }
    // Logs the translation in force at the call, which shows where the tree placed the widget:
    // 10.5 and 20 give "draw 10.5,20". The hook runs after the entry and can draw or change state
    // in mid-frame.
    void Draw(Graphics* g) override {
        Put(Fmt("draw %g,%g", g->GetTranslationX(), g->GetTranslationY()));
        if (onDraw) onDraw();
    }
    void DrawOverlay(Graphics* g, int priority) override {
        Put(Fmt("overlay %d at %g,%g", priority, g->GetTranslationX(), g->GetTranslationY()));
    }
    // Appends instead of assigning, so names already gathered from other widgets stay in the
    // lists.
    void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlases) override {
        groups.insert(groups.end(), resourceGroups.begin(), resourceGroups.end());
        atlases.insert(atlases.end(), atlasSets.begin(), atlasSets.end());
    }
    void GetTransientResourceGroups(std::vector<std::string>& groups, std::vector<std::string>&) override {
        groups.insert(groups.end(), transientGroups.begin(), transientGroups.end());
    }

    // Optional hooks; an empty one is skipped.
    std::function<void()> onUpdate;
    std::function<void()> onDraw;
    std::vector<std::string> resourceGroups;
    std::vector<std::string> atlasSets;
    std::vector<std::string> transientGroups;

private:
    // Not owned: the log must outlive the widget, which may still receive events while the tree is
    // torn down.
    Log* mLog;
    std::string mName;
};

class FakeZoom : public IZoomManager {
public:
    ZoomLayout GetLogicalRect() override {
        ZoomLayout l;
        // Both rectangles are equal, so nothing is zoomed, and their size matches the one FakeApp
        // reports.
        l.mZoomed = l.mWhole = TRect<double>(0, 0, 1024, 768);
        return l;
    }
    // Only records the layout; GetLogicalRect goes on returning the fixed one.
    void SetLayout(const ZoomLayout& layout) override {
        installed.push_back(layout);
    }
    void Recompute() override { ++recomputes; }
    // Screen points are the logical point moved by an offset.
    KelmVector2 LogicalToScreen(float x, float y) const override { return KelmVector2(x + offsetX, y + offsetY); }
    void GetLogicalSize(int& width, int& height) const override {
        width = 1024;
        height = 768;
    }

    std::vector<ZoomLayout> installed;
    int recomputes = 0;
    // Used by LogicalToScreen alone: with offsetX at 5, the point 10,20 becomes 15,20.
    float offsetX = 0, offsetY = 0;
};

class RecordingResourceManager : public ResourceManager {
public:
    void DeleteResources(const std::string& group) override { calls.push_back("delete " + group); }
    // On the loader thread this waits while the test holds the batch.
    bool LoadGroupNow(const std::string& group) override {
        // Recorded before the wait, so the entry is already made while the batch is held.
        calls.push_back("load " + group);
        while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    bool LoadAtlasSet(const std::string& name) override {
        calls.push_back("atlas " + name);
        return true;
    }
    int CountGroupResources(const std::string&) override { return 3; }
    // Gives the same font for every id, null until a test sets defaultFont. Lookups have their own
    // list and don't disturb the order in calls.
    Font* FindFont(const std::string& id) override {
        fontLookups.push_back(id);
        return defaultFont;
    }

    Font* defaultFont = nullptr;
    std::vector<std::string> fontLookups;

    std::vector<std::string> calls;
    // Atomic because one thread polls it while another clears it. A load doesn't return until it
    // is false, so clear it before waiting for the loader to finish.
    std::atomic<bool> hold{false};
};

// An application made of the screen manager and trivial answers for the rest.
class FakeApp : public ScreenManager {
public:
    // The manager gets the app's pointer while the fields declared after it are not yet
    // constructed; Resize waits for the body, when all of them exist.
    FakeApp() : manager(new WidgetManager(this)) {
        manager->Resize(TRect<int>(0, 0, 1024, 768), TRect<int>(0, 0, 1024, 768));
    }
    ~FakeApp() override {
        // Called here because the overrides and fields still exist; in the base destructor,
        // virtual calls would no longer reach FakeApp.
        Shutdown();
        // Left to member destruction, the manager would go last, after the lists and the loading
        // screen.
        manager.reset();
    }

    bool ParseCommandLine(int, const char* const*) override { return true; }
    void InitDataAndText() override {}
    void Startup() override {}
    float UpdateFrame() override { return 0.0f; }
    void DrawFrame() override {}
    void Quit() override {
        ++quits;
        if (log != nullptr) log->push_back("app.quit");
    }
    void RequestClose() override {}
    void SetQuitFlag() override {}
    bool IsQuitRequested() override { return quits > 0; }
    bool WantsFullScreen() override { return false; }
    bool IsUpdateEnabled() override { return true; }
    void SetHasFocus(bool) override {}
    void SetMinimized(bool) override {}
    bool IsActive() override { return true; }
    bool AllowsScreenSaver() override { return false; }
    bool IsSingleInstance() override { return true; }
    std::wstring GetTitle() override { return L"test"; }
    // Widens the id byte by byte, so the text of "OK" is L"OK" and a test can tell which id was
    // asked for.
    std::wstring GetText(const std::string& id) override { return std::wstring(id.begin(), id.end()); }
    int GetWidth() override { return 1024; }
    int GetHeight() override { return 768; }
    void OnTimer() override {}
    void NotifyScreenModeChanged(bool) override {}
    void SetFullScreenToggleEnabled(bool) override {}
    void SetWindowedAllowed(bool) override {}
    void SetFullScreenRequested(bool) override {}
    bool AllowsActivation() override { return true; }
    bool IsLoading() override { return false; }
    std::string GetCompanyName() override { return "Company"; }
    std::string GetProductName() override { return "Product"; }
    std::string GetShortName() override { return ""; }
    bool UsesBackRenderTarget() override { return false; }
    bool PrefersFullScreen() override { return false; }
    int GetIconId() override { return 101; }
    // Null, as ShellEnvironment installs its own FakeZoom.
    boost::shared_ptr<IZoomManager> CreateZoomManager() override { return boost::shared_ptr<IZoomManager>(); }

    boost::shared_ptr<WidgetManager> GetWidgetManager() override { return manager; }
    void OnResourcesLoaded() override {
        ++resourcesLoaded;
        if (log != nullptr) log->push_back("app.loaded");
    }
    // Notes the flag of each request and hands out the same widget every time, null unless a test
    // set one.
    boost::shared_ptr<Widget> CreateLoadingScreen(bool firstLoad) override {
        loadingScreenFirstLoad.push_back(firstLoad);
        return loadingScreen;
    }
    bool ManagesLoadingScreen() override { return managesLoadingScreen; }
    // Replaces the caller's lists, where LogWidget adds to them.
    void GetStartupGroups(std::vector<std::string>& groups, std::vector<std::string>& atlases) override {
        groups = startupGroups;
        atlases = startupAtlases;
    }
    void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlases) override {
        groups = backgroundGroups;
        atlases = backgroundAtlases;
    }
    void ApplyWidgetView(Widget* widget) override { viewsApplied.push_back(widget); }
    FirstScreenPictureLister GetFirstScreenPictureLister() override { return firstScreenLister; }

    boost::shared_ptr<WidgetManager> manager;
    FirstScreenPictureLister firstScreenLister;
    Log* log = nullptr;
    int quits = 0;
    int resourcesLoaded = 0;
    boost::shared_ptr<Widget> loadingScreen;
    std::vector<bool> loadingScreenFirstLoad;
    bool managesLoadingScreen = true;
    std::vector<std::string> startupGroups, startupAtlases, backgroundGroups, backgroundAtlases;
    std::vector<Widget*> viewsApplied;
};

// The platform parts the widget tree reaches, installed for one test.
struct ShellEnvironment {
    // The app is built in the initializer list, before the body installs the other parts, so its
    // construction can't count on finding them in the system. Cursors and input are the engine's
    // own classes.
    ShellEnvironment()
        : renderer(new RecordingRenderer),
          zoom(new FakeZoom),
          cursors(new ICursorManager),
          input(new InputManager),
          resources(new RecordingResourceManager),
          app(new FakeApp) {
        scoped.system.mRenderer = renderer;
        scoped.system.mZoomManager = zoom;
        scoped.system.mCursorManager = cursors;
        scoped.system.mInputManager = input;
        scoped.system.mResourceManager = resources;
        SetScreenManager(app);
    }
    // The app is let go in the body, while scoped and the other parts are still alive for its
    // Shutdown. A test that keeps its own copy of app delays that past this point.
    ~ShellEnvironment() {
        app.reset();
        SetScreenManager(boost::shared_ptr<ScreenManager>());
    }

    WidgetManager& wm() { return *app->manager; }

    // Declared first and so destroyed last, after the pointers to the parts installed in it.
    ScopedSystem scoped;
    boost::shared_ptr<RecordingRenderer> renderer;
    boost::shared_ptr<FakeZoom> zoom;
    boost::shared_ptr<ICursorManager> cursors;
    boost::shared_ptr<InputManager> input;
    boost::shared_ptr<RecordingResourceManager> resources;
    boost::shared_ptr<FakeApp> app;
};

}  // namespace test
}  // namespace Kelm
