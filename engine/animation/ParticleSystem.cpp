/*
 * Simulates one emitter with its particles and draws them as a single batch of textured quads.
 * Loading fills mInfo, the texture and the sound ids; StartAt then places the emitter and begins
 * its life. Update cuts time into fixed steps, and Step ages the emitter, moves the live particles
 * and has Spawn set up new ones, which Render later reads. Live particles fill the first
 * mAliveCount entries of mParticles, in no lasting order. The loader at the end connects these
 * systems to the resource manager.
 */
#include "engine/animation/ParticleSystem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/graphics/DrawRecords.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/io/Files.h"
#include "engine/resources/ResourceManager.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/PathUtils.h"
#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"

namespace PFX {

using Kelm::KelmMatrix3;

namespace {

// A particle's life is at least this long, so that per-second deltas stay finite.
const float kMinLife = 1e-4f;
const char kGameDataMarker[] = "\\data\\Game\\";

// The quads of the system being drawn; one buffer for the whole process (main
// thread only), grown to the largest batch and never shrunk.
std::vector<Kelm::SpriteQuad>& QuadBuffer() {
    static std::vector<Kelm::SpriteQuad> buffer;
    return buffer;
}

float RandomUnit(float m) { return Kelm::GetRandomGenerator().NextFloat(m); }
float Random(float a, float b) { return Kelm::ParticleRandomFloat(a, b); }
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Turns a colour part into a byte, cutting off the fraction: 0.5 gives 127.5 and so 127. The
// limits are tested before the cast, because casting a float outside the target's range is
// undefined.
uint32_t ColorByte(float v) {
    const float scaled = v * 255.0f;
    if (!(scaled > 0.0f)) return 0;  // NaN too
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

// Folds "." parts and "name" + ".." pairs; the separator that comes first is kept.
std::string FoldPath(const std::string& path) {
    // Both kinds of separator split the path, but the result uses one kind throughout. For
    // example, "fx\.\a\..\b.png" becomes "fx\b.png".
    const size_t firstSeparator = path.find_first_of("\\/");
    const char separator = firstSeparator == std::string::npos ? '\\' : path[firstSeparator];
    std::vector<std::string> parts;
    size_t start = 0;
    // The test includes path.size() so that a trailing separator yields one last empty part, and
    // joining the parts puts that separator back.
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "." && end < path.size()) {
        } else if (part == ".." && !parts.empty() && parts.back() != ".." && !parts.back().empty()) {
            // The guards above keep a ".." that has no name before it, so "..\a" stays as it is,
            // and so does one right after a leading separator.
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

std::string ShortenSoundPath(const std::string& path) {
    const size_t at = path.find(kGameDataMarker);
    if (at == std::string::npos) return path;
    // The sizeof counts the closing null, hence the -1. "C:\x\data\Game\snd\a.ogg" becomes
    // "snd\a.ogg"; a path without the marker is returned whole.
    return path.substr(at + sizeof(kGameDataMarker) - 1, 1000);
}

bool gSeeded = false;

// Seeds once per process, from whichever system is constructed first, so that creating another
// effect later does not seed again in the middle of a run.
void SeedOnce() {
    if (gSeeded) return;
    gSeeded = true;
    Kelm::SeedParticleRandom(0);
}

}  // namespace

// ---- Construction ----

pfxParticleSystem::pfxParticleSystem() { SeedOnce(); }

// A null source gives a plain new system. Otherwise the state is taken over first and the play
// mode, delay and way point travel are reset afterwards; the other way round, the assignment would
// overwrite the resets.
pfxParticleSystem::pfxParticleSystem(const pfxParticleSystem* source) {
    SeedOnce();
    if (source == nullptr) return;
    *this = *source;
    mInfo.mPlayMode = -1;
    mDelay = 0;
    mWayRunning = false;
    mWayIndex = 0;
    mWayElapsed = 0;
    mWayDirection = 0;
}

pfxParticleSystem::~pfxParticleSystem() = default;

// ---- Loading ----

bool pfxParticleSystem::LoadInfoFile(const std::string& path, int loadTexture, int /*reserved*/) {
    // The folder must be set before any texture is loaded, since texture names are resolved
    // against it. The binary reader is tried only when the XML reader rejects the file. Setting
    // the previous position to the emitter's own keeps the first particles from being spread along
    // a path from some older place.
    mFolder = Kelm::GetDirectory(path, false) + "\\";
    if (!LoadParticleInfoXml(mInfo, path) && !LoadParticleInfoBinary(mInfo, path)) return false;
    if (loadTexture) LoadTexture();
    mPreviousX = mInfo.vecLocation.x;
    mPreviousY = mInfo.vecLocation.y;
    LoadEmitterSounds();
    return true;
}

std::string pfxParticleSystem::GetTexturePath() const { return FoldPath(mFolder + mInfo.mTextureName); }

// Tries the name as a path relative to the description's folder first, then falls back to
// resolving it against the working directory.
bool pfxParticleSystem::LoadTexture() {
    boost::shared_ptr<Kelm::ResourceManager> resources = Kelm::GetResourceManager();
    if (resources) mTexture = resources->GetImage(GetTexturePath());
    if (mTexture) return true;
    return LoadTextureByName(mInfo.mTextureName);
}

// Resolves the name against the working directory, then expresses it relative to mFolder, so that
// the stored name works with GetTexturePath again. The texture and the name change only together,
// once the image has been found.
bool pfxParticleSystem::LoadTextureByName(const std::string& name) {
    boost::shared_ptr<Kelm::ResourceManager> resources = Kelm::GetResourceManager();
    if (!resources || name.empty()) return false;
    const std::wstring cwd = Kelm::GetWorkingDirectory();
    const std::wstring folder = Kelm::MakeAbsolutePath(Kelm::WidenString(mFolder), cwd);
    const std::wstring absolute = Kelm::MakeAbsolutePath(Kelm::WidenString(name), cwd);
    const std::string relative = Kelm::NarrowString(Kelm::GetRelativePath(absolute, folder));
    if (relative.empty()) return false;
    boost::shared_ptr<Kelm::Image> image = resources->GetImage(FoldPath(mFolder + relative));
    if (!image) return false;
    mTexture = image;
    mInfo.mTextureName = relative;
    return true;
}

// An id of -1 means there is no sound to play. Dropping the old instances also lets Step play both
// sounds again, because it plays one only while its pointer is empty. The shortened paths are
// written back into mInfo.
void pfxParticleSystem::LoadEmitterSounds() {
    mStartSound.reset();
    mEndSound.reset();
    mStartSoundId = -1;
    mEndSoundId = -1;
    boost::shared_ptr<Kelm::ResourceManager> resources = Kelm::GetResourceManager();
    std::string* paths[2] = {&mInfo.m_soundStartPath, &mInfo.m_soundEndPath};
    int* ids[2] = {&mStartSoundId, &mEndSoundId};
    for (int i = 0; i < 2; ++i) {
        if (paths[i]->empty()) continue;
        *paths[i] = ShortenSoundPath(*paths[i]);
        if (resources) *ids[i] = resources->GetSoundId(*paths[i]);
    }
}

// ---- Control ----

void pfxParticleSystem::StartAt(float x, float y, float delay) {
    // Without a delay the system starts at once: SetLocation also moves particles still alive from
    // an earlier run, and Restart does not remove them. With a delay only the position is noted,
    // and Step makes the real start by calling back with a delay of 0.
    if (delay == 0.0f) {
        mAge = kStopped;
        mFinished = true;
        KelmMatrix3 m;
        m.SetTranslationMatrix(x, y);
        SetLocation(m, false);
        Restart();
    }
    mDelay = delay;
    mPendingX = x;
    mPendingY = y;
}

void pfxParticleSystem::Restart() {
    mPaused = false;
    // Only an instance that already exists is replayed here; the first play comes from Step, once
    // the sound delay has passed.
    if (mStartSound && !mStartSound->IsReleased()) mStartSound->Play(mInfo.m_loopedSound, true);
    mFinished = false;
    mAge = mInfo.fLifetime == kEndless ? kEndless : 0.0f;
    mStepTime = 0;
    // A residue of 1 makes the first step emit a particle straight away, even at a rate too low to
    // earn a whole one in that step.
    mEmissionResidue = 1;
}

// Sets both the age and the flag, because Step looks at the flag for keep-alive systems and at the
// age for the others. Unless they are killed, live particles play out their remaining life.
bool pfxParticleSystem::Stop(bool killParticles) {
    mAge = kStopped;
    mFinished = true;
    if (killParticles) {
        mAliveCount = 0;
        mBoundingBox.clean = true;
    }
    return true;
}

// Ends emission but lets live particles fade out. A keep-alive system only gets the flag and never
// the stopped age, so Restart can wake it later.
void pfxParticleSystem::Finish() {
    if (mKeepAlive)
        mFinished = true;
    else
        mAge = kStopped;
}

// Pausing holds the start delay, the emitter's age and emission. Particles already alive keep
// moving and dying, and way point travel goes on.
void pfxParticleSystem::SetPaused(bool paused) {
    mPaused = paused;
    if (!mStartSound || mStartSound->IsReleased()) return;
    if (paused)
        mStartSound->Pause();
    else
        mStartSound->Play(mInfo.m_loopedSound, true);
}

// Particles carry the matrix they were born with. With keepParticles they stay where they are and
// only later ones use the new matrix; without it the whole cloud moves along.
void pfxParticleSystem::SetLocation(const KelmMatrix3& matrix, bool keepParticles) {
    mLocation = matrix;
    if (keepParticles) return;
    for (int i = 0; i < mAliveCount; ++i) mParticles[i].location = matrix;
}

void pfxParticleSystem::SetScale(float scale) { mScale = std::min(100.0f, std::max(0.01f, scale)); }

void pfxParticleSystem::SetColor(float red, float green, float blue, float alpha) {
    mColor = pfxColor(Clamp01(red), Clamp01(green), Clamp01(blue), Clamp01(alpha));
    // Render uses only this product, so it must be renewed whenever the colour or the tint
    // changes.
    mEffectiveColor = pfxColor(mColor.r * mTint.r, mColor.g * mTint.g, mColor.b * mTint.b, mColor.a * mTint.a);
}

void pfxParticleSystem::GetColor(float& red, float& green, float& blue, float& alpha) const {
    red = mColor.r, green = mColor.g, blue = mColor.b, alpha = mColor.a;
}

void pfxParticleSystem::SetTint(float red, float green, float blue, float alpha) {
    mTint = pfxColor(Clamp01(red), Clamp01(green), Clamp01(blue), Clamp01(alpha));
    // Setting the colour to its present value is what recomputes the product with the new tint.
    SetColor(mColor.r, mColor.g, mColor.b, mColor.a);
}

void pfxParticleSystem::GetTint(float& red, float& green, float& blue, float& alpha) const {
    red = mTint.r, green = mTint.g, blue = mTint.b, alpha = mTint.a;
}

void pfxParticleSystem::SetColor255(int red, int green, int blue, int alpha) {
    SetColor(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
}

// Unlike SetTint this does not limit the parts to 0..1; out-of-range products are cut later, in
// ColorByte.
void pfxParticleSystem::SetTintColor255(int red, int green, int blue, int alpha) {
    mTint = pfxColor(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
    mEffectiveColor = pfxColor(mColor.r * mTint.r, mColor.g * mTint.g, mColor.b * mTint.b, mColor.a * mTint.a);
}

// A particle born at the very end may still live its longest life: 2 s of emission and lives of up
// to 1.5 s give 3.5 s. A negative lifetime has no end, so the largest float stands for it.
float pfxParticleSystem::GetTotalDuration() const {
    if (mInfo.fLifetime < 0.0f) return FLT_MAX;
    return mInfo.fLifetime + mInfo.fParticleLifeMax;
}

void pfxParticleSystem::StartWayPointTravel(float segmentTime) {
    mWayElapsed = 0;
    mWayIndex = 0;
    mWayDirection = 0;
    mWaySegmentTime = segmentTime;
    // A segment time of 0 or less would never use up the elapsed time.
    mWayRunning = segmentTime > 0.0f && !mInfo.mWayPoints.empty();
}

// ---- Simulation ----

void pfxParticleSystem::Update(float dt) {
    // Time left over is carried to the next call: with a step of 0.02, a dt of 0.05 runs two steps
    // and keeps 0.01. The step must stay fixed because particle velocities are distances per step,
    // not per second.
    mStepTime += dt;
    while (mStepTime >= kStep) {
        Step(kStep);
        mStepTime -= kStep;
    }
}

// When there is no sound manager the slot is left as it was, so an empty start slot makes Step try
// again on its next pass.
void pfxParticleSystem::PlaySound(boost::shared_ptr<Kelm::SoundInstance>& slot, int id, bool looping) {
    boost::shared_ptr<Kelm::SoundManager> sounds = Kelm::GetSoundManager();
    if (!sounds) return;
    slot = sounds->GetSoundInstance(static_cast<unsigned>(id));
    if (slot) slot->Play(looping, true);
}

int pfxParticleSystem::ActiveColors() const {
    // A count above 4 from a file would index past the colour arrays; below 2
    // there is no period, and Spawn keeps colour 0.
    return std::min(4, mInfo.m_colorsActive);
}

// With c colours there are c - 1 periods. The stored values are shares of the life still left, not
// of the whole. For four colours, a life of 2 and shares of 0.5 and 0.5, the borders lie at 1 and
// 1.5, so age 1.2 is in period 1 and age 1.8 in period 2. An age exactly on a border belongs to
// the earlier period.
int pfxParticleSystem::GetColorPeriod(float t, float life) const {
    const int c = ActiveColors();
    float s = 0;
    for (int i = 0; i < c - 2; ++i) {
        s += (life - s) * mInfo.m_colTimePeriods[i];
        if (t <= s) return i;
    }
    return std::max(0, c - 2);
}

// Repeats the sums of GetColorPeriod in the same order, so that both agree on the borders to the
// last bit. In the example there, age 1.8 gives 1.5. Change the two together.
float pfxParticleSystem::GetColorPeriodStart(float t, float life) const {
    const int k = GetColorPeriod(t, life);
    float s = 0;
    for (int i = 0; i < k; ++i) s += (life - s) * mInfo.m_colTimePeriods[i];
    return s;
}

void pfxParticleSystem::Step(float dt) {
    // 1. Delayed start.
    if (!mPaused && mDelay > 0.0f) {
        mDelay -= dt;
        if (mDelay < 0.0f) {
            mDelay = 0;
            StartAt(mPendingX, mPendingY, 0);
        }
    }
    // 2. Start sound, once per system.
    mSoundTimer += dt;
    // The instance pointer doubles as the mark that the sound has been played.
    if (mSoundTimer >= mInfo.m_delaySoundStart && mStartSoundId >= 0 && !mStartSound)
        PlaySound(mStartSound, mStartSoundId, mInfo.m_loopedSound);
    // 3. Emitter age.
    if (mAge >= 0.0f && !mPaused && !(mFinished && mKeepAlive)) {
        // Only ages of zero or more advance, so a stopped emitter stays stopped. A keep-alive
        // system that has finished is held at its age until it is restarted.
        mAge += dt;
        if (mAge >= mInfo.fLifetime) {
            if (mKeepAlive)
                mFinished = true;
            else
                mAge = kStopped;
            if (mEndSoundId >= 0 && !mEndSound) PlaySound(mEndSound, mEndSoundId, false);
        }
    }
    // 4. Way points.
    if (mWayRunning) UpdateWayPoints(dt);
    // 5, 6. Live particles.
    if (mUpdateBoundingBox) mBoundingBox.clean = true;
    const float ex = mInfo.vecLocation.x, ey = mInfo.vecLocation.y;
    for (int i = 0; i < mAliveCount;) {
        pfxParticle& p = mParticles[i];
        p.age += dt;
        if (p.age >= p.terminalAge) {
            // The last live particle takes the dead one's place, which costs no shifting but
            // changes the order. The index stays put so that the moved particle is updated in this
            // step too.
            --mAliveCount;
            p = mParticles[mAliveCount];
            continue;
        }
        float dx = p.x - ex, dy = p.y - ey;
        const float inv = Kelm::FastInvSqrt(dx * dx + dy * dy);
        dx *= inv;
        dy *= inv;
        // The tangential direction is the outward one turned by a quarter. For a particle directly
        // to the right of the emitter, (1, 0), radial acceleration changes vx and tangential
        // acceleration changes vy.
        p.vx += (dx * p.radialAccel - dy * p.tangentialAccel) * dt;
        p.vy += (dy * p.radialAccel + dx * p.tangentialAccel) * dt;
        p.vy += p.gravity * dt;
        // No dt here: velocity is in units per step, while accelerations, spin and size changes
        // are per second.
        p.x += p.vx;
        p.y += p.vy;
        p.spin += p.spinDelta * dt;
        p.size += p.sizeDelta * dt;
        const int k = GetColorPeriod(p.age, p.terminalAge);
        // Colours are computed from the start of the current period rather than added up step by
        // step, so rounding errors do not build up.
        const float since = p.age - GetColorPeriodStart(p.age, p.terminalAge);
        const pfxColor& c0 = p.periodStartColor[k];
        const pfxColor& d = p.periodColorDelta[k];
        p.color = pfxColor(c0.r + since * d.r, c0.g + since * d.g, c0.b + since * d.b, c0.a + since * d.a);
        if (mUpdateBoundingBox) mBoundingBox.AddPoint(p.x, p.y);
        ++i;
    }
    // 7. Emission.
    const bool emitting = mKeepAlive ? !mFinished : mAge != kStopped;
    if (!mPaused && emitting) {
        // Fractions of a particle are carried over. At 30 per second and a step of 0.02 a step
        // earns 0.6: with the starting residue of 1 the first step has 1.6, emits one and keeps
        // 0.6, and the next has 1.2, emits one and keeps 0.2.
        const float need = mInfo.nEmission * dt + mEmissionResidue;
        float whole = std::trunc(need);
        // A rate from a file that is not a number or absurdly large emits nothing.
        if (!(std::fabs(whole) < 1e6f)) whole = 0.0f;
        const int n = whole > 0.0f ? static_cast<int>(whole) : 0;
        mEmissionResidue = need - whole;
        const int length = static_cast<int>(mParticles.size());
        if (n > 0 && length <= mAliveCount + n) {
            // Grows by at least 64 entries at a time, so that steady emission does not reallocate
            // on each step, but never past kMaxParticles. With 63 alive in 64 entries, one new
            // particle grows the array to 128 if the limit allows.
            const int grown = std::min(kMaxParticles, std::max(mAliveCount + n + 1, length + 64));
            if (grown > length) mParticles.resize(grown);
        }
        for (int j = 0; j < n; ++j) {
            // Particles beyond the limit are dropped for good, since the residue has already been
            // reduced by the full count.
            if (mAliveCount >= static_cast<int>(mParticles.size()) || mAliveCount >= kMaxParticles) break;
            pfxParticle& p = mParticles[mAliveCount];
            // The entry may still hold a dead particle, and Spawn does not write all colour
            // periods when fewer than four colours are active.
            p = pfxParticle();
            Spawn(p);
            ++mAliveCount;
        }
    }
    // 8.
    mPreviousX = mInfo.vecLocation.x;
    mPreviousY = mInfo.vecLocation.y;
}

void pfxParticleSystem::Spawn(pfxParticle& p) {
    const TPfxParticleSystemInfo& d = mInfo;
    const float ex = d.vecLocation.x, ey = d.vecLocation.y;
    p.age = 0;
    // The life is a divisor for the size and spin changes below, so it must not be zero.
    p.terminalAge = std::max(kMinLife, Random(d.fParticleLifeMin, d.fParticleLifeMax));
    if (d.m_emiterShape == kShapePoint) {
        // One draw serves both axes, which puts the particle on the line the emitter travelled
        // since the last step. From (0, 0) to (10, 20) a draw of 0.5 gives (5, 10), before a small
        // scatter of up to 2 units each way. This closes gaps behind a fast emitter.
        const float u = Random(0, 1);
        p.x = mPreviousX + u * (ex - mPreviousX);
        p.y = mPreviousY + u * (ey - mPreviousY);
        p.x += Random(-2, 2);
        p.y += Random(-2, 2);
    } else {
        p.x = ex;
        p.y = ey;
        if (d.m_emiterShape == kShapeEllipse) {
            const float a = 2.0f * Kelm::kPi * RandomUnit(1);
            // The radius is drawn evenly, not by area, so particles lie denser towards the centre.
            // The two sizes are half axes.
            const float r = RandomUnit(1);
            p.x += d.m_shapeSizeA * r * std::cos(a);
            p.y += d.m_shapeSizeB * r * std::sin(a);
        } else if (d.m_emiterShape == kShapeRectangle) {
            // A draw between 0 and 2 gives an offset from -A to A, so the sizes are half the width
            // and half the height.
            p.x += RandomUnit(2) * d.m_shapeSizeA - d.m_shapeSizeA;
            p.y += RandomUnit(2) * d.m_shapeSizeB - d.m_shapeSizeB;
        }
    }
    // The quarter turn makes direction 0 mean negative y. The spread is centred on the direction:
    // a spread of 1 turns it by -0.5 to 0.5 radians.
    float angle = d.fDirection - Kelm::kPi / 2 + Random(0, d.fSpread) - d.fSpread * 0.5f;
    // The vector points from the emitter back to where it was, and the added quarter turn cancels
    // the one above, so direction 0 then follows the trail.
    if (d.bRelative) angle += Kelm::VectorAngle(pfxVector(mPreviousX - ex, mPreviousY - ey)) + Kelm::kPi / 2;
    const float speed = Random(d.fSpeedMin, d.fSpeedMax);
    p.vx = std::cos(angle) * speed;
    p.vy = std::sin(angle) * speed;
    p.gravity = Random(d.fGravityMin, d.fGravityMax);
    p.radialAccel = Random(d.fRadialAccelMin, d.fRadialAccelMax);
    p.tangentialAccel = Random(d.fTangentialAccelMin, d.fTangentialAccelMax);
    // The variation says how far towards the end value a start may lie: from 1 to 3 with 0.5,
    // starts fall between 1 and 2. The change per second is then set so that the end value is
    // reached just as the particle dies.
    p.size = Random(d.fSizeStart, d.fSizeStart + (d.fSizeEnd - d.fSizeStart) * d.fSizeVar);
    p.sizeDelta = (d.fSizeEnd - p.size) / p.terminalAge;
    p.spin = Random(d.fSpinStart, d.fSpinStart + (d.fSpinEnd - d.fSpinStart) * d.fSpinVar);
    p.spinDelta = (d.fSpinEnd - p.spin) / p.terminalAge;
    p.location = mLocation;
    const int c = ActiveColors();
    if (c < 2) {
        p.periodStartColor[0] = d.m_colors[0];
        p.color = d.m_colors[0];
    }
    // Walks the periods from last to first, because the start of one is the end of the one before.
    // This relies on GetColorPeriodStart counting a border as part of the earlier period.
    float periodEnd = p.terminalAge;
    for (int i = c - 2; i >= 0; --i) {
        const float periodStart = GetColorPeriodStart(periodEnd, p.terminalAge);
        const pfxColor& m = d.m_colors[i];
        const pfxColor& next = d.m_colors[i + 1];
        pfxColor& s = p.periodStartColor[i];
        s.r = Random(m.r, m.r + (next.r - m.r) * d.fColorVar);
        s.g = Random(m.g, m.g + (next.g - m.g) * d.fColorVar);
        s.b = Random(m.b, m.b + (next.b - m.b) * d.fColorVar);
        s.a = Random(m.a, m.a + (next.a - m.a) * d.fAlphaVar);
        const float length = periodEnd - periodStart;
        // An empty period changes nothing rather than dividing by zero.
        const float inv = length > 0.0f ? 1.0f / length : 0.0f;
        // The colour heads for the file's next colour, not for the next period's random start.
        // Going from 0.2 to 1 over 0.5 s is a change of 1.6 per second. With a variation above
        // zero the colour can therefore jump at a border.
        p.periodColorDelta[i] =
            pfxColor((next.r - s.r) * inv, (next.g - s.g) * inv, (next.b - s.b) * inv, (next.a - s.a) * inv);
        if (i == 0) p.color = s;
        periodEnd = periodStart;
    }
    if (mUpdateBoundingBox) mBoundingBox.AddPoint(p.x, p.y);
}

void pfxParticleSystem::UpdateWayPoints(float dt) {
    const int n = static_cast<int>(mInfo.mWayPoints.size());
    if (mWaySegmentTime <= 0.0f || n == 0) {
        mWayRunning = false;
        return;
    }
    mWayElapsed += dt;
    // One step may cover several segments, so whole segments are used up in a loop and the rest of
    // the time sets the place within the current one.
    while (mWayRunning && mWaySegmentTime < mWayElapsed) {
        mWayElapsed -= mWaySegmentTime;
        switch (mInfo.mPlayMode) {
            case kPlayOnce:
                // There is one segment fewer than there are points, so reaching the last point
                // ends the travel.
                if (++mWayIndex >= n - 1) mWayRunning = false;
                break;
            case kPlayCycle:
                // With three points the index runs 0, 1, 0, 1, and the emitter jumps from the last
                // point to the first. The test for two points avoids a remainder by zero.
                mWayIndex = n >= 2 ? (mWayIndex + 1) % (n - 1) : 0;
                break;
            case kPlayBackAndForth:
                if (mWayDirection == 0) {
                    if (++mWayIndex >= n) {
                        mWayIndex = n - 1;
                        mWayDirection = 1;
                    }
                } else if (--mWayIndex < 0) {
                    mWayIndex = 0;
                    mWayDirection = 0;
                }
                break;
            default:
                mWayRunning = false;
                break;
        }
    }
    if (mWayRunning && mWayIndex < n - 1) {
        const Kelm::TPoint<int>& a = mInfo.mWayPoints[mWayIndex];
        const Kelm::TPoint<int>& b = mInfo.mWayPoints[mWayIndex + 1];
        const float f = mWayElapsed / mWaySegmentTime;
        KelmMatrix3 m;
        // Positions are cut to whole units: a quarter of the way from (0, 0) to (10, 5) is (2, 1).
        m.SetTranslationMatrix(std::trunc(a.x + (b.x - a.x) * f), std::trunc(a.y + (b.y - a.y) * f));
        SetLocation(m, false);
    }
}

// ---- Drawing ----

void pfxParticleSystem::Render(Kelm::Graphics* g) {
    // Returns before touching any drawing state when there is nothing to draw. The state set below
    // is not put back afterwards, so whoever draws next must set its own.
    if (!mTexture || mAliveCount == 0 || g == nullptr) return;
    g->SetColor(255, 255, 255, 255);
    g->SetDrawMode(mInfo.mbAdditiveBlend ? 1 : 0);
    g->SetBlending(true);
    g->SetFiltering(true);
    g->SetPixelSnapping(false);
    g->SetWrapMode(1);
    std::vector<Kelm::SpriteQuad>& quads = QuadBuffer();
    if (quads.size() < static_cast<size_t>(mAliveCount)) quads.resize(mAliveCount);
    const float w = mTexture->GetWidth(), h = mTexture->GetHeight();
    const float ex = mInfo.vecLocation.x, ey = mInfo.vecLocation.y;
    const pfxColor& e = mEffectiveColor;
    for (int i = 0; i < mAliveCount; ++i) {
        const pfxParticle& p = mParticles[i];
        Kelm::SpriteQuad& q = quads[i];
        // Packs alpha into the top byte, then red, green and blue. White at an alpha of 0.5
        // becomes 0x7FFFFFFF.
        q.mColor = ColorByte(p.color.a * e.a) << 24 | ColorByte(p.color.r * e.r) << 16 |
                   ColorByte(p.color.g * e.g) << 8 | ColorByte(p.color.b * e.b);
        // Spin is multiplied by the whole age, so a changing spin acts on the full turn so far and
        // not only on the latest step.
        const float angle = p.location.GetRotation() + p.spin * p.age;
        const float s = p.size * mScale;
        const float c = std::cos(angle) * s, sn = std::sin(angle) * s;
        Kelm::KelmVector2 at;
        // Particle positions include the emitter's own, so that is taken off before the matrix is
        // applied; rotation then turns the cloud about the emitter. mScale enlarges the quads but
        // not their distances.
        p.location.TransformPoint(at, Kelm::KelmVector2(p.x - ex, p.y - ey));
        Kelm::Matrix3x3& m = q.mMatrix;
        m.m[0][0] = c, m.m[0][1] = sn, m.m[0][2] = 0;
        m.m[1][0] = -sn, m.m[1][1] = c, m.m[1][2] = 0;
        m.m[2][0] = at.x, m.m[2][1] = at.y, m.m[2][2] = 1;
        q.mWidth = w;
        q.mHeight = h;
        q.mU = 0, q.mV = 0, q.mUWidth = 1, q.mVHeight = 1;
    }
    g->DrawSpritesTranslated(mTexture.get(), quads.data(), mAliveCount);
}

// Gives an empty pointer both when there is no resource manager and when the lookup throws, so
// callers need only test the result.
boost::shared_ptr<pfxParticleSystem> NewParticleSystem(const std::string& name) {
    try {
        if (boost::shared_ptr<Kelm::ResourceManager> resources = Kelm::GetResourceManager())
            return resources->GetParticle(name);
    } catch (...) {
        // An unknown id: the resource manager has reported it.
    }
    return boost::shared_ptr<pfxParticleSystem>();
}

// The system is started but belongs to no manager: the caller has to update and draw it, and an
// empty result means it could not be made.
boost::shared_ptr<pfxParticleSystem> CreateParticleSystemAt(const std::string& name, float x, float y) {
    boost::shared_ptr<pfxParticleSystem> system = NewParticleSystem(name);
    if (system) system->StartAt(x, y, 0);
    return system;
}

}  // namespace PFX

// ---- The resource manager's particle loader ----

namespace Kelm {
namespace {

class SystemLoader : public ParticleLoader {
public:
    // Reads the description without its texture, which SetTexture can supply separately. A file
    // that neither reader accepts gives an empty pointer.
    boost::shared_ptr<PFX::pfxParticleSystem> Read(const std::string& id, const std::string& path) override {
        boost::shared_ptr<PFX::pfxParticleSystem> system(new PFX::pfxParticleSystem);
        system->mName = id;
        if (!system->LoadInfoFile(path, 0, 0)) return boost::shared_ptr<PFX::pfxParticleSystem>();
        return system;
    }
    std::string GetTexturePath(const PFX::pfxParticleSystem& system) override { return system.GetTexturePath(); }
    void SetTexture(PFX::pfxParticleSystem& system, const boost::shared_ptr<Image>& image) override {
        system.SetTexture(image);
    }
    boost::shared_ptr<PFX::pfxParticleSystem> Rename(const PFX::pfxParticleSystem& read,
                                                     const std::string& id) override {
        // Assigned, not copy-made: a copy made is an effect to show (its play
        // mode reset), while a fresh template assigned is what a second read gives.
        boost::shared_ptr<PFX::pfxParticleSystem> system(new PFX::pfxParticleSystem);
        *system = read;
        // Has to follow the assignment, which brings the old name along.
        system->mName = id;
        return system;
    }
    std::vector<std::string> ReadSoundNames(const std::string& path) override {
        // As LoadInfoFile reads the description and LoadEmitterSounds names its sounds.
        PFX::TPfxParticleSystemInfo info;
        std::vector<std::string> names;
        if (!PFX::LoadParticleInfoXml(info, path) && !PFX::LoadParticleInfoBinary(info, path)) return names;
        // Keeps the order start, then end, and leaves out empty paths. The same sound used for
        // both is listed twice.
        for (const std::string* sound : {&info.m_soundStartPath, &info.m_soundEndPath})
            if (!sound->empty()) names.push_back(PFX::ShortenSoundPath(*sound));
        return names;
    }
    boost::shared_ptr<PFX::pfxParticleSystem> Copy(const PFX::pfxParticleSystem& system) override {
        boost::shared_ptr<PFX::pfxParticleSystem> copy(new PFX::pfxParticleSystem(system));
        // Loads the texture on the first copy that lacks one. The copy is returned even if that
        // fails, and Render then draws nothing for it.
        if (!copy->TextureLoaded()) copy->LoadTexture();
        return copy;
    }
};

}  // namespace

// The shared pointer is built from the derived type and remembers it, so the right destructor runs
// when the last reference goes.
boost::shared_ptr<ParticleLoader> CreateParticleLoader() { return boost::shared_ptr<ParticleLoader>(new SystemLoader); }

}  // namespace Kelm
