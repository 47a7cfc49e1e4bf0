#pragma once
// The application the game runs until its own one exists: the title "Morvane
// Tovin" by "Velkor Strand", its data folder and text tables, the caption from
// "COMMON_TITLE", and the stand-in screen (game/app/StandInScreen.h).
#include <boost/shared_ptr.hpp>

#include "engine/shell/KelmAppBase.h"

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
    // The demo data has no resource manifests yet.
    void LoadManifests() override {}
    void ShowFirstScreen() override;
    // The base start-up, then the demo music.
    void Startup() override;
    void SetCaption(std::wstring& title) override { title = GetText("COMMON_TITLE"); }
    std::string GetAtlasTextureFolder() override { return "properties/atlases/textures"; }
    std::string GetAtlasFolder() override { return "properties/atlases"; }
};

// The game's application factory.
void CreateApplication(boost::shared_ptr<Kelm::KelmAppBase>& out);
