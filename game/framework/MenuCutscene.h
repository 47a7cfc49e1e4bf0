#pragma once
// The cutscene screen as the screen manager sees it: before a level that has a
// cutscene, the manager shows this screen and hands it the file; the screen
// shows the pending screen (-3) when it ends. The screen itself comes later;
// until a row makes one, the game screen follows at once.
#include <string>

#include "game/framework/MenuBase.h"

class TMenuCutscene : public TMenuBase {
public:
    enum Kind { kPreLevel = 0, kPostLevel = 1 };

    virtual void SetCutscene(const std::string& path, int kind) = 0;
};
