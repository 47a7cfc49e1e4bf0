#pragma once
// The stack of open screens. ShowScreen makes a screen of the screen table the
// current one (closing the overlays and what lies above it), OpenScreenOnTop
// opens one as an overlay; both take a table index, a command code (-1 none,
// -2 back, -3 the application's pending screen, -4 close) or the id string a
// layout writes. Update decides once a frame which screens are visible. The
// screens are handed to the application's widget tree, which takes them in and
// out at the start of its next update.
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "game/framework/MenuIds.h"

class IMenuOwner;
class TMenuBase;

class TMenuManager {
public:
    typedef boost::function<void(const boost::shared_ptr<TMenuBase>&)> Callback;

    struct Entry {
        Entry(EMenuId::TYPE i, bool o, const boost::shared_ptr<TMenuBase>& s) : index(i), overlay(o), screen(s) {}
        EMenuId::TYPE index;
        bool overlay;  // opened with OpenScreenOnTop
        boost::shared_ptr<TMenuBase> screen;
    };

    static boost::shared_ptr<TMenuManager> Create(int firstScreen, const boost::shared_ptr<IMenuOwner>& owner);
    virtual ~TMenuManager();

    // The visibility rule, walking the stack from the top.
    virtual void Update(float step);
    virtual void Init(const boost::shared_ptr<TMenuManager>& self, const boost::shared_ptr<IMenuOwner>& owner,
                      int firstScreen);

    // The callback gets a screen made by this call, right after it was pushed.
    void ShowScreen(int code, const Callback& callback = Callback());
    void ShowScreen(const std::string& id, const Callback& callback = Callback());
    // An empty layout path means the row's layout.
    void OpenScreenOnTop(int code, const std::string& layout = std::string(), const Callback& callback = Callback());
    void OpenScreenOnTop(const std::string& id, const std::string& layout, const Callback& callback = Callback());
    // Closes this screen wherever it stands; nothing when it is not open. The
    // application closes its loading screen so, whatever went above it.
    void CloseScreen(const boost::shared_ptr<TMenuBase>& screen);

    boost::shared_ptr<TMenuBase> GetTopScreen() const;
    // The table index of the lowest screen whose widget is enabled; -1 when none.
    int FindFirstEnabledScreen() const;
    const std::vector<Entry>& GetStack() const { return mStack; }
    // While set, screens react to Escape and Enter; game screens open the
    // in-game menu on Escape.
    bool IsInitialised() const { return mInitialised; }
    void SetInitialised(bool on) { mInitialised = on; }
    // While set (from Init on), Escape on the main menu asks to close and
    // Escape on the exit dialog goes back. One title switches it off.
    bool IsEscapeEnabled() const { return mEscapeEnabled; }
    void SetEscapeEnabled(bool on) { mEscapeEnabled = on; }

private:
    void ShowScreenStep(int code, const Callback& callback, bool allowCutscene);
    // Closes the top overlay; "back" when the top is not one.
    void CloseTopOverlay();
    // Hands the entries from `from` up to the top to the application and drops them.
    void RemoveFrom(size_t from);
    // Makes the row's screen and pushes it; false when no screen was made.
    bool CreateScreen(int code, const std::string& layout, bool overlay, const Callback& callback);
    // -1 when the id names no row and none of the four words.
    static bool ResolveId(const std::string& id, int& code, bool& isRow);

    boost::weak_ptr<TMenuManager> mSelf;
    boost::weak_ptr<IMenuOwner> mApplication;
    std::vector<Entry> mStack;  // bottom first
    bool mInitialised = false;
    bool mEscapeEnabled = false;
};
