#pragma once
// The particle description: what one particle effect emits and how its particles
// move, grow, spin and change colour, its texture, emitter shape, way points and
// sounds. Stored as the archive item "thePSinfo", in Boost's XML archive or in the
// engine's binary archive (engine/io/BinaryArchive.h); the field order and names
// below are that file format (ParticleInfoArchive.h).
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/ParticleMaths.h"

namespace PFX {

struct pfxColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    pfxColor() = default;
    pfxColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    bool operator==(const pfxColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Emitter shapes.
enum { kShapePoint = 0, kShapeEllipse = 1, kShapeRectangle = 2 };
// Way-point play modes.
enum { kPlayOnce = 0, kPlayCycle = 1, kPlayBackAndForth = 2 };

struct TPfxParticleSystemInfo {
    // The version a writer writes; readers take 0 to 5.
    static constexpr unsigned kClassVersion = 5;

    std::string mTextureName;
    float nEmission = 0.0f;
    float fLifetime = 0.0f;  // exactly -1: without end
    float fParticleLifeMin = 0.0f, fParticleLifeMax = 0.0f;
    float fDirection = 0.0f, fSpread = 0.0f;
    bool bRelative = false;
    float fSpeedMin = 0.0f, fSpeedMax = 0.0f;
    float fGravityMin = 0.0f, fGravityMax = 0.0f;
    float fRadialAccelMin = 0.0f, fRadialAccelMax = 0.0f;
    float fTangentialAccelMin = 0.0f, fTangentialAccelMax = 0.0f;
    float fSizeStart = 0.0f, fSizeEnd = 0.0f, fSizeVar = 0.0f;
    float fSpinStart = 0.0f, fSpinEnd = 0.0f, fSpinVar = 0.0f;
    pfxColor m_colors[4];
    float m_colTimePeriods[2] = {0.0f, 0.0f};
    int m_colorsActive = 0;
    float fColorVar = 0.0f, fAlphaVar = 0.0f;
    std::string m_soundStartPath;
    std::string m_soundEndPath;
    bool m_loopedSound = false;
    float m_delaySoundStart = 0.0f;
    bool mbAdditiveBlend = false;
    pfxVector vecLocation;
    std::vector<Kelm::TPoint<int>> mPolygonClipPoints;
    std::vector<Kelm::TPoint<int>> mWayPoints;
    int mPlayMode = 0;
    float mPlayTime = 0.0f;
    int m_emiterShape = kShapePoint;
    float m_shapeSizeA = 0.0f, m_shapeSizeB = 0.0f;

    // Field by field, bit-exact for the floats (a NaN is equal to itself).
    bool operator==(const TPfxParticleSystemInfo& o) const;
};

// Read the description stored as "thePSinfo" in the file at the data path (through
// the file layer). Any failure gives false; the fields read before it stay. The
// binary reader alone takes a standard exception that is no archive error (an
// allocation failure) as a fresh description and true.
bool LoadParticleInfoXml(TPfxParticleSystemInfo& info, const std::string& path);
bool LoadParticleInfoBinary(TPfxParticleSystemInfo& info, const std::string& path);

// The same from bytes already in memory (the binary one is what the fuzz target
// drives), and the binary one from any stream buffer.
bool ReadParticleInfoXml(TPfxParticleSystemInfo& info, const std::string& bytes);
bool ReadParticleInfoBinary(TPfxParticleSystemInfo& info, const std::string& bytes);
bool ReadParticleInfoBinary(TPfxParticleSystemInfo& info, std::streambuf& buffer);

// Writers, at class version 5 (the demo data generator and the tests use them).
void WriteParticleInfoXml(const TPfxParticleSystemInfo& info, std::ostream& out);
void WriteParticleInfoBinary(const TPfxParticleSystemInfo& info, std::ostream& out);

}  // namespace PFX
