// Particle description files: the versions of the binary form, the XML form, and
// files that must fail.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/ParticleInfo.h"
#include "engine/animation/ParticleSystem.h"
#include "tests/engine/animation/ParticleTestSupport.h"

namespace Kelm {
namespace {

using PFX::TPfxParticleSystemInfo;
using test::HandBinary;
using test::SampleInfo;

// The hand-built bytes pin the layout of version 5. A round trip alone would still pass if writer
// and reader changed together, so the writer's output is compared with them first.
TEST(ParticleInfo, WriterAndHandWrittenLayoutAgreeAndBothFormsReadBackEqual) {
    const TPfxParticleSystemInfo sample = SampleInfo();
    EXPECT_EQ(test::BinaryOf(sample), HandBinary(sample, 5));
    TPfxParticleSystemInfo fromBinary, fromXml;
    ASSERT_TRUE(PFX::ReadParticleInfoBinary(fromBinary, test::BinaryOf(sample)));
    ASSERT_TRUE(PFX::ReadParticleInfoXml(fromXml, test::XmlOf(sample)));
    EXPECT_TRUE(fromBinary == sample);
    EXPECT_TRUE(fromXml == sample);
    // Each reader refuses the other's form.
    TPfxParticleSystemInfo other;
    EXPECT_FALSE(PFX::ReadParticleInfoXml(other, test::BinaryOf(sample)));
    EXPECT_FALSE(PFX::ReadParticleInfoBinary(other, test::XmlOf(sample)));
}

// Each row says what a version carries. Versions 0 and 1 give two active colours and default
// shares of 1/3 and 1/2, version 1 adds the shape, version 2 the other two colours and stored
// shares, and version 4 the sounds.
TEST(ParticleInfo, OlderVersionsFillWhatTheyLackInBothForms) {
    const TPfxParticleSystemInfo sample = SampleInfo();
    const struct {
        int version;
        int colorsActive;
        float share0, share1;
        bool hasShape, hasColors23, hasSounds;
    } cases[] = {
        {0, 2, 0.33333334f, 0.5f, false, false, false},
        {1, 2, 0.33333334f, 0.5f, true, false, false},
        {2, 4, 0.25f, 0.75f, true, true, false},  // int "emission"
        {3, 4, 0.25f, 0.75f, true, true, false},
        {4, 4, 0.25f, 0.75f, true, true, true},
    };
    for (const auto& c : cases) {
        for (const bool xml : {false, true}) {
            SCOPED_TRACE(xml ? "XML" : "binary");
            // Start from values a fresh read must replace or keep.
            TPfxParticleSystemInfo info;
            // Fields a version lacks are treated in two ways. The shape keeps what the caller had,
            // so version 0 must still show 2 and -2, while the sound fields are reset, so "stale"
            // must become empty before version 4.
            info.m_emiterShape = 2, info.m_shapeSizeA = -1, info.m_shapeSizeB = -2;
            info.m_soundStartPath = "stale", info.m_loopedSound = true, info.m_delaySoundStart = 9;
            if (xml)
                ASSERT_TRUE(PFX::ReadParticleInfoXml(info, test::XmlAt(sample, c.version))) << c.version;
            else
                ASSERT_TRUE(PFX::ReadParticleInfoBinary(info, HandBinary(sample, c.version))) << c.version;
            // The emission must come out as 30 from the versions that store a float and from
            // version 2, which stores an int.
            EXPECT_EQ(info.nEmission, 30.0f) << c.version;
            EXPECT_EQ(info.m_colorsActive, c.colorsActive) << c.version;
            EXPECT_EQ(info.m_colTimePeriods[0], c.share0) << c.version;
            EXPECT_EQ(info.m_colTimePeriods[1], c.share1) << c.version;
            EXPECT_TRUE(info.m_colors[1] == sample.m_colors[1]) << c.version;
            // Compares two truth values: where the version has no colours 2 and 3, colour 3 must
            // differ from the sample's, not merely go unchecked.
            EXPECT_EQ(info.m_colors[3] == sample.m_colors[3], c.hasColors23) << c.version;
            EXPECT_EQ(info.m_emiterShape, c.hasShape ? 1 : 2) << c.version;
            EXPECT_EQ(info.m_shapeSizeB, c.hasShape ? 16.0f : -2.0f) << c.version;
            EXPECT_EQ(info.m_soundStartPath, c.hasSounds ? sample.m_soundStartPath : "") << c.version;
            EXPECT_EQ(info.m_loopedSound, c.hasSounds) << c.version;
            // Way points and play mode are in every version, so right values here also show that
            // the reader did not lose its place around the optional fields.
            EXPECT_EQ(info.mWayPoints, sample.mWayPoints) << c.version;
            EXPECT_EQ(info.mPlayMode, 2) << c.version;
        }
    }
}

TEST(ParticleInfo, FixedArrayCounts) {
    const TPfxParticleSystemInfo sample = SampleInfo();
    // Three colours fill colours 0 to 2 and keep colour 3.
    TPfxParticleSystemInfo info;
    // The third argument of HandBinary is the number of colours written and the fourth the number
    // of time shares; the arrays hold four and two.
    ASSERT_TRUE(PFX::ReadParticleInfoBinary(info, HandBinary(sample, 5, 3)));
    EXPECT_TRUE(info.m_colors[2] == sample.m_colors[2]);
    EXPECT_TRUE(info.m_colors[3] == PFX::pfxColor());
    EXPECT_EQ(info.mWayPoints, sample.mWayPoints);  // the fields after it are in place
    // More entries than the arrays hold fail, in both forms.
    EXPECT_FALSE(PFX::ReadParticleInfoBinary(info, HandBinary(sample, 5, 5)));
    EXPECT_FALSE(PFX::ReadParticleInfoBinary(info, HandBinary(sample, 5, 4, 3)));
    std::string xml = test::XmlOf(sample);
    // The search for the count starts at this tag, so that it changes the time shares' count and
    // not an equal count earlier in the file.
    const size_t periods = xml.find("<m_colTimePeriods>");
    const size_t count = xml.find("<count>2</count>", periods);
    ASSERT_NE(count, std::string::npos);
    xml.replace(count, 16, "<count>3</count>");
    const size_t end = xml.find("</m_colTimePeriods>");
    // A third item goes in to match the new count of 3. The failure then comes from the array
    // being too small, not from a count that disagrees with its items.
    xml.insert(end, "<item>0.5</item>");
    EXPECT_FALSE(PFX::ReadParticleInfoXml(info, xml));
}

// Serves the bytes up to a point, then throws a standard exception that is no
// archive error, as a read that runs out of memory would.
class FailingBuffer : public std::streambuf {
public:
    // The buffer sets up no get area, so each read goes through the overrides below and mAt is the
    // only read position. failAt must not exceed the size of the bytes, because the reads check
    // against it alone.
    FailingBuffer(const std::string& bytes, size_t failAt) : mBytes(bytes), mFailAt(failAt) {}

protected:
    std::streamsize xsgetn(char* out, std::streamsize n) override {
        const size_t count = static_cast<size_t>(n);
        // A block that would cross the failure point throws before anything is copied. With failAt
        // 60 and mAt 58, a read of 2 succeeds and a read of 4 throws, leaving mAt at 58.
        if (mAt + count > mFailAt) throw std::bad_alloc();
        std::memcpy(out, mBytes.data() + mAt, count);
        mAt += count;
        return n;
    }
    // Counts to the end of the whole file and not to the failure point, so a reader that asks how
    // much is left sees no shortage before the throw.
    std::streamsize showmanyc() override { return static_cast<std::streamsize>(mBytes.size() - mAt); }
    int_type underflow() override {
        if (mAt >= mFailAt) throw std::bad_alloc();
        // The conversion keeps a byte of 0xFF as 255. As a plain signed char it would become -1,
        // which is the end-of-file value.
        return traits_type::to_int_type(mBytes[mAt]);
    }
    // The base class version advances the get area's pointers, which are not set here, so this one
    // moves mAt instead. It does so after underflow, so a throw leaves the position unchanged.
    int_type uflow() override {
        const int_type c = underflow();
        ++mAt;
        return c;
    }

private:
    std::string mBytes;
    size_t mFailAt;
    size_t mAt = 0;
};

TEST(ParticleInfo, AStandardErrorInTheBinaryReadGivesAFreshDescription) {
    const std::string bytes = test::BinaryOf(SampleInfo());
    // Starting from the sample rather than a default makes the last comparison meaningful: both
    // the old values and the fields read before the throw must be gone, although the read reports
    // success.
    TPfxParticleSystemInfo info = SampleInfo();
    FailingBuffer buffer(bytes, 60);  // inside the fields, after the header
    EXPECT_TRUE(PFX::ReadParticleInfoBinary(info, buffer));
    EXPECT_TRUE(info == TPfxParticleSystemInfo());
    // An archive error (the file ends there) stays a failure.
    TPfxParticleSystemInfo cut;
    // The same 60 bytes, but here the data simply ends instead of throwing, and the result is
    // false.
    EXPECT_FALSE(PFX::ReadParticleInfoBinary(cut, bytes.substr(0, 60)));
}

TEST(ParticleInfo, DamagedBinaryFilesFail) {
    const std::string good = HandBinary(SampleInfo(), 5);
    // The header's length is measured by writing one alone, so the offsets below follow it if it
    // changes.
    const size_t header = test::ByteWriter().ArchiveHeader().Bytes().size();
    // Returns a copy of the good file with four bytes overwritten in the machine's own byte order.
    // The texture name's length lies two bytes past the header.
    auto patched = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    // The bool's offset skips those 2 bytes, the 4-byte length, the 9 characters of "spark.png"
    // and six 4-byte fields. One byte is swapped for 7, so the size and everything after it stay
    // the same. The cuts added below start at length 0, which covers the empty file.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"texture name length 4 GB", patched(header + 2, 0xFFFFFFF0u)},
        {"texture name past the end", patched(header + 2, static_cast<uint32_t>(good.size()))},
        {"bool 7", good.substr(0, header + 2 + 4 + 9 + 4 * 6) + '\x07' + good.substr(header + 2 + 4 + 9 + 4 * 6 + 1)},
        {"garbage", std::string(200, '\x5a')},
    };
    // Every cut short of the whole file fails.
    for (size_t cut = 0; cut < good.size(); cut += 7) cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
    for (const auto& c : cases) {
        TPfxParticleSystemInfo info;
        EXPECT_FALSE(PFX::ReadParticleInfoBinary(info, c.second)) << c.first;
    }
}

TEST(ParticleInfo, DamagedXmlFilesFail) {
    const std::string good = test::XmlOf(SampleInfo());
    std::string hugeCount = good;
    // Searching from the way points' tag finds their own count. The altered file then claims four
    // billion entries but still holds one, and the read must fail on that.
    const size_t way = hugeCount.find("<mWayPoints");
    const size_t count = hugeCount.find("<count>1</count>", way);
    ASSERT_NE(count, std::string::npos);
    hugeCount.replace(count, 16, "<count>4000000000</count>");
    std::string misnamed = good;
    // The pattern without its opening bracket matches both the start and the end tag, so the two
    // still agree and only the name is unexpected. The loop ends because the replacement no longer
    // matches the pattern.
    for (size_t at = misnamed.find("fSpread>"); at != std::string::npos; at = misnamed.find("fSpread>"))
        misnamed.replace(at, 8, "fSpraed>");
    // Closing tags longer than the name expected there, and than any name.
    std::string longTag = good;
    // Both altered tags begin with the expected name "r", so a comparison of the first characters
    // only would accept them.
    longTag.replace(longTag.find("</r>"), 4, "</redder_than_red>");
    std::string overlong = good;
    overlong.replace(overlong.find("</r>"), 4, "</" + std::string(300, 'r') + ">");
    for (const std::string& bytes :
         {hugeCount, misnamed, longTag, overlong, good.substr(0, good.size() / 2), std::string()}) {
        TPfxParticleSystemInfo info;
        EXPECT_FALSE(PFX::ReadParticleInfoXml(info, bytes)) << bytes.size();
    }
}

TEST(ParticleInfo, LoadInfoFileReadsEitherFormAndReportsNeither) {
    const TPfxParticleSystemInfo sample = SampleInfo();
    test::WriteFile("desc_xml.xml", test::XmlOf(sample));
    // A binary description under an .xml name: the form must be found from the content, not from
    // the extension.
    test::WriteFile("desc_bin.xml", HandBinary(sample, 2));
    test::WriteFile("desc_bad.xml", "<?xml version=\"1.0\"?><nothing/>");
    PFX::pfxParticleSystem fromXml, fromBinary, bad, missing;
    ASSERT_TRUE(fromXml.LoadInfoFile("desc_xml.xml", 0, 0));
    EXPECT_TRUE(fromXml.GetInfo() == sample);
    ASSERT_TRUE(fromBinary.LoadInfoFile("desc_bin.xml", 0, 0));
    // Version 2 has no sound fields, so this description cannot equal the whole sample and one
    // field is compared instead.
    EXPECT_EQ(fromBinary.GetInfo().nEmission, 30.0f);
    EXPECT_FALSE(bad.LoadInfoFile("desc_bad.xml", 0, 0));
    EXPECT_FALSE(missing.LoadInfoFile("no_such_file.xml", 0, 0));
    // The folder ends in a backslash; the texture path joins it with the name.
    PFX::pfxParticleSystem nested;
    test::WriteFile("desc_nested.xml", test::XmlOf(sample));
    ASSERT_TRUE(nested.LoadInfoFile("./desc_nested.xml", 0, 0));
    // The path was given with a forward slash, yet the folder comes back with a backslash. In the
    // joined texture path the leading current folder is dropped, leaving just the file name.
    EXPECT_EQ(nested.GetFolder(), ".\\");
    EXPECT_EQ(nested.GetTexturePath(), "spark.png");
}

}  // namespace
}  // namespace Kelm
