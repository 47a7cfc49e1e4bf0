#pragma once
// The one object that owns the running program's parts. It creates the platform
// parts, the resource and profile managers and the application, runs the start-up
// sequence, hands control to the main loop and shuts everything down in a fixed
// order. Everything reaches the parts through the free getters of
// engine/core/Services.h; they may be called from any thread and only copy
// references.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/core/Services.h"
#include "engine/shell/SuddenEnd.h"

namespace Kelm {

// Ends the run with an exit code: the platform object runs the normal shutdown
// and Run returns the code. Thrown on a fatal data error at start-up, and by a
// second instance that handed over to the first.
struct ExitRequest {
    int exitCode;
};

// Makes the game's application; leaves the reference empty when the game refuses
// to run (it shows its own message first).
typedef boost::function<void(boost::shared_ptr<KelmAppBase>&)> ApplicationFactory;

class System : public ServiceRegistry {
public:
    System() = default;
    // Shuts down first when that has not happened (the main loop is still held).
    virtual ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // The program-wide platform object; null until one is installed.
    static System* Instance();
    // Installs the program-wide platform object (start-up, or a test's own).
    static void SetInstance(System* system);
    // The game's factory, installed before Run.
    static void SetApplicationFactory(const ApplicationFactory& factory);

    // The arguments are those of the entry function: one argument holding the
    // whole command line after the program name. Returns the exit code: 0 after a
    // normal run, -1 when no application could be made, or the code of an
    // ExitRequest.
    virtual int Run(int count, const char* const* arguments, int profileNumber);
    // Creates the platform parts and chooses the renderer. A platform object
    // without a platform makes none (tests install their own parts).
    virtual void InitPlatform() {}
    // Application, main loop, zoom, cursors and services are shut down, then every
    // part is released in a fixed order, the renderer last. A call made while a
    // shutdown runs (from an exit handler, when a library ends the process in
    // the middle of it) does nothing; one after it finds nothing left to do.
    virtual void Shutdown();
    // The display went away (engine/platform/sdl/DisplayLoss.h): the window
    // settings and what the application's shutdown would save are written, each
    // file once, without touching the window, a screen or a thread; the process
    // ends right after. In the middle of a shutdown only what it has not
    // written yet; nothing after one (it says how the shutdown's writes went),
    // or without an application.
    SuddenEndSaves SaveOnSuddenEnd();

    const char* const* GetArguments() const { return mArguments; }
    int GetArgumentCount() const { return mArgumentCount; }

    // Given to Run (not owned).
    const char* const* mArguments = nullptr;
    int mArgumentCount = 0;

protected:
    // Called by Shutdown once it has begun (the window settings are stored) and
    // before anything is written or torn down.
    virtual void OnShutdownBegun() {}

    // Set while Shutdown runs.
    bool mShuttingDown = false;
    // A shutdown of this run has finished: what it wrote needs no second save.
    bool mShutDown = false;
    // What the shutdown wrote, once it has let the application's parts go.
    SuddenEndSaves mShutdownSaves;
};

}  // namespace Kelm
