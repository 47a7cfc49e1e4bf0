#pragma once
// The program's parts, reached from every layer through the free getters below.
// The application shell's System fills them (engine/shell/System.h); without one
// every getter gives an empty pointer. The parts' types are only named here: code
// that uses a part includes its header, from its own layer or one below it.
#include <boost/shared_ptr.hpp>

namespace Kelm {

class KelmAppBase;
class OSServices;
class InputManager;
class ICursorManager;
class IMainLoop;
class MusicInterface;
class SoundManager;
class IZoomManager;
class Renderer;
class ResourceManager;
class ProfileManager;

class ServiceRegistry {
public:
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    // The installed parts, or null.
    static ServiceRegistry* Current();

    boost::shared_ptr<KelmAppBase> mApplication;
    boost::shared_ptr<OSServices> mOSServices;
    boost::shared_ptr<InputManager> mInputManager;
    boost::shared_ptr<ICursorManager> mCursorManager;
    boost::shared_ptr<IMainLoop> mMainLoop;
    boost::shared_ptr<MusicInterface> mMusicInterface;
    boost::shared_ptr<SoundManager> mSoundManager;
    boost::shared_ptr<IZoomManager> mZoomManager;
    boost::shared_ptr<Renderer> mRenderer;
    boost::shared_ptr<ResourceManager> mResourceManager;
    boost::shared_ptr<ProfileManager> mProfileManager;

protected:
    ServiceRegistry() = default;
    // Uninstalls itself when it is the installed one.
    ~ServiceRegistry();
    static void Install(ServiceRegistry* services);
};

// Each returns a new reference to the installed part, empty when nothing is
// installed or the part is missing. Any thread; they only copy references.
boost::shared_ptr<KelmAppBase> GetApp();
boost::shared_ptr<OSServices> GetOSServices();
boost::shared_ptr<InputManager> GetInputManager();
boost::shared_ptr<ICursorManager> GetCursorManager();
boost::shared_ptr<IMainLoop> GetMainLoop();
boost::shared_ptr<MusicInterface> GetMusicInterface();
boost::shared_ptr<SoundManager> GetSoundManager();
boost::shared_ptr<IZoomManager> GetZoomManager();
boost::shared_ptr<Renderer> GetRenderer();
boost::shared_ptr<ResourceManager> GetResourceManager();
boost::shared_ptr<ProfileManager> GetProfileManager();

}  // namespace Kelm
