// The screen stack: what each call leaves on the stack, which screens it made
// and handed back to the widget tree (in order), whether the callback ran, and
// what the visibility rule shows afterwards.
#include "game/framework/MenuManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/game/framework/MenuTestSupport.h"

namespace {

using menutest::FakeCutscene;
using menutest::FakeOwner;
using menutest::IndexedScreen;
using menutest::ScopedIndexedFactories;

// A manager call with its callback left open: a row's setup replays it with an empty callback, and
// the call under test gets one that records.
typedef std::function<void(TMenuManager&, const TMenuManager::Callback&)> Call;

// A manager on an empty stack, with its recording owner and the indexed factories. The two readers
// turn the stack into short strings, so a table row can state a whole result: screen 0 under
// dialog 2 reads "0 2o", and "01" means the lower one is hidden and the upper one shown.
struct Rig {
    explicit Rig(bool cutsceneScreen = false) : factories(cutsceneScreen) {
        owner.reset(new FakeOwner);
        // Index -1 asks for no first screen, so the stack starts empty. The owner learns of the
        // manager only on the next line; until then its GetMenuManager() returns null.
        manager = TMenuManager::Create(-1, owner);
        owner->manager = manager;
    }
    // The owner holds a shared pointer to the manager that was made with it. Letting go here keeps
    // that link from forming a cycle that outlives the test.
    ~Rig() { owner->manager.reset(); }

    // Bottom first; "o" marks an overlay.
    std::string Stack() const {
        std::string out;
        for (const TMenuManager::Entry& e : manager->GetStack())
            out += (out.empty() ? "" : " ") + FakeOwner::Name(e.screen.get()) + (e.overlay ? "o" : "");
        return out;
    }
    // 1 shown, 0 hidden, ? never told.
    std::string Visibility() const {
        std::string out;
        for (const TMenuManager::Entry& e : manager->GetStack()) {
            // The map keeps the last value told for each screen, so an answer from an earlier
            // Update still counts. The question mark stands only for a screen that was never told
            // anything.
            const auto found = owner->visible.find(e.screen.get());
            out += found == owner->visible.end() ? '?' : found->second ? '1' : '0';
        }
        return out;
    }

    // Declared first, so the factories are replaced before the constructor body creates the
    // manager, and are put back only after the manager and owner members are gone.
    ScopedIndexedFactories factories;
    boost::shared_ptr<FakeOwner> owner;
    boost::shared_ptr<TMenuManager> manager;
};

// The code is captured by value because the returned call is kept in a table and runs after this
// function has returned.
Call Show(int code) {
    return [code](TMenuManager& m, const TMenuManager::Callback& c) { m.ShowScreen(code, c); };
}
Call ShowId(const std::string& id) {
    return [id](TMenuManager& m, const TMenuManager::Callback& c) { m.ShowScreen(id, c); };
}
// Goes through OpenScreenOnTop, whose new screens the rows expect as overlays ("2o"), where Show's
// are expected as plain screens ("8").
Call Top(int code) {
    return [code](TMenuManager& m, const TMenuManager::Callback& c) { m.OpenScreenOnTop(code, std::string(), c); };
}
Call TopId(const std::string& id) {
    return [id](TMenuManager& m, const TMenuManager::Callback& c) { m.OpenScreenOnTop(id, std::string(), c); };
}

// Each row gets a fresh rig, plays its setup, clears the log, makes one call and updates once.
// Rows worth comparing: Show(0) with 0 already at the bottom keeps it and logs only the removals
// "-8 -16", while Show(19) with the transient 19 on the stack removes it and makes another, "-2
// -19 +19".
TEST(MenuManagerTest, StackCases) {
    struct Row {
        const char* name;
        std::vector<Call> setup;
        Call call;
        const char* stack;
        // The owner's other records land here too: the ID_CLOSE row expects "close" and an
        // unchanged stack.
        const char* log;  // made (+) and handed back (-), in order
        // Not the same as a "+" in the log: the ID_NEXT row makes screen 8 and still expects no
        // callback.
        bool callback;
        const char* visible;  // after Update, bottom first
        // Handed to the owner before the setup. Only the ID_NEXT row sets it; the others keep -1,
        // no pending screen.
        int nextScreen = -1;
    } rows[] = {
        {"dialog over main", {Show(0)}, Top(2), "0 2o", "+2", true, "11"},
        {"show closes the dialog first", {Show(0), Top(2)}, Show(8), "0 8", "-2 +8", true, "01"},
        {"back leaves the transient game", {Show(0), Show(8), Show(16)}, Show(-2), "0 8", "-16", false, "01"},
        {"existing main kept, not made again", {Show(0), Show(8), Show(16)}, Show(0), "0", "-8 -16", false, "1"},
        {"summary replaces the transient game", {Show(0), Show(16)}, Show(7), "0 7", "-16 +7", true, "01"},
        {"hidesBelow overlay", {Show(0)}, Top(18), "0 18o", "+18", true, "01"},
        {"overlays down to the first screen", {Show(0), Show(8), Top(2)}, Top(13), "0 8 2o 13o", "+13", true,
         "0111"},
        {"hidesBelow between overlays", {Show(0), Top(1)}, Top(2), "0 1o 2o", "+2", true, "011"},
        {"same screen on top: nothing", {Show(0), Show(8)}, Top(8), "0 8", "", false, "01"},
        {"deeper screen: second instance", {Show(0), Show(8)}, Top(0), "0 8 0o", "+0", true, "011"},
        {"none closes overlays and transients", {Show(0), Show(19), Top(2)}, Show(-1), "0", "-2 -19", false, "1"},
        {"back on one screen empties", {Show(0)}, Show(-2), "", "-0", false, ""},
        {"back on empty stack", {}, Show(-2), "", "", false, ""},
        {"back closes one overlay only", {Show(0), Top(2), Top(13)}, Show(-2), "0 2o", "-13", false, "11"},
        {"back on top closes the overlay", {Show(0), Show(19), Top(2)}, Top(-2), "0 19", "-2", false, "01"},
        {"back on top of a screen is back", {Show(0), Show(8)}, Top(-2), "0", "-8", false, "1"},
        {"transient found is made anew", {Show(0), Show(19), Top(2)}, Show(19), "0 19", "-2 -19 +19", true, "01"},
        {"report dialog", {Show(0)}, Top(22), "0 22o", "+22", true, "11"},
        {"index without a row", {Show(0)}, Top(6), "0", "", false, "1"},
        {"id of a row", {Show(0)}, TopId("ID_SETTINGS_DIALOG"), "0 2o", "+2", true, "11"},
        {"ID_NEXT goes to the pending screen", {Show(0)}, ShowId("ID_NEXT"), "0 8", "+8", false, "01", 8},
        {"ID_BACK", {Show(0), Show(8)}, ShowId("ID_BACK"), "0", "-8", false, "1"},
        {"ID_NONE", {Show(0), Top(2)}, ShowId("ID_NONE"), "0", "-2", false, "1"},
        {"ID_CLOSE", {Show(0)}, TopId("ID_CLOSE"), "0", "close", false, "1"},
        {"unknown id", {Show(0)}, ShowId("ID_MAI"), "0", "", false, "1"},
        {"id with a blank", {Show(0)}, TopId("ID_MAIN "), "0", "", false, "1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rig rig;
        rig.owner->nextScreen = static_cast<EMenuId::TYPE>(r.nextScreen);
        for (const Call& step : r.setup) {
            step(*rig.manager, TMenuManager::Callback());
            // Updating after each setup step means the call under test starts from a stack whose
            // visibility has already been told.
            rig.manager->Update(0.0f);
        }
        // Drops what the setup made and removed, so the expected log holds the tested call alone.
        rig.owner->log.clear();
        std::vector<boost::shared_ptr<TMenuBase>> called;
        r.call(*rig.manager, [&](const boost::shared_ptr<TMenuBase>& s) {
            // Called right after the push, before any layout.
            EXPECT_EQ(s, rig.manager->GetTopScreen());
            EXPECT_FALSE(s->IsLayoutLoaded());
            called.push_back(s);
        });
        rig.manager->Update(0.0f);
        EXPECT_EQ(rig.Stack(), r.stack);
        EXPECT_EQ(rig.owner->Log(), r.log);
        // Comparing the count also catches a callback that runs twice.
        EXPECT_EQ(called.size(), r.callback ? 1u : 0u);
        EXPECT_EQ(rig.Visibility(), r.visible);
    }
}

// Asking for game screen 16 may open the cutscene screen 12 first. The first row takes that
// detour: 12 goes on the stack, 16 waits as the owner's next screen and the callback stays silent.
// With the retry flag set or an empty path, 16 opens directly and the next screen stays -1.
TEST(MenuManagerTest, PreLevelCutsceneStep) {
    struct Row {
        const char* name;
        bool cutsceneScreen;  // row 12 makes a cutscene screen
        const char* path;
        bool retry;
        const char* stack;
        const char* log;
        int next;  // the pending screen afterwards
        bool callback;
    } rows[] = {
        {"cutscene screen first", true, "properties\\cutscene\\Cutscene_00_00.xml", false, "0 12", "+12", 16, false},
        {"retry: the game at once", true, "properties\\cutscene\\Cutscene_00_00.xml", true, "0 16", "+16", -1, true},
        {"no file: the game at once", true, "", false, "0 16", "+16", -1, true},
        // Until the cutscene screen exists its row makes a plain screen, which
        // goes again at once.
        {"no cutscene class yet", false, "properties\\cutscene\\Cutscene_00_00.xml", false, "0 16", "+12 -12 +16",
         16, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rig rig(r.cutsceneScreen);
        rig.owner->cutscenePath = r.path;
        rig.owner->retry = r.retry;
        rig.manager->ShowScreen(0);
        // The main screen's "+0" belongs to the setup, so it is dropped before the call under
        // test.
        rig.owner->log.clear();
        int calls = 0;
        rig.manager->ShowScreen(16, [&](const boost::shared_ptr<TMenuBase>&) { ++calls; });
        EXPECT_EQ(rig.Stack(), r.stack);
        EXPECT_EQ(rig.owner->Log(), r.log);
        EXPECT_EQ(rig.owner->nextScreen, r.next);
        EXPECT_EQ(calls, r.callback ? 1 : 0);
        // True for the first row only. The last row also ends with 16 pending, but its screen 12
        // is a plain one that has already gone again.
        if (r.cutsceneScreen && r.next == 16) {
            // The assertion after the cast stops the test before a null pointer is read, should
            // another kind of screen be on top.
            auto* cutscene = dynamic_cast<FakeCutscene*>(rig.manager->GetTopScreen().get());
            ASSERT_NE(cutscene, nullptr);
            EXPECT_EQ(cutscene->cutscenePath, r.path);
            EXPECT_EQ(cutscene->cutsceneKind, TMenuCutsceneBase::kPreLevel);
            // The cutscene screen sets the retry flag when it loads; when it ends the
            // pending game screen follows.
            rig.owner->retry = true;
            rig.owner->log.clear();
            // ID_NEXT leads to the pending 16. With the retry flag now set, the unchanged cutscene
            // path must not open screen 12 a second time.
            rig.manager->ShowScreen(EMenuId::ID_NEXT);
            EXPECT_EQ(rig.Stack(), "0 16");
            EXPECT_EQ(rig.owner->Log(), "-12 +16");
        }
    }
}

// A factory that returns null must leave the stack, the owner's log and the callback untouched,
// and the manager must name the screen on stderr. Both ways of opening are tried: dialog 2 on top
// and screen 8 as a plain screen.
TEST(MenuManagerTest, FailingFactoryPushesNothingAndCallsNoCallback) {
    Rig rig;
    rig.manager->ShowScreen(0);
    // No clean-up is needed for these replacements: the rig saved the table's factories when it
    // was built and restores them when it ends.
    SetScreenFactory(2, [](const boost::shared_ptr<IMenuOwner>&, const std::string&) {
        return boost::shared_ptr<TMenuBase>();
    });
    SetScreenFactory(8, [](const boost::shared_ptr<IMenuOwner>&, const std::string&) {
        return boost::shared_ptr<TMenuBase>();
    });
    rig.owner->log.clear();
    int calls = 0;
    const TMenuManager::Callback count = [&](const boost::shared_ptr<TMenuBase>&) { ++calls; };
    // Capture starts just before the two failing calls and ends right after them, so the text
    // searched below comes from these calls.
    testing::internal::CaptureStderr();
    rig.manager->OpenScreenOnTop(2, std::string(), count);
    rig.manager->ShowScreen(8, count);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rig.Stack(), "0");
    EXPECT_EQ(rig.owner->Log(), "");
    EXPECT_EQ(calls, 0);
    // The message must give both the index and the id; the captured text is printed if either is
    // not found.
    EXPECT_NE(err.find("TMenuManager: screen 2 (ID_SETTINGS_DIALOG)"), std::string::npos) << err;
    EXPECT_NE(err.find("screen 8 (ID_SELECT_LEVEL)"), std::string::npos) << err;
    // The manager must still work after the failures: the next update tells screen 0 that it is
    // shown.
    rig.manager->Update(0.0f);
    EXPECT_EQ(rig.Visibility(), "1");
}

// CloseScreen takes the screen itself, not a position, so it can remove one that lies under
// another. The stack goes from "18o 17o" to "17o".
TEST(MenuManagerTest, StartUpClosesTheLoadingScreenItOpenedWhateverWentAboveIt) {
    Rig rig;
    EXPECT_TRUE(rig.manager->IsInitialised());
    EXPECT_TRUE(rig.manager->IsEscapeEnabled());
    EXPECT_EQ(rig.Stack(), "");
    EXPECT_FALSE(rig.manager->GetTopScreen());
    // The first batch's loading screen, then the first screen over it, then the
    // batch ends.
    rig.manager->OpenScreenOnTop(EMenuId::ID_LOADING);
    // Kept now, because once the intro is opened GetTopScreen() no longer returns the loading
    // screen.
    const boost::shared_ptr<TMenuBase> loading = rig.manager->GetTopScreen();
    rig.manager->OpenScreenOnTop(EMenuId::ID_INTRO);
    rig.manager->Update(0.0f);
    // Both are shown: the loading screen's row hides what lies below it, but here it is at the
    // bottom, and the intro's row has no such flag.
    EXPECT_EQ(rig.Visibility(), "11");
    rig.manager->CloseScreen(loading);
    rig.manager->CloseScreen(loading);  // once only
    rig.manager->Update(0.0f);
    EXPECT_EQ(rig.Stack(), "17o");
    // One "-18" for two CloseScreen calls: closing a screen that has already left the stack does
    // nothing.
    EXPECT_EQ(rig.owner->Log(), "+18 +17 -18");
    EXPECT_EQ(rig.Visibility(), "1");
    rig.manager->SetInitialised(false);
    EXPECT_FALSE(rig.manager->IsInitialised());
}

// Built without the rig because the rig always starts on an empty stack, and here Create itself
// must open the first screen.
TEST(MenuManagerTest, CreateShowsTheFirstScreenAndFindsTheFirstEnabledOne) {
    ScopedIndexedFactories factories;
    boost::shared_ptr<FakeOwner> owner(new FakeOwner);
    const boost::shared_ptr<TMenuManager> manager = TMenuManager::Create(EMenuId::ID_MAIN, owner);
    EXPECT_EQ(owner->Log(), "+0");
    EXPECT_EQ(manager->FindFirstEnabledScreen(), 0);
    manager->ShowScreen(8);
    // With 0 and 8 on the stack, the search answers 0 first, then 8 once 0 is disabled, so it runs
    // from the bottom up. With both disabled it answers -1.
    manager->GetStack()[0].screen->SetDisabled(true);
    EXPECT_EQ(manager->FindFirstEnabledScreen(), 8);
    manager->GetStack()[1].screen->SetDisabled(true);
    EXPECT_EQ(manager->FindFirstEnabledScreen(), -1);
}

}  // namespace
