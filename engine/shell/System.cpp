#include "engine/shell/System.h"

#include <mutex>

#include "engine/adventure/AdventureObjectKinds.h"
#include "engine/animation/AnimationObjectKinds.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/io/Files.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/ProfileManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/shell/IMainLoop.h"
#include "engine/widgets/IZoomManager.h"
#include "engine/widgets/InputManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/core/OSServices.h"
#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundManager.h"

namespace Kelm {

namespace {

std::mutex gFactoryLock;

ApplicationFactory& Factory() {
    static ApplicationFactory factory;
    return factory;
}

}  // namespace

// Only Systems are installed, so the installed parts are a System.
System* System::Instance() { return static_cast<System*>(ServiceRegistry::Current()); }

void System::SetInstance(System* system) { Install(system); }

void System::SetApplicationFactory(const ApplicationFactory& factory) {
    std::lock_guard<std::mutex> lock(gFactoryLock);
    Factory() = factory;
}

System::~System() {
    // ServiceRegistry uninstalls it afterwards.
    if (mMainLoop) System::Shutdown();
}

int System::Run(int count, const char* const* arguments, int profileNumber) {
    mArguments = arguments;
    mArgumentCount = count;
    mShutDown = false;
    mShutdownSaves = SuddenEndSaves();
    InitPlatform();
    mResourceManager.reset(new ResourceManager);
    mResourceManager->SetParticleLoader(CreateParticleLoader());
    RegisterAnimationObjectKinds();
    RegisterAdventureObjectKinds();
    // Relative data paths resolve from the executable's folder for the whole run.
    ChangeDirectory(GetExecutableFolder());

    ApplicationFactory factory;
    {
        std::lock_guard<std::mutex> lock(gFactoryLock);
        factory = Factory();
    }
    if (factory) factory(mApplication);
    if (!mApplication) return -1;

    try {
        // Failures are reported there; later saves then fail on their own terms.
        MakeUserDataFolder(mApplication->GetCompanyName(), mApplication->GetProductName());
        mZoomManager = mApplication->CreateZoomManager();
        mProfileManager.reset(new ProfileManager(profileNumber));
        mProfileManager->SetMaxNameLength(mApplication->GetMaxPlayerNameLength());
        mProfileManager->LoadGlobalConfiguration();
        if (mOSServices) mOSServices->Start();
        if (mCursorManager) mCursorManager->CreateCursors();
        if (mZoomManager) mZoomManager->Reset();

        if (mApplication->ParseCommandLine(count, arguments) && mMainLoop) {
            mMainLoop->Init();
            mMainLoop->Run();
        }
    } catch (const ExitRequest& request) {
        Shutdown();
        return request.exitCode;
    }
    Shutdown();
    return 0;
}

SuddenEndSaves System::SaveOnSuddenEnd() {
    SuddenEndSaves saves;
    if (!mApplication) {
        // Let go by the shutdown after its saves (the display can go in the
        // shutdown's last steps or after it, while the process ends).
        if (mShuttingDown || mShutDown) saves = mShutdownSaves;
        return saves;
    }
    // A shutdown stored them before it touched the display.
    if (mMainLoop && !mShuttingDown) mMainLoop->StoreWindowSettings();
    return mApplication->SaveOnSuddenEnd();
}

void System::Shutdown() {
    if (mShuttingDown) return;
    mShuttingDown = true;
    // Before anything talks to the display: should it go away in the middle of
    // the shutdown, the settings written (by the shutdown or by the save of a
    // lost display) hold the window's.
    if (mMainLoop) mMainLoop->StoreWindowSettings();
    OnShutdownBegun();
    if (mApplication) mApplication->Shutdown();
    if (mMainLoop) mMainLoop->Shutdown();
    if (mZoomManager) mZoomManager->Shutdown();
    if (mCursorManager) mCursorManager->DestroyCursors();
    if (mOSServices) mOSServices->Stop();
    // The main loop wrote the settings last.
    mShutdownSaves.settings = SettingsSavedByShutdown();
    if (mApplication) mShutdownSaves.player = mApplication->GetPlayerSavedByShutdown();

    // The order in which parts that nobody else holds are destroyed.
    mMainLoop.reset();
    mApplication.reset();
    mResourceManager.reset();
    mOSServices.reset();
    mInputManager.reset();
    mCursorManager.reset();
    mProfileManager.reset();
    mMusicInterface.reset();
    mSoundManager.reset();
    mZoomManager.reset();
    if (mRenderer) {
        mRenderer->Shutdown();
        mRenderer.reset();
    }
    mShuttingDown = false;
    mShutDown = true;
}

}  // namespace Kelm
