/*
 * Holds one process-wide pointer to the installed registry, which the free getters go through to
 * hand out its parts. Install swaps the pointer without deleting the previous registry, and a
 * registry's destructor clears it. The macro writes out one getter per part.
 */
#include "engine/core/Services.h"

#include <atomic>

namespace Kelm {

namespace {

std::atomic<ServiceRegistry*> gServices{nullptr};

}  // namespace

ServiceRegistry* ServiceRegistry::Current() { return gServices.load(); }

void ServiceRegistry::Install(ServiceRegistry* services) { gServices.store(services); }

ServiceRegistry::~ServiceRegistry() {
    // The exchange needs a variable holding the expected value. Null is stored only if this
    // registry is still the installed one, so destroying a replaced one leaves its successor in
    // place.
    ServiceRegistry* self = this;
    gServices.compare_exchange_strong(self, nullptr);
}

#define KELM_SERVICE_GETTER(Name, Type, field)                  \
    boost::shared_ptr<Type> Name() {                            \
        ServiceRegistry* s = gServices.load();                         \
        return s ? s->field : boost::shared_ptr<Type>();        \
    }

KELM_SERVICE_GETTER(GetApp, KelmAppBase, mApplication)
KELM_SERVICE_GETTER(GetOSServices, OSServices, mOSServices)
KELM_SERVICE_GETTER(GetInputManager, InputManager, mInputManager)
KELM_SERVICE_GETTER(GetCursorManager, ICursorManager, mCursorManager)
KELM_SERVICE_GETTER(GetMainLoop, IMainLoop, mMainLoop)
KELM_SERVICE_GETTER(GetMusicInterface, MusicInterface, mMusicInterface)
KELM_SERVICE_GETTER(GetSoundManager, SoundManager, mSoundManager)
KELM_SERVICE_GETTER(GetZoomManager, IZoomManager, mZoomManager)
KELM_SERVICE_GETTER(GetRenderer, Renderer, mRenderer)
KELM_SERVICE_GETTER(GetResourceManager, ResourceManager, mResourceManager)
KELM_SERVICE_GETTER(GetProfileManager, ProfileManager, mProfileManager)

#undef KELM_SERVICE_GETTER

}  // namespace Kelm
