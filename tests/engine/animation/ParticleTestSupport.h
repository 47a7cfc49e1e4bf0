#pragma once
// Particle descriptions for the tests: a sample with every field set, its binary
// form of any class version written out by hand field by field, and files in the
// test's working folder.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/ParticleInfo.h"
#include "tests/support/ByteWriter.h"

namespace Kelm {
namespace test {

// Distinct values everywhere, so that a field read into the wrong place shows.
inline PFX::TPfxParticleSystemInfo SampleInfo() {
    PFX::TPfxParticleSystemInfo p;
    p.mTextureName = "spark.png";
    p.nEmission = 30;
    p.fLifetime = 2.5f;
    p.fParticleLifeMin = 0.5f, p.fParticleLifeMax = 1.25f;
    p.fDirection = 0.75f, p.fSpread = 1.5f;
    p.bRelative = true;
    p.fSpeedMin = 1, p.fSpeedMax = 2, p.fGravityMin = 3, p.fGravityMax = 4;
    p.fRadialAccelMin = 5, p.fRadialAccelMax = 6, p.fTangentialAccelMin = 7, p.fTangentialAccelMax = 8;
    p.fSizeStart = 9, p.fSizeEnd = 10, p.fSizeVar = 0.25f;
    p.fSpinStart = 11, p.fSpinEnd = 12, p.fSpinVar = 0.125f;
    for (int i = 0; i < 4; ++i) p.m_colors[i] = PFX::pfxColor(0.1f * i, 0.2f, 0.3f + 0.1f * i, 1.0f - 0.2f * i);
    p.m_colTimePeriods[0] = 0.25f, p.m_colTimePeriods[1] = 0.75f;
    p.m_colorsActive = 4;
    p.fColorVar = 0.5f, p.fAlphaVar = 0.0625f;
    p.m_soundStartPath = "sounds\\glow.ogg", p.m_soundEndPath = "sounds\\end.ogg";
    p.m_loopedSound = true, p.m_delaySoundStart = 0.2f;
    p.mbAdditiveBlend = true;
    p.vecLocation = PFX::pfxVector(13, -14);
    p.mPolygonClipPoints = {Kelm::TPoint<int>(1, 2), Kelm::TPoint<int>(3, 4)};
    p.mWayPoints = {Kelm::TPoint<int>(-5, 6)};
    p.mPlayMode = 2, p.mPlayTime = 3.5f;
    p.m_emiterShape = 1, p.m_shapeSizeA = 15, p.m_shapeSizeB = 16;
    return p;
}

// The binary file of the description at the class version, written by hand.
// colorsCount and periodsCount are the array counts of version 5.
inline std::string HandBinary(const PFX::TPfxParticleSystemInfo& p, int version, uint32_t colorsCount = 4,
                              uint32_t periodsCount = 2) {
    ByteWriter w;
    w.ArchiveHeader().ClassInfo(static_cast<uint8_t>(version)).Str(p.mTextureName);
    if (version >= 3)
        w.F32(p.nEmission);
    else
        w.I32(static_cast<int>(p.nEmission));
    w.F32(p.fLifetime).F32(p.fParticleLifeMin).F32(p.fParticleLifeMax).F32(p.fDirection).F32(p.fSpread);
    w.U8(p.bRelative ? 1 : 0);
    for (float f : {p.fSpeedMin, p.fSpeedMax, p.fGravityMin, p.fGravityMax, p.fRadialAccelMin, p.fRadialAccelMax,
                    p.fTangentialAccelMin, p.fTangentialAccelMax, p.fSizeStart, p.fSizeEnd, p.fSizeVar, p.fSpinStart,
                    p.fSpinEnd, p.fSpinVar})
        w.F32(f);
    auto color = [&](int i) { w.F32(p.m_colors[i].r).F32(p.m_colors[i].g).F32(p.m_colors[i].b).F32(p.m_colors[i].a); };
    if (version >= 5) {
        w.U32(colorsCount);
        for (uint32_t i = 0; i < colorsCount; ++i) {
            if (i == 0) w.ClassInfo(0);
            color(static_cast<int>(i % 4));
        }
        w.U32(periodsCount);
        for (uint32_t i = 0; i < periodsCount; ++i) w.F32(p.m_colTimePeriods[i % 2]);
        w.I32(p.m_colorsActive);
    } else if (version >= 2) {
        w.ClassInfo(0);
        for (int i = 0; i < 4; ++i) color(i);
        w.F32(p.m_colTimePeriods[0]).F32(p.m_colTimePeriods[1]).I32(p.m_colorsActive);
    } else {
        w.ClassInfo(0);
        color(0);
        color(1);
    }
    w.F32(p.fColorVar).F32(p.fAlphaVar).U8(p.mbAdditiveBlend ? 1 : 0);
    w.ClassInfo(0).F32(p.vecLocation.x).F32(p.vecLocation.y);
    // Class information comes once per class: the vector's before the first
    // vector, the point's before the first point.
    bool pointInfo = false, vectorInfo = false;
    for (const auto* points : {&p.mPolygonClipPoints, &p.mWayPoints}) {
        if (!vectorInfo) w.ClassInfo(0);
        vectorInfo = true;
        w.U32(static_cast<uint32_t>(points->size())).U32(0);
        for (const auto& point : *points) {
            if (!pointInfo) w.ClassInfo(0);
            pointInfo = true;
            w.I32(point.x).I32(point.y);
        }
    }
    w.I32(p.mPlayMode).F32(p.mPlayTime);
    if (version >= 1) w.I32(p.m_emiterShape).F32(p.m_shapeSizeA).F32(p.m_shapeSizeB);
    if (version >= 4)
        w.Str(p.m_soundStartPath).Str(p.m_soundEndPath).U8(p.m_loopedSound ? 1 : 0).F32(p.m_delaySoundStart);
    return w.Bytes();
}

inline std::string XmlOf(const PFX::TPfxParticleSystemInfo& p) {
    std::ostringstream out;
    PFX::WriteParticleInfoXml(p, out);
    return out.str();
}

inline std::string BinaryOf(const PFX::TPfxParticleSystemInfo& p) {
    std::ostringstream out;
    PFX::WriteParticleInfoBinary(p, out);
    return out.str();
}

// The XML file an older class version would be: the writer's version-5 text with
// the version changed and the fields that version lacks or names otherwise
// rewritten ("emission", the bracketed colour names), as HandBinary does for
// the binary form.
inline std::string XmlAt(const PFX::TPfxParticleSystemInfo& p, int version) {
    std::string xml = XmlOf(p);
    const auto replace = [&xml](const std::string& from, const std::string& to) {
        const size_t at = xml.find(from);
        if (at != std::string::npos) xml.replace(at, from.size(), to);
    };
    // Cuts the element <name>...</name> with the line break before it.
    const auto cut = [&xml](const std::string& name) {
        const size_t at = xml.rfind('\n', xml.find("<" + name + ">"));
        const size_t end = xml.find("</" + name + ">");
        if (at != std::string::npos && end != std::string::npos) xml.erase(at, end + name.size() + 3 - at);
    };
    replace("version=\"5\"", "version=\"" + std::to_string(version) + "\"");
    if (version < 3) {
        replace("<nEmission>", "<emission>");
        replace("</nEmission>", "</emission>");
        const size_t at = xml.find("<emission>") + 10;
        xml.replace(at, xml.find('<', at) - at, std::to_string(static_cast<int>(p.nEmission)));
    }
    // The colour items become elements of their own, named as the version names them.
    const size_t first = xml.find("<m_colors>");
    const size_t last = xml.find("</m_colTimePeriods>") + 19;
    std::string colours = xml.substr(first, last - first);
    std::vector<std::string> items;
    for (size_t at = colours.find("<item"); at != std::string::npos && at < colours.find("<m_colTimePeriods>");
         at = colours.find("<item", at + 1))
        items.push_back(colours.substr(at + 5, colours.find("</item>", at) - at - 5));
    std::string block;
    const int count = version >= 2 ? 4 : 2;
    for (int i = 0; i < count; ++i) {
        const std::string name = version >= 2 ? "m_colors[i]" : "m_colors[" + std::to_string(i) + "]";
        block += "<" + name + items[static_cast<size_t>(i)] + "</" + name + ">\n";
    }
    if (version >= 2)
        for (float share : {p.m_colTimePeriods[0], p.m_colTimePeriods[1]}) {
            std::ostringstream text;
            text.precision(9);
            text << share;
            block += "<m_colTimePeriods[i]>" + text.str() + "</m_colTimePeriods[i]>\n";
        }
    xml.replace(first, last - first, block);
    if (version < 2) cut("m_colorsActive");
    if (version < 1)
        for (const char* name : {"m_emiterShape", "m_shapeSizeA", "m_shapeSizeB"}) cut(name);
    if (version < 4)
        for (const char* name : {"m_soundStartPath", "m_soundEndPath", "m_loopedSound", "m_delaySoundStart"}) cut(name);
    return xml;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace test
}  // namespace Kelm
