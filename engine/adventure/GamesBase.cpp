/*
 * Runs the logic behind one adventure scene: it finds scene objects by name and switches them,
 * plays sounds, and tracks delayed commands, timers and buttons. Operations on the current scene
 * turn its plain pointer into a weak reference and pass it to the variant that takes a scene; that
 * one locks it, looks up the clip and casts its content to the type it needs. Missing scenes,
 * names or content give false, an empty pointer or no action. Update drives the time-based state,
 * so commands and timers stand still unless the owner calls it each frame. Buttons hold a plain
 * pointer to the game, so they have to be released before it is destroyed.
 */
#include "engine/adventure/GamesBase.h"

#include <algorithm>

#include "engine/adventure/HiddenObjectsList.h"
#include "engine/adventure/Screens.h"
#include "engine/animation/LinearControllers.h"
#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleManager.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Services.h"
#include "engine/graphics/Image.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Fader.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/RectRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"
#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/WidgetManager.h"

namespace Kelm {

const char* const GamesBase::kSoundHmmm1 = "SND_COMMON_HMMM_01";
const char* const GamesBase::kSoundHmmm2 = "SND_COMMON_HMMM_02";
const char* const GamesBase::kParticleObservable = "PARTICLE_COMMON_OBSERVABLE";
const char* const GamesBase::kParticleTrace = "PARTICLE_COMMON_TRACE";
const char* const GamesBase::kNoResource = "";

namespace {
// A plain pointer that owns nothing. The game's constructor and destructor leave it alone, so
// SetCurrentGamesBase is the one place that changes it.
GamesBase* gCurrentGamesBase = nullptr;
}  // namespace

GamesBase* GetCurrentGamesBase() { return gCurrentGamesBase; }

void SetCurrentGamesBase(GamesBase* game) { gCurrentGamesBase = game; }

// ---------------------------------------------------------------------------
// Creation and the frame

GamesBase::GamesBase() : mHintPopup(new HintPopup) {}

GamesBase::~GamesBase() {
    // The hint buttons report to this game: take them out before it goes.
    for (boost::shared_ptr<ButtonEx>* b : {&mOverlay1, &mPanelButton, &mOverlay2, &mOverlay3, &mOverlay4})
        if (*b) ReleaseWidget(b->get());
}

// Two steps are needed because a weak self reference can only be taken from a shared pointer that
// already exists, which is not yet so inside the constructor.
boost::shared_ptr<GamesBase> GamesBase::Create() {
    boost::shared_ptr<GamesBase> game(new GamesBase);
    InitSelf(game);
    return game;
}

void GamesBase::InitSelf(const boost::shared_ptr<GamesBase>& game) {
    // mSelfRef is weak, so this reference does not keep the game alive.
    game->mSelfRef = game;
    game->SetSelf(game);
}

void GamesBase::Update(float dt) {
    Widget::Update(dt);
    // Swapped out first: releasing an object may run code that keeps another.
    std::vector<boost::shared_ptr<void>> kept;
    kept.swap(mKeptObjects);
    // An object kept while this clear runs lands in the member vector, empty since the swap, and
    // lives until the next Update. Clearing the member directly would let a push_back change a
    // vector in the middle of its own clearing.
    kept.clear();
    // The command list first: a timer restarted by a command starts this frame at 0.
    mCommands.Update(dt);
    // SetHintPopup accepts an empty pointer, so the popup made by the constructor may be gone.
    if (mHintPopup) mHintPopup->AddTime(dt);
    // With a dt of 0.02, a timer restarted by a command in this frame reads 0.02 after this loop;
    // one restarted after Update reads 0 until the next frame.
    for (sSimpleTimer& timer : mTimers) timer.time += dt;
}

// A missing id, service, resource or instance ends the call silently, so callers cannot tell
// whether anything was played. This implementation ignores the last two arguments.
void GamesBase::PlaySound(const char* id, int pan, double volume, int looping, float /*delay*/, int /*flags*/) {
    if (id == nullptr || *id == '\0') return;
    const boost::shared_ptr<ResourceManager> resources = GetResourceManager();
    const boost::shared_ptr<SoundManager> sounds = GetSoundManager();
    if (!resources || !sounds) return;
    int soundId = -1;
    // GetSoundId may throw for an unknown id. Without the catch, one bad name in scene data would
    // unwind through the caller.
    try {
        soundId = resources->GetSoundId(id);
    } catch (const std::exception&) {
        // A sound the manifests do not name plays nothing.
        return;
    }
    // Has to come before the cast below: -1 converted to a 32-bit unsigned value would become
    // 4294967295 and be taken for an index.
    if (soundId < 0) return;
    const boost::shared_ptr<SoundInstance> instance = sounds->GetSoundInstance(static_cast<unsigned>(soundId));
    if (!instance) return;
    // Pan and volume go in before Play, so the sound does not start with other settings.
    instance->SetPan(pan);
    instance->SetVolume(static_cast<float>(volume));
    instance->Play(looping != 0, true);
}

// ---------------------------------------------------------------------------
// Object lookup and the registered operations

boost::shared_ptr<Clip> GamesBase::FindObject(const std::string& name, Scene* scene) {
    // Accepting a null scene here lets callers such as mFinishFader pass mCurrentScene unchecked.
    if (scene == nullptr || name.empty()) return boost::shared_ptr<Clip>();
    return scene->GetObject(name);
}

// An object whose content is of another type gives the same empty result as an object that does
// not exist.
boost::shared_ptr<TFaderInf> GamesBase::FindFaderInfByName(const std::string& name, Scene* scene) {
    const boost::shared_ptr<Clip> clip = FindObject(name, scene);
    return clip ? boost::dynamic_pointer_cast<TFaderInf>(clip->GetContent()) : boost::shared_ptr<TFaderInf>();
}

// A controller that is found may still have no particle system, so callers test GetSystem() before
// using it.
boost::shared_ptr<TParticleControler> GamesBase::FindParticleControler(const std::string& name, Scene* scene) {
    const boost::shared_ptr<Clip> clip = FindObject(name, scene);
    return clip ? boost::dynamic_pointer_cast<TParticleControler>(clip->GetContent())
                : boost::shared_ptr<TParticleControler>();
}

// If the scene has no valid self reference, the lock in the variants that take a scene fails, and
// they act as if there were no scene.
boost::weak_ptr<Scene> GamesBase::CurrentSceneRef() const {
    return mCurrentScene ? mCurrentScene->GetSelf() : boost::weak_ptr<Scene>();
}

bool GamesBase::mEnableImageA(std::string name, bool enable) {
    if (!mCurrentScene) return false;
    return mEnableImageB(name, CurrentSceneRef(), enable);
}

// Switches exactly one thing, chosen by the content's type, and the first match wins. For example,
// enable = false on a particle controller with a system pauses that system and leaves the clip's
// own visibility as it was. The result is false only for an empty name, an expired scene or an
// unknown object.
bool GamesBase::mEnableImageB(std::string name, boost::weak_ptr<Scene> sceneRef, bool enable) {
    const boost::shared_ptr<Scene> scene = sceneRef.lock();
    if (name.empty() || !scene) return false;
    const boost::shared_ptr<Clip> clip = scene->GetObject(name);
    if (!clip) return false;
    // The content may be empty: a dynamic_cast of a null pointer gives null, so each test below
    // fails and the clip itself is switched.
    const boost::shared_ptr<TClipContent>& content = clip->GetContent();
    if (TImageExRenderable* image = dynamic_cast<TImageExRenderable*>(content.get())) {
        image->mSetVisible(enable);
        return true;
    }
    if (TFaderInf* fader = dynamic_cast<TFaderInf*>(content.get())) {
        fader->SetStarted(enable);
        return true;
    }
    TParticleControler* controller = dynamic_cast<TParticleControler*>(content.get());
    if (controller && controller->GetSystem()) {
        // Inverted, because enabling means not paused.
        controller->GetSystem()->SetPaused(!enable);
        return true;
    }
    if (TFrameRenderable* frame = dynamic_cast<TFrameRenderable*>(content.get())) {
        frame->SetVisible(enable);
        return true;
    }
    // Reached for other content types, for no content, and for a particle controller that has no
    // system yet.
    clip->SetVisible(enable);
    return true;
}

boost::shared_ptr<TFaderInf> GamesBase::mStartFaderA(std::string name, float time, bool loop) {
    if (!mCurrentScene) return boost::shared_ptr<TFaderInf>();
    return mStartFaderB(name, CurrentSceneRef(), time, loop);
}

boost::shared_ptr<TFaderInf> GamesBase::mStartFaderB(std::string name, boost::weak_ptr<Scene> sceneRef, float time,
                                                      bool loop) {
    const boost::shared_ptr<Scene> scene = sceneRef.lock();
    if (name.empty() || !scene) return boost::shared_ptr<TFaderInf>();
    const boost::shared_ptr<TFaderInf> fader = FindFaderInfByName(name, scene.get());
    if (!fader) return fader;
    // With loop false, the direction and looping set earlier stay as they are; this call does not
    // reset them.
    if (loop) {
        fader->SetRising(true);
        fader->SetLoopForever(true);
    }
    fader->SetTime(time);
    return fader;
}

// Drops the fader that mStartFaderA returns, so the caller does not learn whether one was found.
void GamesBase::mStartFaderNRA(std::string name, float time, bool loop) { mStartFaderA(name, time, loop); }

void GamesBase::mStartFaderNRB(std::string name, boost::weak_ptr<Scene> scene, float time, bool loop) {
    mStartFaderB(name, scene, time, loop);
}

bool GamesBase::mPauseParticleA(std::string name, bool pause) {
    if (!mCurrentScene) return false;
    return mPauseParticleB(name, CurrentSceneRef(), pause);
}

// Unlike mEnableImageB, this accepts nothing but a particle controller with a system; other
// content gives false. An empty name needs no test here, since FindObject rejects it.
bool GamesBase::mPauseParticleB(std::string name, boost::weak_ptr<Scene> sceneRef, bool pause) {
    const boost::shared_ptr<Scene> scene = sceneRef.lock();
    if (!scene) return false;
    const boost::shared_ptr<TParticleControler> controller = FindParticleControler(name, scene.get());
    if (!controller || !controller->GetSystem()) return false;
    controller->GetSystem()->SetPaused(pause);
    return true;
}

bool GamesBase::mFireParticle(std::string name) {
    if (!mCurrentScene) return false;
    return FireParticleInScene(name, CurrentSceneRef());
}

bool GamesBase::FireParticleInScene(const std::string& name, const boost::weak_ptr<Scene>& sceneRef) {
    const boost::shared_ptr<Scene> scene = sceneRef.lock();
    if (name.empty() || !scene) return false;
    const boost::shared_ptr<TParticleControler> controller = FindParticleControler(name, scene.get());
    if (!controller || !controller->GetSystem()) return false;
    controller->GetSystem()->Restart();
    return true;
}

// Both branches take the final direction from rising; immediately only picks between ending now
// and ending at the end. An unknown fader is skipped without notice.
void GamesBase::mFinishFader(std::string name, bool rising, bool immediately) {
    const boost::shared_ptr<TFaderInf> fader = FindFaderInfByName(name, mCurrentScene);
    if (!fader) return;
    if (immediately) fader->FinishNow(rising);
    else fader->FinishAtEnd(rising);
}

// ---------------------------------------------------------------------------
// Hidden-objects lists

void GamesBase::RegisterHiddenObjectsList(const boost::shared_ptr<HiddenObjectsList>& list) {
    // Drops expired entries on the way to the end, but stops at a duplicate. Registering A into
    // [expired, A, expired] leaves [A, expired], so GetHiddenObjectsListCount() gives 2;
    // registering B instead leaves [A, B].
    for (auto it = mHiddenObjectsLists.begin(); it != mHiddenObjectsLists.end();) {
        const boost::shared_ptr<HiddenObjectsList> known = it->lock();
        if (!known) {
            // erase already returns the next entry; advancing as well would skip one.
            it = mHiddenObjectsLists.erase(it);
            continue;
        }
        if (known == list) return;
        ++it;
    }
    mHiddenObjectsLists.push_back(list);
}

void GamesBase::UnregisterHiddenObjectsList(const boost::shared_ptr<HiddenObjectsList>& list) {
    // Expired entries lock to an empty pointer too, so an empty argument names no entry and is
    // turned away before the search.
    if (!list) return;
    for (auto it = mHiddenObjectsLists.begin(); it != mHiddenObjectsLists.end();) {
        const boost::shared_ptr<HiddenObjectsList> known = it->lock();
        if (!known) {
            it = mHiddenObjectsLists.erase(it);
            continue;
        }
        if (known == list) {
            mHiddenObjectsLists.erase(it);
            // Stopping at the first match is enough, because registration keeps a live list from
            // being entered twice.
            return;
        }
        ++it;
    }
}

boost::shared_ptr<HiddenObjectsList> GamesBase::FindHiddenObjectsList(const char* name) const {
    if (name == nullptr) return boost::shared_ptr<HiddenObjectsList>();
    for (const boost::weak_ptr<HiddenObjectsList>& entry : mHiddenObjectsLists) {
        // This method is const, so expired entries are skipped rather than removed. If two live
        // lists share a name, the one registered earlier is returned.
        const boost::shared_ptr<HiddenObjectsList> list = entry.lock();
        if (list && list->GetName() == name) return list;
    }
    return boost::shared_ptr<HiddenObjectsList>();
}

// ---------------------------------------------------------------------------
// Timers, particles, profile

void GamesBase::RestartTimer(const char* name) {
    if (name == nullptr) return;
    // An existing timer is reset in place, which keeps one entry per name; TakeTimer relies on
    // this when it removes just the first match.
    for (sSimpleTimer& timer : mTimers) {
        if (timer.name == name) {
            timer.time = 0.0f;
            return;
        }
    }
    sSimpleTimer timer;
    timer.name = name;
    mTimers.push_back(timer);
}

float GamesBase::TakeTimer(const char* name) {
    if (name == nullptr) return 0.0f;
    for (auto it = mTimers.begin(); it != mTimers.end(); ++it) {
        if (it->name == name) {
            // Copied before the erase, which invalidates the iterator. After a restart and three
            // updates with a dt of 0.5 the result is 1.5; a second call gives 0, the same as for a
            // timer that was never started.
            const float time = it->time;
            mTimers.erase(it);
            return time;
        }
    }
    return 0.0f;
}

boost::shared_ptr<PFX::pfxParticleSystem> GamesBase::SpawnParticleAt(const std::string& name, float x, float y,
                                                                      bool visible) {
    if (!mParticleManager) return boost::shared_ptr<PFX::pfxParticleSystem>();
    const boost::shared_ptr<PFX::pfxParticleSystem> system = mParticleManager->SpawnSystem(name, x, y);
    if (system && !visible) mParticleManager->SetSystemHidden(system, true);
    return system;
}

void GamesBase::ReportToProfile(bool success, float value) {
    const boost::shared_ptr<PlayerProfile> profile = GetCurrentPlayerProfile();
    if (!profile) return;
    if (const boost::shared_ptr<GameStatsCollector>& stats = profile->GetStatsCollector())
        stats->NotifyValue(success, value);
}

// ---------------------------------------------------------------------------
// Pending commands, controllers, buttons and screens

boost::shared_ptr<TCommand> GamesBase::AddPendingCommand(const boost::function<void()>& action, float duration,
                                                         float delay) {
    // The command is held twice: mCommands runs it, while mPendingCommands records that it can
    // still be cancelled.
    const boost::shared_ptr<TCommand> command = mCommands.AddCommand(action, duration, delay);
    mPendingCommands.push_back(command);
    // The callback is stored with the command, so capturing a shared pointer would make the
    // command own itself and never be freed. The game is captured as a plain pointer, so the
    // callback must run while the game exists.
    const boost::weak_ptr<TCommand> weak = command;
    command->AddEndCallback([this, weak] { RemovePendingCommand(weak); });
    return command;
}

// Only ends the tracking: the command stays in mCommands and still runs. Gives false when the
// command is gone or was not tracked.
bool GamesBase::RemovePendingCommand(const boost::weak_ptr<TCommand>& commandRef) {
    const boost::shared_ptr<TCommand> command = commandRef.lock();
    if (!command) return false;
    const auto it = std::find(mPendingCommands.begin(), mPendingCommands.end(), command);
    if (it == mPendingCommands.end()) return false;
    mPendingCommands.erase(it);
    return true;
}

bool GamesBase::CancelPendingCommand(const boost::shared_ptr<TCommand>& command) {
    // Untracking first means that a command which has ended, or was not added through
    // AddPendingCommand, is refused and left alone. Should the removal below fire the end
    // callback, that callback finds no entry and does nothing.
    if (!RemovePendingCommand(command)) return false;
    mCommands.RemoveCommand(command);
    return true;
}

boost::shared_ptr<TCommand> GamesBase::CreateMoveControler(const boost::shared_ptr<TTransform>& target,
                                                           float velocityX, float velocityY, float duration,
                                                           float delay, bool serializable) {
    // The Kelm:: prefix is required, since the member of the same name hides the free function.
    // The command goes into mCommands without being tracked as pending, so CancelPendingCommand
    // returns false for it.
    return Kelm::CreateMoveControler(mCommands, target, velocityX, velocityY, duration, delay, serializable);
}

boost::shared_ptr<TCommand> GamesBase::CreateRotationControler(const boost::shared_ptr<TTransform>& target,
                                                               float degreesPerSecond, float duration, float delay,
                                                               bool serializable) {
    return Kelm::CreateRotationControler(mCommands, target, degreesPerSecond, duration, delay, serializable);
}

boost::shared_ptr<ButtonEx> GamesBase::CreateButton(const char* image, const char* overImage, const char* downImage,
                                                    int id) {
    boost::shared_ptr<ButtonEx> button(new ButtonEx(id, this));
    button->SetSelf(button);
    button->SetFont(mButtonFont);
    button->SetImages(image ? image : "", overImage ? overImage : "", downImage ? downImage : "", "");
    button->SetUseHitMask(true);
    // Without an image id, a resource manager or a loaded picture, the button keeps the size it
    // was constructed with. The position set here is 0, 0, so placing the button is up to the
    // caller.
    if (image && *image) {
        if (const boost::shared_ptr<ResourceManager> resources = GetResourceManager()) {
            if (Image* picture = resources->GetImagePtr(image))
                button->ResizeButton(0, 0, static_cast<int>(picture->GetWidth()),
                                     static_cast<int>(picture->GetHeight()));
        }
    }
    // Hands over a plain pointer, so a button has to go through ReleaseWidget before its last
    // shared pointer is dropped.
    AddWidgetToManager(button.get(), mWidgetManager);
    return button;
}

// Detaches the widget without deleting it; its lifetime stays with whoever holds it. A widget that
// was not added leaves the list unchanged but is still taken out of its parent, if it has one.
void GamesBase::ReleaseWidget(Widget* widget) {
    if (widget == nullptr) return;
    // The list keeps plain pointers: a widget that goes must leave it.
    mManagerAddedWidgets.erase(std::remove(mManagerAddedWidgets.begin(), mManagerAddedWidgets.end(), widget),
                               mManagerAddedWidgets.end());
    if (WidgetContainer* parent = widget->GetParent()) parent->RemoveWidget(widget);
}

boost::shared_ptr<cScreen> GamesBase::AddScreen(const boost::shared_ptr<cScreen>& screen, const char* name) {
    if (!mScreenList || name == nullptr) return boost::shared_ptr<cScreen>();
    // Callers should go on with the returned pointer rather than the one they passed, because a
    // name that is already registered keeps its screen.
    return mScreenList->AddScreen(name, screen);
}

}  // namespace Kelm
