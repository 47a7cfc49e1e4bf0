#pragma once
// Archive definitions of the particle description and its parts, for Boost's XML
// archives and the engine's binary archives. Heavy: include only where archives
// are read or written.
#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/throw_exception.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "engine/animation/ParticleInfo.h"

namespace PFX {

// Boost's XML reader checks a closing tag by reading the expected name as far as
// the closing tag's length, so a long tag in a damaged file would read past a short
// name. Every name of these definitions is therefore kept with room behind it
// (kArchiveNameRoom bytes, zeros after the name), and the XML reader refuses
// closing tags longer than that before it starts.
constexpr size_t kArchiveNameRoom = 256;
const char* ArchiveName(const char* name);

// A fixed array as the library stores one ("count", then every entry as "item"),
// with these names; a count above the array's size is an archive error.
template <class Archive, class T, size_t N>
void SerializeFixedArray(Archive& ar, T (&items)[N]) {
    boost::serialization::collection_size_type count(N);
    ar& boost::serialization::make_nvp(ArchiveName("count"), count);
    if (static_cast<size_t>(count) > N)
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::array_size_too_short));
    for (size_t i = 0; i < count; ++i) ar& boost::serialization::make_nvp(ArchiveName("item"), items[i]);
}

// The two fixed arrays of the description, as elements of their own without class
// information (a fixed array has none).
struct ColorArray {
    pfxColor (&items)[4];
    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/) {
        SerializeFixedArray(ar, items);
    }
};
struct PeriodArray {
    float (&items)[2];
    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/) {
        SerializeFixedArray(ar, items);
    }
};

}  // namespace PFX

namespace Kelm {

template <class Archive>
void serialize(Archive& ar, TPoint<int>& p, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp(PFX::ArchiveName("mX"), p.x);
    ar& boost::serialization::make_nvp(PFX::ArchiveName("mY"), p.y);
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
        ar << boost::serialization::make_nvp(ArchiveName("count"), count);
        ar << boost::serialization::make_nvp(ArchiveName("item_version"), itemVersion);
        for (const Kelm::TPoint<int>& point : points) ar << boost::serialization::make_nvp(ArchiveName("item"), point);
    }
    template <class Archive>
    void load(Archive& ar, const unsigned int /*version*/) {
        boost::serialization::collection_size_type count;
        boost::serialization::item_version_type itemVersion(0);
        ar >> boost::serialization::make_nvp(ArchiveName("count"), count);
        if (ar.get_library_version() > boost::serialization::library_version_type(3))
            ar >> boost::serialization::make_nvp(ArchiveName("item_version"), itemVersion);
        points.clear();
        for (size_t i = 0; i < count; ++i) {
            Kelm::TPoint<int> point;
            ar >> boost::serialization::make_nvp(ArchiveName("item"), point);
            points.push_back(point);
        }
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()
};

template <class Archive>
void serialize(Archive& ar, pfxColor& c, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp(ArchiveName("r"), c.r);
    ar& boost::serialization::make_nvp(ArchiveName("g"), c.g);
    ar& boost::serialization::make_nvp(ArchiveName("b"), c.b);
    ar& boost::serialization::make_nvp(ArchiveName("a"), c.a);
}

template <class Archive>
void serialize(Archive& ar, pfxVector& v, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp(ArchiveName("x"), v.x);
    ar& boost::serialization::make_nvp(ArchiveName("y"), v.y);
}

// One definition for reading and writing; a writer always passes version 5.
template <class Archive>
void serialize(Archive& ar, TPfxParticleSystemInfo& p, const unsigned int version) {
    using boost::serialization::make_nvp;
    ar& make_nvp(ArchiveName("mTextureName"), p.mTextureName);
    if (version >= 3) {
        ar& make_nvp(ArchiveName("nEmission"), p.nEmission);
    } else {
        int emission = static_cast<int>(p.nEmission);
        ar& make_nvp(ArchiveName("emission"), emission);
        p.nEmission = static_cast<float>(emission);
    }
    ar& make_nvp(ArchiveName("fLifetime"), p.fLifetime);
    ar& make_nvp(ArchiveName("fParticleLifeMin"), p.fParticleLifeMin);
    ar& make_nvp(ArchiveName("fParticleLifeMax"), p.fParticleLifeMax);
    ar& make_nvp(ArchiveName("fDirection"), p.fDirection);
    ar& make_nvp(ArchiveName("fSpread"), p.fSpread);
    ar& make_nvp(ArchiveName("bRelative"), p.bRelative);
    ar& make_nvp(ArchiveName("fSpeedMin"), p.fSpeedMin);
    ar& make_nvp(ArchiveName("fSpeedMax"), p.fSpeedMax);
    ar& make_nvp(ArchiveName("fGravityMin"), p.fGravityMin);
    ar& make_nvp(ArchiveName("fGravityMax"), p.fGravityMax);
    ar& make_nvp(ArchiveName("fRadialAccelMin"), p.fRadialAccelMin);
    ar& make_nvp(ArchiveName("fRadialAccelMax"), p.fRadialAccelMax);
    ar& make_nvp(ArchiveName("fTangentialAccelMin"), p.fTangentialAccelMin);
    ar& make_nvp(ArchiveName("fTangentialAccelMax"), p.fTangentialAccelMax);
    ar& make_nvp(ArchiveName("fSizeStart"), p.fSizeStart);
    ar& make_nvp(ArchiveName("fSizeEnd"), p.fSizeEnd);
    ar& make_nvp(ArchiveName("fSizeVar"), p.fSizeVar);
    ar& make_nvp(ArchiveName("fSpinStart"), p.fSpinStart);
    ar& make_nvp(ArchiveName("fSpinEnd"), p.fSpinEnd);
    ar& make_nvp(ArchiveName("fSpinVar"), p.fSpinVar);
    if (version >= 5) {
        ColorArray colors{p.m_colors};
        PeriodArray periods{p.m_colTimePeriods};
        ar& make_nvp(ArchiveName("m_colors"), colors);
        ar& make_nvp(ArchiveName("m_colTimePeriods"), periods);
        ar& make_nvp(ArchiveName("m_colorsActive"), p.m_colorsActive);
    } else if (version >= 2) {
        // The files name these "m_colors[i]" and "m_colTimePeriods[i]"; the XML
        // reader renames the bracketed tags to these before parsing.
        for (int i = 0; i < 4; ++i) ar& make_nvp(ArchiveName("m_colors.i."), p.m_colors[i]);
        for (int i = 0; i < 2; ++i) ar& make_nvp(ArchiveName("m_colTimePeriods.i."), p.m_colTimePeriods[i]);
        ar& make_nvp(ArchiveName("m_colorsActive"), p.m_colorsActive);
    } else {
        // "m_colors[0]" and "m_colors[1]" in the files.
        ar& make_nvp(ArchiveName("m_colors.0."), p.m_colors[0]);
        ar& make_nvp(ArchiveName("m_colors.1."), p.m_colors[1]);
        p.m_colTimePeriods[0] = 0.33333334f;
        p.m_colTimePeriods[1] = 0.5f;
        p.m_colorsActive = 2;
    }
    ar& make_nvp(ArchiveName("fColorVar"), p.fColorVar);
    ar& make_nvp(ArchiveName("fAlphaVar"), p.fAlphaVar);
    ar& make_nvp(ArchiveName("mbAdditiveBlend"), p.mbAdditiveBlend);
    ar& make_nvp(ArchiveName("vecLocation"), p.vecLocation);
    PointSequence clip{p.mPolygonClipPoints}, way{p.mWayPoints};
    ar& make_nvp(ArchiveName("mPolygonClipPoints"), clip);
    ar& make_nvp(ArchiveName("mWayPoints"), way);
    ar& make_nvp(ArchiveName("mPlayMode"), p.mPlayMode);
    ar& make_nvp(ArchiveName("mPlayTime"), p.mPlayTime);
    if (version >= 1) {
        ar& make_nvp(ArchiveName("m_emiterShape"), p.m_emiterShape);
        ar& make_nvp(ArchiveName("m_shapeSizeA"), p.m_shapeSizeA);
        ar& make_nvp(ArchiveName("m_shapeSizeB"), p.m_shapeSizeB);
    }
    if (version >= 4) {
        ar& make_nvp(ArchiveName("m_soundStartPath"), p.m_soundStartPath);
        ar& make_nvp(ArchiveName("m_soundEndPath"), p.m_soundEndPath);
        ar& make_nvp(ArchiveName("m_loopedSound"), p.m_loopedSound);
        ar& make_nvp(ArchiveName("m_delaySoundStart"), p.m_delaySoundStart);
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
BOOST_CLASS_IMPLEMENTATION(PFX::ColorArray, boost::serialization::object_serializable)
BOOST_CLASS_TRACKING(PFX::ColorArray, boost::serialization::track_never)
BOOST_CLASS_IMPLEMENTATION(PFX::PeriodArray, boost::serialization::object_serializable)
BOOST_CLASS_TRACKING(PFX::PeriodArray, boost::serialization::track_never)
