#pragma once
// The cutscene screen as the screen manager and the game screens see it: before
// a level that has a cutscene, the manager shows row 12 and hands it the file;
// a level's end hands it the post-level file the same way. The screen shows the
// pending screen (-3) when it ends. The screen itself (TMenuCutscene) lives in
// game/menus; until a row makes one, the game screen follows at once.
#include <string>

#include "game/framework/MenuBase.h"

class TMenuCutsceneBase : public TMenuBase {
public:
    // The kind chooses the resource groups and the ending.
    enum Kind { kPlain = 0, kPreLevel = 1, kPostLevel = 2 };

    // Given right after the screen was made, before its layout loads.
    virtual void SetCutscene(const std::string& path, int kind) = 0;
};
