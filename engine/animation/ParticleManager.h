#pragma once
// The particle effects a screen fires and forgets: up to 100 running systems in
// the order they were added (later ones drawn over earlier ones), each with a
// drawn flag. The owner updates and draws it once per frame; a system leaves as
// soon as it has stopped and its last particle has died. Main thread only.
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

namespace Kelm {
class Graphics;
}

namespace PFX {

class pfxParticleSystem;

class pfxParticleManager {
public:
    static constexpr int kSlots = 100;

    pfxParticleManager();
    // Not virtual: the shared pointer that owns a manager deletes it by its type.
    ~pfxParticleManager();
    pfxParticleManager(const pfxParticleManager&) = delete;
    pfxParticleManager& operator=(const pfxParticleManager&) = delete;

    // Draws the active systems in slot order.
    virtual void Render(Kelm::Graphics* g);
    // Updates every system (hidden ones too) and drops the finished ones.
    void Update(float dt);

    // Takes the system into the next slot and starts it at (x, y); empty, with the
    // system untouched, when all slots are used.
    boost::shared_ptr<pfxParticleSystem> AddSystemAt(const boost::shared_ptr<pfxParticleSystem>& system, float x,
                                                     float y);
    // A new copy of the particle resource, added at (x, y); empty when the manager
    // is full or the resource manager gives no system.
    boost::shared_ptr<pfxParticleSystem> SpawnSystem(const std::string& name, float x, float y);
    void SetSystemHidden(const boost::shared_ptr<pfxParticleSystem>& system, bool hidden);
    void RemoveSystem(const boost::shared_ptr<pfxParticleSystem>& system);
    // Releases every system, while clearing is enabled.
    void RemoveAll();

    // The OS services' millisecond clock becomes the last frame-rate check time.
    void ResetRateCheckTime();
    uint32_t GetRateCheckTime() const { return mRateCheckTime; }

    int GetCount() const { return mCount; }
    const boost::shared_ptr<pfxParticleSystem>& GetSystem(int slot) const { return mSlots[slot].system; }
    bool IsActive(int slot) const { return mSlots[slot].active; }

private:
    struct Slot {
        boost::shared_ptr<pfxParticleSystem> system;
        bool active = false;
    };
    int Find(const pfxParticleSystem* system) const;
    void Take(const boost::shared_ptr<pfxParticleSystem>& system, float x, float y);

    bool mClearEnabled = true;
    Slot mSlots[kSlots];
    int mCount = 0;
    uint32_t mRateCheckTime = 0;
};

}  // namespace PFX
