#pragma once
// The SDL window a renderer draws into.
#include "engine/graphics/OsData.h"

struct SDL_Window;

namespace Kelm {

class SdlOsData : public OsData {
public:
    explicit SdlOsData(SDL_Window* window) : mWindow(window) {}
    SDL_Window* GetWindow() const { return mWindow; }

private:
    SDL_Window* mWindow;
};

}  // namespace Kelm
