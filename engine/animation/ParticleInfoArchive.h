#pragma once
// Archive definitions of the particle description and its parts, for Boost's XML
// archives and the engine's binary archives. Heavy: include only where archives
// are read or written.
#include <boost/serialization/array.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "engine/animation/ParticleInfo.h"

namespace Kelm {

template <class Archive>
void serialize(Archive& ar, TPoint<int>& p, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp("mX", p.x);
    ar& boost::serialization::make_nvp("mY", p.y);
}

}  // namespace Kelm

namespace PFX {

// A sequence of points, stored as the library stores a std::vector ("count",
// "item_version", then every point as "item"). Reading appends point by point
// instead of reserving "count" entries first: a count from a damaged file then
// fails at the first missing point rather than sizing a huge allocation.
struct PointSequence {
    std::vector<Kelm::TPoint<int>>& points;

    template <class Archive>
    void save(Archive& ar, const unsigned int /*version*/) const {
        const boost::serialization::collection_size_type count(points.size());
        const boost::serialization::item_version_type itemVersion(0);
        ar << boost::serialization::make_nvp("count", count);
        ar << boost::serialization::make_nvp("item_version", itemVersion);
        for (const Kelm::TPoint<int>& point : points) ar << boost::serialization::make_nvp("item", point);
    }
    template <class Archive>
    void load(Archive& ar, const unsigned int /*version*/) {
        boost::serialization::collection_size_type count;
        boost::serialization::item_version_type itemVersion(0);
        ar >> boost::serialization::make_nvp("count", count);
        if (ar.get_library_version() > boost::serialization::library_version_type(3))
            ar >> boost::serialization::make_nvp("item_version", itemVersion);
        points.clear();
        for (size_t i = 0; i < count; ++i) {
            Kelm::TPoint<int> point;
            ar >> boost::serialization::make_nvp("item", point);
            points.push_back(point);
        }
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()
};

template <class Archive>
void serialize(Archive& ar, pfxColor& c, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp("r", c.r);
    ar& boost::serialization::make_nvp("g", c.g);
    ar& boost::serialization::make_nvp("b", c.b);
    ar& boost::serialization::make_nvp("a", c.a);
}

template <class Archive>
void serialize(Archive& ar, pfxVector& v, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp("x", v.x);
    ar& boost::serialization::make_nvp("y", v.y);
}

// One definition for reading and writing; a writer always passes version 5.
template <class Archive>
void serialize(Archive& ar, TPfxParticleSystemInfo& p, const unsigned int version) {
    using boost::serialization::make_nvp;
    ar& make_nvp("mTextureName", p.mTextureName);
    if (version >= 3) {
        ar& make_nvp("nEmission", p.nEmission);
    } else {
        int emission = static_cast<int>(p.nEmission);
        ar& make_nvp("emission", emission);
        p.nEmission = static_cast<float>(emission);
    }
    ar& make_nvp("fLifetime", p.fLifetime);
    ar& make_nvp("fParticleLifeMin", p.fParticleLifeMin);
    ar& make_nvp("fParticleLifeMax", p.fParticleLifeMax);
    ar& make_nvp("fDirection", p.fDirection);
    ar& make_nvp("fSpread", p.fSpread);
    ar& make_nvp("bRelative", p.bRelative);
    ar& make_nvp("fSpeedMin", p.fSpeedMin);
    ar& make_nvp("fSpeedMax", p.fSpeedMax);
    ar& make_nvp("fGravityMin", p.fGravityMin);
    ar& make_nvp("fGravityMax", p.fGravityMax);
    ar& make_nvp("fRadialAccelMin", p.fRadialAccelMin);
    ar& make_nvp("fRadialAccelMax", p.fRadialAccelMax);
    ar& make_nvp("fTangentialAccelMin", p.fTangentialAccelMin);
    ar& make_nvp("fTangentialAccelMax", p.fTangentialAccelMax);
    ar& make_nvp("fSizeStart", p.fSizeStart);
    ar& make_nvp("fSizeEnd", p.fSizeEnd);
    ar& make_nvp("fSizeVar", p.fSizeVar);
    ar& make_nvp("fSpinStart", p.fSpinStart);
    ar& make_nvp("fSpinEnd", p.fSpinEnd);
    ar& make_nvp("fSpinVar", p.fSpinVar);
    if (version >= 5) {
        ar& make_nvp("m_colors", p.m_colors);
        ar& make_nvp("m_colTimePeriods", p.m_colTimePeriods);
        ar& make_nvp("m_colorsActive", p.m_colorsActive);
    } else if (version >= 2) {
        // These names hold brackets, which Boost's XML grammar refuses: such
        // versions load only from binary files.
        for (int i = 0; i < 4; ++i) ar& make_nvp("m_colors[i]", p.m_colors[i]);
        for (int i = 0; i < 2; ++i) ar& make_nvp("m_colTimePeriods[i]", p.m_colTimePeriods[i]);
        ar& make_nvp("m_colorsActive", p.m_colorsActive);
    } else {
        ar& make_nvp("m_colors[0]", p.m_colors[0]);
        ar& make_nvp("m_colors[1]", p.m_colors[1]);
        p.m_colTimePeriods[0] = 0.33333334f;
        p.m_colTimePeriods[1] = 0.5f;
        p.m_colorsActive = 2;
    }
    ar& make_nvp("fColorVar", p.fColorVar);
    ar& make_nvp("fAlphaVar", p.fAlphaVar);
    ar& make_nvp("mbAdditiveBlend", p.mbAdditiveBlend);
    ar& make_nvp("vecLocation", p.vecLocation);
    PointSequence clip{p.mPolygonClipPoints}, way{p.mWayPoints};
    ar& make_nvp("mPolygonClipPoints", clip);
    ar& make_nvp("mWayPoints", way);
    ar& make_nvp("mPlayMode", p.mPlayMode);
    ar& make_nvp("mPlayTime", p.mPlayTime);
    if (version >= 1) {
        ar& make_nvp("m_emiterShape", p.m_emiterShape);
        ar& make_nvp("m_shapeSizeA", p.m_shapeSizeA);
        ar& make_nvp("m_shapeSizeB", p.m_shapeSizeB);
    }
    if (version >= 4) {
        ar& make_nvp("m_soundStartPath", p.m_soundStartPath);
        ar& make_nvp("m_soundEndPath", p.m_soundEndPath);
        ar& make_nvp("m_loopedSound", p.m_loopedSound);
        ar& make_nvp("m_delaySoundStart", p.m_delaySoundStart);
    } else {
        p.m_soundStartPath.clear();
        p.m_soundEndPath.clear();
        p.m_loopedSound = false;
        p.m_delaySoundStart = 0.0f;
    }
}

}  // namespace PFX

BOOST_CLASS_VERSION(PFX::TPfxParticleSystemInfo, 5)
// Never met through a pointer: no object tracking (the stored tracking flag is 0,
// as for the vector it stands for).
BOOST_CLASS_TRACKING(PFX::PointSequence, boost::serialization::track_never)
