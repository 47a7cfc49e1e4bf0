/*
 * Turns each request into a change of the stack: the code is resolved, entries that must go are
 * cut off, and the table row's factory makes the screen that comes next. ShowScreen cuts first and
 * then pushes, while OpenScreenOnTop pushes over what is there; both end in CreateScreen.
 * RemoveFrom and CloseScreen shorten the stack before they call the owner, because that call may
 * lead back into the manager. The owner is held weakly, so Init has to store it before it shows
 * the first screen.
 */
#include "game/framework/MenuManager.h"

#include <cstdio>

#include "game/framework/MenuBase.h"
#include "game/framework/MenuCutscene.h"
#include "game/framework/MenuOwner.h"
#include "game/framework/ScreenTable.h"

boost::shared_ptr<TMenuManager> TMenuManager::Create(int firstScreen, const boost::shared_ptr<IMenuOwner>& owner) {
    boost::shared_ptr<TMenuManager> manager(new TMenuManager);
    // The manager goes in as its own argument because mSelf needs a counted pointer, which a
    // constructor cannot have yet. The first screen's factory runs inside this call, before the
    // caller holds the manager.
    manager->Init(manager, owner, firstScreen);
    return manager;
}

TMenuManager::~TMenuManager() = default;

void TMenuManager::Init(const boost::shared_ptr<TMenuManager>& self, const boost::shared_ptr<IMenuOwner>& owner,
                        int firstScreen) {
    mSelf = self;
    mApplication = owner;
    mInitialised = true;
    mEscapeEnabled = true;
    ShowScreen(firstScreen, Callback());
}

// Table rows are tried before the four command words. On false the code is left unset, so callers
// must test the result first.
bool TMenuManager::ResolveId(const std::string& id, int& code, bool& isRow) {
    isRow = false;
    if (const ScreenDescriptor* row = FindScreenDescriptorById(id)) {
        code = row->index;
        isRow = true;
    } else if (id == "ID_BACK") {
        code = EMenuId::ID_BACK;
    } else if (id == "ID_NONE") {
        code = EMenuId::ID_NONE;
    } else if (id == "ID_NEXT") {
        code = EMenuId::ID_NEXT;
    } else if (id == "ID_CLOSE") {
        code = EMenuId::ID_CLOSE;
    } else {
        return false;
    }
    return true;
}

void TMenuManager::ShowScreen(const std::string& id, const Callback& callback) {
    int code;
    bool isRow;
    // A command word loses the callback: "ID_NEXT" may well make a screen, but the caller is not
    // told of it.
    if (ResolveId(id, code, isRow)) ShowScreen(code, isRow ? callback : Callback());
}

void TMenuManager::OpenScreenOnTop(const std::string& id, const std::string& layout, const Callback& callback) {
    int code;
    bool isRow;
    if (ResolveId(id, code, isRow)) OpenScreenOnTop(code, layout, isRow ? callback : Callback());
}

void TMenuManager::ShowScreen(int code, const Callback& callback) { ShowScreenStep(code, callback, true); }

void TMenuManager::ShowScreenStep(int code, const Callback& callback, bool allowCutscene) {
    const boost::shared_ptr<IMenuOwner> owner = mApplication.lock();
    // Resolved before the other codes are tested, since the pending screen may itself be a command
    // such as -4.
    if (code == EMenuId::ID_NEXT) code = owner ? owner->GetNextScreen() : EMenuId::ID_NONE;
    if (code == EMenuId::ID_CLOSE) {
        if (owner) owner->RequestClose();
        return;
    }
    // All overlays close before the stack changes; "back" closes one of them.
    while (!mStack.empty() && mStack.back().overlay) {
        CloseTopOverlay();
        if (code == EMenuId::ID_BACK) return;
    }

    // The place of the first entry to go; the stack's size means that none goes.
    size_t removal = mStack.size();
    bool found = false;
    if (code == EMenuId::ID_BACK) {
        if (mStack.empty()) return;
        removal = mStack.size() - 1;
    } else {
        for (size_t i = 0; i < mStack.size(); ++i) {
            if (mStack[i].index != code) continue;
            found = !IsTransientScreen(code);
            // A screen found at place 1 gives 2 and stays; a transient one gives 1, so it goes and
            // is made anew.
            removal = found ? i + 1 : i;
            break;
        }
    }
    while (removal > 0 && IsTransientScreen(mStack[removal - 1].index)) --removal;
    // The sweep above also takes transient screens just under the cut. With main, cutscene and
    // hotel open, "back" starts at 2, the cutscene lowers it to 1, and main remains.
    RemoveFrom(removal);
    if (found) return;  // the screen found stays, as it was

    const ScreenDescriptor* row = FindScreenDescriptor(code);
    if (allowCutscene && owner && row != nullptr && row->playsLevelCutscene && IsGameScreen(code) &&
        !owner->IsRetry()) {
        const std::string path = owner->GetLevelCutscenePath();
        if (!path.empty()) {
            // The cutscene screen opens -3 at its end, so the game screen has to be pending by
            // then.
            owner->SetNextScreen(static_cast<EMenuId::TYPE>(code));
            // False keeps the inner call from asking for a cutscene again.
            ShowScreenStep(EMenuId::ID_CUTSCENE, Callback(), false);
            const boost::shared_ptr<TMenuCutsceneBase> cutscene =
                !mStack.empty() && mStack.back().index == EMenuId::ID_CUTSCENE
                    ? boost::dynamic_pointer_cast<TMenuCutsceneBase>(mStack.back().screen)
                    : boost::shared_ptr<TMenuCutsceneBase>();
            if (cutscene) {
                cutscene->SetCutscene(path, TMenuCutsceneBase::kPreLevel);
                return;  // the cutscene screen shows the game screen (-3) when it ends
            }
            // No cutscene screen yet: the game screen follows at once, and the
            // transient stand-in goes with the usual sweep.
            ShowScreenStep(code, callback, false);
            return;
        }
    }
    // ID_NONE and ID_BACK end here: the stack has been trimmed and nothing is pushed.
    if (code < 0 || row == nullptr) return;
    CreateScreen(code, row->layout, false, callback);
}

void TMenuManager::OpenScreenOnTop(int code, const std::string& layout, const Callback& callback) {
    const boost::shared_ptr<IMenuOwner> owner = mApplication.lock();
    if (code == EMenuId::ID_NEXT) code = owner ? owner->GetNextScreen() : EMenuId::ID_NONE;
    if (code == EMenuId::ID_CLOSE) {
        if (owner) owner->RequestClose();
        return;
    }
    if (code == EMenuId::ID_BACK) {
        CloseTopOverlay();
        return;
    }
    // Asking twice for the same dialog opens it once. Only the top is compared, so the same index
    // lower down does not prevent a second copy.
    if (!mStack.empty() && mStack.back().index == code) return;
    const ScreenDescriptor* row = FindScreenDescriptor(code);
    if (code < 0 || row == nullptr) return;
    CreateScreen(code, layout.empty() ? std::string(row->layout) : layout, true, callback);
}

void TMenuManager::CloseTopOverlay() {
    if (mStack.empty()) return;
    if (!mStack.back().overlay) {
        // A plain screen on top takes the full "back" path, which sweeps transient screens below
        // it too.
        ShowScreen(EMenuId::ID_BACK, Callback());
        return;
    }
    RemoveFrom(mStack.size() - 1);
}

void TMenuManager::CloseScreen(const boost::shared_ptr<TMenuBase>& screen) {
    if (!screen) return;
    for (size_t i = 0; i < mStack.size(); ++i) {
        if (mStack[i].screen != screen) continue;
        // The copy keeps the screen alive past the erase, as the owner is given a bare pointer.
        const Entry entry = mStack[i];
        mStack.erase(mStack.begin() + static_cast<std::ptrdiff_t>(i));
        if (const boost::shared_ptr<IMenuOwner> owner = mApplication.lock()) owner->RemoveScreen(entry.screen.get());
        return;
    }
}

void TMenuManager::RemoveFrom(size_t from) {
    if (from >= mStack.size()) return;
    // Taken off the stack first: the application's removal may come back here.
    std::vector<Entry> removed(mStack.begin() + static_cast<std::ptrdiff_t>(from), mStack.end());
    mStack.erase(mStack.begin() + static_cast<std::ptrdiff_t>(from), mStack.end());
    const boost::shared_ptr<IMenuOwner> owner = mApplication.lock();
    for (const Entry& entry : removed)
        if (owner) owner->RemoveScreen(entry.screen.get());
}

bool TMenuManager::CreateScreen(int code, const std::string& layout, bool overlay, const Callback& callback) {
    const ScreenDescriptor* row = FindScreenDescriptor(code);
    const boost::shared_ptr<IMenuOwner> owner = mApplication.lock();
    boost::shared_ptr<TMenuBase> screen;
    if (row != nullptr && row->factory) screen = row->factory(owner, layout);
    if (!screen) {
        // An empty screen in the stack and the widget tree would be dereferenced
        // by every later step.
        std::fprintf(stderr, "TMenuManager: screen %d (%s) could not be created\n", code,
                     row != nullptr ? row->id : "?");
        return false;
    }
    if (owner) owner->AddScreen(screen, 0);
    mStack.push_back(Entry(static_cast<EMenuId::TYPE>(code), overlay, screen));
    // Called last, so the callback finds the screen on top of the stack and may open another over
    // it.
    if (callback) callback(screen);
    return true;
}

boost::shared_ptr<TMenuBase> TMenuManager::GetTopScreen() const {
    return mStack.empty() ? boost::shared_ptr<TMenuBase>() : mStack.back().screen;
}

int TMenuManager::FindFirstEnabledScreen() const {
    // The lowest enabled entry wins: a disabled hotel screen under an enabled in-game menu gives
    // the menu's index, 4.
    for (const Entry& entry : mStack)
        if (!entry.screen->IsDisabled()) return entry.index;
    return EMenuId::ID_NONE;
}

void TMenuManager::Update(float /*step*/) {
    const boost::shared_ptr<IMenuOwner> owner = mApplication.lock();
    if (!owner) return;
    bool visible = true, hideBelow = false;
    // From the top down, an overlay lets the entry below show. With main, hotel and an in-game
    // overlay, the overlay and the hotel are visible and main is hidden.
    for (size_t i = mStack.size(); i-- > 0;) {
        const Entry& entry = mStack[i];
        owner->SetScreenVisible(entry.screen.get(), visible && !hideBelow);
        // The first entry under a plain screen is hidden and the walk stops; entries further down
        // keep the visibility they had.
        if (!visible) break;
        const ScreenDescriptor* row = FindScreenDescriptor(entry.index);
        if (row != nullptr && row->hidesBelow) hideBelow = true;
        visible = entry.overlay;
    }
}
