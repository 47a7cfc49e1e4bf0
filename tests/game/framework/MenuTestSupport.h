/*
 * Lets the screen manager run without real menus or a widget tree. ScopedIndexedFactories swaps
 * the screen table's factories, so the manager makes screens that know their index; FakeOwner
 * receives them and writes one log entry per event, which tests compare as a single string. The
 * factories live in a table shared by the whole program, so the scoped object has to outlive the
 * manager's work and be destroyed before another test relies on the real ones.
 */
#pragma once
// The menu framework's tests: an owner that records what the screen manager hands
// it (screens made and removed, visibility, close requests, sounds), and
// screens that carry their table index so the records can name them.
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/core/TextUtils.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuCutscene.h"
#include "game/framework/MenuManager.h"
#include "game/framework/MenuOwner.h"
#include "game/framework/ScreenTable.h"

namespace menutest {

class IndexedScreen : public TMenuBase {
public:
    // Stays -1 until the factory sets it, which happens before Init and so before the manager sees
    // the screen.
    int index = -1;
};

class FakeCutscene : public TMenuCutsceneBase {
public:
    // Stores what the manager passes and plays nothing, so a test can check the path and the kind.
    void SetCutscene(const std::string& path, int kind) override {
        cutscenePath = path;
        cutsceneKind = kind;
    }
    int index = EMenuId::ID_CUTSCENE;
    std::string cutscenePath;
    int cutsceneKind = -1;
};

class FakeOwner : public IMenuOwner {
public:
    EMenuId::TYPE GetNextScreen() override { return nextScreen; }
    void SetNextScreen(EMenuId::TYPE screen) override { nextScreen = screen; }
    bool IsRetry() override { return retry; }
    std::string GetLevelCutscenePath() override { return cutscenePath; }
    void RequestClose() override { log.push_back("close"); }
    void AddScreen(const boost::shared_ptr<Kelm::Widget>& screen, int layer) override {
        // A layer other than 0 adds "!", as in "+2!", so an unexpected layer makes a log
        // comparison fail.
        log.push_back("+" + Name(screen.get()) + (layer != 0 ? "!" : ""));
        held.push_back(screen);
    }
    // The screen stays in `held`, so its address is not reused by a later screen and remains a
    // valid key in `visible`.
    void RemoveScreen(Kelm::Widget* screen) override { log.push_back("-" + Name(screen)); }
    void SetScreenVisible(Kelm::Widget* screen, bool on) override { visible[screen] = on; }
    boost::shared_ptr<TMenuManager> GetMenuManager() override { return manager; }
    void PlaySound(const std::string& id) override { log.push_back("sound " + id); }

    // The two fake classes are unrelated, so at most one cast succeeds; other widgets, and null,
    // read "plain".
    static std::string Name(Kelm::Widget* screen) {
        if (auto* s = dynamic_cast<IndexedScreen*>(screen)) return std::to_string(s->index);
        if (auto* s = dynamic_cast<FakeCutscene*>(screen)) return std::to_string(s->index);
        return "plain";
    }
    std::string Log() const {
        std::string out;
        for (const std::string& entry : log) out += (out.empty() ? "" : " ") + entry;
        return out;
    }

    EMenuId::TYPE nextScreen = EMenuId::ID_NONE;
    bool retry = false;
    std::string cutscenePath;
    std::vector<std::string> log;
    std::map<Kelm::Widget*, bool> visible;
    // The widget tree holds the screens too.
    std::vector<boost::shared_ptr<Kelm::Widget>> held;
    // A strong pointer, null until a test sets it; the test that sets it must also reset it.
    boost::shared_ptr<TMenuManager> manager;
};

// Every row makes an IndexedScreen for the test's duration (row 12 a
// FakeCutscene when asked); the table's own factories come back at the end.
class ScopedIndexedFactories {
public:
    explicit ScopedIndexedFactories(bool cutsceneScreen = false) {
        int count = 0;
        const ScreenDescriptor* rows = GetScreenTable(count);
        for (int i = 0; i < count; ++i) {
            const int index = rows[i].index;
            // Saved before the replacement below, under the row's index rather than its position,
            // since SetScreenFactory takes the index.
            mSaved[index] = rows[i].factory;
            if (index == EMenuId::ID_CUTSCENE && cutsceneScreen)
                SetScreenFactory(index, &MakeCutscene);
            else
                SetScreenFactory(index, [index](const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout) {
                    boost::shared_ptr<IndexedScreen> screen(new IndexedScreen);
                    screen->index = index;
                    // Init is given the screen's own shared pointer, which a constructor could not
                    // supply.
                    screen->Init(screen, owner, layout);
                    return boost::shared_ptr<TMenuBase>(screen);
                });
        }
    }
    ~ScopedIndexedFactories() {
        for (const auto& saved : mSaved) SetScreenFactory(saved.first, saved.second);
    }

private:
    static boost::shared_ptr<TMenuBase> MakeCutscene(const boost::shared_ptr<IMenuOwner>& owner,
                                                     const std::string& layout) {
        boost::shared_ptr<FakeCutscene> screen(new FakeCutscene);
        screen->Init(screen, owner, layout);
        return screen;
    }
    // The table's own factories by screen index, as they were when this object was made.
    std::map<int, ScreenFactory> mSaved;
};

}  // namespace menutest
