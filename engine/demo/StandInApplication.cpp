/*
 * Fits the demo into the engine's application base by supplying its text tables, manifests,
 * startup groups and screens. Startup lets the base start first, then takes hold of the init
 * group, sets the cursor and music and selects the remembered player; Shutdown saves the profile
 * while the services are still up and gives back the cursor image before the group. Screens go on
 * the base's stack: StandInScreen at the bottom, with a screen chosen by name or the loading
 * screen above it.
 */
#include "engine/demo/StandInApplication.h"

#include <cstdio>

#include "engine/io/PakInterface.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/ProfileManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/shell/System.h"
#include "engine/demo/StandInAdventureScreen.h"
#include "engine/demo/StandInLoadingScreen.h"
#include "engine/demo/StandInMusic.h"
#include "engine/demo/StandInResources.h"
#include "engine/demo/StandInScreen.h"
#include "engine/demo/StandInScreenList.h"

using namespace Kelm;

namespace {

// The copy beside the executable wins over the one in the data.
std::string LocalOrData(const std::string& name) {
    const std::string local = "./" + name;
    // "Text.xml" becomes "./Text.xml" when that exists, otherwise "properties/localized/Text.xml".
    return PakFileExists(local.c_str()) ? local : "properties/localized/" + name;
}

}  // namespace

StandInApplication::StandInApplication() {
    mCompanyName = "Velkor Strand";
    mProductName = "Morvane Tovin";
    mNotebook.AddLocation(StandInAdventureScreen::kLocation);
}

bool StandInApplication::LoadTextTables() {
    // Only this table decides the result; the platform-specific one and the optional Url.xml can
    // fail to load without making it false.
    const bool loaded = LoadProperties(LocalOrData("Text.xml"), true);
    LoadProperties(LocalOrData("TextPlatformSpecific.xml"), false);
    if (PakFileExists("./Url.xml")) LoadProperties("./Url.xml", false);
    return loaded;
}

void StandInApplication::LoadManifests() {
    LoadManifestOrExit("properties/ResourceManifest.xml");
    LoadManifestOrExit("properties/ResourceManifest_fonts.xml");
    LoadManifestOrExit("properties/ResourceManifest_platform_images.xml");
}

void StandInApplication::GetStartupGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) {
    groups.push_back(kGroupInit);
    groups.push_back(kGroupTitleScreen);
    atlasSets.push_back(kAtlasSetTitle);
}

void StandInApplication::SetCaption(std::wstring& title) { title = GetText(kTextCaption); }

void StandInApplication::Startup() {
    KelmAppBase::Startup();
    // Held until the end of Shutdown, because the cursor set below uses an image of this group.
    if (const boost::shared_ptr<ResourceManager> rm = Kelm::GetResourceManager())
        mInitGroup = rm->GetResourceGroup(kGroupInit);
    UseGameCursor(true);
    StartStandInMusic();
    // After the settings: the player's own volumes and cursor choice win.
    SelectRememberedPlayer();
}

bool StandInApplication::SelectRememberedPlayer() {
    const boost::shared_ptr<ProfileManager> profiles = Kelm::GetProfileManager();
    std::wstring name;
    // Each step needs the one before: name is filled in before LoadAndSelectProfile gets it.
    return profiles && profiles->LoadCurrentProfilePath(name) && LoadAndSelectProfile(name);
}

void StandInApplication::Shutdown() {
    // Remembers the player and keeps the volumes and cursor choice of this run.
    SaveCurrentProfile();
    // The cursor manager keeps the image's pointer; the image goes with "Init".
    UseGameCursor(false);
    KelmAppBase::Shutdown();
    mInitGroup.reset();
}

void StandInApplication::UseGameCursor(bool on) {
    const boost::shared_ptr<ICursorManager> cursors = GetCursorManager();
    const boost::shared_ptr<ResourceManager> rm = Kelm::GetResourceManager();
    if (!cursors) return;
    // Switching off, or having no resource manager, gives null, which takes the arrow's image
    // away.
    Image* image = on && rm ? rm->GetImagePtr(kImageCursor) : nullptr;
    cursors->SetCursorImage(ICursorManager::kArrowCursor, image, nullptr);
    // Shows the new image at once when the arrow is up.
    cursors->SetCursor(cursors->GetCursor());
}

void StandInApplication::ShowFirstScreen() {
    // Goes first so that a screen chosen by name lies on top and uncovers this one when popped.
    PushScreen(boost::shared_ptr<Widget>(new StandInScreen), false);
    const StandInExtraScreen* extra = FindStandInScreen(mFirstScreen);
    // An empty name means that none was asked for, so only an unknown one is reported.
    if (extra == nullptr) {
        if (!mFirstScreen.empty()) std::fprintf(stderr, "kelmdemo: no screen named \"%s\"\n", mFirstScreen.c_str());
        return;
    }
    if (!extra->create) return;
    if (const boost::shared_ptr<Widget> screen = extra->create()) PushScreen(screen, false);
}

void StandInApplication::HandleNameValuePair(const std::string& name, const std::string& value) {
    // Takes effect in ShowFirstScreen; a later pair replaces an earlier one.
    if (name == "screen") mFirstScreen = value;
}

// ---- Loading ----

boost::shared_ptr<Widget> StandInApplication::CreateLoadingScreen(bool /*firstLoad*/) {
    return boost::shared_ptr<Widget>(new StandInLoadingScreen);
}

bool StandInApplication::ShowLoadingScreen(int loadingTotal) {
    // Read before the base call, which can change it; a second request while the screen is up must
    // not push it again.
    const bool alreadyShown = IsLoadingScreenShown();
    if (!KelmAppBase::ShowLoadingScreen(loadingTotal)) return false;
    // Over the screen that asked for the groups; that screen is activated once
    // the loading screen has left.
    if (!alreadyShown) PushScreen(GetLoadingScreen(), false);
    return true;
}

void StandInApplication::OnResourcesLoaded() {
    if (StandInLoadingScreen* loading = dynamic_cast<StandInLoadingScreen*>(GetLoadingScreen().get()))
        loading->SetLoadingDone();
}

void CreateDemoApplication(boost::shared_ptr<KelmAppBase>& out) { out.reset(new StandInApplication); }
