/*
 * Runs a packed list of playing effects: the slots below mCount are filled and the rest are empty.
 * Both ways of adding an effect check for room first and then go through Take, which starts the
 * effect before storing it. Update steps the effects in turn and closes the gap when one ends, so
 * a slot number holds only until the next removal.
 */
#include "engine/animation/ParticleManager.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/core/OSServices.h"
#include "engine/core/Services.h"

namespace PFX {

pfxParticleManager::pfxParticleManager() = default;
pfxParticleManager::~pfxParticleManager() = default;

void pfxParticleManager::Render(Kelm::Graphics* g) {
    for (int i = 0; i < mCount; ++i)
        if (mSlots[i].active) mSlots[i].system->Render(g);
}

void pfxParticleManager::Update(float dt) {
    for (int i = 0; i < mCount;) {
        // Hold the system: its update may not free it under us.
        const boost::shared_ptr<pfxParticleSystem> system = mSlots[i].system;
        system->Update(dt);
        if (system->GetAge() == pfxParticleSystem::kStopped && system->GetAliveCount() == 0 &&
            !system->IsKeepAlive() && !system->IsPaused()) {
            // The next system slides into slot i, so the loop goes round without advancing i. If
            // the update has already taken this system out, the call finds nothing and returns.
            RemoveSystem(system);
            continue;
        }
        ++i;
    }
}

void pfxParticleManager::Take(const boost::shared_ptr<pfxParticleSystem>& system, float x, float y) {
    // The clock is reset only when the list goes from empty to busy. Callers must have checked
    // that a slot is free.
    if (mCount == 0) ResetRateCheckTime();
    system->StartAt(x, y, 0);
    system->SetManaged(true);
    mSlots[mCount].system = system;
    mSlots[mCount].active = true;
    ++mCount;
}

boost::shared_ptr<pfxParticleSystem> pfxParticleManager::AddSystemAt(const boost::shared_ptr<pfxParticleSystem>& system,
                                                                     float x, float y) {
    if (mCount >= kSlots || !system) return boost::shared_ptr<pfxParticleSystem>();
    Take(system, x, y);
    return system;
}

boost::shared_ptr<pfxParticleSystem> pfxParticleManager::SpawnSystem(const std::string& name, float x, float y) {
    if (mCount >= kSlots) return boost::shared_ptr<pfxParticleSystem>();
    const boost::shared_ptr<pfxParticleSystem> system = NewParticleSystem(name);
    if (!system) return system;
    Take(system, x, y);
    return system;
}

int pfxParticleManager::Find(const pfxParticleSystem* system) const {
    for (int i = 0; i < mCount; ++i)
        if (mSlots[i].system.get() == system) return i;
    return -1;
}

void pfxParticleManager::SetSystemHidden(const boost::shared_ptr<pfxParticleSystem>& system, bool hidden) {
    const int i = Find(system.get());
    if (i >= 0) mSlots[i].active = !hidden;
}

void pfxParticleManager::RemoveSystem(const boost::shared_ptr<pfxParticleSystem>& system) {
    const int at = Find(system.get());
    if (at < 0) return;
    // Shifting keeps the drawing order. With four systems, removing slot 1 moves slots 2 and 3
    // down, then clears slot 3 so that it holds no second reference.
    for (int i = at; i + 1 < mCount; ++i) mSlots[i] = mSlots[i + 1];
    mSlots[mCount - 1] = Slot();
    --mCount;
}

void pfxParticleManager::RemoveAll() {
    if (!mClearEnabled) return;
    for (int i = 0; i < mCount; ++i) mSlots[i] = Slot();
    mCount = 0;
}

void pfxParticleManager::ResetRateCheckTime() {
    boost::shared_ptr<Kelm::OSServices> os = Kelm::GetOSServices();
    mRateCheckTime = os ? os->GetMilliseconds() : 0;
}

}  // namespace PFX
