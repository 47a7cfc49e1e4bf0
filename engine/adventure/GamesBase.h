#pragma once
// The game logic of an adventure scene: the object a scene belongs to and that
// its objects (base and active objects, items, hidden-objects lists) talk to.
// It keeps the current scene, a command list for delayed actions, the hint
// panel, a weak registry of the scene's hidden-objects lists, named
// stopwatches, and ten operations on named scene objects that scene data and
// saved callbacks reach by name through the function registry.
//
// A game is made by Create() (a shared pointer whose self reference is set);
// its owner then hands it the rest: SetCurrentScene, SetHintPopup,
// SetWidgetManager, SetScreenList, SetHintBlocker, SetParticleManager. Its frame
// update (the widget Update) runs the command list, advances the hint popup's
// clock and adds the frame time to every timer. The popup has no font of its
// own: the owner sets the hint font and draws the popup.
//
// Sections: creation and the owner's set-up; the registered scene operations;
// hidden-objects lists, timers, particles, profile; pending commands, buttons
// and screens; the hint panel (GamesBaseHints.cpp).
// Main thread only.
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/scene/Command.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/HintPopup.h"
#include "engine/widgets/Widget.h"

namespace PFX {
class pfxParticleManager;
class pfxParticleSystem;
}  // namespace PFX

namespace Kelm {

class ActiveObject;
class ButtonEx;
class Clip;
class Font;
class HiddenObjectsList;
class Scene;
class ScreenRegistry;
class TFaderInf;
class TParticleControler;
class TTransform;
class WidgetManager;
class cFadingSceneScreen;
class cScreen;

// One hint for the hint panel. Display time: seconds; 0 takes it from the
// text's length, -1 means 86400 (until closed).
struct HintRequest {
    std::string textId;
    std::string backgroundImage;
    int displayTime = 0;
    float fadeTime = 0.5f;
    boost::function<void()> onClose;
};

// What may keep hints from showing (a tutorial, a cut-scene).
class HintBlocker {
public:
    virtual ~HintBlocker() = default;
    virtual bool AreHintsBlocked() = 0;
    // After the hint widgets were prepared for a hint.
    virtual void OnHintWidgetsPrepared() = 0;
};

// A notice of a newly gained trophy.
struct sNewTrophyInfo {
    virtual ~sNewTrophyInfo() = default;
    std::wstring name;
    int value = 0;
};

class GamesBase : public Widget, public ButtonListener, public HintOwner {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, GamesBase& object, const unsigned int version);
    // Makes games for the archive loaders.
    friend struct ArchiveGameLoader;
public:
    struct sSimpleTimer {
        float time = 0.0f;
        std::string name;
    };

    // Resource ids the game logic names.
    static const char* const kSoundHmmm1;
    static const char* const kSoundHmmm2;
    static const char* const kParticleObservable;
    static const char* const kParticleTrace;
    static const char* const kNoResource;

    // ---- Creation and the owner's set-up ----
    static boost::shared_ptr<GamesBase> Create();
    ~GamesBase() override;

    // A shared pointer to this game; empty when it was not made by a Create.
    boost::shared_ptr<GamesBase> GetSharedSelf() const { return mSelfRef.lock(); }

    // The scene is not owned; it must outlive the game or be replaced first.
    void SetCurrentScene(Scene* scene) { mCurrentScene = scene; }
    Scene* GetCurrentScene() const { return mCurrentScene; }
    void SetHintPopup(const boost::shared_ptr<HintPopup>& popup) { mHintPopup = popup; }
    boost::shared_ptr<HintPopup> GetHintPopup() override { return mHintPopup; }
    // Where the game's buttons go; not owned.
    void SetWidgetManager(WidgetManager* manager) { mWidgetManager = manager; }
    WidgetManager* GetGameWidgetManager() const { return mWidgetManager; }
    // Where named screens are registered; not owned, may be null.
    void SetScreenList(ScreenRegistry* screens) { mScreenList = screens; }
    ScreenRegistry* GetScreenList() const { return mScreenList; }
    void SetHintBlocker(HintBlocker* blocker) { mHintBlocker = blocker; }
    void SetParticleManager(const boost::shared_ptr<PFX::pfxParticleManager>& m) { mParticleManager = m; }
    const boost::shared_ptr<PFX::pfxParticleManager>& GetParticleManager() const { return mParticleManager; }
    // The font of the buttons the game makes; not owned, null keeps theirs.
    void SetButtonFont(Font* font) { mButtonFont = font; }
    Font* GetButtonFont() const { return mButtonFont; }

    // The frame: the command list, the popup's clock and every timer.
    void Update(float dt) override;

    // ---- Operations the game's objects call ----
    // Run after the hint windows closed, and by a click on the third overlay.
    virtual void OnHintsClosed() {}
    // Plays the sound resource (pan, volume, looping as non-zero); the last two
    // values are kept for derived games.
    virtual void PlaySound(const char* id, int pan, double volume, int looping, float delay, int flags);
    // An active object was clicked, after it showed its comment.
    virtual void OnObjectClicked(ActiveObject* /*object*/) {}

    void ButtonDepress(int /*id*/, int /*button*/) override {}

    // ---- The registered scene operations (names are object paths) ----
    bool mEnableImageA(std::string name, bool enable);
    bool mEnableImageB(std::string name, boost::weak_ptr<Scene> scene, bool enable);
    boost::shared_ptr<TFaderInf> mStartFaderA(std::string name, float time, bool loop);
    boost::shared_ptr<TFaderInf> mStartFaderB(std::string name, boost::weak_ptr<Scene> scene, float time, bool loop);
    void mStartFaderNRA(std::string name, float time, bool loop);
    void mStartFaderNRB(std::string name, boost::weak_ptr<Scene> scene, float time, bool loop);
    bool mPauseParticleA(std::string name, bool pause);
    bool mPauseParticleB(std::string name, boost::weak_ptr<Scene> scene, bool pause);
    bool mFireParticle(std::string name);
    void mFinishFader(std::string name, bool rising, bool immediately);
    bool FireParticleInScene(const std::string& name, const boost::weak_ptr<Scene>& scene);

    // ---- Hidden-objects lists ----
    void RegisterHiddenObjectsList(const boost::shared_ptr<HiddenObjectsList>& list);
    void UnregisterHiddenObjectsList(const boost::shared_ptr<HiddenObjectsList>& list);
    boost::shared_ptr<HiddenObjectsList> FindHiddenObjectsList(const char* name) const;
    size_t GetHiddenObjectsListCount() const { return mHiddenObjectsLists.size(); }

    // ---- Timers, particles, profile ----
    void RestartTimer(const char* name);
    // Removes the timer and gives its time; 0 without one.
    float TakeTimer(const char* name);
    const std::vector<sSimpleTimer>& GetTimers() const { return mTimers; }
    // A copy of the particle resource at (x, y) in the game's manager, hidden
    // (still updated) unless visible; empty when none was made.
    boost::shared_ptr<PFX::pfxParticleSystem> SpawnParticleAt(const std::string& name, float x, float y,
                                                               bool visible);
    // Hands the result to the current profile's statistics; nothing without one.
    void ReportToProfile(bool success, float value);
    std::vector<boost::shared_ptr<sNewTrophyInfo>>& GetNewTrophies() { return mNewTrophies; }

    // ---- Pending commands, controllers, buttons and screens ----
    boost::shared_ptr<TCommand> AddPendingCommand(const boost::function<void()>& action, float duration, float delay);
    bool RemovePendingCommand(const boost::weak_ptr<TCommand>& command);
    bool CancelPendingCommand(const boost::shared_ptr<TCommand>& command);
    size_t GetPendingCommandCount() const { return mPendingCommands.size(); }
    TCommandManager& GetCommandList() { return mCommands; }
    boost::shared_ptr<TCommand> CreateMoveControler(const boost::shared_ptr<TTransform>& target, float velocityX,
                                                    float velocityY, float duration, float delay, bool serializable);
    boost::shared_ptr<TCommand> CreateRotationControler(const boost::shared_ptr<TTransform>& target,
                                                        float degreesPerSecond, float duration, float delay,
                                                        bool serializable);
    // A button with the three image ids (null for none) reporting to the game,
    // hit-masked, sized to the first image, added to the game's widget manager.
    boost::shared_ptr<ButtonEx> CreateButton(const char* image, const char* overImage, const char* downImage, int id);
    // Takes a widget the game added out of the widget manager and forgets it.
    void ReleaseWidget(Widget* widget);
    // Keeps the object alive until the game's next frame update: for an object
    // whose own handler dropped the last other reference to it while its
    // button is still handling the event.
    void KeepUntilNextFrame(const boost::shared_ptr<void>& object) { mKeptObjects.push_back(object); }
    // Registers the screen under the name in the screen list (a known name wins);
    // empty without a screen list.
    boost::shared_ptr<cScreen> AddScreen(const boost::shared_ptr<cScreen>& screen, const char* name);

    // ---- The hint panel ----
    float ShowHint(const HintRequest& request);
    float ShowHint(const std::string& textId, int displayTime, float fadeTime);
    float ShowHint(const std::string& textId, float fadeTime);
    void CloseHintWindows();
    void LayoutHintPanel();
    void PrepareHintWidgets(bool buildAnew);

    struct PanelRect {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    };
    const PanelRect& GetHintPanelRect() const { return mHintPanel; }
    const boost::shared_ptr<ButtonEx>& GetHintPanelButton() const { return mPanelButton; }
    // 1 to 4.
    const boost::shared_ptr<ButtonEx>& GetHintOverlay(int n) const;
    const boost::shared_ptr<cFadingSceneScreen>& GetMajorHintScreen() const { return mMajorHint; }
    const boost::shared_ptr<TCommand>& GetPendingCloseCommand() const { return mPendingClose; }
    bool HasOnCloseAction() const { return !mOnClose.empty(); }

protected:
    GamesBase();
    // Sets the self references; every Create calls it.
    static void InitSelf(const boost::shared_ptr<GamesBase>& game);
    // The content of the named object in the scene (empty when any part is missing).
    static boost::shared_ptr<Clip> FindObject(const std::string& name, Scene* scene);
    static boost::shared_ptr<TFaderInf> FindFaderInfByName(const std::string& name, Scene* scene);
    static boost::shared_ptr<TParticleControler> FindParticleControler(const std::string& name, Scene* scene);
    // A weak pointer to the current scene from its own shared reference.
    boost::weak_ptr<Scene> CurrentSceneRef() const;
    void ReplaceButton(boost::shared_ptr<ButtonEx>& button);

    WidgetManager* mWidgetManager = nullptr;  // not owned
    boost::weak_ptr<GamesBase> mSelfRef;
    TCommandManager mCommands;
    Scene* mCurrentScene = nullptr;  // not owned
    boost::shared_ptr<HintPopup> mHintPopup;
    boost::shared_ptr<TCommand> mPendingClose;
    boost::function<void()> mOnClose;
    boost::shared_ptr<ButtonEx> mPanelButton;
    boost::shared_ptr<ButtonEx> mOverlay1;
    boost::shared_ptr<ButtonEx> mOverlay3;
    boost::shared_ptr<cFadingSceneScreen> mMajorHint;
    boost::shared_ptr<ButtonEx> mOverlay4;
    boost::shared_ptr<ButtonEx> mOverlay2;
    HintBlocker* mHintBlocker = nullptr;  // not owned
    PanelRect mHintPanel;
    std::vector<boost::weak_ptr<HiddenObjectsList>> mHiddenObjectsLists;
    std::vector<boost::shared_ptr<TCommand>> mPendingCommands;
    std::vector<sSimpleTimer> mTimers;
    ScreenRegistry* mScreenList = nullptr;  // not owned
    boost::shared_ptr<PFX::pfxParticleManager> mParticleManager;
    Font* mButtonFont = nullptr;  // not owned
    std::vector<boost::shared_ptr<sNewTrophyInfo>> mNewTrophies;
    std::vector<boost::shared_ptr<void>> mKeptObjects;
};

// The program's current adventure game: null until its owner sets it (and
// clears it before the game goes); loaders attach what they load to it.
GamesBase* GetCurrentGamesBase();
void SetCurrentGamesBase(GamesBase* game);

}  // namespace Kelm
