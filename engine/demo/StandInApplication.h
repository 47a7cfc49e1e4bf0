#pragma once
// The engine's showcase application (build/bin/kelmdemo): the title "Morvane
// Tovin" by "Velkor Strand", its data folder, text tables and resource
// manifests, the caption from "COMMON_TITLE", the groups loaded at start-up, the
// game's cursor, the demo music, the title screen (engine/demo/StandInScreen.h) and
// the loading screen shown while a screen's groups load in the background
// (engine/demo/StandInLoadingScreen.h).
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/adventure/LocationNotebook.h"
#include "engine/shell/KelmAppBase.h"

namespace Kelm {
class cResInstance;
}

class StandInApplication : public Kelm::KelmAppBase {
public:
    StandInApplication();

    std::string GetShortName() override { return "Morvane"; }
    std::string GetFolderPrefix() override { return GetShortName(); }
    std::string GetDataFolderName() override { return "data"; }
    int GetIconId() override { return 102; }
    bool AllowsScreenSaver() override { return true; }
    // The window's close button quits.
    void OnCloseRequested() override { Quit(); }

    // "Text.xml" (required) and "TextPlatformSpecific.xml", each from beside the
    // executable when it is there, else from "properties/localized/"; "Url.xml"
    // from beside the executable when it is there.
    bool LoadTextTables() override;
    // The three manifests, in this order; a broken one ends the run.
    void LoadManifests() override;
    // "Init" (font, cursor, loading screen, sounds) and "TitleScreen" with the
    // atlas set "Title". Nothing loads in the background at start-up: the game
    // screen asks for its own group.
    void GetStartupGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) override;
    // The title screen; over it the screen that "screen=NAME" names, when one
    // was added under that name (StandInScreenList.h).
    void ShowFirstScreen() override;
    void HandleNameValuePair(const std::string& name, const std::string& value) override;
    // The base start-up, then the game's cursor and the demo music.
    void Startup() override;
    void Shutdown() override;
    // Selects the player whose file the settings remember ("CurrentProfilePath"),
    // as the game's profile list does at start-up; false when there is none.
    bool SelectRememberedPlayer();
    void SetCaption(std::wstring& title) override;
    std::string GetAtlasTextureFolder() override { return "properties/atlases/textures"; }
    std::string GetAtlasFolder() override { return "properties/atlases"; }
    // The demo's locations ("Courtyard", the adventure demo), for the selected player.
    Kelm::LocationNotebook* GetNotebook() override { return &mNotebook; }

    // ---- Loading ----

    boost::shared_ptr<Kelm::Widget> CreateLoadingScreen(bool firstLoad) override;
    // The application puts its loading screen on the stack itself, and the
    // screen leaves once it has shown the whole bar.
    bool ManagesLoadingScreen() override { return false; }
    bool ShowLoadingScreen(int loadingTotal) override;
    // Tells the loading screen that the batch is done.
    void OnResourcesLoaded() override;

private:
    // The cursor image of IMAGE_CURSOR for the arrow; none clears it.
    void UseGameCursor(bool on);

    // "Init" stays loaded for the whole run: the start-up groups are let go
    // after the first background batch, and its font, cursor and sounds are
    // used to the end.
    boost::shared_ptr<Kelm::cResInstance> mInitGroup;
    Kelm::LocationNotebook mNotebook;
    std::string mFirstScreen;
};

// The showcase's application factory.
void CreateDemoApplication(boost::shared_ptr<Kelm::KelmAppBase>& out);
