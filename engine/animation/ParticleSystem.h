#pragma once
// A running particle effect: an emitter that spawns particles from its description
// (ParticleInfo.h), moves, spins, grows and recolours them in fixed steps of 1/30 s,
// plays a start and an end sound, and draws all live particles as one batch of
// quads. The resource manager keeps one template system per "Particle" record;
// every effect shown is a copy of one (CreateParticleSystemAt,
// ResourceManager::GetParticle). Main thread only.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/animation/ParticleInfo.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/scene/ParticleMaths.h"

namespace Kelm {
class Graphics;
class Image;
class SoundInstance;
class ParticleLoader;
}  // namespace Kelm

namespace PFX {

// One particle. A new entry is all zeros with an identity location.
struct pfxParticle {
    Kelm::KelmMatrix3 location;  // the system's placement when it was spawned
    float x = 0, y = 0;          // in the emitter's space
    float vx = 0, vy = 0;        // units per step
    float gravity = 0;
    float radialAccel = 0;
    float tangentialAccel = 0;
    float spin = 0, spinDelta = 0;
    float size = 0, sizeDelta = 0;
    pfxColor color;
    pfxColor periodStartColor[3];
    pfxColor periodColorDelta[3];  // per second
    float age = 0;
    float terminalAge = 0;
};

class pfxParticleSystem {
public:
    // The fixed simulation step, 1/30 s as a single-precision value.
    static constexpr float kStep = 0.033333335f;
    static constexpr int kMaxParticles = 500;
    // Emitter ages.
    static constexpr float kStopped = -2.0f;
    static constexpr float kEndless = -1.0f;

    pfxParticleSystem();
    // A copy of the source with the way-point travel stopped at its first point, its
    // play mode -1 and no delayed start pending; a null source gives a new system.
    explicit pfxParticleSystem(const pfxParticleSystem* source);
    pfxParticleSystem(const pfxParticleSystem& source) : pfxParticleSystem(&source) {}
    // Every field, live particles included; sound instances become shared.
    pfxParticleSystem& operator=(const pfxParticleSystem& source) = default;
    ~pfxParticleSystem();

    // ---- Loading. The description (XML, else binary) and its sounds; with
    // loadTexture, its texture too. False when neither form can be read.
    bool LoadInfoFile(const std::string& path, int loadTexture = 0, int reserved = 0);
    // The description's folder and texture name, "." parts and "name\.." pairs folded.
    std::string GetTexturePath() const;
    // The resource manager's image at the texture path, else LoadTextureByName.
    bool LoadTexture();
    bool LoadTextureByName(const std::string& name);
    // The system keeps a reference: the image stays valid while the system draws it.
    void SetTexture(boost::shared_ptr<Kelm::Image> image) { mTexture = image; }
    bool TextureLoaded() const { return mTexture.get() != nullptr; }
    Kelm::Image* GetTexture() const { return mTexture.get(); }
    void LoadEmitterSounds();

    // ---- Control.
    void StartAt(float x, float y, float delay);
    void Restart();
    bool Stop(bool killParticles);
    void Finish();
    void SetPaused(bool paused);
    bool IsPaused() const { return mPaused; }
    void SetKeepAlive(bool keepAlive) { mKeepAlive = keepAlive; }
    bool IsKeepAlive() const { return mKeepAlive; }
    void SetOptional(bool optional) { mOptional = optional; }
    bool IsOptional() const { return mOptional; }
    void SetManaged(bool managed) { mManaged = managed; }
    bool IsManaged() const { return mManaged; }
    void SetLocation(const Kelm::KelmMatrix3& matrix, bool keepParticles);
    const Kelm::KelmMatrix3& GetLocation() const { return mLocation; }
    void SetScale(float scale);
    float GetScale() const { return mScale; }
    void SetColor(float red, float green, float blue, float alpha);
    void GetColor(float& red, float& green, float& blue, float& alpha) const;
    void SetTint(float red, float green, float blue, float alpha);
    void GetTint(float& red, float& green, float& blue, float& alpha) const;
    void SetColor255(int red, int green, int blue, int alpha);
    void SetTintColor255(int red, int green, int blue, int alpha);
    // Red, green, blue, alpha of the colour times the tint.
    const pfxColor& GetEffectiveColor() const { return mEffectiveColor; }
    float GetTotalDuration() const;
    // Way-point travel along the description's points, segmentTime seconds per
    // segment; a time of 0 or less starts nothing.
    void StartWayPointTravel(float segmentTime);
    bool IsTravelling() const { return mWayRunning; }
    void SetUpdateBoundingBox(bool on) { mUpdateBoundingBox = on; }
    const Kelm::BoundingRect& GetBoundingBox() const { return mBoundingBox; }

    // ---- Per frame, from the owner.
    void Update(float dt);
    void Render(Kelm::Graphics* g);

    // ---- State.
    float GetAge() const { return mAge; }
    bool IsFinished() const { return mFinished; }
    int GetAliveCount() const { return mAliveCount; }
    const pfxParticle& GetParticle(int i) const { return mParticles[i]; }
    float GetStepTime() const { return mStepTime; }
    float GetEmissionResidue() const { return mEmissionResidue; }
    int GetStartSoundId() const { return mStartSoundId; }
    int GetEndSoundId() const { return mEndSoundId; }
    const std::string& GetFolder() const { return mFolder; }
    TPfxParticleSystemInfo& GetInfo() { return mInfo; }
    const TPfxParticleSystemInfo& GetInfo() const { return mInfo; }
    // The colour period of a particle at age t of the given life, and its start.
    int GetColorPeriod(float t, float life) const;
    float GetColorPeriodStart(float t, float life) const;

    std::string mName;  // the particle resource's id

private:
    void Step(float dt);
    void Spawn(pfxParticle& p);
    void UpdateWayPoints(float dt);
    void PlaySound(boost::shared_ptr<Kelm::SoundInstance>& slot, int id, bool looping);
    int ActiveColors() const;

    bool mPaused = false;
    bool mFinished = false;
    bool mManaged = false;
    pfxColor mColor{1, 1, 1, 1};
    pfxColor mTint{1, 1, 1, 1};
    pfxColor mEffectiveColor{1, 1, 1, 1};
    Kelm::KelmMatrix3 mLocation;
    bool mOptional = false;
    boost::shared_ptr<Kelm::SoundInstance> mStartSound;
    boost::shared_ptr<Kelm::SoundInstance> mEndSound;
    int mStartSoundId = -1;
    int mEndSoundId = -1;
    float mSoundTimer = 0;
    bool mKeepAlive = false;
    TPfxParticleSystemInfo mInfo;
    boost::shared_ptr<Kelm::Image> mTexture;
    std::string mFolder;
    float mWayElapsed = 0;
    float mWaySegmentTime = 0;
    bool mWayRunning = false;
    int mWayIndex = 0;
    int mWayDirection = 0;  // 0 forward, 1 backward
    float mStepTime = 0;
    float mScale = 1;
    float mAge = kStopped;
    float mEmissionResidue = 1;
    float mDelay = 0;
    float mPendingX = 0, mPendingY = 0;
    float mPreviousX = 0, mPreviousY = 0;
    int mAliveCount = 0;
    Kelm::BoundingRect mBoundingBox;
    bool mUpdateBoundingBox = false;
    std::vector<pfxParticle> mParticles;
};

// Multiplies emission amounts and the live-particle limit of scaling systems.
inline float GetParticleScaleFactor() { return 1.0f; }

// A new copy of the particle resource's template; empty when the resource manager
// has no such system (its exception for an unknown id is caught).
boost::shared_ptr<pfxParticleSystem> NewParticleSystem(const std::string& name);
// A copy of the resource's template started at (x, y); empty when the resource
// manager has no such system (its exception is caught). Not handed to a manager.
boost::shared_ptr<pfxParticleSystem> CreateParticleSystemAt(const std::string& name, float x, float y);

}  // namespace PFX

namespace Kelm {
// How the resource manager reads and copies these systems
// (ResourceManager::SetParticleLoader).
boost::shared_ptr<ParticleLoader> CreateParticleLoader();
}  // namespace Kelm
