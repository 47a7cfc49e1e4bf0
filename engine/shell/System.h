#pragma once
// The one object that owns the running program's parts. Everything reaches the
// platform parts, the resource and profile managers and the application through
// the free getters below; they may be called from any thread and only copy
// references.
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

class System {
public:
    System() = default;
    virtual ~System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // The program-wide platform object; null until one is installed.
    static System* Instance();
    // Installs the program-wide platform object (start-up, or a test's own).
    static void SetInstance(System* system);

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
};

// Each returns a new reference to the platform object's part, empty when there is
// no platform object or no such part.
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
