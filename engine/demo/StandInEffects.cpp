/*
 * Spawns particle systems at the mouse pointer; the owning screen has to pass on its own updates
 * and draws, or the effects neither move nor show.
 */
#include "engine/demo/StandInEffects.h"

#include "engine/animation/ParticleManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"

using namespace Kelm;

StandInEffects::StandInEffects() : mManager(new PFX::pfxParticleManager) {}

void StandInEffects::FireAtPointer(const Widget& screen, const std::string& particleId) {
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    const boost::shared_ptr<WidgetManager> widgets = app ? app->GetWidgetManager() : boost::shared_ptr<WidgetManager>();
    if (!widgets) return;
    // Subtracting the screen's corner gives a place inside the screen: a pointer at 300 over a
    // screen at 100 spawns at 200.
    mManager->SpawnSystem(particleId, static_cast<float>(widgets->GetLastMouseX()) - screen.GetX(),
                          static_cast<float>(widgets->GetLastMouseY()) - screen.GetY());
}

void StandInEffects::Update(float step) { mManager->Update(step); }

void StandInEffects::Draw(Graphics* g) { mManager->Render(g); }

bool StandInEffects::IsRunning() const { return mManager->GetCount() > 0; }
