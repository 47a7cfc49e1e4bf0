/*
 * Small helpers that walk from a screen to the objects behind it and test each link on the way, so
 * that a screen without an owner, a manager or a layout scene gives an empty result instead of a
 * null dereference. The screen manager is reached through the menu owner, profiles and the game
 * mode through the owner application. The text lookup at the end needs no screen.
 */
#include "game/menus/MenuUtils.h"

#include "engine/core/TextUtils.h"
#include "engine/io/TextTable.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "game/framework/MenuManager.h"
#include "game/framework/MenuOwner.h"
#include "game/model/Application.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"

boost::shared_ptr<TMenuManager> MenuManagerOf(const TMenuBase& screen) {
    const boost::shared_ptr<IMenuOwner> owner = screen.GetApplication();
    return owner ? owner->GetMenuManager() : boost::shared_ptr<TMenuManager>();
}

boost::shared_ptr<TProfileManager> ProfilesOf(const TMenuBase& screen) {
    const boost::shared_ptr<TApplication> app = screen.GetOwnerApplication();
    return app ? app->GetProfileManager() : boost::shared_ptr<TProfileManager>();
}

boost::shared_ptr<TGameProfile> GameProfileOf(const TMenuBase& screen) {
    const boost::shared_ptr<TApplication> app = screen.GetOwnerApplication();
    return app ? app->GetCurrentGameProfile() : boost::shared_ptr<TGameProfile>();
}

int GameModeOf(const TMenuBase& screen) {
    const boost::shared_ptr<TApplication> app = screen.GetOwnerApplication();
    // TApplication::Init refuses to start in mode -1, so this value cannot be confused with a
    // title's.
    return app ? app->mGameMode : -1;
}

std::wstring CurrentProfileName(const TMenuBase& screen) {
    const boost::shared_ptr<TProfileManager> profiles = ProfilesOf(screen);
    const boost::shared_ptr<TProfile> current = profiles ? profiles->GetCurrentProfile() : nullptr;
    return current ? current->GetName() : std::wstring();
}

// The screen serves only to find the manager and is not passed on, so call this while that screen
// is the topmost one.
void CloseDialog(const TMenuBase& screen) {
    if (const boost::shared_ptr<TMenuManager> manager = MenuManagerOf(screen))
        manager->OpenScreenOnTop(EMenuId::ID_BACK);
}

bool IsActiveEscape(const TMenuBase& screen, int key) {
    const boost::shared_ptr<TMenuManager> manager = MenuManagerOf(screen);
    return key == 27 && manager && manager->IsInitialised();
}

bool IsActiveLeavingEscape(const TMenuBase& screen, int key) {
    const boost::shared_ptr<TMenuManager> manager = MenuManagerOf(screen);
    // IsActiveEscape comes first because it holds only with a manager, which makes the dereference
    // after it valid.
    return IsActiveEscape(screen, key) && manager->IsEscapeEnabled();
}

boost::shared_ptr<Kelm::Clip> LayoutObject(const TMenuBase& screen, const std::string& path) {
    const boost::shared_ptr<Kelm::Scene>& scene = screen.GetLayoutScene();
    const boost::shared_ptr<Kelm::Clip> root = scene ? scene->GetRoot() : nullptr;
    return root ? root->FindChild(path) : boost::shared_ptr<Kelm::Clip>();
}

std::wstring MenuText(const std::string& id) {
    std::wstring text;
    if (!Kelm::LookupText(id, text)) text = Kelm::WidenString(id);
    return text;
}
