/*
 * Carries a game screen's elapsed time and its particle effects, from layout loading to drawing.
 * LoadLayout creates the particle manager and shares it with the layout scene; Update then
 * advances it and DrawOverlay renders it, both doing without it while it is absent. The particle
 * helpers look a system up by clip name, and spawning falls back to creating one from that name.
 * Destroying the screen saves the current profile.
 */
#include "game/model/GameBase.h"

#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleManager.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "game/framework/MenuIds.h"
#include "game/framework/MenuManager.h"
#include "game/framework/MenuOwner.h"
#include "game/model/Application.h"
#include "game/model/ProfileManager.h"

// Empty both for a missing clip and for one whose content is something else, since the cast then
// fails; callers test the result once for either case.
boost::shared_ptr<Kelm::TParticleControler> GetParticleControler(const boost::shared_ptr<Kelm::Clip>& clip) {
    if (!clip) return boost::shared_ptr<Kelm::TParticleControler>();
    return boost::dynamic_pointer_cast<Kelm::TParticleControler>(clip->GetContent());
}

boost::shared_ptr<Kelm::TParticleControler> FindParticleControler(const boost::shared_ptr<Kelm::Scene>& scene,
                                                                   const std::string& name) {
    return GetParticleControler(Kelm::Scene::GetObject(scene, name));
}

TGameBase::~TGameBase() {
    // Each link is tested because the screen may be destroyed without an application or a profile
    // manager; saving is then skipped.
    if (const boost::shared_ptr<TApplication> application = GetOwnerApplication())
        if (const boost::shared_ptr<TProfileManager> profiles = application->GetProfileManager())
            profiles->SaveCurrentProfile();
    mParticleManager.reset();
}

void TGameBase::Update(float dt) {
    TMenuBase::Update(dt);
    mElapsedTime += dt;
    if (mParticleManager) mParticleManager->Update(dt);
    SetDirty();
}

void TGameBase::DrawOverlay(Kelm::Graphics* g) {
    TMenuGame::DrawOverlay(g);
    // Rendered after the base overlay, so the particles appear on top of it.
    if (mParticleManager) mParticleManager->Render(g);
}

bool TGameBase::Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
                     const std::string& layout) {
    mElapsedTime = 0.0f;
    return TMenuGame::Init(self, owner, layout);
}

void TGameBase::LoadLayout() {
    // The base has to load first: mLayoutScene is used below without a test, so a scene must exist
    // by then. Loading again replaces the manager, and the screen lets go of the old one with its
    // effects.
    TMenuBase::LoadLayout();
    mParticleManager.reset(new PFX::pfxParticleManager());
    mLayoutScene->SetParticleManager(mParticleManager);
}

void TGameBase::OnKey(int key) {
    if (key != 27) return;
    // The in-game menu belongs to the game's application; other owners get none.
    const boost::shared_ptr<IMenuOwner> owner = GetApplication();
    const boost::shared_ptr<TMenuManager> manager = owner ? owner->GetMenuManager() : boost::shared_ptr<TMenuManager>();
    // Without a manager, or before it is initialised, the key has no effect.
    if (manager && manager->IsInitialised()) manager->OpenScreenOnTop(EMenuId::ID_IN_GAME);
}

void TGameBase::PlaySound(const std::string& id) { TMenuBase::PlaySound(id); }

void TGameBase::RestartSceneParticle(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& name) {
    const boost::shared_ptr<Kelm::TParticleControler> controler = FindParticleControler(scene, name);
    // A name that matches no particle clip, or a clip without a system, is passed over silently.
    if (controler && controler->GetSystem()) controler->GetSystem()->Restart();
}

void TGameBase::RestartParticle(const std::string& name) { RestartSceneParticle(mLayoutScene, name); }

void TGameBase::SpawnSceneParticle(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& name, float x,
                                   float y) {
    // Two lookups follow, and the later one wins. If the clip found by full path has no system,
    // this becomes empty again even after a root child supplied one, and the fallback by name
    // applies.
    boost::shared_ptr<PFX::pfxParticleSystem> system;
    if (scene && scene->GetRoot())
        if (const boost::shared_ptr<Kelm::TParticleControler> c = GetParticleControler(scene->GetRoot()->FindChild(name)))
            system = c->GetSystem();
    // A full path names the object itself and wins over a root child.
    if (const boost::shared_ptr<Kelm::TParticleControler> c = FindParticleControler(scene, name)) system = c->GetSystem();
    // Reached when the scene offers nothing under that name, so effects need not be placed in the
    // layout to be spawned.
    if (!system) system = PFX::NewParticleSystem(name);
    // Before LoadLayout has created the manager, a spawn request is dropped.
    if (system && mParticleManager) mParticleManager->AddSystemAt(system, x, y);
}

void TGameBase::SpawnSceneParticleAt(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& name,
                                     const Kelm::KelmVector2& point) {
    SpawnSceneParticle(scene, name, point.x, point.y);
}

void TGameBase::SpawnParticle(const std::string& name, float x, float y) { SpawnSceneParticle(mLayoutScene, name, x, y); }

void TGameBase::SpawnParticleAt(const std::string& name, const Kelm::KelmVector2& point) {
    SpawnSceneParticleAt(mLayoutScene, name, point);
}
