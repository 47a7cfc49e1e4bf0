#include "engine/animation/ParticleInfo.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include "engine/animation/ParticleInfoArchive.h"
#include "engine/io/BinaryArchive.h"
#include "engine/io/ipakstream.h"
#include "engine/core/TextUtils.h"

namespace PFX {

namespace {

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A closing tag longer than the room behind the expected names (see ArchiveName).
bool HasOverlongClosingTag(const std::string& bytes) {
    for (size_t at = bytes.find("</"); at != std::string::npos; at = bytes.find("</", at + 2)) {
        const size_t end = bytes.find_first_of("> \t\r\n", at + 2);
        if ((end == std::string::npos ? bytes.size() : end) - (at + 2) >= kArchiveNameRoom) return true;
    }
    return false;
}

// Boost's XML reader checks the document's closing tag only when it is destroyed,
// where a failure ends the program. True when the rest of the text is that tag,
// whole, with nothing but white space around it; the stream is left as it was.
bool EndsWithDocumentTag(std::istringstream& in) {
    static const char kTag[] = "</boost_serialization";
    const std::streampos at = in.tellg();
    if (!in || at < 0) return false;
    const std::string& text = in.str();
    size_t i = static_cast<size_t>(at);
    auto skipSpace = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    skipSpace();
    if (text.compare(i, sizeof kTag - 1, kTag) != 0) return false;
    i += sizeof kTag - 1;
    skipSpace();
    if (i >= text.size() || text[i] != '>') return false;
    ++i;
    skipSpace();
    return i == text.size();
}

// Versions 0 to 4 name their colour elements with brackets ("m_colors[i]"),
// which the XML grammar refuses: those tags are renamed to the names the
// description's definition reads for them before the text is parsed.
std::string RenameBracketedTags(std::string bytes) {
    static const char* const kNames[][2] = {{"m_colors[i]", "m_colors.i."},
                                            {"m_colTimePeriods[i]", "m_colTimePeriods.i."},
                                            {"m_colors[0]", "m_colors.0."},
                                            {"m_colors[1]", "m_colors.1."}};
    for (const auto& name : kNames) {
        for (const char* open : {"<", "</"}) {
            const std::string from = std::string(open) + name[0];
            const std::string to = std::string(open) + name[1];
            for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
                bytes.replace(at, from.size(), to);
        }
    }
    return bytes;
}

}  // namespace

const char* ArchiveName(const char* name) {
    // Interned once per name; the table only grows, so the pointers stay valid.
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<char[]>> names;
    std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<char[]>& slot = names[name];
    if (!slot) {
        slot.reset(new char[kArchiveNameRoom + 1]());
        std::strncpy(slot.get(), name, kArchiveNameRoom);
    }
    return slot.get();
}

bool TPfxParticleSystemInfo::operator==(const TPfxParticleSystemInfo& o) const {
    const float* a[] = {&nEmission, &fLifetime, &fParticleLifeMin, &fParticleLifeMax, &fDirection, &fSpread,
                        &fSpeedMin, &fSpeedMax, &fGravityMin, &fGravityMax, &fRadialAccelMin, &fRadialAccelMax,
                        &fTangentialAccelMin, &fTangentialAccelMax, &fSizeStart, &fSizeEnd, &fSizeVar,
                        &fSpinStart, &fSpinEnd, &fSpinVar, &m_colTimePeriods[0], &m_colTimePeriods[1],
                        &fColorVar, &fAlphaVar, &m_delaySoundStart, &vecLocation.x, &vecLocation.y,
                        &mPlayTime, &m_shapeSizeA, &m_shapeSizeB};
    const float* b[] = {&o.nEmission, &o.fLifetime, &o.fParticleLifeMin, &o.fParticleLifeMax, &o.fDirection,
                        &o.fSpread, &o.fSpeedMin, &o.fSpeedMax, &o.fGravityMin, &o.fGravityMax,
                        &o.fRadialAccelMin, &o.fRadialAccelMax, &o.fTangentialAccelMin, &o.fTangentialAccelMax,
                        &o.fSizeStart, &o.fSizeEnd, &o.fSizeVar, &o.fSpinStart, &o.fSpinEnd, &o.fSpinVar,
                        &o.m_colTimePeriods[0], &o.m_colTimePeriods[1], &o.fColorVar, &o.fAlphaVar,
                        &o.m_delaySoundStart, &o.vecLocation.x, &o.vecLocation.y, &o.mPlayTime,
                        &o.m_shapeSizeA, &o.m_shapeSizeB};
    for (size_t i = 0; i < sizeof a / sizeof a[0]; ++i)
        if (!SameFloat(*a[i], *b[i])) return false;
    for (int i = 0; i < 4; ++i) {
        const pfxColor& x = m_colors[i];
        const pfxColor& y = o.m_colors[i];
        if (!SameFloat(x.r, y.r) || !SameFloat(x.g, y.g) || !SameFloat(x.b, y.b) || !SameFloat(x.a, y.a))
            return false;
    }
    return mTextureName == o.mTextureName && bRelative == o.bRelative && m_colorsActive == o.m_colorsActive &&
           m_soundStartPath == o.m_soundStartPath && m_soundEndPath == o.m_soundEndPath &&
           m_loopedSound == o.m_loopedSound && mbAdditiveBlend == o.mbAdditiveBlend &&
           mPolygonClipPoints == o.mPolygonClipPoints && mWayPoints == o.mWayPoints && mPlayMode == o.mPlayMode &&
           m_emiterShape == o.m_emiterShape;
}

bool ReadParticleInfoXml(TPfxParticleSystemInfo& info, const std::string& bytes) {
    if (HasOverlongClosingTag(bytes)) return false;
    try {
        std::istringstream in(RenameBracketedTags(bytes));
        boost::archive::xml_iarchive ar(in);
        ar >> boost::serialization::make_nvp(ArchiveName("thePSinfo"), info);
        // Thrown here, the archive goes during unwinding and skips its own check.
        if (!EndsWithDocumentTag(in)) throw std::runtime_error("the document does not end with its closing tag");
        return true;
    } catch (...) {
        // A malformed file, a misnamed element, a count out of range or a cut end.
        return false;
    }
}

bool ReadParticleInfoBinary(TPfxParticleSystemInfo& info, const std::string& bytes) {
    std::stringbuf buffer(bytes, std::ios::in);
    return ReadParticleInfoBinary(info, buffer);
}

bool ReadParticleInfoBinary(TPfxParticleSystemInfo& info, std::streambuf& buffer) {
    try {
        Kelm::BinaryIArchive ar(buffer);
        ar >> boost::serialization::make_nvp(ArchiveName("thePSinfo"), info);
        return true;
    } catch (const boost::archive::archive_exception&) {
        return false;
    } catch (const std::exception&) {
        // Not the file's fault (memory ran out, say): an empty description.
        info = TPfxParticleSystemInfo();
        return true;
    } catch (...) {
        return false;
    }
}

// The XML reader needs the whole text for its check first; both read the file
// through the layer's stream buffer.
bool LoadParticleInfoXml(TPfxParticleSystemInfo& info, const std::string& path) {
    Kelm::ipakstream buffer;
    if (!buffer.Open(Kelm::WidenString(path))) return false;
    std::string bytes(static_cast<size_t>(std::max<std::streamsize>(buffer.in_avail(), 0)), '\0');
    if (!bytes.empty()) buffer.sgetn(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    return ReadParticleInfoXml(info, bytes);
}

bool LoadParticleInfoBinary(TPfxParticleSystemInfo& info, const std::string& path) {
    Kelm::ipakstream buffer;
    return buffer.Open(Kelm::WidenString(path)) && ReadParticleInfoBinary(info, buffer);
}

void WriteParticleInfoXml(const TPfxParticleSystemInfo& info, std::ostream& out) {
    boost::archive::xml_oarchive ar(out);
    ar << boost::serialization::make_nvp(ArchiveName("thePSinfo"), info);
}

void WriteParticleInfoBinary(const TPfxParticleSystemInfo& info, std::ostream& out) {
    Kelm::BinaryOArchive ar(*out.rdbuf());
    ar << boost::serialization::make_nvp(ArchiveName("thePSinfo"), info);
}

}  // namespace PFX
