#include "engine/shell/System.h"

#include <atomic>

namespace Kelm {

namespace {
std::atomic<System*> gSystem{nullptr};
}  // namespace

System* System::Instance() { return gSystem.load(); }

void System::SetInstance(System* system) { gSystem.store(system); }

#define KELM_SYSTEM_GETTER(Name, Type, field)        \
    boost::shared_ptr<Type> Name() {                 \
        System* s = gSystem.load();                  \
        return s ? s->field : boost::shared_ptr<Type>(); \
    }

KELM_SYSTEM_GETTER(GetApp, KelmAppBase, mApplication)
KELM_SYSTEM_GETTER(GetOSServices, OSServices, mOSServices)
KELM_SYSTEM_GETTER(GetInputManager, InputManager, mInputManager)
KELM_SYSTEM_GETTER(GetCursorManager, ICursorManager, mCursorManager)
KELM_SYSTEM_GETTER(GetMainLoop, IMainLoop, mMainLoop)
KELM_SYSTEM_GETTER(GetMusicInterface, MusicInterface, mMusicInterface)
KELM_SYSTEM_GETTER(GetSoundManager, SoundManager, mSoundManager)
KELM_SYSTEM_GETTER(GetZoomManager, IZoomManager, mZoomManager)
KELM_SYSTEM_GETTER(GetRenderer, Renderer, mRenderer)
KELM_SYSTEM_GETTER(GetResourceManager, ResourceManager, mResourceManager)
KELM_SYSTEM_GETTER(GetProfileManager, ProfileManager, mProfileManager)

#undef KELM_SYSTEM_GETTER

}  // namespace Kelm
